/*
 * Keeps, for each file and section, the text and keys that a later save is compared with. Remember
 * replaces the stored record whole, RememberEntry edits values inside its text, and Section gives
 * nothing for a section never remembered.
 */
#include "VBIniBaseline.h"

#include "VBText.h"

// The file name is taken as given, so two spellings of one path are two different keys.
QString VBIniBaseline::Key(const QString &sFileName, const QString &sSection)
{
    // Section names match without regard to case, as in the file.
    return sFileName + QChar(0) + VBText::FoldCase(sSection.trimmed());
}

std::optional<VBProfile::SectionBase> VBIniBaseline::Section(const QString &sFileName,
                                                             const QString &sSection) const
{
    const auto it = m_sections.constFind(Key(sFileName, sSection));
    if (it == m_sections.cend())
        return std::nullopt;
    return *it;
}

void VBIniBaseline::Remember(const QString &sFileName, const QString &sSection,
                             const QString &sSectionText, const QString &sSectionRead)
{
    m_sections.insert(Key(sFileName, sSection), {sSectionText, VBProfile::EntryKeys(sSectionRead)});
}

void VBIniBaseline::Remember(const QString &sFileName, const QString &sSection,
                             const VBProfile::SectionBase &rWritten)
{
    m_sections.insert(Key(sFileName, sSection), rWritten);
}

void VBIniBaseline::RememberEntry(const QString &sFileName, const QString &sSection,
                                  const QString &sKey, const QString &sValueText)
{
    const auto it = m_sections.find(Key(sFileName, sSection));
    if (it == m_sections.end())
        return;
    // Entries are parted by null characters. The part up to the equals sign stays as it was: "Size
    // = 8" given "9" becomes "Size =9".
    QStringList entries = it->text.split(QChar(0));
    for (QString &entry : entries) {
        const qsizetype eq = entry.indexOf(u'=');
        if (eq >= 0 && VBText::EqualsNoCase(entry.left(eq).trimmed(), sKey.trimmed()))
            entry = entry.left(eq + 1) + sValueText;
    }
    it->text = entries.join(QChar(0));
}
