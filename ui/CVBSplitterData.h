#pragma once

#include "VBReportingObject.h"

#include <QPointer>
#include <QWidget>

// The settings of one splitter: its bar (and the extender moved in the bar's place), its two
// panes, two optional border controls, the orientation and the starting per-cent split.
class CVBSplitterData : public VBReportingObject
{
public:
    static constexpr qint16 constPercentSplitDefault = 33;
    static constexpr qint16 constPercentSplitMax = 95;
    static constexpr qint16 constPercentSplitMin = 5;
    static constexpr double constSplitLimit = 200;     // twips from either edge
    static constexpr double constSplitHeightMin = 120; // twips, horizontal bar
    static constexpr double constSplitWidthMin = 120;  // twips, vertical bar
    static constexpr bool IsVerticalDefault = true;

    CVBSplitterData();
    ~CVBSplitterData() override;

    QString TypeName() const override { return QStringLiteral("CVBSplitterData"); }

    bool IsVertical = IsVerticalDefault;

    QWidget *Extender() const { return m_extender; }
    QWidget *SplitterCtrl() const { return m_splitterCtrl; }
    QWidget *LeftOrBottom() const { return m_leftOrBottom; }
    QWidget *RightOrTop() const { return m_rightOrTop; }
    QWidget *TopBorder() const { return m_topBorder; }
    QWidget *BottomBorder() const { return m_bottomBorder; }
    qint16 PercentSplit() const { return m_percentSplit; }
    void SetPercentSplit(qint16 New_PercentSplit); // clamped to 5..95

    bool LoadMain(QWidget *rExtender, QWidget *rSplitter, QWidget *rLeftOrBottom,
                  QWidget *rRightOrTop, QWidget *rTopBorder, QWidget *rBottomBorder,
                  bool bIsVertical, qint16 nPercentSplit);
    void ClearForLoad();
    void Clear();

private:
    qint16 m_percentSplit = constPercentSplitDefault;
    QPointer<QWidget> m_extender;
    QPointer<QWidget> m_splitterCtrl;
    QPointer<QWidget> m_leftOrBottom;
    QPointer<QWidget> m_rightOrTop;
    QPointer<QWidget> m_topBorder;
    QPointer<QWidget> m_bottomBorder;
};
