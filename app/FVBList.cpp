/*
 * Shows a sorted list of tickable texts as a dialog and hands back the ticked ones. LoadMain
 * empties and refills the list, so SetListSelections has to come after it; once the dialog has
 * been shown, IsOK tells how it ended and GetListSelections reads the ticks. OK and Cancel only
 * hide the dialog, so its entries can still be read afterwards.
 */
#include "FVBList.h"

#include "VBTwips.h"

#include <QListWidget>
#include <QPushButton>

FVBList::FVBList(QWidget *parent)
    : VBSheetDialog(parent)
    , m_vbForm(std::make_shared<CVBForm>())
{
    setObjectName(TypeName());
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetDesignSize(3975, 2790);
    ListMain = new QListWidget(this);
    ListMain->setObjectName(QStringLiteral("ListMain"));
    // Qt puts an added entry at its sorted place, so the order of the source collection is not
    // kept.
    ListMain->setSortingEnabled(true);
    Place(ListMain, 72, 72, 3864, 2085);
    auto *command = new QWidget(this);
    Place(command, 0, 2268, 3948, 516);
    CommandOK = NewOKButton(command, 180, 72, 852);
    CommandCancel = NewCancelButton(command, 1440, 72, 852);
    CommandAddToList = NewCommandButton(command, QStringLiteral("AddToList"),
                                        QStringLiteral("CommandAddToList"), 2628, 72, 1068);
    connect(CommandOK, &QPushButton::clicked, this, [this] {
        IsOK = true;
        hide();
    });
    connect(CommandCancel, &QPushButton::clicked, this, [this] {
        IsOK = false;
        hide();
    });
    connect(CommandAddToList, &QPushButton::clicked, this, [this] { emit OnAddToList(); });
    Trap("Form_Load", [&] { m_vbForm->LoadForm(this, nullptr); });
}

void FVBList::SetAddButtonCaption(const QString &sCaption)
{
    CommandAddToList->setText(sCaption);
}

bool FVBList::LoadMain(const VBCollectionRef &rCollListItems)
{
    return Trap(false, [&] {
        ListMain->clear();
        IsOK = false;
        // A null collection leaves an empty list and still counts as success.
        if (rCollListItems)
            for (const VBVariant &item : *rCollListItems)
                AddListItem(item.ToString(), false, true);
        return true;
    });
}

void FVBList::AddListItem(const QString &sItem, bool bIsSelected, bool bIsDupsOK)
{
    Trap([&] {
        if (sItem.isEmpty())
            return;
        // With bIsDupsOK false, a second "Work" is dropped while "work" is added beside it.
        if (!bIsDupsOK &&
            !ListMain->findItems(sItem, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
            return;
        auto *entry = new QListWidgetItem(sItem);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(bIsSelected ? Qt::Checked : Qt::Unchecked);
        ListMain->addItem(entry);
    });
}

bool FVBList::SetListSelections(const VBCollectionRef &rColl)
{
    return Trap(false, [&] {
        if (!rColl)
            return true;
        // Ticks are only added: entries the collection does not name keep their state, a text
        // missing from the list is passed over, and duplicates of a text are ticked together.
        for (const VBVariant &item : *rColl)
            for (QListWidgetItem *entry :
                 ListMain->findItems(item.ToString(), Qt::MatchExactly | Qt::MatchCaseSensitive))
                entry->setCheckState(Qt::Checked);
        return true;
    });
}

VBCollectionRef FVBList::GetListSelections()
{
    auto selected = std::make_shared<VBCollection>();
    Trap([&] {
        for (int i = 0; i < ListMain->count(); ++i)
            if (ListMain->item(i)->checkState() == Qt::Checked)
                selected->Add(VBVariant(ListMain->item(i)->text()));
    });
    return selected;
}
