/*
 * Lets the user choose between loading all categories and only the ticked ones. LoadVBQuorvelData
 * fills the controls from an engine and its load data and keeps both. Apply writes the choice into
 * that load data through the engine and then refills the dialog; OK does the same before it ends
 * the sheet. Reload has the engine load again and refills too, so LoadVBQuorvelData has to run
 * before any of these buttons.
 */
#include "FVBOLCategories.h"

#include "CVBString.h"
#include "VBFormat.h"
#include "VBPasteGuard.h"
#include "VBTwips.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

FVBOLCategories::FVBOLCategories(QWidget *parent)
    : VBSheetDialog(parent)
    , m_vbForm(std::make_shared<CVBForm>())
    , m_sheet(std::make_shared<CVBPropSheet>())
{
    setObjectName(TypeName());
    setWindowTitle(QStringLiteral("Filters:"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetDesignSize(3915, 4140);
    auto *picture = new QWidget(this);
    Place(picture, 0, 0, 3915, 3744);
    auto *frame = new QGroupBox(QStringLiteral("Loaded Categories:"), picture);
    Place(frame, 36, 0, 3792, 3612);
    OptionCategoriesAll =
        new QRadioButton(QStringLiteral("Load Entries From ALL CATEGORIES"), frame);
    OptionCategoriesAll->setObjectName(QStringLiteral("OptionCategories0"));
    Place(OptionCategoriesAll, 108, 252, 3324, 264);
    auto *label = new QLabel(QStringLiteral("OR"), frame);
    Place(label, 936, 516, 732, 228);
    // The "OR" between the two options, not over their edges; the list a little shorter for it.
    OptionCategoriesSelected =
        new QRadioButton(QStringLiteral("SELECT Categories to Load:"), frame);
    OptionCategoriesSelected->setObjectName(QStringLiteral("OptionCategories1"));
    Place(OptionCategoriesSelected, 144, 744, 2532, 264);
    // The group is exclusive by default, so checking one option unchecks the other and the code
    // sets only the one that applies.
    auto *group = new QButtonGroup(this);
    group->addButton(OptionCategoriesAll);
    group->addButton(OptionCategoriesSelected);
    CommandReload = NewCommandButton(frame, QStringLiteral("Reload"),
                                     QStringLiteral("CommandReload"), 2700, 672, 876, 336);
    CommandReload->setToolTip(QStringLiteral("Reload Categories From Data Source"));
    ListCategories = new QListWidget(frame);
    ListCategories->setObjectName(QStringLiteral("ListCategories"));
    // Items take their sorted place as they are added, so row order can differ from the stored
    // list, and the text in TextCategories follows the rows.
    ListCategories->setSortingEnabled(true);
    Place(ListCategories, 108, 1068, 3612, 1575);
    TextCategories = new VBPasteGuarded<QPlainTextEdit>(frame);
    TextCategories->setObjectName(QStringLiteral("TextCategories"));
    TextCategories->setReadOnly(true);
    Place(TextCategories, 108, 2808, 3612, 696);
    auto *command = new QWidget(this);
    Place(command, 36, 3744, 3948, 516);
    CommandOK = NewOKButton(command, 180, 72, 852);
    CommandCancel = NewCancelButton(command, 1440, 72, 852);
    CommandApply = NewCommandButton(command, QStringLiteral("&Apply"),
                                    QStringLiteral("CommandApply"), 2808, 72, 852);

    // clicked comes from the user's click and not from setChecked, so filling the dialog does not
    // run OnOptionClick.
    for (QRadioButton *option : {OptionCategoriesAll, OptionCategoriesSelected})
        connect(option, &QRadioButton::clicked, this, [this] { OnOptionClick(); });
    connect(ListCategories, &QListWidget::itemChanged, this, [this] {
        m_sheet->OnUserInput();
        TextCategories->setPlainText(SelectedCategoriesText());
    });
    connect(CommandApply, &QPushButton::clicked, this, [this] { CommandApply_Click(); });
    connect(CommandOK, &QPushButton::clicked, this, [this] {
        CommandApply_Click();
        m_sheet->OnClickOk();
    });
    connect(CommandCancel, &QPushButton::clicked, this, [this] { m_sheet->OnClickCancel(); });
    connect(CommandReload, &QPushButton::clicked, this, [this] { CommandReload_Click(); });

    Trap("Form_Load", [&] {
        m_vbForm->LoadForm(this, nullptr);
        m_sheet->LoadControls(this, CommandOK, CommandCancel, CommandApply, nullptr, nullptr,
                              VBVariant(qint32(1)));
    });
}

// Refills everything and returns true only when the whole fill ran. Apply and Reload pass m_engine
// and m_load themselves, so the parameters can refer to these members: clearing a member early
// would empty the argument too.
bool FVBOLCategories::LoadVBQuorvelData(const std::shared_ptr<CVBQuorvelData> &rVBQuorvelData,
                                        bool bIsLoadRecursive,
                                        const CVBQuorvelLoadDataRef &rVBQuorvelLoadData)
{
    const bool done = Trap(false, [&] {
        m_isLoadRecursive = bIsLoadRecursive;
        m_sheet->InitCommandButtons();
        m_sheet->SetIsLoadingControls(true);
        m_engine = rVBQuorvelData;
        CVBQuorvelData &engine = VBNeed(m_engine);
        CVBQuorvelLoadData &load = VBNeed(rVBQuorvelLoadData);
        const bool isAll = engine.IsAllCategoriesUserSelected(load);
        (isAll ? OptionCategoriesAll : OptionCategoriesSelected)->setChecked(true);
        const CVBProps &settings = VBNeed(load.VBQuorvelDataVBProps);
        const auto date = [&](const QString &key) {
            return VBFormat::Format(settings.VBPropValue(VBVariant(key)),
                                    QStringLiteral("Medium Date"));
        };
        setWindowTitle(QStringLiteral("Filters (") + date(VBNodeKey::dStart) +
                       QStringLiteral(" - ") + date(VBNodeKey::dEnd) + QLatin1Char(')'));
        EnableCategorySelection(isAll);

        // Apply and Reload fill the same list again; without this, their entries would be added to
        // the old ones.
        ListCategories->clear();
        auto parts = std::make_shared<VBCollection>();
        const QString delim = CVBQuorvelData::BillItemListDelim();
        engine.ParseCategoriesIntoColl(
            settings.VBPropValue(VBVariant(VBNodeKey::CatsForDtRng)).ToString(), delim, parts,
            std::make_shared<CVBString>());
        for (const VBVariant &part : *parts) {
            auto *entry = new QListWidgetItem(part.ToString());
            entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
            // Set before the item joins the list, so no itemChanged is emitted and the text box
            // has to be filled after the loop. Unchecked is set explicitly because an item without
            // a check state shows no box.
            entry->setCheckState(engine.IsCategoryUserSelected(part.ToString(), delim, load)
                                     ? Qt::Checked
                                     : Qt::Unchecked);
            ListCategories->addItem(entry);
        }
        TextCategories->setPlainText(SelectedCategoriesText());
        m_load = rVBQuorvelLoadData;
        return true;
    });
    // Outside the Trap, so the loading state ends even when the fill fails.
    m_sheet->SetIsLoadingControls(false);
    return done;
}

void FVBOLCategories::EnableCategorySelection(bool bIsAll)
{
    // The casts give the braced list one element type, which the loop needs. Disabling the list
    // keeps its ticks.
    for (QWidget *w :
         {static_cast<QWidget *>(ListCategories), static_cast<QWidget *>(TextCategories),
          static_cast<QWidget *>(CommandReload)})
        w->setEnabled(!bIsAll);
}

// Follows the row order: with A, B and C listed and A and C ticked, the result is A, the
// delimiter, C. Without a tick it is empty.
QString FVBOLCategories::SelectedCategoriesText() const
{
    QStringList ticked;
    for (int i = 0; i < ListCategories->count(); ++i)
        if (ListCategories->item(i)->checkState() == Qt::Checked)
            ticked << ListCategories->item(i)->text();
    return ticked.join(CVBQuorvelData::BillItemListDelim());
}

void FVBOLCategories::OnOptionClick()
{
    m_sheet->OnUserInput();
    EnableCategorySelection(OptionCategoriesAll->isChecked());
}

void FVBOLCategories::CommandApply_Click()
{
    Trap([&] {
        m_sheet->OnClickApply();
        CVBQuorvelData &engine = VBNeed(m_engine);
        CVBQuorvelLoadData &load = VBNeed(m_load);
        const bool isAll = OptionCategoriesAll->isChecked();
        engine.SetIsAllCategoriesUserSelected(load, isAll);
        // Each row is written, ticked or not, so that a removed tick reaches the load data as
        // well. With all categories chosen, no row is written.
        if (!isAll)
            for (int i = 0; i < ListCategories->count(); ++i)
                engine.SetIsCategoryUserSelected(
                    ListCategories->item(i)->text(), CVBQuorvelData::BillItemListDelim(), load,
                    ListCategories->item(i)->checkState() == Qt::Checked);
        if (!LoadVBQuorvelData(m_engine, m_isLoadRecursive, m_load))
            Assert();
    });
}

void FVBOLCategories::CommandReload_Click()
{
    setCursor(Qt::WaitCursor);
    setEnabled(false);
    Trap([&] {
        // Remembered now because the refill below checks the option held in the load data, which
        // lacks a choice not applied yet.
        const bool isAll = OptionCategoriesAll->isChecked();
        CVBQuorvelLoadData &load = VBNeed(m_load);
        load.IsRelationsOnlyLoaded = true;
        if (!VBNeed(m_engine).LoadMain(load))
            Assert();
        if (!LoadVBQuorvelData(m_engine, m_isLoadRecursive, m_load))
            Assert();
        // Say the load data holds "all" and the user has just picked the selection: isAll is
        // false, the refill checks "all", and this puts the selection back. setChecked emits no
        // clicked, so OnOptionClick is called to enable the list and mark the input.
        if (isAll != OptionCategoriesAll->isChecked()) {
            (isAll ? OptionCategoriesAll : OptionCategoriesSelected)->setChecked(true);
            OnOptionClick();
        }
    });
    // After the Trap, so the dialog can be used again when the load fails.
    setEnabled(true);
    unsetCursor();
}

bool FVBOLCategories::QueryUnload()
{
    // Esc is the Cancel button.
    m_sheet->OnClickCancel();
    return true;
}
