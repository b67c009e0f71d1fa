#pragma once

#include "CVBProps.h"
#include "VBFlexGridControl.h"
#include "VBImageList.h"
#include "VBReportingObject.h"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>

// Shows the children of one bag in the flex grid: a title row, a summary row when the bag has
// a summary, one row per visible child and one column per visible column of the children's
// column set. Re-applies the stored sort at every load, sorts on request and writes the order,
// the column widths and the title-row height back into the bags and the column set.
class CVBFlexGridVBProps : public QObject, public VBReportingObject
{
    Q_OBJECT

public:
    CVBFlexGridVBProps();
    ~CVBFlexGridVBProps() override;

    QString TypeName() const override { return QStringLiteral("CVBFlexGridVBProps"); }

    QPointer<VBImageList> CollImages;
    bool IsColDragDropEnabled = false;
    bool IsHighlightDoneInCode = false;
    QString StrColumnHeaderHelp = QStringLiteral("Right-click column titles for options.");
    QPixmap PictureSortAscending;
    QPixmap PictureSortDescending;

    bool Sort(qint32 nHeader, qint32 nSortType);
    void ClearData();
    qint32 ItemCount(bool bIsPivoted) const;
    void SetFlexGrid(VBFlexGridControl *rFlexGrid);
    VBFlexGridControl *FlexGrid() const { return m_FlexGrid; }
    qint32 GetColForVBPropInfoKey(const QString &sKey) const;
    bool LoadVBPropsHeader(const CVBPropsRef &rVBProps, bool bIsPivoted);
    bool LoadVBProps(const CVBPropsRef &rVBProps, QTimer *rTimer, bool bIsClearFirst,
                     bool bIsPivoted);
    void SetFont(const QFont &rStdFont);
    CVBPropInfosRef VBPropInfosFormat() const;
    CVBPropInfoRef VBPropInfoForHeader(qint32 nHeader) const;
    bool MergeCol(qint32 nCol, bool bIsMerged);
    const CVBPropsRef &VBProps() const { return m_VBProps; }
    bool IsFocused() const { return m_isFocused; }

signals:
    // A click on a fixed-row cell of a scrolled column; Button 1 left, 2 right.
    void OnHeaderClick(qint32 nHeader, qint16 Button);
    // A double-click on a data row after a left press: the run-time key of the row's bag.
    void OnVBPropsDblClick(const QString &sKeyRuntime);

private:
    bool LoadVBPropsCollRelatedVBProps(const CVBPropsRef &rVBProps);
    bool MoveCol(qint32 nFrom, qint32 nTo);
    bool UpdateVBPropInfosHeightWidth(const CVBPropInfosRef &rVBPropInfos);
    qint32 GetMouseXYRow(double y) const;
    qint32 GetMouseXYCol(double x) const;
    bool IsRowColAHeader(qint32 nRow, qint32 nCol) const;
    void PaintSelection();
    // Gives the columns that show their designed width that width in the grid's font, grown to
    // their widest number or date.
    void FitDesignedWidths();
    // Tells, once for each item, of fields that the grid shows cut (VBFlexGridModel::ShownText).
    void TellOversized(const QStringList &labels, qint32 nItems);

    void m_FlexGrid_MouseDown(int Button, int Shift, double x, double y);
    void m_FlexGrid_MouseUp(int Button, int Shift, double x, double y);
    void m_FlexGrid_Click();
    void m_FlexGrid_DblClick();
    void m_FlexGrid_GotFocus();
    void m_FlexGrid_LostFocus();
    void m_Timer_Timer();

    QPointer<VBFlexGridControl> m_FlexGrid;
    QPointer<QTimer> m_Timer;
    CVBPropsRef m_VBProps;
    bool m_isFocused = false;
    // The widths (twips, as the grid holds them) at which the last load showed the columns
    // that have their designed width, by run-time ID: they stay designed while they show them.
    QHash<qint32, int> m_designedWidths;
    // The run-time IDs of the items whose oversized fields the user was told of.
    QSet<qint32> m_toldOversized;
    bool m_isPainting = false;
    qint32 ColOnMouseDown = -1;
    qint32 RowOnMouseDown = -1;
    qint16 ButtonOnMouseDown = 0;
    qint32 ColOnMouseUp = -1;
};
