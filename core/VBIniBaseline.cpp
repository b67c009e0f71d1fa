#include "VBIniBaseline.h"

#include "VBText.h"

QString VBIniBaseline::Key(const QString &sFileName, const QString &sSection)
{
    // Section names match without regard to case, as in the file.
    return sFileName + QChar(0) + VBText::FoldCase(sSection.trimmed());
}

std::optional<QString> VBIniBaseline::Section(const QString &sFileName,
                                              const QString &sSection) const
{
    const auto it = m_sections.constFind(Key(sFileName, sSection));
    if (it == m_sections.cend())
        return std::nullopt;
    return *it;
}

void VBIniBaseline::Remember(const QString &sFileName, const QString &sSection,
                             const QString &sSectionText)
{
    m_sections.insert(Key(sFileName, sSection), sSectionText);
}
