#pragma once

#include "VBProfile.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// What one holder of settings last read or wrote of each section it keeps: the section as the
// holder would write it then, and the keys the file held. A write passes it along, so that only
// the entries the holder changed since replace those in the file: another copy of the program,
// open on the same file, keeps what its user changed meanwhile (VBProfile::WriteSectionChanges).
class VBIniBaseline
{
public:
    std::optional<VBProfile::SectionBase> Section(const QString &sFileName,
                                                  const QString &sSection) const;
    // After a read: sSectionText is the section as the holder would write it now, sSectionRead
    // the section as the file held it.
    void Remember(const QString &sFileName, const QString &sSection, const QString &sSectionText,
                  const QString &sSectionRead);
    // After a write: what the file holds of the section for this holder.
    void Remember(const QString &sFileName, const QString &sSection,
                  const VBProfile::SectionBase &rWritten);
    // The holder now holds sValueText for the key, in place of what it read: a value used
    // instead of one that could not be, so that a save leaves the line as the file holds it.
    void RememberEntry(const QString &sFileName, const QString &sSection, const QString &sKey,
                       const QString &sValueText);

private:
    static QString Key(const QString &sFileName, const QString &sSection);

    QHash<QString, VBProfile::SectionBase> m_sections;
};

using VBIniBaselineRef = std::shared_ptr<VBIniBaseline>;
