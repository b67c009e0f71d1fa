/*
 * Holds the widgets and settings that CVBSplitter works on. The widgets are not owned: they are
 * held by QPointer, so one that is destroyed reads as nullptr from then on. LoadMain replaces the
 * whole set.
 */
#include "CVBSplitterData.h"

#include <algorithm>

CVBSplitterData::CVBSplitterData()
{
    Clear();
}

CVBSplitterData::~CVBSplitterData() = default;

void CVBSplitterData::SetPercentSplit(qint16 New_PercentSplit)
{
    m_percentSplit = std::clamp(New_PercentSplit, constPercentSplitMin, constPercentSplitMax);
}

bool CVBSplitterData::LoadMain(QWidget *rExtender, QWidget *rSplitter, QWidget *rLeftOrBottom,
                               QWidget *rRightOrTop, QWidget *rTopBorder, QWidget *rBottomBorder,
                               bool bIsVertical, qint16 nPercentSplit)
{
    return Trap(false, [&] {
        ClearForLoad();
        // Without an extender the bar stands in for it, so CVBSplitter can move the extender in
        // both cases.
        m_extender = rExtender ? rExtender : rSplitter;
        m_splitterCtrl = rSplitter;
        m_leftOrBottom = rLeftOrBottom;
        m_rightOrTop = rRightOrTop;
        m_topBorder = rTopBorder;
        m_bottomBorder = rBottomBorder;
        IsVertical = bIsVertical;
        SetPercentSplit(nPercentSplit);
        return true;
    });
}

// Drops only the widgets; LoadMain overwrites orientation and per cent itself, and Clear puts them
// back to their defaults.
void CVBSplitterData::ClearForLoad()
{
    m_extender.clear();
    m_splitterCtrl.clear();
    m_leftOrBottom.clear();
    m_rightOrTop.clear();
    m_topBorder.clear();
    m_bottomBorder.clear();
}

void CVBSplitterData::Clear()
{
    ClearForLoad();
    IsVertical = IsVerticalDefault;
    m_percentSplit = constPercentSplitDefault;
}
