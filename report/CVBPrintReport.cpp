// The report definition: its keys, columns, option bits and fonts.

#include "CVBPrintReport.h"

#include "BVBPropsUtils.h"
#include "CVBPropInfos.h"

#include <cmath>

namespace {

// Builds the option bag of a report and turns its stored values into typed settings. The
// constructor gives the bag a column registry of its own, adds the keys, sets types, defaults and
// labels for their columns and last switches on the default option bits, in that order. The flags
// and fonts keep no copy outside the bag: a getter reads it and a setter writes to it, so values
// loaded from a format file take effect at the next read. The on/off options share one mask value,
// and each of the two fonts is six keys told apart by a suffix.
const QString kFontNameWanted = QStringLiteral("Arial");
const QString kFontNameFallback = QStringLiteral("MS Sans Serif");
// 1 + 2 + 4 + 32 + 64 + 128 + 256 + 2048; used only at compile time, by the assertion in
// BitMaskSetDefault.
constexpr qint32 kBitMaskDefault = 2535;

// Six lines joined by CR LF, with none after the closing rule. The company text has 20 characters
// and 21 spaces follow, so INVOICE starts in column 42 of the 65 that the rule spans; this needs a
// fixed-pitch font to line up.
QString DefaultCoverText()
{
    const QString rule(65, QLatin1Char('='));
    const QString crlf = QStringLiteral("\r\n");
    return rule + crlf + QStringLiteral("<Your Company, Inc.>") + QString(21, QLatin1Char(' ')) +
           QStringLiteral("INVOICE") + crlf + QStringLiteral("<Your Address>") + crlf + crlf +
           QStringLiteral("{NOTE:  Customize this Cover Page in 'Print Options'}") + crlf + rule;
}

} // namespace

CVBPrintReport::CVBPrintReport(const FontNameChooser &chooseFontName)
    : m_vbProps(std::make_shared<CVBProps>())
    , m_propInfosColl(std::make_shared<::VBCollection>())
{
    Trap(VBRoutine("Class_Initialize"), [&] {
        // An empty chooser is not called. The one name found here becomes the default of both the
        // body and the header-and-footer font.
        const QString fontName =
            chooseFontName ? chooseFontName(kFontNameWanted, kFontNameFallback) : kFontNameFallback;
        // The definition's columns are its own: no other bag shares its registry.
        const bool isInit = m_vbProps->InitVBProps(this, m_propInfosColl);
        // The results are gathered first and tested together, so a false from one step does not
        // keep the next from running, and as many options as possible get a value.
        const bool isAdded = VBPropsAddDefault();
        const bool isSet = VBPropInfosSetDefault(fontName);
        if (!(isInit && isAdded && isSet)) {
            VBObj()->RaiseSWErr(this,
                                QStringLiteral("Class_Initialize - Cannot initialize properties."),
                                QStringLiteral("The report's options could not all be set up, so "
                                               "some have no value; reports are made with those "
                                               "that were."));
            return;
        }
        // Needs the mask key and its column, so it comes after both setup steps.
        BitMaskSetDefault();
        m_coverPageTxtDefault = DefaultCoverText();
    });
}

CVBPrintReport::~CVBPrintReport()
{
    // The registry belongs to this definition alone, so clearing it takes no columns from other
    // bags. The bag itself is shared through VBProps() and can be held longer than this object.
    CVBPropInfos::RegistryClear(m_propInfosColl);
}

bool CVBPrintReport::VBPropsAddDefault()
{
    return Trap(false, [&] {
        CVBProps &bag = *m_vbProps;
        bool ok = true;
        const auto add = [&](const QString &key) {
            // The add stands left of the && so that it still runs once ok is false; one refused
            // key does not stop those after it.
            ok = bag.VBPropAdd(key, VBVariant()) && ok;
        };
        // The keys in file order; their values are the defaults VBPropInfosSetDefault lays down.
        for (const char *key : {"RPBitMask", "RPMarginTop", "RPMarginBot", "RPMarginLeft",
                                "RPMarginRight", "RPHeaderLeft", "RPHeaderCenter", "RPHeaderRight",
                                "RPFooterRight", "RPFooterCenter", "RPFooterLeft"})
            add(QString::fromLatin1(key));
        // Yields RPFontNameHdrFtr to RPFontWeightHdrFtr, then the same six for Body. The spelling
        // RPFonUnderline has to match in the defaults and in both font methods, or they would
        // address another key.
        for (const char *suffix : {"HdrFtr", "Body"})
            for (const char *key : {"RPFontName", "RPFontSize", "RPFontBold", "RPFontItalic",
                                    "RPFonUnderline", "RPFontWeight"})
                add(QString::fromLatin1(key) + QString::fromLatin1(suffix));
        for (const char *key : {"RPTblAlign", "RPMarginTopEnvelope", "RPMarginLeftEnvelope",
                                "RPLblSumTab", "RPLblDetTab", "RPFileNameRTFCover", "RPIniFileName",
                                "RPFileNameHTMLCover", "RPFileNamePicture", "RPMarginTopPicture",
                                "RPMarginLeftPicture", "RPLblTotal", "RPRptNum", "RPDateRange"})
            add(QString::fromLatin1(key));
        ok = g_VBPropsAddDefaultDate(bag) && ok;
        return ok;
    });
}

bool CVBPrintReport::VBPropInfosSetDefault(const QString &sFontName)
{
    return Trap(false, [&] {
        CVBProps &bag = *m_vbProps;
        CVBPropInfos &set = VBNeed(bag.VBPropInfos());
        const auto column = [&](const QString &key) -> CVBPropInfo & {
            return VBNeed(bag.VBPropInfo(VBVariant(key)));
        };
        // Gives a column its type and its default in one step; columns that need only a type call
        // SetVarType instead.
        const auto defaulted = [&](const QString &key, qint16 type, const VBVariant &value) {
            set.SetVBPropDefaultValue(bag, VBVariant(key), type, value);
        };
        // Sets the default label and the label in use to the same text, so the two start out
        // equal.
        const auto labelled = [&](const QString &key, const char *label) -> CVBPropInfo & {
            CVBPropInfo &c = column(key);
            c.LabelDefault = QString::fromLatin1(label);
            c.SetLabel(c.LabelDefault);
            return c;
        };

        // Typed but given no default value: the mask gets its bits from BitMaskSetDefault.
        column(constVBPropKeyBitMask()).SetVarType(vbLong);
        // 770 twips are about 0.53 inch, at 1440 to the inch, and equal the lower bound that the
        // header gives for these margins.
        for (const char *key : {"RPMarginTop", "RPMarginBot", "RPMarginLeft", "RPMarginRight"})
            defaulted(QString::fromLatin1(key), vbInteger, VBVariant(qint16(770)));
        for (const auto &[suffix, size] : {std::pair{"HdrFtr", 8.0}, std::pair{"Body", 10.0}}) {
            const QString s = QString::fromLatin1(suffix);
            defaulted(QStringLiteral("RPFontName") + s, vbString, VBVariant(sFontName));
            // A real number, so that a fractional size comes back as it was saved.
            defaulted(QStringLiteral("RPFontSize") + s, vbDouble, VBVariant(size));
            defaulted(QStringLiteral("RPFontBold") + s, vbBoolean, VBVariant(false));
            defaulted(QStringLiteral("RPFontItalic") + s, vbBoolean, VBVariant(false));
            defaulted(QStringLiteral("RPFonUnderline") + s, vbBoolean, VBVariant(false));
            defaulted(QStringLiteral("RPFontWeight") + s, vbInteger, VBVariant(qint16(400)));
        }
        defaulted(QStringLiteral("RPTblAlign"), vbInteger, VBVariant(qint16(2)));
        // 2310 twips are about 1.6 inches, and the 2880 of the left margin are 2 inches.
        defaulted(QStringLiteral("RPMarginTopEnvelope"), vbInteger, VBVariant(qint16(2310)));
        defaulted(QStringLiteral("RPMarginLeftEnvelope"), vbInteger, VBVariant(qint16(2880)));
        defaulted(VBPropKeyLabelSummaryTable(), vbString, VBVariant(QStringLiteral("(Summary)")));
        defaulted(VBPropKeyLabelDetailTable(), vbString, VBVariant(QStringLiteral("(Itemized)")));
        defaulted(VBPropKeyLabelTotal(), vbString, VBVariant(QStringLiteral("Total")));
        defaulted(VBPropKeyReportNumber(), vbString, VBVariant(QStringLiteral("1")));
        defaulted(constVBPropKeyMarginTopPictureTwips(), vbInteger, VBVariant(qint16(770)));
        defaulted(constVBPropKeyMarginLeftPictureTwips(), vbInteger, VBVariant(qint16(770)));
        defaulted(VBPropKeyDateRange(), vbString, VBVariant(QString()));

        // The page texts get a type only, no default.
        for (const char *key : {"RPHeaderLeft", "RPHeaderCenter", "RPHeaderRight", "RPFooterRight",
                                "RPFooterCenter", "RPFooterLeft"})
            column(QString::fromLatin1(key)).SetVarType(vbString);

        labelled(VBPropKeyReportNumber(), "Report Number").SetIsVisibleAllowed(true);
        // No default names here: those of the RTF cover and the format file are set at each call
        // of IniFileLoadOrSave.
        const std::pair<QString, const char *> files[] = {
            {constVBPropKeyFileNameRTFCover(), "Rich Text Format (RTF) Cover Page File"},
            {constVBPropKeyIniFileName(), "Format File"},
            {constVBPropKeyFileNameHTMLCover(), "HTML Cover Page File"},
            {constVBPropKeyFileNamePicture(), "Picture File"},
        };
        for (const auto &[key, label] : files) {
            CVBPropInfo &c = labelled(key, label);
            c.SetVarType(vbString);
            c.IsFileName = true;
        }
        labelled(VBPropKeyDateRange(), "Date Range").SetIsVisibleAllowed(true);
        return g_VBPropInfosSetDefaultDate(bag);
    });
}

VBVariant CVBPrintReport::Value(const char *sKey) const
{
    return m_vbProps->VBPropValue(VBVariant(QString::fromLatin1(sKey)));
}

// Stores what it is given without a range check. Margins, font sizes and the table alignment are
// checked after a load, in TellOptionsUnused.
void CVBPrintReport::SetValue(const char *sKey, const VBVariant &v)
{
    m_vbProps->SetVBPropValue(VBVariant(QString::fromLatin1(sKey)), v);
}

// Reads the bag at every call, so a mask replaced by a load shows in all flags at once.
qint32 CVBPrintReport::BitMask() const
{
    const VBVariant v = m_vbProps->VBPropValue(VBVariant(constVBPropKeyBitMask()));
    // An empty value reads 0; a text such as "2535", as loaded, reads as its number.
    if (v.IsEmpty() || (v.VarType() == vbString && v.ToString().isEmpty()))
        return 0;
    return v.ToLong();
}

void CVBPrintReport::SetBitMask(qint32 nMask)
{
    m_vbProps->SetVBPropValue(VBVariant(constVBPropKeyBitMask()), VBVariant(nMask));
}

bool CVBPrintReport::Flag(qint32 nBit) const
{
    return (BitMask() & nBit) != 0;
}

// Reads the whole mask, changes the given bit and writes the mask back, so the other options stay.
// From 2535, clearing bit 4 gives 2531 and setting bit 512 gives 3047.
void CVBPrintReport::SetFlag(qint32 nBit, bool bIsSet)
{
    const qint32 mask = BitMask();
    SetBitMask(bIsSet ? (mask | nBit) : (mask & ~nBit));
}

// Goes through the setters one by one, so bits not named here keep what they hold. An empty mask
// ends as 2535.
void CVBPrintReport::BitMaskSetDefault()
{
    SetIsPortrait(true);
    SetIsTableSummaryPreceedingDetail(true);
    SetIsTableSummaryFollowingDetail(false);
    SetIsCoverPrinted(true);
    SetIsCoverWithSummary(false);
    SetIsCoverWithContactInfo(true);
    SetIsCoverWithDate(true);
    SetIsCoverWithDateRange(true);
    SetIsCoverWithReportNumber(false);
    SetIsCoverSeparatePage(false);
    SetIsTableWithGridLines(true);
    SetIsTableDetailPrinted(true);
    // Compares constants, not the calls above: a changed default has to be made in the calls, in
    // this list and in kBitMaskDefault.
    static_assert((BitIsPortrait | BitIsTableSummaryPreceedingDetail | BitIsCoverPrinted |
                   BitIsTableWithGridLines | BitIsCoverWithContactInfo | BitIsCoverWithDate |
                   BitIsTableDetailPrinted | BitIsCoverWithDateRange) == kBitMaskDefault);
}

VBFontInfo CVBPrintReport::FontFromKeys(const QString &sSuffix) const
{
    VBFontInfo font;
    const auto value = [&](const char *key) {
        return m_vbProps->VBPropValue(VBVariant(QString::fromLatin1(key) + sSuffix));
    };
    font.Name = value("RPFontName").ToString();
    font.Size = value("RPFontSize").ToDouble();
    font.Bold = value("RPFontBold").ToBool();
    font.Italic = value("RPFontItalic").ToBool();
    font.Underline = value("RPFonUnderline").ToBool();
    font.StrikeThrough = false;
    // Last, as the font object takes it: the weight decides over the bold flag.
    font.Weight = value("RPFontWeight").ToInteger();
    // Replaces the flag read from the RPFontBold key: weight 400 or 500 gives a plain font, 700 a
    // bold one, whatever that key says.
    font.Bold = font.Weight > 500;
    return font;
}

// Writes the six keys that FontFromKeys reads. Strikethrough has no key and is dropped.
void CVBPrintReport::FontToKeys(const QString &sSuffix, const VBFontInfo &font)
{
    const auto store = [&](const char *key, const VBVariant &v) {
        m_vbProps->SetVBPropValue(VBVariant(QString::fromLatin1(key) + sSuffix), v);
    };
    store("RPFontName", VBVariant(font.Name));
    // Four decimals, as the font object keeps its size.
    store("RPFontSize", VBVariant(std::round(font.Size * 10000.0) / 10000.0));
    store("RPFontBold", VBVariant(font.Bold));
    store("RPFontItalic", VBVariant(font.Italic));
    store("RPFonUnderline", VBVariant(font.Underline));
    store("RPFontWeight", VBVariant(font.Weight));
}

VBFontInfo CVBPrintReport::FontBody() const
{
    // Assigned only once all keys are read, so an error on the way leaves a default font instead
    // of a half-filled one.
    VBFontInfo font;
    Trap(VBRoutine("Get FontBody"), [&] { font = FontFromKeys(QStringLiteral("Body")); });
    return font;
}

void CVBPrintReport::SetFontBody(const VBFontInfo &font)
{
    Trap(VBRoutine("Set FontBody"), [&] { FontToKeys(QStringLiteral("Body"), font); });
}

VBFontInfo CVBPrintReport::FontHeaderAndFooter() const
{
    VBFontInfo font;
    Trap(VBRoutine("Get FontHeaderAndFooter"),
         [&] { font = FontFromKeys(QStringLiteral("HdrFtr")); });
    return font;
}

void CVBPrintReport::SetFontHeaderAndFooter(const VBFontInfo &font)
{
    Trap(VBRoutine("Set FontHeaderAndFooter"), [&] { FontToKeys(QStringLiteral("HdrFtr"), font); });
}

// Creates the collection at first use, so the result is not null and the loops over it need no
// check. The reference is to the member itself: after SetCollVBPropsFormat it shows the new
// collection.
const VBCollectionRef &CVBPrintReport::CollVBPropsFormat() const
{
    if (!m_collVBPropsFormat)
        m_collVBPropsFormat = std::make_shared<::VBCollection>();
    return m_collVBPropsFormat;
}

void CVBPrintReport::SetCollVBPropsFormat(const VBCollectionRef &rColl)
{
    // Filled completely before it replaces the member, so the definition's own collection may be
    // passed in. A null argument leaves an empty collection.
    auto coll = std::make_shared<::VBCollection>();
    if (rColl) {
        for (const VBVariant &item : *rColl)
            coll->Add(item);
    }
    m_collVBPropsFormat = coll;
}

QString CVBPrintReport::FileExtension(const QString &sKey)
{
    if (sKey == constVBPropKeyFileNameRTFCover())
        return QStringLiteral("rtf");
    if (sKey == constVBPropKeyIniFileName())
        return QStringLiteral("ini");
    if (sKey == constVBPropKeyFileNameHTMLCover())
        return QStringLiteral("html");
    // Several extensions in one text, parted by semicolons, where the other keys give a single
    // one.
    if (sKey == constVBPropKeyFileNamePicture())
        return QStringLiteral("bmp;ico;rle;wmf;emf;gif;jpg");
    return QString();
}
