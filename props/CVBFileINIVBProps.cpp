#include "CVBFileINIVBProps.h"

#include "CVBPropInfos.h"
#include "CVBString.h"
#include "VBIniText.h"
#include "VBPropsTokens.h"
#include "VBText.h"
#include "VBTrap.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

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

// The entries of a section text by their names, without regard to case; of two entries of one
// name the last counts, as in every read of the file. Lines without "=" are passed over.
class Entries
{
public:
    explicit Entries(const QString &sSectionText)
    {
        static const QRegularExpression lineEnds(QStringLiteral("[\\x00\r\n]"));
        for (const QString &line : sSectionText.split(lineEnds, Qt::SkipEmptyParts)) {
            const qsizetype at = line.indexOf(u'=');
            if (at < 0)
                continue;
            const QString name = VBPropsTokens::TrimBlanks(line.left(at));
            const QString folded = VBText::FoldCase(name);
            if (!m_values.contains(folded))
                m_names << name;
            m_values.insert(folded, VBPropsTokens::TrimBlanks(line.mid(at + 1)));
        }
    }
    std::optional<QString> Find(const QString &sName) const
    {
        const auto it = m_values.constFind(VBText::FoldCase(sName));
        if (it == m_values.cend())
            return std::nullopt;
        return *it;
    }
    // Each name once, as first written.
    const QStringList &Names() const { return m_names; }

private:
    QHash<QString, QString> m_values;
    QStringList m_names;
};

// What a setting of the value type is, for the user told that an entry is none.
QString KindOf(qint16 nVarType)
{
    switch (nVarType) {
    case vbDate:
        return QStringLiteral("a date");
    case vbBoolean:
        return QStringLiteral("True or False");
    default:
        return QStringLiteral("a number");
    }
}

// What the user is told of an entry that cannot be read, and of what stands in its place.
QString UnreadNotice(qint16 nVarType, const VBVariant &vUsed)
{
    const QString used = VBIniText(vUsed);
    if (used.isEmpty())
        return QStringLiteral("this is not %1; the setting is empty instead.")
            .arg(KindOf(nVarType));
    return QStringLiteral("this is not %1; %2 is used instead.").arg(KindOf(nVarType), used);
}

// What the user is told of a file-name entry whose file does not exist.
QString MissingFileNotice(const VBVariant &vUsed)
{
    const QString used = VBIniText(vUsed);
    if (used.isEmpty())
        return QStringLiteral("there is no such file; the setting is empty instead.");
    return QStringLiteral("there is no such file; \"%1\" is used instead.").arg(used);
}

// Whether two names name one file; "" names none.
bool IsSameFile(const QString &sName, const QString &sOther)
{
    if (sName.isEmpty() || sOther.isEmpty())
        return false;
    return QDir::cleanPath(QFileInfo(sName).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(sOther).absoluteFilePath());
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
    return VBFileINI()->WriteSection(sSection, sSectionText, sFault);
}

void CVBFileINIVBProps::TellUnknownEntries(const QString &sSection, const QStringList &rNames,
                                           const QSet<QString> &rKnown) const
{
    for (const QString &name : rNames) {
        if (rKnown.contains(VBText::FoldCase(name)))
            continue;
        VBFileINI()->TellEntry(sSection, name,
                               QStringLiteral("[%1] has no setting \"%2\"; the line is not "
                                              "read, and stays in the file as it is.")
                                   .arg(sSection, name));
    }
    VBFileINI()->VBWinAPIRegistryAndIni()->IniTellLinesWithoutKey(
        sSection, CVBFileINI::LineWithoutKeyNotice(), VBFileINI()->FileName);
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
        // What a save would write right after the load is what this copy holds of each section:
        // a later save changes in the file only what changed since.
        const CVBFileINI &file = *VBFileINI();
        if (IsValuesMode(nMode)) {
            const QString values = base + kSep + SectionValues();
            const QString read = ReadSection(values);
            QHash<QString, QString> asRead;
            if (LoadVBPropsFromSectionString(bag, values, read, &asRead))
                file.Baseline->Remember(file.FileName, values, VBPropsSectionString(bag, asRead),
                                        read);
            else
                Assert();
            if (!VBPropsLoadAsSection(bag, values))
                Assert();
        }
        if (IsColumnsMode(nMode)) {
            const QString columns = base + kSep + SectionColumns();
            const QString read = ReadSection(columns);
            if (LoadVBPropInfosFromSectionString(bag, columns, read))
                file.Baseline->Remember(file.FileName, columns, VBPropInfosSectionString(bag),
                                        read);
            else
                Assert();
        }
        return true;
    });
    reporter->Status(QString());
    return result;
}

void CVBFileINIVBProps::TellReplaced(const CVBPropsRef &rVBProps, const QString &sKey,
                                     const QString &sNotice,
                                     const std::optional<QString> &sSectionPrefix) const
{
    Trap([&] {
        VBFileINI()->TellEntry(VBPropsSectionName(VBNeed(rVBProps), sSectionPrefix) + kSep +
                                   SectionValues(),
                               sKey, sNotice);
        RememberAsRead(rVBProps, sKey, sSectionPrefix);
    });
}

void CVBFileINIVBProps::RememberAsRead(const CVBPropsRef &rVBProps, const QString &sKey,
                                       const std::optional<QString> &sSectionPrefix) const
{
    Trap([&] {
        const CVBProps &bag = VBNeed(rVBProps);
        const CVBFileINI &file = *VBFileINI();
        file.Baseline->RememberEntry(
            file.FileName, VBPropsSectionName(bag, sSectionPrefix) + kSep + SectionValues(), sKey,
            EntryValueText(bag.VBPropValue(VBVariant(sKey))));
    });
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

QString CVBFileINIVBProps::FileBeside(const CVBPropInfo &rColumn) const
{
    return rColumn.IsFileName ? FilesBeside.value(rColumn.Key) : QString();
}

QString CVBFileINIVBProps::VBPropsSectionString(const CVBProps &rVBProps,
                                                const QHash<QString, QString> &rAsRead) const
{
    QString text;
    Trap(0, [&] {
        const CVBPropInfosRef &set = rVBProps.VBPropInfos();
        for (const CVBProp &prop : rVBProps.Props()) {
            const VBVariant key(prop.Key);
            const CVBPropInfoRef column = set->FindColumn(key);
            if (column && column->IsINIFileSavedAsSection)
                continue;
            const VBVariant value = rVBProps.VBPropValue(key);
            QString entry = EntryValueText(value);
            if (const auto it = rAsRead.constFind(prop.Key); it != rAsRead.cend())
                entry = *it;
            else if (column && IsSameFile(value.ToString(), FileBeside(*column)))
                entry.clear();
            text += prop.Key + u'=' + entry + kEntryEnd;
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
            // The value's lines become the section's entries. A value this copy has not changed
            // since it read it leaves the section as the file holds it now.
            const QString section = sSection + kSep + prop.Key;
            const QString text = VBIniText(rVBProps.VBPropValue(key));
            const CVBFileINI &file = *VBFileINI();
            const CVBWinAPIRegistryAndIni &api = *file.VBWinAPIRegistryAndIni();
            const std::optional<VBProfile::SectionBase> was =
                file.Baseline->Section(file.FileName, section);
            if (was && was->text == text && api.IniHasPrivateProfileSection(section, file.FileName))
                continue;
            QString fault;
            VBProfile::SectionBase written;
            if (!api.IniWritePrivateProfileSection(section, text, file.FileName, &fault,
                                                   &written)) {
                Assert(VBHere(), fault.isEmpty() ? std::nullopt : std::optional(fault));
                return false;
            }
            file.Baseline->Remember(file.FileName, section, written);
        }
        return true;
    });
}

bool CVBFileINIVBProps::LoadVBPropsFromSectionString(CVBProps &rVBProps, const QString &sSection,
                                                     const QString &sSectionText,
                                                     QHash<QString, QString> *rAsRead) const
{
    return Trap(false, [&] {
        const CVBPropInfosRef &set = rVBProps.VBPropInfos();
        auto text = std::make_shared<CVBString>();
        const Entries entries(sSectionText);
        QSet<QString> known;
        const std::vector<CVBProp> props = rVBProps.Props();
        for (const CVBProp &prop : props) {
            const VBVariant key(prop.Key);
            const CVBPropInfoRef column = set->FindColumn(key);
            if (!column || column->IsINIFileSavedAsSection)
                continue;
            known.insert(VBText::FoldCase(prop.Key));
            const QString stored = entries.Find(prop.Key).value_or(QString());
            const QString beside = FileBeside(*column);
            const QString entry = !stored.isEmpty()   ? stored
                                  : !beside.isEmpty() ? beside
                                                      : VBIniText(column->ValueDefault);
            // A text that does not convert is stored as "", which stores the column's default.
            const VBVariant value =
                entry.isEmpty() ? VBVariant() : ValueFromText(*text, entry, column->VarType());
            rVBProps.SetVBPropValue(key, value.IsEmpty() ? VBVariant(QString()) : value);
            if (stored.isEmpty())
                continue;
            if (value.IsEmpty()) {
                VBFileINI()->TellEntry(sSection, prop.Key,
                                       UnreadNotice(column->VarType(), rVBProps.VBPropValue(key)));
            } else if (column->IsFileName &&
                       rVBProps.VBPropValue(key).ToString() != value.ToString()) {
                VBFileINI()->TellEntry(sSection, prop.Key,
                                       MissingFileNotice(rVBProps.VBPropValue(key)));
            } else if (IsSameFile(stored, beside) && rAsRead) {
                // Named as written by earlier versions: the next save names it as the file
                // beside the settings file, so that a copied settings folder reads its own.
                rAsRead->insert(prop.Key, stored);
            }
        }
        TellUnknownEntries(sSection, entries.Names(), known);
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
            const QString section = sSection + kSep + prop.Key;
            QString text = ReadSection(section);
            if (text.endsWith(kEntryEnd))
                text.chop(1);
            rVBProps.SetVBPropValue(key, VBVariant(text));
            const CVBFileINI &file = *VBFileINI();
            file.Baseline->Remember(file.FileName, section, VBIniText(rVBProps.VBPropValue(key)),
                                    text);
        }
        return true;
    });
}

bool CVBFileINIVBProps::LoadVBPropInfosFromSectionString(CVBProps &rVBProps,
                                                         const QString &sSection,
                                                         const QString &sSectionText) const
{
    return Trap(false, [&] {
        const CVBPropInfosRef &set = rVBProps.VBPropInfos();
        auto text = std::make_shared<CVBString>();
        const Entries entries(sSectionText);
        QSet<QString> known;
        for (const CVBProp &prop : rVBProps.Props()) {
            const CVBPropInfoRef column = set->FindColumn(VBVariant(prop.Key));
            if (!column)
                continue;
            // Items the column does not hold now are the file's to keep, not news to tell: a
            // column may be shown only once the program has set it up after the load.
            for (const QString &itemKey : CVBPropInfo::ItemKeysAll())
                known.insert(VBText::FoldCase(column->Key + kSep + itemKey));
            QStringList itemKeys;
            for (const CVBPropInfoItem &item : column->Items())
                itemKeys << item.Key;
            for (const QString &itemKey : itemKeys) {
                const QString name = column->Key + kSep + itemKey;
                const std::optional<QString> entry = entries.Find(name);
                const VBVariant value =
                    entry && !entry->isEmpty()
                        ? ValueFromText(*text, *entry, column->VarTypeItem(itemKey))
                        : VBVariant();
                if (value.IsEmpty() && entry && !entry->isEmpty()) {
                    VBFileINI()->TellEntry(
                        sSection, name,
                        UnreadNotice(column->VarTypeItem(itemKey), column->Item(itemKey)));
                }
                // A missing, empty or unreadable entry keeps the item's value, written anew so
                // that a blank caption takes the column's default label.
                if (value.IsEmpty()) {
                    column->SetItem(itemKey, column->Item(itemKey));
                } else if (itemKey == QStringLiteral("WidthTwips")) {
                    column->SetWidthTwips(value.ToLong()); // keeps the width in its bounds
                    if (column->WidthTwips() != value.ToLong()) {
                        VBFileINI()->TellEntry(
                            sSection, name,
                            QStringLiteral("this is no column width from %1 to %2 twips; %3 "
                                           "is used instead.")
                                .arg(CVBPropInfo::WidthTwipsMin)
                                .arg(CVBPropInfo::WidthTwipsMax)
                                .arg(column->WidthTwips()));
                    }
                } else {
                    column->SetItem(itemKey, value);
                }
            }
            // Bits stored for a column that may no longer be shown do not show it.
            if (!column->IsVisibleAllowed())
                column->SetIsVisible(false);
        }
        TellUnknownEntries(sSection, entries.Names(), known);
        return true;
    });
}
