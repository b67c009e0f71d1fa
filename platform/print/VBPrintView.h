#pragma once

#include "VBPrintEngine.h"

#include <QScrollArea>

// The print engine as a control: it owns its engine and shows the engine's current page at the
// engine's zoom, following every change of the document, the page and the zoom. Page Down and
// the wheel scroll through the page and, past its end, go on to the next page; Page Up and the
// wheel back past its top go to the end of the page before.
class VBPrintView : public QScrollArea
{
    Q_OBJECT

public:
    explicit VBPrintView(QWidget *parent = nullptr);
    ~VBPrintView() override;

    VBPrintEngine &Engine() { return m_engine; }
    const VBPrintEngine &Engine() const { return m_engine; }

    // The page's size on screen at the current zoom.
    QSize PageSizePixels() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void Refresh();
    // Turns to the next (nStep 1) or the previous (-1) page when the view stands at that end of
    // the page; false when it does not, or there is no such page.
    bool TurnPageAtEnd(int nStep);

    VBPrintEngine m_engine;
    QWidget *m_page = nullptr;
};
