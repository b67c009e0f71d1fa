#include "VBPrintView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int PageGapPixels = 12;

// The page as the view paints it: white paper on the view's grey.
class PageWidget : public QWidget
{
public:
    PageWidget(const VBPrintEngine &engine, QWidget *parent)
        : QWidget(parent)
        , m_engine(engine)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const int page = m_engine.CurrentPage() - 1;
        if (page < 0)
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const double scale = width() / m_engine.PageSizeTwips(page).width();
        painter.scale(scale, scale);
        m_engine.PaintPage(painter, page);
    }

private:
    const VBPrintEngine &m_engine;
};

} // namespace

VBPrintView::VBPrintView(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("VSPrinterMain"));
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    m_page = new PageWidget(m_engine, this);
    setWidget(m_page);
    setWidgetResizable(false);
    connect(&m_engine, &VBPrintEngine::ZoomChanged, this, &VBPrintView::Refresh);
    // A new document and every page turned to are read from the top, wherever the page before
    // was scrolled to; a document opens at its left edge too.
    connect(&m_engine, &VBPrintEngine::DocumentEnded, this, [this] {
        Refresh();
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    });
    connect(&m_engine, &VBPrintEngine::CurrentPageChanged, this, [this] {
        Refresh();
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    });
    Refresh();
}

VBPrintView::~VBPrintView()
{
    // The page widget paints from the engine: let it go first.
    delete takeWidget();
}

QSize VBPrintView::PageSizePixels() const
{
    const QSizeF twips = m_engine.PageSizeTwips(qMax(0, m_engine.CurrentPage() - 1));
    const double scale = m_engine.Zoom() / 100.0 * logicalDpiX() / 1440.0;
    return (twips * scale).toSize();
}

void VBPrintView::Refresh()
{
    m_page->resize(PageSizePixels());
    setContentsMargins(PageGapPixels, PageGapPixels, PageGapPixels, PageGapPixels);
    m_page->update();
}

bool VBPrintView::TurnPageAtEnd(int nStep)
{
    QScrollBar *bar = verticalScrollBar();
    const bool isAtEnd =
        nStep > 0 ? bar->value() >= bar->maximum() : bar->value() <= bar->minimum();
    const int page = m_engine.CurrentPage() + nStep;
    if (!isAtEnd || page < 1 || page > m_engine.PageCount())
        return false;
    m_engine.SetCurrentPage(page);
    // The next page is read from its top, the previous one back from its end.
    bar->setValue(nStep > 0 ? bar->minimum() : bar->maximum());
    return true;
}

void VBPrintView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_PageDown && TurnPageAtEnd(1)) ||
        (key == Qt::Key_PageUp && TurnPageAtEnd(-1))) {
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void VBPrintView::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if ((delta < 0 && TurnPageAtEnd(1)) || (delta > 0 && TurnPageAtEnd(-1))) {
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}
