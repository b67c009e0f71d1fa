#pragma once

#include "VBPrintEngine.h"

#include <QScrollArea>

// The print engine as a control: it owns its engine and shows the engine's current page at the
// engine's zoom, following every change of the document, the page and the zoom.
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

private:
    void Refresh();

    VBPrintEngine m_engine;
    QWidget *m_page = nullptr;
};
