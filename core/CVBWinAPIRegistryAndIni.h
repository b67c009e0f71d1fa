#pragma once

#include "CVBWinAPI.h"
#include "VBProfile.h"
#include "VBVariant.h"

#include <QString>
#include <memory>

// The settings-file operations every read and write of a settings file passes through, and
// registry reads and the process environment. Section and key names match without regard to
// case; whole sections and values are read and written however long they are. A write that
// fails returns false, so the caller can tell the user instead of losing the setting. Keeps no
// file name and no state: whoever uses a file passes its full name with every call.
class CVBWinAPIRegistryAndIni : public CVBWinAPI
{
public:
    QString TypeName() const override { return QStringLiteral("CVBWinAPIRegistryAndIni"); }

    // The buffer sizes callers pass to the reads; nothing is cut to them.
    static constexpr qint16 constIniStringSizeDefault = 512;
    static constexpr qint16 constIniSectionSizeDefault = 16384;

    // The section's entries, each followed by NUL; "" when the file or the section is missing.
    QString IniGetPrivateProfileSection(const QString &sSection, qint16 nSize,
                                        const QString &sFileName) const;
    // Whether the file holds the section, with or without entries.
    bool IniHasPrivateProfileSection(const QString &sSection, const QString &sFileName) const;
    // Replaces every entry of the section by the NUL-separated entries of sSectionText,
    // creating section and file when missing. A file that cannot be written gives the file's
    // name and the reason in *sFault when asked, for the caller to tell the user. *rWritten
    // (when given) is then what the file holds of the section for this writer.
    bool IniWritePrivateProfileSection(const QString &sSection, const QString &sSectionText,
                                       const QString &sFileName, QString *sFault = nullptr,
                                       VBProfile::SectionBase *rWritten = nullptr) const;
    // As IniWritePrivateProfileSection, for a writer that passes what it last read or wrote of
    // the section (rBase): the file changes only where the writer changed something since, and
    // keeps what another copy of the program or the user changed meanwhile
    // (VBProfile::WriteSectionChanges).
    bool IniWritePrivateProfileSectionChanges(const QString &sSection, const QString &sSectionText,
                                              const VBProfile::SectionBase &rBase,
                                              const QString &sFileName, QString *sFault = nullptr,
                                              VBProfile::SectionBase *rWritten = nullptr) const;
    // Tells the user, once in a run and with the file's name and line, something of the entry
    // of the key that the reads use (a value that cannot be read and what is used instead).
    void IniTellEntry(const QString &sSection, const QString &sKey, const QString &sNotice,
                      const QString &sFileName) const;
    // Tells the user, once in a run, of each line of the section that names no setting.
    void IniTellLinesWithoutKey(const QString &sSection, const QString &sNotice,
                                const QString &sFileName) const;
    // The key's value, or sDefault when the file, the section or the key is missing.
    QString IniGetPrivateProfileString(const QString &sSection, const QString &sKey,
                                       const QString &sDefault, qint32 nSize,
                                       const QString &sFileName) const;
    bool IniWritePrivateProfileString(const QString &sSection, const QString &sKey,
                                      const QString &sValue, const QString &sFileName) const;

    // 0 and the value (text or 32-bit number) when it was read; otherwise a nonzero status and
    // rValue untouched (-1 for a value of another type).
    qint32 RegistryQueryValue(qint32 hKeyRoot, const QString &sKeyPath, const QString &sValueName,
                              VBVariant &rValue) const;
    // Sets the variable in this process's environment.
    bool SetEnvironVar(const QString &sName, const QString &sValue) const;
};

using CVBWinAPIRegistryAndIniRef = std::shared_ptr<CVBWinAPIRegistryAndIni>;
