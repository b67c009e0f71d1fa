#pragma once

#include "IVBFormPlacement.h"

#include <QPointer>
#include <QWidget>

// A window's placement as the settings file reads and writes it: its state and, in the normal
// state, its position and size in twips, under the window's name. The MDI frame keeps no font;
// any other window's font is its widget font.
// The font a stored font description gives on this platform.
QFont VBFontFromInfo(const VBFontInfo &info, const QFont &base = QFont());
// The stored description of a font; the weight follows the bold flag.
VBFontInfo VBFontInfoFromFont(const QFont &font);

class VBWidgetPlacement : public IVBFormPlacement
{
public:
    VBWidgetPlacement(QWidget *window, const QString &sName, bool bIsMDIFrame = false);

    QString Name() const override { return m_name; }
    bool IsMDIFrame() const override { return m_isMDIFrame; }
    VBFontInfo Font() const override;
    void SetFont(const VBFontInfo &font) override;
    qint16 WindowState() const override;
    void SetWindowState(qint16 nState) override;
    float Top() const override;
    void SetTop(float top) override;
    float Left() const override;
    void SetLeft(float left) override;
    float Height() const override;
    void SetHeight(float height) override;
    float Width() const override;
    void SetWidth(float width) override;

private:
    QPointer<QWidget> m_window;
    QString m_name;
    bool m_isMDIFrame;
};
