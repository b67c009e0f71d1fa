#pragma once

#include "CVBSplitterData.h"
#include "VBControlOwner.h"

// The logic of a splitter: lays out borders, bar and panes when the container changes size,
// and follows the mouse while the user drags the bar. The window forwards its container's
// resize and its bar's mouse events; lengths and mouse positions are twips, the positions
// relative to the bar.
class CVBSplitter : public VBControlOwner
{
public:
    CVBSplitter();
    ~CVBSplitter() override;

    QString TypeName() const override { return QStringLiteral("CVBSplitter"); }

    bool HandleContainerResize(CVBSplitterData &rVBSplitterData, double nScaleTop,
                               double nScaleLeft, double nScaleWidth, double nScaleHeight);
    void HandleMouseDown(CVBSplitterData &rVBSplitterData, int Button, int Shift, double X,
                         double Y);
    void HandleMouseUp(CVBSplitterData &rVBSplitterData, int Button, int Shift, double X, double Y);
    void HandleMouseMove(CVBSplitterData &rVBSplitterData, int Button, int Shift, double X,
                         double Y);
    void MoveToPercentSplit(CVBSplitterData &rVBSplitterData, double nScaleWidth,
                            double nScaleHeight);
    bool LoadMain(CVBSplitterData &rVBSplitterData);
    bool ResetZOrder(CVBSplitterData &rVBSplitterData);
    void ClearForLoad();
    void Clear();

private:
    bool IsResizeToBeDone();
    bool ResizeMe(CVBSplitterData &d);
    bool ResizeBorders(CVBSplitterData &d);
    bool ResizeSplitViews(CVBSplitterData &d);

    bool m_isDragging = false;
    bool m_isLoaded = false;
    bool m_isPlacedByUser = false;
    bool m_isVerticalPlaced = false;
    double m_top = 0;
    double m_left = 0;
    double m_width = 0;
    double m_height = 0;
    bool m_isSizeKnown = false;
};
