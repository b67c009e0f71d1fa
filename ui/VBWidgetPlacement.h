#pragma once

#include "IVBFormPlacement.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class CVBFileINI;

// A window's placement as the settings file reads and writes it: its state and, in the normal
// state, its position and size in twips, under the window's name. The MDI frame keeps no font;
// any other window's font is its widget font.
// The font a stored font description gives on this platform.
QFont VBFontFromInfo(const VBFontInfo &info, const QFont &base = QFont());
// The stored description of a font; the weight follows the bold flag.
VBFontInfo VBFontInfoFromFont(const QFont &font);

// Whether a window placed at `geometry` can be seen among `areas` (the screens, or for a child
// window its frame's client area): it has a size and a corner of it that the user can take
// lies in one of them.
bool VBIsPlacementInSight(const QRect &geometry, const QList<QRect> &areas);

// Where a window's frame goes to lie wholly in `area`: moved in as far as it fits, then shrunk
// to the area's size where it is larger.
QRect VBFitIntoArea(const QRect &frame, const QRect &area);

class VBWidgetPlacement : public IVBFormPlacement
{
public:
    VBWidgetPlacement(QWidget *window, const QString &sName, bool bIsMDIFrame = false);

    // The settings file's FormLoad and FormSave, guarded: a placement that would leave the
    // window out of sight is never written (the file keeps what it held; nothing to write is no
    // failure), and one that was read gives way to the window's placement before the read. A
    // window of its own is then fitted to its screen's available area, once more when it is
    // first on the screen with its frame.
    bool LoadFrom(const CVBFileINI &file);
    bool SaveTo(const CVBFileINI &file) const;
    // Whether the window, as it stands, can be seen: a minimised or maximised one always.
    bool IsInSight() const;
    // Moves a window of its own in normal state, frame and all, into the available area of the
    // screen it is on, and shrinks it where it is larger; its least size gives way to that area.
    void FitIntoScreen();

    QString Name() const override { return m_name; }
    bool IsMDIFrame() const override { return m_isMDIFrame; }
    VBFontInfo Font() const override;
    void SetFont(const VBFontInfo &info) override;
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
    // The normal state's frame, for a window that is maximised now; its current frame else.
    QRect NormalFrame() const;

    QPointer<QWidget> m_window;
    QString m_name;
    bool m_isMDIFrame;
};
