/*
 * Declares a dialog that narrows a load by category. A caller constructs it and hands it an engine
 * and load data through LoadVBQuorvelData; the button handlers then work on the references kept
 * from that call. The form and sheet objects are made in the constructor and can be reached
 * through accessors.
 */
#pragma once

#include "CVBForm.h"
#include "CVBPropSheet.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "VBReportingObject.h"
#include "VBSheetDialog.h"

#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The category filter: entries of all categories, or only of the categories the user ticks
// among those the last load met in the date range; Reload reads those anew with a
// relations-only load.
class FVBOLCategories : public VBSheetDialog, public VBReportingObject
{
public:
    explicit FVBOLCategories(QWidget *parent = nullptr);

    QString TypeName() const override { return QStringLiteral("FVBOLCategories"); }

    const std::shared_ptr<CVBForm> &VBForm() const { return m_vbForm; }
    const std::shared_ptr<CVBPropSheet> &VBPropSheet() const { return m_sheet; }
    bool LoadVBQuorvelData(const std::shared_ptr<CVBQuorvelData> &rVBQuorvelData,
                           bool bIsLoadRecursive, const CVBQuorvelLoadDataRef &rVBQuorvelLoadData);

    QRadioButton *OptionCategoriesAll = nullptr;
    QRadioButton *OptionCategoriesSelected = nullptr;
    QListWidget *ListCategories = nullptr;
    QPlainTextEdit *TextCategories = nullptr;
    QPushButton *CommandReload = nullptr;
    QPushButton *CommandOK = nullptr;
    QPushButton *CommandCancel = nullptr;
    QPushButton *CommandApply = nullptr;

protected:
    bool QueryUnload() override;
    std::shared_ptr<CVBObj> NewVBObj() const override { return m_vbForm->VBObj(); }

private:
    void EnableCategorySelection(bool bIsAll);
    QString SelectedCategoriesText() const;
    void OnOptionClick();
    void CommandApply_Click();
    void CommandReload_Click();

    std::shared_ptr<CVBForm> m_vbForm;
    std::shared_ptr<CVBPropSheet> m_sheet;
    std::shared_ptr<CVBQuorvelData> m_engine;
    // Apply writes the user's choice into this object and Reload loads into it; it is set at the
    // end of a successful fill.
    CVBQuorvelLoadDataRef m_load;
    // Kept from the last LoadVBQuorvelData call and passed back unchanged when Apply or Reload
    // refills the dialog.
    bool m_isLoadRecursive = true;
};
