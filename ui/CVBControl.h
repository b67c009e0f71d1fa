#pragma once

#include "VBReportingObject.h"
#include "VBVariant.h"

#include <QColor>
#include <QList>
#include <optional>

class QFont;
class QObject;
class QWidget;
class VBControlArray;

// An optional control argument: absent (std::nullopt) differs from passed as none (nullptr).
using VBOptionalControl = std::optional<QWidget *>;

// The layout and font service of the toolkit: fills a container with a control (below a header
// and above a footer, clamped to a largest size), aligns, copies and compares fonts, and a few
// lookups over controls. Lengths are twips.
class CVBControl : public VBReportingObject
{
public:
    static constexpr qint16 constAlignNone = 1;
    static constexpr qint16 constAlignFillContainer = 2;
    static constexpr qint16 constAlignRightStretch = 3;

    CVBControl();
    ~CVBControl() override;

    QString TypeName() const override { return QStringLiteral("CVBControl"); }

    QColor BackColorReadOnly;
    VBVariant HeightMax; // twips; Empty: no limit
    VBVariant WidthMax;  // twips; Empty: no limit

    // Index of the first checked button of the array, lowest index first; -1 when none is.
    qint16 GetOptionButtonSelection(const VBControlArray &rOptionButtonArray) const;
    QWidget *GetControlFromCollection(const QList<QWidget *> &rControlCollection,
                                      const QString &sControlName) const;
    QList<QWidget *> &LoadCollectionFromControls(const QList<QWidget *> &rControls,
                                                 QList<QWidget *> &rColl) const;
    QColor BackColorInit() const { return m_backColorInit; }
    void VBDoEvents() const;
    // The nearest container of rControl, below its form, that also contains rControlToSearch.
    QWidget *Container1stCommon(QWidget *rControl, QWidget *rControlToSearch) const;
    void ShowAboutBox() const;
    // rView is a widget or an action; false, with nothing reported, when it is none.
    bool SetEnabled(QObject *rView, bool bIsEnabled) const;

    qint16 Align() const { return m_align; }
    void SetAlign(qint16 nAlign) { m_align = nAlign; }
    void OnContainerResize(QWidget *rControl) const;
    void Resize(QWidget *rControl) const;
    void UnloadControlArray(VBControlArray &rControlArray) const;
    void FontCopy(const QFont &rStdFontFrom, QFont &rStdFontTo) const;
    bool IsLoadingFromCode() const { return m_isLoadingFromCode; }
    void SetIsLoadingFromCode(bool b) { m_isLoadingFromCode = b; }
    bool IsFontsEqual(const QFont &rStdFont1, const QFont &rStdFont2) const;
    void MovePortraitOrLandscape(QWidget *rControl, bool bIsPortrait) const;
    bool FillContainerWithControl(QWidget *rControl, double nScaleLeft, double nScaleTop,
                                  double nScaleWidth, double nScaleHeight, QWidget *rControlTop,
                                  QWidget *rControlBottom) const;
    bool FillContainer(QWidget *rControl, VBOptionalControl rControlHeader = std::nullopt,
                       VBOptionalControl rControlFooter = std::nullopt) const;
    void Clear();

private:
    void Move(QWidget *rControl, double left, double top, double width, double height) const;

    qint16 m_align = constAlignNone;
    QColor m_backColorInit;
    bool m_isLoadingFromCode = false;
};

using CVBControlRef = std::shared_ptr<CVBControl>;
