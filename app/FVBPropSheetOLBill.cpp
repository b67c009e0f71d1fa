/*
 * Edits the program's settings on eight tabbed pages. The constructor builds the controls;
 * LoadVBQuorvelData fills them from the settings and keeps the engine and settings for later. User
 * input goes through OnUserInput, which collects the touched keys in m_changed, and Apply writes
 * back just those keys before it saves to the settings file, if LoadVBFileINI has supplied one.
 * While the sheet is marked as loading, input is ignored, so filling the controls does not count
 * as a change. Position in ComboKeys and TextKeys ties each setting to its control.
 */
#include "FVBPropSheetOLBill.h"

#include "CVBControl.h"
#include "CVBPropInfos.h"
#include "VBFileWrite.h"
#include "VBFormat.h"
#include "VBTabStripControl.h"
#include "VBVersionInfo.h"
#include "VBWidgetPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// The page must already have a layout. The frame gets its own here, because addText, addCombo and
// NewNote add their widgets through layout().
QGroupBox *NewFrame(QWidget *page, const QString &sCaption)
{
    auto *frame = new QGroupBox(sCaption, page);
    new QVBoxLayout(frame);
    page->layout()->addWidget(frame);
    return frame;
}

QLabel *NewNote(QWidget *parent, const QString &sText)
{
    auto *label = new QLabel(sText, parent);
    label->setWordWrap(true);
    parent->layout()->addWidget(label);
    return label;
}

// A value the settings hold but the list does not offer (the XML invoice, set in the settings
// file) is shown as it is, greyed in the list: showing the first entry instead would tell the
// user a format that is not the one written.
void AddUnofferedEntry(QComboBox *combo, const QString &sCaption, qint32 nValue)
{
    // Without a caption nothing is added, and the caller then falls back to the first entry.
    if (sCaption.isEmpty())
        return;
    // The value goes in as item data, so the caller's findData finds this entry like the others.
    combo->addItem(sCaption, nValue);
    // A disabled item cannot be picked from the list, but setCurrentIndex can still make it the
    // shown one.
    if (auto *model = qobject_cast<QStandardItemModel *>(combo->model()))
        model->item(combo->count() - 1)->setEnabled(false);
}

} // namespace

FVBPropSheetOLBill::FVBPropSheetOLBill(QWidget *parent)
    : VBPropSheetDialog(parent)
    , m_vbForm(std::make_shared<CVBForm>())
    , m_sheet(std::make_shared<CVBPropSheet>())
{
    setObjectName(TypeName());
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // The controls come first because FormLoad hands the buttons, the tab strip and the pages to
    // the sheet.
    BuildControls();
    FormLoad();
}

FVBPropSheetOLBill::~FVBPropSheetOLBill() = default;

// The position here is the index into ComboEnum and FrameEnum and the number given to addCombo, so
// a reordering has to change all of them: addCombo(generalLeft, 2) is DataSrc.
const std::array<QString, 4> &FVBPropSheetOLBill::ComboKeys()
{
    static const std::array<QString, 4> keys = {
        VBNodeKey::TaskLoadWorkType,
        VBNodeKey::TaskLoadDateType,
        VBNodeKey::DataSrc,
        VBNodeKey::ExpFmt,
    };
    return keys;
}

// The position is likewise the index into TextVBPropValue and the number given to addText.
// PublicFolderName stands at 10, for example, so the folder name box is made with
// addText(folderFrame, 10).
const std::array<QString, 12> &FVBPropSheetOLBill::TextKeys()
{
    static const std::array<QString, 12> keys = {
        VBNodeKey::LblSubFoldSum, VBNodeKey::LblAllEnt,        VBNodeKey::RateKey,
        VBNodeKey::CostKey,       VBNodeKey::MileageRateKey,   VBNodeKey::ExcludeKey,
        VBNodeKey::AccountString, VBNodeKey::BillInfo,         VBNodeKey::Hours,
        VBNodeKey::MileageInfo,   VBNodeKey::PublicFolderName, VBNodeKey::CategoryKey,
    };
    return keys;
}

void FVBPropSheetOLBill::BuildControls()
{
    BuildSheetFrame(5040, 5205);
    connect(CommandOK, &QPushButton::clicked, this, [this] { CommandOK_Click(); });
    connect(CommandCancel, &QPushButton::clicked, this, [this] { m_sheet->OnClickCancel(); });
    connect(CommandApply, &QPushButton::clicked, this, [this] { CommandApply_Click(); });

    AddSheetTabs({
        {"General", "General", "General Options"},
        {"Taxes", "", "Tax Rates for Fees and Costs"},
        {"Billing Field Keys", "", "Billing Field Search Keys"},
        {"Export", "Export", "Data Export Options"},
        {"Print Options", "Print", "Printing and Invoices"},
        {"Loading Tasks", "LoadingData", "Loading Tasks "},
        {"Folder Labels", "FolderLabels", "Set Folder Labels"},
        {"Comments Field Keys", "", "Comments Field Search Keys"},
    });
    // Page numbers follow the order of the tabs above: pages[0] is General, pages[3] Export and
    // pages[7] the comments field keys. Moving a tab means renumbering the pages below.
    std::array<QWidget *, 8> pages{};
    for (int i = 0; i < 8; ++i)
        pages[i] = NewPage(i);

    // Makes the box for text key i with a label for its default. textEdited fires for typing but
    // not for setText, so neither a fill nor OnTextLostFocus marks the key as changed.
    const auto addText = [this](QGroupBox *frame, int i) {
        TextVBPropValue[i] = new QLineEdit(frame);
        TextVBPropValue[i]->setObjectName(QStringLiteral("TextVBPropValue%1").arg(i));
        // Leads to eventFilter, which needs to see the box lose focus.
        TextVBPropValue[i]->installEventFilter(this);
        LabelVBPropValueDefault[i] = new QLabel(QStringLiteral("Default:"), frame);
        LabelVBPropValueDefault[i]->setObjectName(
            QStringLiteral("LabelVBPropValueDefault%1").arg(i));
        frame->layout()->addWidget(TextVBPropValue[i]);
        frame->layout()->addWidget(LabelVBPropValueDefault[i]);
        connect(TextVBPropValue[i], &QLineEdit::textEdited, this,
                [this, i] { OnUserInput(TextKeys()[i]); });
    };
    // activated fires on the user's choice and not on setCurrentIndex. It also fires when the
    // current entry is picked again, which then counts as a change. The frame's title comes from
    // the setting's label when the settings are loaded.
    const auto addCombo = [this](QWidget *page, int i) {
        FrameEnum[i] = NewFrame(page, QString());
        ComboEnum[i] = new QComboBox(FrameEnum[i]);
        ComboEnum[i]->setObjectName(QStringLiteral("ComboEnum%1").arg(i));
        FrameEnum[i]->layout()->addWidget(ComboEnum[i]);
        connect(ComboEnum[i], &QComboBox::activated, this,
                [this, i] { OnUserInput(ComboKeys()[i]); });
    };

    // General
    const auto [generalLeft, generalRight] = NewColumns(pages[0]);
    addCombo(generalLeft, 2);
    FrameEnum[2]->setTitle(QStringLiteral("Data Source"));
    QGroupBox *fontFrame = NewFrame(generalLeft, QStringLiteral("Main View Font: *"));
    LabelFontMainView = new QLabel(fontFrame);
    LabelFontMainView->setObjectName(QStringLiteral("LabelFontMainView"));
    fontFrame->layout()->addWidget(LabelFontMainView);
    CommandFontMainView = new QPushButton(QStringLiteral("&Font ..."), fontFrame);
    CommandFontMainView->hide();
    NewNote(fontFrame, QStringLiteral("* Set this Font in Print Options, Table Font"));
    QGroupBox *publicFrame = NewFrame(generalRight, QStringLiteral("Loading Public Folders"));
    CheckLoadPublicFolders = new QCheckBox(QStringLiteral("Load Public Folders"), publicFrame);
    CheckLoadPublicFolders->setObjectName(QStringLiteral("CheckLoadPublicFolders"));
    publicFrame->layout()->addWidget(CheckLoadPublicFolders);
    auto *folderFrame = new QGroupBox(QStringLiteral("Folder Name"), publicFrame);
    new QVBoxLayout(folderFrame);
    publicFrame->layout()->addWidget(folderFrame);
    addText(folderFrame, 10);
    QGroupBox *relateFrame =
        NewFrame(generalRight, QStringLiteral("Relating Billable Entries to Contacts"));
    CheckRelateCategories = new QCheckBox(
        QStringLiteral("Use CATEGORIES to relate billable entries to Contacts."), relateFrame);
    CheckRelateCategories->setObjectName(QStringLiteral("CheckRelateCategories"));
    relateFrame->layout()->addWidget(CheckRelateCategories);
    // The box is the reverse of its setting: ticked means that the public folder is absent from
    // ExcludedFolders.
    connect(CheckLoadPublicFolders, &QCheckBox::clicked, this,
            [this] { OnUserInput(VBNodeKey::ExcludedFolders); });
    connect(CheckRelateCategories, &QCheckBox::clicked, this,
            [this] { OnUserInput(VBNodeKey::BitMask); });

    // Taxes
    QGroupBox *taxFrame = NewFrame(pages[1], QStringLiteral("Tax Rates (%):"));
    const auto addTax = [&](const char *caption, const char *name) {
        NewNote(taxFrame, QString::fromLatin1(caption));
        auto *box = new QLineEdit(taxFrame);
        box->setObjectName(QString::fromLatin1(name));
        box->setAlignment(Qt::AlignRight);
        taxFrame->layout()->addWidget(box);
        return box;
    };
    TextTaxPerCentFees = addTax("Fees (%):", "TextTaxPerCentFees");
    TextTaxPerCentCosts = addTax("Costs (%):", "TextTaxPerCentCosts");
    // textChanged also fires for setText, so pasted and restored text is checked too. The fill in
    // LoadVBQuorvelData is kept out by the loading flag.
    connect(TextTaxPerCentFees, &QLineEdit::textChanged, this, [this] {
        ValidateTaxPerCentText(TextTaxPerCentFees, m_lastValidFees,
                               VBNodeKey::BillAccountTaxPerCentFees);
    });
    connect(TextTaxPerCentCosts, &QLineEdit::textChanged, this, [this] {
        ValidateTaxPerCentText(TextTaxPerCentCosts, m_lastValidCosts,
                               VBNodeKey::BillAccountTaxPerCentCosts);
    });

    // Billing field keys, in two columns
    const char *billing[] = {"Hourly Rate Key", "Cost Key", "Mileage Rate Key", "Exclude Key"};
    const std::array<QWidget *, 2> billingColumns = NewColumns(pages[2]);
    // The four keys lie side by side in TextKeys from position 2 on. So i = 0 puts RateKey (2) on
    // the left, i = 1 CostKey (3) on the right, i = 2 MileageRateKey (4) on the left and i = 3
    // ExcludeKey (5) on the right.
    for (int i = 0; i < 4; ++i)
        addText(NewFrame(billingColumns[i % 2], QString::fromLatin1(billing[i])), i + 2);

    // Export
    addCombo(pages[3], 3);
    NewNote(pages[3],
            QStringLiteral("* Export in binary and HTML format from the Print Preview screen."));

    // Print options
    QGroupBox *printFrame = NewFrame(pages[4], QStringLiteral("Print (Invoice) Options:"));
    CommandPrintOptions = new QPushButton(QStringLiteral("Click for Print Options..."), printFrame);
    CommandPrintOptions->setObjectName(QStringLiteral("CommandPrintOptions"));
    CommandPrintOptions->setToolTip(QStringLiteral("Click to set Print Options"));
    printFrame->layout()->addWidget(CommandPrintOptions);
    connect(CommandPrintOptions, &QPushButton::clicked, this,
            [this] { CommandPrintOptions_Click(); });

    // Loading tasks
    addCombo(pages[5], 0);
    addCombo(pages[5], 1);

    // Folder labels
    addText(NewFrame(pages[6], QStringLiteral("All Entries Label:")), 1);
    addText(NewFrame(pages[6], QStringLiteral("Subfolder Summary Label:")), 0);

    // Comments field keys
    const std::pair<const char *, int> comments[] = {{"Account Info Key", 6},
                                                     {"Billing Info Key", 7},
                                                     {"Hours Key", 8},
                                                     {"Mileage Info Key", 9},
                                                     {"Categories Key", 11}};
    const std::array<QWidget *, 2> commentColumns = NewColumns(pages[7]);
    // Counts the boxes to alternate the columns, apart from the key index: the fifth box has n = 4
    // and goes left, though its key index is 11.
    int n = 0;
    for (const auto &[caption, i] : comments)
        addText(NewFrame(commentColumns[n++ % 2], QString::fromLatin1(caption)), i);

    connect(TabStripMain, &VBTabStripControl::Click, this,
            [this] { m_sheet->OnClickTabStrip(TabStripMain, &PictureTab); });

    FitToPages();
}

void FVBPropSheetOLBill::FormLoad()
{
    m_sheet->SetIsLoadingControls(true);
    Trap("Load", [&] {
        setWindowTitle(VBVersionInfo::ProductName() + QStringLiteral(" Options"));
        m_vbForm->LoadForm(this, nullptr);
        m_vbForm->Center();
        m_sheet->LoadControls(this, CommandOK, CommandCancel, CommandApply, TabStripMain,
                              &PictureTab, VBVariant(qint32(1)));
    });
    // Outside the Trap, so that a failed load does not leave the sheet ignoring input.
    m_sheet->SetIsLoadingControls(false);
}

void FVBPropSheetOLBill::resizeEvent(QResizeEvent *event)
{
    VBSheetDialog::resizeEvent(event);
    Trap("PictureMain_Resize", [&] {
        PictureMain->setGeometry(rect());
        // The spacer takes the top, the buttons the bottom, and the tab strip what is left. In a
        // window too low for both, the strip gets height 0 instead of a negative one: height 100,
        // top 30 and bottom 80 would give -10.
        const int top = TabStripTop();
        const int bottom = CommandBoxHeight();
        ImageTabSpacer->setGeometry(0, 0, width(), top);
        PictureCommand->setGeometry(0, height() - bottom, width(), bottom);
        TabStripMain->setGeometry(0, top, width(), std::max(0, height() - top - bottom));
        // The pages follow the tab strip, so this comes after its new geometry is set.
        m_sheet->OnResizeTabStripContainer(TabStripMain, &PictureTab);
        m_sheet->OnClickTabStrip(TabStripMain, &PictureTab);
    });
}

// Keeps the file only when the placement could be read from it. Without a kept file, Apply changes
// the settings in memory only and Unload saves nothing.
bool FVBPropSheetOLBill::LoadVBFileINI(const CVBFileINIRef &rVBFileINI)
{
    return Trap(false, [&] {
        VBWidgetPlacement placement(this, TypeName());
        if (!placement.LoadFrom(VBNeed(rVBFileINI))) {
            Assert();
            return false;
        }
        m_fileINI = rVBFileINI;
        return true;
    });
}

bool FVBPropSheetOLBill::LoadVBQuorvelData(const std::shared_ptr<CVBQuorvelData> &rVBQuorvelData,
                                           const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        m_engine = rVBQuorvelData;
        m_settings = rVBProps;
        CVBQuorvelData &engine = VBNeed(m_engine);
        CVBProps &bag = VBNeed(m_settings);
        m_sheet->SetIsLoadingControls(true);
        // A new fill shows the stored values, so marks from earlier edits no longer apply.
        m_changed.clear();

        const auto taxText = [&](const QString &key) {
            return VBFormat::Format(VBVariant(double(engine.TaxPerCent(m_settings, key))),
                                    QStringLiteral("Standard"));
        };
        // The formatted rate is both shown and remembered, so the first refused keystroke has a
        // text to go back to.
        m_lastValidFees = taxText(VBNodeKey::BillAccountTaxPerCentFees);
        TextTaxPerCentFees->setText(m_lastValidFees);
        m_lastValidCosts = taxText(VBNodeKey::BillAccountTaxPerCentCosts);
        TextTaxPerCentCosts->setText(m_lastValidCosts);

        for (size_t i = 0; i < ComboKeys().size(); ++i) {
            QComboBox *combo = ComboEnum[i];
            combo->clear();
            const CVBPropInfo &column = VBNeed(bag.VBPropInfo(VBVariant(ComboKeys()[i])));
            FrameEnum[i]->setTitle(column.Label());
            if (column.VBEnum) {
                const CVBEnum &entries = *column.VBEnum;
                // The enum counts its entries from 1, so the upper bound is included. Each caption
                // carries its number as item data, which is what the setting stores.
                for (qint32 n = 1; n <= entries.Count(); ++n)
                    combo->addItem(entries.Caption(VBVariant(n)),
                                   entries.Index(entries.Value(VBVariant(n))).ToLong());
            }
            // Sorting by caption moves the entries away from the enum's order, so from here on a
            // value is found through findData and not by position.
            combo->model()->sort(0);
            const qint32 value = bag.VBPropValue(VBVariant(ComboKeys()[i])).ToLong();
            // Runs after the sort, so an added entry stands last. It is limited to the export
            // format, whose captions m_export supplies.
            if (combo->findData(value) < 0 && ComboKeys()[i] == VBNodeKey::ExpFmt && m_export)
                AddUnofferedEntry(combo, m_export->FormatCaption(value), value);
            if (combo->count() > 0) {
                // The first entry is only the fallback for a stored value that is not listed. The
                // key stays out of m_changed, so showing it does not change the setting.
                combo->setCurrentIndex(0);
                const int stored = combo->findData(value);
                if (stored >= 0)
                    combo->setCurrentIndex(stored);
            }
        }

        for (size_t i = 0; i < TextKeys().size(); ++i) {
            TextVBPropValue[i]->setText(bag.VBPropValue(VBVariant(TextKeys()[i])).ToString());
            LabelVBPropValueDefault[i]->setText(
                QStringLiteral("Default: ") + VBNeed(bag.VBPropInfos())
                                                  .VBPropInfoValueDefault(VBVariant(TextKeys()[i]))
                                                  .ToString());
        }
        CheckRelateCategories->setChecked(
            bag.IsBitMasked(VBVariant(CVBQuorvelData::BITMASK_BILL_ITEM_CATEGORY_TO_CONTACT()),
                            VBVariant(VBNodeKey::BitMask)));
        // Reversed, since the setting lists what is left out: an entry for the public folder
        // clears the tick.
        CheckLoadPublicFolders->setChecked(!IsPublicFolderExcluded(
            bag.VBPropValue(VBVariant(VBNodeKey::ExcludedFolders)).ToString()));

        m_sheet->SetIsLoadingControls(false);
        m_sheet->InitCommandButtons();
        return true;
    });
}

// Keeps the report, whose body font the General page shows and which the print options later work
// on. The loading flag is cleared after the Trap, so a failure does not leave it set.
bool FVBPropSheetOLBill::LoadVBPrintReport(const std::shared_ptr<IVBPrintReport> &rVBPrintReport)
{
    m_sheet->SetIsLoadingControls(true);
    const bool done = Trap(false, [&] {
        m_report = rVBPrintReport;
        FontForViewFromReport();
        return true;
    });
    m_sheet->SetIsLoadingControls(false);
    return done;
}

void FVBPropSheetOLBill::SetTabsItem(const VBVariant &vItem)
{
    Trap("TabsItem", [&] { m_sheet->VBTabStrip()->SetTabsItem(TabStripMain, vItem); });
}

void FVBPropSheetOLBill::FontForViewFromReport()
{
    // The copy has to come before SetFontLabels, which builds its text from m_fontView.
    CVBControl().FontCopy(VBFontFromInfo(VBNeed(m_report).FontBody()), m_fontView);
    SetFontLabels();
}

void FVBPropSheetOLBill::SetFontLabels()
{
    Trap([&] { LabelFontMainView->setText(m_sheet->FontLabel(m_fontView)); });
}

void FVBPropSheetOLBill::OnUserInput(const QString &sKey)
{
    // Without this check, filling the tax boxes would put their keys into m_changed, because their
    // signal also fires for setText.
    if (m_sheet->IsLoadingControls())
        return;
    m_changed.insert(sKey);
    m_sheet->OnUserInput();
}

// Keeps the box on an accepted text by undoing a refused edit. sLastValid is the member that
// belongs to the box, so the two calls must not mix up fees and costs.
void FVBPropSheetOLBill::ValidateTaxPerCentText(QLineEdit *box, QString &sLastValid,
                                                const QString &sKey)
{
    if (m_sheet->IsLoadingControls())
        return;
    // Marked before the check, so a refused edit counts as input as well; Apply then writes the
    // restored text.
    OnUserInput(sKey);
    const QString text = box->text();
    if (CVBQuorvelData::IsTaxPerCentValid(VBVariant(text)))
        sLastValid = text;
    else
        box->setText(sLastValid);
}

bool FVBPropSheetOLBill::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        for (size_t i = 0; i < TextVBPropValue.size(); ++i)
            if (watched == TextVBPropValue[i])
                OnTextLostFocus(int(i));
    }
    // The event is passed on in either case, so the box still does its own work on losing focus.
    return VBSheetDialog::eventFilter(watched, event);
}

void FVBPropSheetOLBill::OnTextLostFocus(int index)
{
    // A key box cannot be left empty: it shows the setting in force again.
    if (!m_settings || !TextVBPropValue[index]->text().isEmpty())
        return;
    TextVBPropValue[index]->setText(
        m_settings->VBPropValue(VBVariant(TextKeys()[index])).ToString());
    // Emptying the box had marked the key. With the stored text back there is nothing to write,
    // and Apply leaves the setting alone.
    m_changed.erase(TextKeys()[index]);
}

// Empty as long as no engine has been loaded.
QString FVBPropSheetOLBill::PublicFolderName() const
{
    return m_engine ? m_engine->PublicFolderNameDefault(m_settings) : QString();
}

// Compares entries exactly, including case. An empty setting splits into one empty entry, which
// does not match a folder with a name.
bool FVBPropSheetOLBill::IsPublicFolderExcluded(const QString &sExcluded) const
{
    // Whole entries only: "Old Public Folders" names another folder.
    return sExcluded.split(QLatin1Char('|')).contains(PublicFolderName());
}

void FVBPropSheetOLBill::CommandApply_Click()
{
    Trap([&] {
        m_sheet->OnClickApply();
        CVBQuorvelData &engine = VBNeed(m_engine);
        CVBProps &bag = VBNeed(m_settings);
        // Each block below asks this first, so a setting the user did not touch is not rewritten
        // from its control, whose text may be a rounded or fallback display.
        const auto isChanged = [&](const QString &key) {
            return m_changed.count(key) > 0;
        };

        const std::pair<QLineEdit *, QString> taxes[] = {
            {TextTaxPerCentFees, VBNodeKey::BillAccountTaxPerCentFees},
            {TextTaxPerCentCosts, VBNodeKey::BillAccountTaxPerCentCosts}};
        for (const auto &[box, key] : taxes) {
            if (!isChanged(key))
                continue;
            // An empty box is an empty setting, which reads as no tax.
            if (box->text().trimmed().isEmpty())
                bag.SetVBPropValue(VBVariant(key), VBVariant());
            else
                engine.SetTaxPerCent(m_settings, key, VBVariant(box->text()).ToSingle());
        }
        for (size_t i = 0; i < TextKeys().size(); ++i)
            if (isChanged(TextKeys()[i]))
                bag.SetVBPropValue(VBVariant(TextKeys()[i]), VBVariant(TextVBPropValue[i]->text()));
        // A stored value the list does not offer stays until the user picks another.
        for (size_t i = 0; i < ComboKeys().size(); ++i)
            if (isChanged(ComboKeys()[i]) && ComboEnum[i]->currentIndex() >= 0)
                bag.SetVBPropValue(VBVariant(ComboKeys()[i]),
                                   VBVariant(qint32(ComboEnum[i]->currentData().toInt())));
        if (isChanged(VBNodeKey::BitMask))
            bag.SetIsBitMasked(VBVariant(CVBQuorvelData::BITMASK_BILL_ITEM_CATEGORY_TO_CONTACT()),
                               VBVariant(VBNodeKey::BitMask), CheckRelateCategories->isChecked());
        if (isChanged(VBNodeKey::ExcludedFolders)) {
            // Only the public folders' own entry comes or goes; other excluded folders stay.
            const QString stored =
                bag.VBPropValue(VBVariant(VBNodeKey::ExcludedFolders)).ToString();
            // Splitting an empty string would give one empty entry, and adding folder P would then
            // store "|P" instead of "P".
            QStringList entries = stored.isEmpty() ? QStringList() : stored.split(QLatin1Char('|'));
            // Removed first in both cases, so the name cannot end up in the list twice. With "A|P"
            // stored and P the public folder, a ticked box leaves "A" and an unticked one gives
            // "A|P" again.
            entries.removeAll(PublicFolderName());
            if (!CheckLoadPublicFolders->isChecked())
                entries << PublicFolderName();
            bag.SetVBPropValue(VBVariant(VBNodeKey::ExcludedFolders),
                               VBVariant(entries.join(QLatin1Char('|'))));
        }
        // Cleared once the values are in the settings: if a step above fails, the marks remain and
        // the next Apply writes them again. A failed save below does not bring them back.
        m_changed.clear();

        // The applied settings go to the settings file now, so that a failed save is reported
        // while the user can still act on it; the settings stay in memory either way.
        if (m_fileINI) {
            // The default cover file name goes along with the save, or an empty string when the
            // setting has no description. The false argument selects saving.
            const CVBPropInfoRef cover = bag.VBPropInfo(VBVariant(VBNodeKey::FileNameRTFCover));
            engine.IniFileLoadOrSave(m_fileINI->FileName, false,
                                     cover ? cover->ValueDefault.ToString() : QString(),
                                     m_settings);
        }
    });
}

void FVBPropSheetOLBill::CommandOK_Click()
{
    CommandApply_Click();
    m_sheet->OnClickOk();
}

void FVBPropSheetOLBill::CommandPrintOptions_Click()
{
    Trap([&] {
        // Both have to be set before the button can work; the settings file, in contrast, is
        // passed on as it is.
        if (!m_printOptions || !m_report) {
            Assert();
            return;
        }
        m_printOptions->ShowModal(*m_report, m_vbForm->VBFormAppearance(), m_fileINI);
        // The explorer's font is the report's table font, which the user may have changed.
        FontForViewFromReport();
    });
}

bool FVBPropSheetOLBill::QueryUnload()
{
    if (!m_sheet->IsDirty()) {
        // Closed without applying anything: the user cancelled.
        m_sheet->OnClickCancel();
        return true;
    }
    // With changes pending, the sheet decides whether the window may close, and the callback gives
    // it the same steps as the OK button.
    return m_sheet->QueryCloseDirty([this] { CommandOK_Click(); });
}

// Saves the window's placement, not the settings, which Apply has already written.
void FVBPropSheetOLBill::Unload()
{
    if (!m_fileINI)
        return;
    const QString fileName = m_fileINI->FileName;
    if (!VBWidgetPlacement(this, TypeName()).SaveTo(*m_fileINI)) {
        // The reason is added after a colon only when there is one. Giving both texts to a single
        // arg call matters: chained calls would also replace a "%2" that occurs in the file name.
        const QString why = VBFileWrite::WhyNotWritable(fileName);
        VBObj()->RaiseSWErr(
            this, QStringLiteral("Unload"),
            QStringLiteral("The size and place of the options window could not "
                           "be saved to \"%1\"%2; it opens as before next time.")
                .arg(fileName, why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    }
    // Dropping the file makes a second Unload return at once, so the placement is not saved or
    // reported twice.
    m_fileINI.reset();
}
