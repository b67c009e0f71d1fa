#include "CVBFileINIVBProps.h"

#include "CVBPropInfos.h"
#include "CVBString.h"
#include "VBIniText.h"
#include "VBPropsTokens.h"
#include "VBText.h"
#include "VBTrap.h"

#include <QRegularExpression>

namespace {

const QString kSep = QStringLiteral("|");
const QChar kEntryEnd = QChar(0);

bool IsValuesMode(qint32 nMode)
{
    return nMode == CVBProps::ModeValuesAndColumns || nMode == CVBProps::ModeValues;
}

bool IsColumnsMode(qint32 nMode)
{
    return nMode == CVBProps::ModeValuesAndColumns || nMode == CVBProps::ModeColumns;
}

// One entry holds one line: a line break or NUL inside a value would end the entry there and
// could make the rest read as an entry of its own.
QString EntryValueText(const VBVariant &vValue)
{
    QString text = VBIniText(vValue);
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\r\n]|\\x00"));
    text.replace(breaks, QStringLiteral(" "));
    return text;
}

// The value of the entry whose whole name, at the start of its line and without regard to case,
// is sName; the first such entry wins. Lines without "=" are passed over.
std::optional<QString> FindEntry(const QString &sSectionText, const QString &sName)
{
    static const QRegularExpression lineEnds(QStringLiteral("[\\x00\r\n]"));
    const QStringList lines = sSectionText.split(lineEnds, Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const qsizetype at = line.indexOf(u'=');
        if (at < 0)
            continue;
        if (VBText::EqualsNoCase(VBPropsTokens::TrimBlanks(line.left(at)), sName))
            return VBPropsTokens::TrimBlanks(line.mid(at + 1));
    }
    return std::nullopt;
}

// A settings text read for a value type: texts stay texts; other types convert, Empty when the
// text does not.
VBVariant ValueFromText(CVBString &rVBString, const QString &sText, qint16 nVarType)
{
    if (nVarType == vbString || nVarType == vbVariant)
        return VBVariant(sText);
    rVBString.Str = sText;
    return rVBString.VariantFromString(nVarType);
}

} // namespace

const CVBFileINIRef &CVBFileINIVBProps::VBFileINI() const
{
    if (!m_fileINI)
        m_fileINI = std::make_shared<CVBFileINI>();
    return m_fileINI;
}

QString CVBFileINIVBProps::ReadSection(const QString &sSection) const
{
    return VBFileINI()->VBWinAPIRegistryAndIni()->IniGetPrivateProfileSection(
        sSection, CVBWinAPIRegistryAndIni::constIniSectionSizeDefault, VBFileINI()->FileName);
}

bool CVBFileINIVBProps::WriteSection(const QString &sSection, const QString &sSectionText,
                                     QString *sFault) const
{
    return VBFileINI()->VBWinAPIRegistryAndIni()->IniWritePrivateProfileSection(
        sSection, sSectionText, VBFileINI()->FileName, sFault);
}

bool CVBFileINIVBProps::SaveVBProps(const CVBPropsRef &rVBProps, qint32 nMode,
                                    const std::optional<QString> &sSectionPrefix) const
{
    const CVBObjRef &reporter = VBFileINI()->VBObj();
    const bool result = Trap(false, [&] {
        const CVBProps &bag = VBNeed(rVBProps);
        reporter->Status(QStringLiteral("Saving ") + VBFileINI()->FileName);
        const QString base = VBPropsSectionName(bag, sSectionPrefix);
        // Every section is still tried after one fails, but the caller learns of the failure:
        // the user's settings are not in the file.
        bool isWritten = true;
        QString fault;
        const auto failed = [&] {
            Assert(VBHere(), fault.isEmpty() ? std::nullopt : std::optional(fault));
            isWritten = false;
        };
        if (IsColumnsMode(nMode) &&
            !WriteSection(base + kSep + SectionColumns(), VBPropInfosSectionString(bag), &fault))
            failed();
        if (IsValuesMode(nMode)) {
            const QString values = base + kSep + SectionValues();
            if (!WriteSection(values, VBPropsSectionString(bag), &fault))
                failed();
            if (!VBPropsSaveAsSection(bag, values))
                failed();
        }
        return isWritten;
    });
    reporter->Status(QString());
    return result;
}

bool CVBFileINIVBProps::LoadVBProps(const CVBPropsRef &rVBProps, qint16 nMode,
                                    const std::optional<QString> &sSectionPrefix) const
{
    const CVBObjRef &reporter = VBFileINI()->VBObj();
    const bool result = Trap(false, [&] {
        CVBProps &bag = VBNeed(rVBProps);
        reporter->Status(QStringLiteral("Loading ") + VBFileINI()->FileName);
        const QString base = VBPropsSectionName(bag, sSectionPrefix);
        if (IsValuesMode(nMode)) {
            const QString values = base + kSep + SectionValues();
            if (!LoadVBPropsFromSectionString(bag, ReadSection(values)))
                Assert();
            if (!VBPropsLoadAsSection(bag, values))
                Assert();
        }
        if (IsColumnsMode(nMode) &&
            !LoadVBPropInfosFromSectionString(bag, ReadSection(base + kSep + SectionColumns())))
            Assert();
        return true;
    });
    reporter->Status(QString());
    return result;
}

bool CVBFileINIVBProps::HasValuesSection(const CVBPropsRef &rVBProps,
                                         const std::optional<QString> &sSectionPrefix) const
{
    return !ReadSection(VBPropsSectionName(VBNeed(rVBProps), sSectionPrefix) + kSep +
                        SectionValues())
                .isEmpty();
}

QString CVBFileINIVBProps::VBPropsSectionName(const CVBProps &rVBProps,
                                              const std::optional<QString> &sSectionPrefix) const
{
    if (sSectionPrefix)
        return *sSectionPrefix + kSep + rVBProps.TypeNameObjRuntime();
    return rVBProps.TypeNameObjRuntime();
}

QString CVBFileINIVBProps::VBPropsSectionString(const CVBProps &rVBProps) const
{
    QString text;
    Trap(0, [&] {
        const CVBPropInfosRef &set = rVBProps.VBPropInfos();
        for (const CVBProp &prop : rVBProps.Props()) {
            const VBVariant key(prop.Key);
            const CVBPropInfoRef column = set->FindColumn(key);
            if (column && column->IsINIFileSavedAsSection)
                continue;
            text += prop.Key + u'=' + EntryValueText(rVBProps.VBPropValue(key)) + kEntryEnd;
        }
        return 0;
    });
    return text;
}

QString CVBFileINIVBProps::VBPropInfosSectionString(const CVBProps &rVBProps) const
{
    QString text;
    Trap(0, [&] {
        const CVBPropInfosRef &set = rVBProps.VBPropInfos();
        // Columns are found by the property's key, so a bag that holds only some of its set's
        // keys still stores the columns of the keys it holds.
        for (const CVBProp &prop : rVBProps.Props()) {
            const CVBPropInfoRef column = set->FindColumn(VBVariant(prop.Key));
            if (!column)
                continue;
            for (const CVBPropInfoItem &item : column->Items()) {
                text +=
                    column->Key + kSep + item.Key + u'=' + EntryValueText(item.Value) + kEntryEnd;
            }
        }
        return 0;
    });
    return text;
}

bool CVBFileINIVBProps::VBPropsSaveAsSection(const CVBProps &rVBProps,
                                             const QString &sSection) const
{
    return Trap(false, [&] {
        const CVBPropInfosRef &set = rVBProps.VBPropInfos();
        for (const CVBProp &prop : rVBProps.Props()) {
            const VBVariant key(prop.Key);
            const CVBPropInfoRef column = set->FindColumn(key);
            if (!column || !column->IsINIFileSavedAsSection)
                continue;
            // The value's lines become the section's entries.
            QString fault;
            if (!WriteSection(sSection + kSep + prop.Key, VBIniText(rVBProps.VBPropValue(key)),
                              &fault)) {
                Assert(VBHere(), fault.isEmpty() ? std::nullopt : std::optional(fault));
                return false;
            }
        }
        return true;
    });
}

bool CVBFileINIVBProps::LoadVBPropsFromSectionString(CVBProps &rVBProps,
                                                     const QString &sSectionText) const
{
    return Trap(false, [&] {
        const CVBPropInfosRef &set = rVBProps.VBPropInfos();
        auto text = std::make_shared<CVBString>();
        const std::vector<CVBProp> props = rVBProps.Props();
        for (const CVBProp &prop : props) {
            const VBVariant key(prop.Key);
            const CVBPropInfoRef column = set->FindColumn(key);
            if (!column || column->IsINIFileSavedAsSection)
                continue;
            QString entry = FindEntry(sSectionText, prop.Key).value_or(QString());
            if (entry.isEmpty())
                entry = VBIniText(column->ValueDefault);
            // A text that does not convert is stored as "", which stores the column's default.
            const VBVariant value =
                entry.isEmpty() ? VBVariant() : ValueFromText(*text, entry, column->VarType());
            rVBProps.SetVBPropValue(key, value.IsEmpty() ? VBVariant(QString()) : value);
        }
        return true;
    });
}

bool CVBFileINIVBProps::VBPropsLoadAsSection(CVBProps &rVBProps, const QString &sSection) const
{
    return Trap(false, [&] {
        const CVBPropInfosRef &set = rVBProps.VBPropInfos();
        const std::vector<CVBProp> props = rVBProps.Props();
        for (const CVBProp &prop : props) {
            const VBVariant key(prop.Key);
            const CVBPropInfoRef column = set->FindColumn(key);
            if (!column || !column->IsINIFileSavedAsSection)
                continue;
            // The entries stay separated by NUL; the terminator of the last one is no part of
            // the value.
            QString text = ReadSection(sSection + kSep + prop.Key);
            if (text.endsWith(kEntryEnd))
                text.chop(1);
            rVBProps.SetVBPropValue(key, VBVariant(text));
        }
        return true;
    });
}

bool CVBFileINIVBProps::LoadVBPropInfosFromSectionString(CVBProps &rVBProps,
                                                         const QString &sSectionText) const
{
    return Trap(false, [&] {
        const CVBPropInfosRef &set = rVBProps.VBPropInfos();
        auto text = std::make_shared<CVBString>();
        for (const CVBProp &prop : rVBProps.Props()) {
            const CVBPropInfoRef column = set->FindColumn(VBVariant(prop.Key));
            if (!column)
                continue;
            QStringList itemKeys;
            for (const CVBPropInfoItem &item : column->Items())
                itemKeys << item.Key;
            for (const QString &itemKey : itemKeys) {
                const std::optional<QString> entry =
                    FindEntry(sSectionText, column->Key + kSep + itemKey);
                const VBVariant value =
                    entry && !entry->isEmpty()
                        ? ValueFromText(*text, *entry, column->VarTypeItem(itemKey))
                        : VBVariant();
                // A missing, empty or unreadable entry keeps the item's value, written anew so
                // that a blank caption takes the column's default label.
                if (value.IsEmpty())
                    column->SetItem(itemKey, column->Item(itemKey));
                else if (itemKey == QStringLiteral("WidthTwips"))
                    column->SetWidthTwips(value.ToLong()); // keeps the width in its bounds
                else
                    column->SetItem(itemKey, value);
            }
            // Bits stored for a column that may no longer be shown do not show it.
            if (!column->IsVisibleAllowed())
                column->SetIsVisible(false);
        }
        return true;
    });
}
