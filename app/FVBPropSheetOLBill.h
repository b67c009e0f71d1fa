#pragma once

#include "CVBFileINI.h"
#include "CVBForm.h"
#include "CVBPropSheet.h"
#include "CVBProps.h"
#include "CVBQuorvelData.h"
#include "IVBAppServices.h"
#include "VBControlArray.h"
#include "VBReportingObject.h"
#include "VBSheetDialog.h"

#include <QFont>
#include <QString>
#include <array>
#include <memory>
#include <set>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class VBTabStripControl;

// The Options sheet: edits the data settings in memory on eight tabs, with OK, Cancel and
// Apply. Apply writes only the settings whose controls the user changed, then saves the data
// settings, so that a failed save is reported while the user is still there.
class FVBPropSheetOLBill : public VBPropSheetDialog, public VBReportingObject
{
public:
    explicit FVBPropSheetOLBill(QWidget *parent = nullptr);
    ~FVBPropSheetOLBill() override;

    QString TypeName() const override { return QStringLiteral("FVBPropSheetOLBill"); }

    static QString TabsItemExport() { return QStringLiteral("Export"); }

    const std::shared_ptr<CVBPropSheet> &VBPropSheet() const { return m_sheet; }
    const std::shared_ptr<CVBForm> &VBForm() const { return m_vbForm; }

    bool LoadVBFileINI(const CVBFileINIRef &rVBFileINI);
    bool LoadVBQuorvelData(const std::shared_ptr<CVBQuorvelData> &rVBQuorvelData,
                           const CVBPropsRef &rVBProps);
    bool LoadVBPrintReport(const std::shared_ptr<IVBPrintReport> &rVBPrintReport);
    // The print-options sheet its print-options button opens over the definition.
    void SetPrintOptions(const std::shared_ptr<IVBPrintOptions> &rPrintOptions)
    {
        m_printOptions = rPrintOptions;
    }
    // The export, which names a stored export format the format list does not offer.
    void SetExport(const std::shared_ptr<IVBExport> &rExport) { m_export = rExport; }
    void SetTabsItem(const VBVariant &vItem);

    // The settings keys of the combo boxes and of the text boxes, in control order.
    static const std::array<QString, 4> &ComboKeys();
    static const std::array<QString, 12> &TextKeys();

protected:
    bool QueryUnload() override;
    void Unload() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    std::shared_ptr<CVBObj> NewVBObj() const override { return m_vbForm->VBObj(); }

private:
    void BuildControls();
    void FormLoad();
    void OnUserInput(const QString &sKey);
    void ValidateTaxPerCentText(QLineEdit *box, QString &sLastValid, const QString &sKey);
    void OnTextLostFocus(int index);
    void CommandApply_Click();
    void CommandOK_Click();
    void CommandPrintOptions_Click();
    // The view font := the report's table font, shown in its label.
    void FontForViewFromReport();
    void SetFontLabels();
    bool IsPublicFolderExcluded(const QString &sExcluded) const;
    QString PublicFolderName() const;

    std::shared_ptr<CVBForm> m_vbForm;
    std::shared_ptr<CVBPropSheet> m_sheet;
    std::shared_ptr<CVBQuorvelData> m_engine;
    CVBPropsRef m_settings;
    std::shared_ptr<IVBPrintReport> m_report;
    std::shared_ptr<IVBPrintOptions> m_printOptions;
    std::shared_ptr<IVBExport> m_export;
    CVBFileINIRef m_fileINI;
    QFont m_fontView;
    QString m_lastValidFees;
    QString m_lastValidCosts;
    // The settings whose controls the user changed since the last fill or Apply.
    std::set<QString> m_changed;

    std::array<QComboBox *, 4> ComboEnum{};
    std::array<QGroupBox *, 4> FrameEnum{};
    std::array<QLineEdit *, 12> TextVBPropValue{};
    std::array<QLabel *, 12> LabelVBPropValueDefault{};
    QLineEdit *TextTaxPerCentFees = nullptr;
    QLineEdit *TextTaxPerCentCosts = nullptr;
    QCheckBox *CheckRelateCategories = nullptr;
    QCheckBox *CheckLoadPublicFolders = nullptr;
    QPushButton *CommandPrintOptions = nullptr;
    QLabel *LabelFontMainView = nullptr;
    QPushButton *CommandFontMainView = nullptr;
};
