/*
 * Carries settings-file, registry and environment operations to the layers beneath and turns their
 * failures into plain results. The calls that fetch or write a section or a value stop at an empty
 * file name with an assertion, before the file layer is reached. A writer that must keep what
 * others changed meanwhile passes the section state it last received through rWritten as rBase of
 * its next changes call. Nothing is remembered here between calls.
 */
#include "CVBWinAPIRegistryAndIni.h"

#include "VBProfile.h"
#include "VBRegistry.h"
#include "VBText.h"

#include <QtGlobal>

#include <algorithm>

QString CVBWinAPIRegistryAndIni::IniGetPrivateProfileSection(const QString &sSection, qint16 nSize,
                                                             const QString &sFileName) const
{
    Q_UNUSED(nSize);
    return Trap(QString(), [&] {
        if (sFileName.isEmpty()) {
            // The caller gets "" here just as for a missing section; only the assertion tells the
            // two apart.
            Assert();
            return QString();
        }
        return VBProfile::ReadSection(sFileName, sSection);
    });
}

bool CVBWinAPIRegistryAndIni::IniHasPrivateProfileSection(const QString &sSection,
                                                          const QString &sFileName) const
{
    return Trap(false, [&] {
        const QStringList names = VBProfile::SectionNames(sFileName);
        // Only the sought name is trimmed, the file's names are compared as SectionNames gives
        // them: " Fonts " finds a section listed as "fonts". The file name is not checked first,
        // unlike in the reads and writes.
        return std::any_of(names.cbegin(), names.cend(), [&](const QString &name) {
            return VBText::EqualsNoCase(name, sSection.trimmed());
        });
    });
}

bool CVBWinAPIRegistryAndIni::IniWritePrivateProfileSection(const QString &sSection,
                                                            const QString &sSectionText,
                                                            const QString &sFileName,
                                                            QString *sFault,
                                                            VBProfile::SectionBase *rWritten) const
{
    return Trap(false, [&] {
        if (sFileName.isEmpty()) {
            // This exit leaves *sFault and *rWritten as the caller set them, so false can come
            // without a reason.
            Assert(QStringLiteral("IniSectionClear"));
            return false;
        }
        return VBProfile::WriteSection(sFileName, sSection, sSectionText, sFault, rWritten);
    });
}

bool CVBWinAPIRegistryAndIni::IniWritePrivateProfileSectionChanges(
    const QString &sSection, const QString &sSectionText, const VBProfile::SectionBase &rBase,
    const QString &sFileName, QString *sFault, VBProfile::SectionBase *rWritten) const
{
    return Trap(false, [&] {
        if (sFileName.isEmpty()) {
            Assert(QStringLiteral("IniSectionClear"));
            return false;
        }
        return VBProfile::WriteSectionChanges(sFileName, sSection, sSectionText, rBase, sFault,
                                              rWritten);
    });
}

void CVBWinAPIRegistryAndIni::IniTellEntry(const QString &sSection, const QString &sKey,
                                           const QString &sNotice, const QString &sFileName) const
{
    // With no result to fall back on, a failure ends here and the caller cannot see it.
    Trap([&] { VBProfile::TellEntry(sFileName, sSection, sKey, sNotice); });
}

void CVBWinAPIRegistryAndIni::IniTellLinesWithoutKey(const QString &sSection,
                                                     const QString &sNotice,
                                                     const QString &sFileName) const
{
    Trap([&] { VBProfile::TellLinesWithoutKey(sFileName, sSection, sNotice); });
}

QString CVBWinAPIRegistryAndIni::IniGetPrivateProfileString(const QString &sSection,
                                                            const QString &sKey,
                                                            const QString &sDefault, qint32 nSize,
                                                            const QString &sFileName) const
{
    Q_UNUSED(nSize);
    // No trap of its own: a failure here is the caller's to report.
    if (sFileName.isEmpty()) {
        // The default also stands for a missing key, so the result alone does not show that no
        // file was named.
        Assert();
        return sDefault;
    }
    return VBProfile::ReadValue(sFileName, sSection, sKey, sDefault);
}

bool CVBWinAPIRegistryAndIni::IniWritePrivateProfileString(const QString &sSection,
                                                           const QString &sKey,
                                                           const QString &sValue,
                                                           const QString &sFileName) const
{
    return Trap(false, [&] {
        // An empty value is written like any other and fails like any other.
        if (sFileName.isEmpty() || !VBProfile::WriteValue(sFileName, sSection, sKey, sValue)) {
            Assert();
            return false;
        }
        return true;
    });
}

qint32 CVBWinAPIRegistryAndIni::RegistryQueryValue(qint32 hKeyRoot, const QString &sKeyPath,
                                                   const QString &sValueName,
                                                   VBVariant &rValue) const
{
    // rValue is assigned only in the two branches that return success. A nonzero status from Query
    // goes back unchanged, while -1 stands for a trapped failure as well as for an unsupported
    // type.
    return Trap(qint32(-1), [&]() -> qint32 {
        VBRegistry::Value value;
        const qint32 status = VBRegistry::Query(hKeyRoot, sKeyPath, sValueName, &value);
        if (status != VBRegistry::ErrorSuccess)
            return status;
        switch (value.Type) {
        // "abc", NUL, "x" has its NUL at index 3 and gives "abc". Without a NUL indexOf gives -1,
        // and left(-1) keeps the whole text.
        case VBRegistry::RegSz:
            // Text data ends at its terminating NUL.
            rValue = VBVariant(value.Text.left(value.Text.indexOf(QChar(0))));
            return VBRegistry::ErrorSuccess;
        case VBRegistry::RegDword:
            rValue = VBVariant(value.Number);
            return VBRegistry::ErrorSuccess;
        default:
            return -1;
        }
    });
}

bool CVBWinAPIRegistryAndIni::SetEnvironVar(const QString &sName, const QString &sValue) const
{
    // The name must be checked before qputenv, which takes name and value as NUL-terminated bytes.
    // An empty value passes the checks.
    return Trap(false, [&] {
        // A name with "=" or NUL, or a value with NUL, would set some other variable or a cut
        // value.
        if (sName.isEmpty() || sName.contains(u'=') || sName.contains(QChar(0)) ||
            sValue.contains(QChar(0)))
            return false;
        return qputenv(sName.toLocal8Bit().constData(), sValue.toLocal8Bit());
    });
}
