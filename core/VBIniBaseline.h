#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// What one holder of settings last read or wrote of each section it keeps, as the holder would
// write the section then. A write passes it along, so that only the entries the holder changed
// since replace those in the file: another copy of the program, open on the same file, keeps
// what its user changed meanwhile (CVBWinAPIRegistryAndIni::IniWritePrivateProfileSectionChanges).
class VBIniBaseline
{
public:
    std::optional<QString> Section(const QString &sFileName, const QString &sSection) const;
    void Remember(const QString &sFileName, const QString &sSection, const QString &sSectionText);

private:
    static QString Key(const QString &sFileName, const QString &sSection);

    QHash<QString, QString> m_sections;
};

using VBIniBaselineRef = std::shared_ptr<VBIniBaseline>;
