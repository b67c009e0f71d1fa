/*
 * Saves a window's font, state and placement as one section of a settings file and restores them
 * on load. Saving builds a run of key=value entries, which WriteSection hands to the profile
 * service together with the baseline of what was last read or written. Loading reads entry by
 * entry with the current value as the default, then builds the same text from the restored window
 * as the new baseline, so load and save have to share one text builder. A number or flag that does
 * not convert is asserted, told to the user, and leaves its setting alone.
 */
#include "CVBFileINI.h"

#include "CVBString.h"
#include "VBIniText.h"
#include "VBText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QChar kNul = QChar(0);

// The closing NUL ends the entry, so results can be appended one after another to form section
// text; a state of 2 gives "WindowState=2" and NUL.
QString Entry(const QString &key, const VBVariant &value)
{
    return key + u'=' + VBIniText(value) + kNul;
}

// The stored text as a value of the type; none for a blank text or one that does not convert.
std::optional<VBVariant> Converted(const QString &text, VBVarType type)
{
    CVBString s;
    // Trimmed first, so that a text of spaces counts as blank. The result does not tell a blank
    // text from an unreadable one; callers test the text again before they report it.
    s.Str = text.trimmed();
    if (s.Str.isEmpty())
        return std::nullopt;
    const VBVariant v = s.VariantFromString(type);
    if (v.IsEmpty())
        return std::nullopt;
    return v;
}

// What a setting of the type is, for the user told that an entry is none.
QString KindOf(VBVarType type)
{
    // Every type but Boolean is called a number, so the wording suits only flags and numeric
    // types; FontLoad keeps string entries away from it.
    return type == vbBoolean ? QStringLiteral("True or False") : QStringLiteral("a number");
}

QString UnreadNotice(VBVarType type, const QString &sUsed)
{
    if (sUsed.isEmpty())
        return QStringLiteral("this is not %1; the setting is empty instead.").arg(KindOf(type));
    return QStringLiteral("this is not %1; %2 is used instead.").arg(KindOf(type), sUsed);
}

} // namespace

// Creates the profile service at first use and keeps it; m_api is mutable because this happens in
// const methods. The reference is to the member itself, so it must not outlive this object.
const CVBWinAPIRegistryAndIniRef &CVBFileINI::VBWinAPIRegistryAndIni() const
{
    if (!m_api)
        m_api = std::make_shared<CVBWinAPIRegistryAndIni>();
    return m_api;
}

// The text stands outside the trap, so entries built before a failure are still returned. The keys
// must match those FontLoad reads and those listed in TellUnknownEntries; a key missing from that
// list would be told to the user as unknown.
QString CVBFileINI::FontSectionString(const VBFontInfo &rFont) const
{
    QString text;
    Trap(QStringLiteral("FontSave"), [&] {
        text += Entry(QStringLiteral("FontBold"), rFont.Bold);
        text += Entry(QStringLiteral("FontItalic"), rFont.Italic);
        text += Entry(QStringLiteral("FontName"), rFont.Name);
        // The size takes the same currency form that FontLoad uses for its default and its
        // reading.
        text += Entry(QStringLiteral("FontSize"), VBCurrency::FromDouble(rFont.Size));
        text += Entry(QStringLiteral("FontStrikeThrough"), rFont.StrikeThrough);
        text += Entry(QStringLiteral("FontUnderline"), rFont.Underline);
        text += Entry(QStringLiteral("FontWeight"), rFont.Weight);
    });
    return text;
}

// With a baseline only the changes since are written; without one the whole section is. If the
// baseline and the new text both have Top=100 while the file now has Top=300, the file keeps 300.
bool CVBFileINI::WriteSection(const QString &sSection, const QString &sSectionText,
                              QString *sFault) const
{
    const CVBWinAPIRegistryAndIni &api = *VBWinAPIRegistryAndIni();
    const std::optional<VBProfile::SectionBase> base = Baseline->Section(FileName, sSection);
    VBProfile::SectionBase written;
    const bool isWritten =
        base
            ? api.IniWritePrivateProfileSectionChanges(sSection, sSectionText, *base, FileName,
                                                       sFault, &written)
            : api.IniWritePrivateProfileSection(sSection, sSectionText, FileName, sFault, &written);
    // Only after a successful write: after a failure the old baseline stays, so the next save
    // still finds the same changes to write.
    if (isWritten)
        Baseline->Remember(FileName, sSection, written);
    return isWritten;
}

void CVBFileINI::TellEntry(const QString &sSection, const QString &sKey,
                           const QString &sNotice) const
{
    VBWinAPIRegistryAndIni()->IniTellEntry(sSection, sKey, sNotice, FileName);
}

// FormSave writes this text and FormLoad stores it as the baseline, so an entry added here takes
// part in both at once.
QString CVBFileINI::FormSectionString(const IVBFormPlacement &rForm) const
{
    QString text = rForm.IsMDIFrame() ? QString() : FontSectionString(rForm.Font());
    const qint16 state = rForm.WindowState();
    text += Entry(QStringLiteral("WindowState"), state);
    // Position and size are those of the normal state. A maximised window keeps them, so that
    // the user who restores it finds it where it was; a minimised one comes back at its design
    // placement and keeps none.
    if (state != vbMinimized) {
        text += Entry(QStringLiteral("Top"), rForm.Top());
        text += Entry(QStringLiteral("Left"), rForm.Left());
        text += Entry(QStringLiteral("Height"), rForm.Height());
        text += Entry(QStringLiteral("Width"), rForm.Width());
    }
    return text;
}

bool CVBFileINI::FormSave(const IVBFormPlacement &rForm) const
{
    return Trap(false, [&] {
        QString fault;
        if (!WriteSection(rForm.Name(), FormSectionString(rForm), &fault)) {
            // A failed write comes back as false rather than as an error for the trap, so it is
            // asserted here, with the reason when there is one.
            Assert(VBHere(), fault.isEmpty() ? std::nullopt : std::optional(fault));
            return false;
        }
        return true;
    });
}

// "Topp=120" gives the key "Topp", which matches nothing and is told; " top =120" is trimmed,
// compared without case and accepted as Top.
void CVBFileINI::TellUnknownEntries(const QString &sSection, const QString &sSectionText,
                                    bool bIsMDIFrame) const
{
    static const QStringList fontKeys = {
        QStringLiteral("FontBold"),          QStringLiteral("FontItalic"),
        QStringLiteral("FontName"),          QStringLiteral("FontSize"),
        QStringLiteral("FontStrikeThrough"), QStringLiteral("FontUnderline"),
        QStringLiteral("FontWeight")};
    static const QStringList placeKeys = {QStringLiteral("WindowState"), QStringLiteral("Top"),
                                          QStringLiteral("Left"), QStringLiteral("Height"),
                                          QStringLiteral("Width")};
    for (const QString &entry : sSectionText.split(kNul, Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(u'=');
        const QString key = entry.left(eq).trimmed();
        // Without "=" the position is -1 and left() returns the whole entry, so the key means
        // nothing until this test has passed.
        if (eq < 0 || key.isEmpty())
            continue;
        const auto isKey = [&](const QString &known) {
            return VBText::EqualsNoCase(known, key);
        };
        // For the MDI frame the font keys count as unknown, because FormLoadPlacement reads no
        // font for it.
        if (std::any_of(placeKeys.cbegin(), placeKeys.cend(), isKey) ||
            (!bIsMDIFrame && std::any_of(fontKeys.cbegin(), fontKeys.cend(), isKey)))
            continue;
        TellEntry(sSection, key,
                  QStringLiteral("[%1] has no setting \"%2\"; the line is not read, and stays "
                                 "in the file as it is.")
                      .arg(sSection, key));
    }
    VBWinAPIRegistryAndIni()->IniTellLinesWithoutKey(sSection, LineWithoutKeyNotice(), FileName);
}

QString CVBFileINI::LineWithoutKeyNotice()
{
    return QStringLiteral("this line names no setting (a name, \"=\" and a value); it is not "
                          "read, and stays in the file as it is.");
}

VBFontInfo CVBFileINI::FontLoad(const VBFontInfo &rFontCurrent, const QString &sSection) const
{
    return Trap(rFontCurrent, [&] {
        // Each entry falls back on the current font's value; one that does not convert is
        // asserted and leaves that part of the font as it is.
        const auto read = [&](const QString &key, const VBVariant &current,
                              VBVarType type) -> std::optional<VBVariant> {
            // The current value goes in as the default, so a missing entry comes back as the value
            // already in use and changes nothing.
            const QString text = VBWinAPIRegistryAndIni()->IniGetPrivateProfileString(
                sSection, key, VBIniText(current),
                CVBWinAPIRegistryAndIni::constIniStringSizeDefault, FileName);
            std::optional<VBVariant> v = Converted(text, type);
            // A blank entry is passed over quietly. String entries are left out because the notice
            // speaks only of flags and numbers.
            if (!v && !text.trimmed().isEmpty() && type != vbString) {
                Assert(VBHere(), key);
                TellEntry(sSection, key, UnreadNotice(type, VBIniText(current)));
            }
            return v;
        };

        // Bold and weight follow each other only when one of them changes, so that a font
        // without entries stays exactly as it was.
        VBFontInfo font = rFontCurrent;
        // With a weight of 400, FontBold true raises it to 700. The weight read at the end then
        // has 700 as its default, so a section without FontWeight keeps 700, while FontWeight=400
        // sets 400 again and clears Bold. Reading the weight earlier would lose this.
        if (const auto v = read(QStringLiteral("FontBold"), font.Bold, vbBoolean);
            v && v->ToBool() != font.Bold) {
            font.Bold = v->ToBool();
            font.Weight = font.Bold ? 700 : 400;
        }
        if (const auto v = read(QStringLiteral("FontItalic"), font.Italic, vbBoolean))
            font.Italic = v->ToBool();
        if (const auto v = read(QStringLiteral("FontName"), font.Name, vbString)) {
            // A number is no face name.
            if (!Converted(v->ToString(), vbDouble))
                font.Name = v->ToString().trimmed();
        }
        if (const auto v =
                read(QStringLiteral("FontSize"), VBCurrency::FromDouble(font.Size), vbCurrency)) {
            // Both limits are excluded: 0 and 2048 are refused, 0.5 is taken. A refused size is
            // told to the user but not asserted.
            const double size = v->ToCurrency().ToDouble();
            if (size > 0 && size < 2048) {
                font.Size = size;
            } else {
                TellEntry(sSection, QStringLiteral("FontSize"),
                          QStringLiteral("this is no font size (more than 0 and less than 2048 "
                                         "points); %1 is used instead.")
                              .arg(VBIniText(VBCurrency::FromDouble(font.Size))));
            }
        }
        if (const auto v = read(QStringLiteral("FontStrikeThrough"), font.StrikeThrough, vbBoolean))
            font.StrikeThrough = v->ToBool();
        if (const auto v = read(QStringLiteral("FontUnderline"), font.Underline, vbBoolean))
            font.Underline = v->ToBool();
        // Last, so that a stored weight decides over a stored bold flag.
        if (const auto v = read(QStringLiteral("FontWeight"), font.Weight, vbDouble)) {
            // The range is tested before rounding and narrowing, so a huge number never reaches
            // the qint16 cast. 399.6 is refused although it would round to 400; 500.4 becomes 500
            // and is not bold, 500.5 becomes 501 and is. A weight equal to the present one leaves
            // Bold untouched.
            const double weight = v->ToDouble();
            if (weight < 400 || weight > 700) {
                TellEntry(sSection, QStringLiteral("FontWeight"),
                          QStringLiteral("this is no font weight from 400 to 700; %1 is used "
                                         "instead.")
                              .arg(font.Weight));
            } else if (qint16(std::lround(weight)) != font.Weight) {
                font.Weight = qint16(std::lround(weight));
                font.Bold = font.Weight > 500;
            }
        }
        return font;
    });
}

bool CVBFileINI::FormLoad(IVBFormPlacement &rForm) const
{
    return Trap(false, [&] {
        const QString section = rForm.Name();
        // Read before the window is changed; the baseline and the search for unknown entries both
        // use this text. If the placement raises, neither step is reached, the baseline stays as
        // it was and the trap gives false.
        const QString read = VBWinAPIRegistryAndIni()->IniGetPrivateProfileSection(
            section, CVBWinAPIRegistryAndIni::constIniSectionSizeDefault, FileName);
        FormLoadPlacement(rForm, section);
        // What a save would write now is what this copy holds of the section: a later save
        // changes only what changed since.
        Baseline->Remember(FileName, section, FormSectionString(rForm), read);
        TellUnknownEntries(section, read, rForm.IsMDIFrame());
        return true;
    });
}

VBRaises<void> CVBFileINI::FormLoadPlacement(IVBFormPlacement &rForm, const QString &sSection) const
{
    const auto read = [&](const QString &key, const VBVariant &current,
                          VBVarType type) -> std::optional<VBVariant> {
        const QString text = VBWinAPIRegistryAndIni()->IniGetPrivateProfileString(
            sSection, key, VBIniText(current), CVBWinAPIRegistryAndIni::constIniStringSizeDefault,
            FileName);
        std::optional<VBVariant> v = Converted(text, type);
        if (!v && !text.trimmed().isEmpty()) {
            // Reported under the public routine's name, not this helper's.
            Assert("FormLoad", key);
            TellEntry(sSection, key, UnreadNotice(type, VBIniText(current)));
        }
        return v;
    };

    // FormSectionString leaves out the font under the same test; the two must agree.
    if (!rForm.IsMDIFrame())
        rForm.SetFont(FontLoad(rForm.Font(), sSection));

    // Starts as the window's present state and stays so when the stored one is blank, unreadable
    // or out of range: WindowState=7 is asserted, told and otherwise ignored.
    qint16 wanted = rForm.WindowState();
    const std::optional<VBVariant> state = read(QStringLiteral("WindowState"), wanted, vbInteger);
    if (state) {
        const qint16 n = state->ToInteger();
        // A window restored minimised would be lost to the user; it comes back normal, at its
        // design position and size.
        if (n == vbMinimized) {
            rForm.SetWindowState(vbNormal);
            return;
        }
        if (n == vbNormal || n == vbMaximized) {
            wanted = n;
        } else {
            Assert("FormLoad", QStringLiteral("WindowState"));
            TellEntry(sSection, QStringLiteral("WindowState"),
                      QStringLiteral("this is no window state (0 normal, 1 minimised, 2 "
                                     "maximised); %1 is used instead.")
                          .arg(wanted));
        }
    }
    // Reached when the window is minimised now and the stored state could not be used; it is then
    // left as it is, without position or size.
    if (wanted == vbMinimized)
        return;

    // The normal placement first, also under a maximised window: it is where the window goes
    // when the user restores it.
    if (rForm.WindowState() != vbNormal)
        rForm.SetWindowState(vbNormal);
    if (const auto v = read(QStringLiteral("Top"), rForm.Top(), vbSingle))
        rForm.SetTop(v->ToSingle());
    if (const auto v = read(QStringLiteral("Left"), rForm.Left(), vbSingle))
        rForm.SetLeft(v->ToSingle());
    // A stored size smaller than the window's design size is not taken.
    if (const auto v = read(QStringLiteral("Height"), rForm.Height(), vbSingle);
        v && v->ToSingle() > rForm.Height())
        rForm.SetHeight(v->ToSingle());
    // Height and width are judged apart: a window 3000 high and 4000 wide with 3500 and 3800
    // stored becomes 3500 high and stays 4000 wide.
    if (const auto v = read(QStringLiteral("Width"), rForm.Width(), vbSingle);
        v && v->ToSingle() > rForm.Width())
        rForm.SetWidth(v->ToSingle());
    // Last, because the position and size above are meant for the normal state.
    if (wanted != vbNormal)
        rForm.SetWindowState(wanted);
}
