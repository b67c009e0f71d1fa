#pragma once

#include "CVBForm.h"
#include "VBCollection.h"
#include "VBReportingObject.h"
#include "VBSheetDialog.h"

#include <memory>

class QListWidget;
class QPushButton;

// The list picker: a sorted list of texts with a tick box each, OK, Cancel and an add button
// whose work the owner does (OnAddToList). It knows nothing of what the texts mean.
class FVBList : public VBSheetDialog, public VBReportingObject
{
    Q_OBJECT

public:
    explicit FVBList(QWidget *parent = nullptr);

    QString TypeName() const override { return QStringLiteral("FVBList"); }

    // True after OK; false after Cancel, the close box and every LoadMain.
    bool IsOK = false;

    const std::shared_ptr<CVBForm> &VBForm() const { return m_vbForm; }
    void SetAddButtonCaption(const QString &sCaption);
    bool LoadMain(const VBCollectionRef &rCollListItems);
    // Letter case counts when a text is compared with the list's.
    void AddListItem(const QString &sItem, bool bIsSelected, bool bIsDupsOK);
    bool SetListSelections(const VBCollectionRef &rColl);
    VBCollectionRef GetListSelections();

    QListWidget *ListMain = nullptr;

signals:
    void OnAddToList();

protected:
    std::shared_ptr<CVBObj> NewVBObj() const override { return m_vbForm->VBObj(); }

private:
    std::shared_ptr<CVBForm> m_vbForm;
    QPushButton *CommandOK = nullptr;
    QPushButton *CommandCancel = nullptr;
    QPushButton *CommandAddToList = nullptr;
};
