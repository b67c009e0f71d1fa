#pragma once

#include "CVBWinAPIRegistryAndIni.h"
#include "IVBFormPlacement.h"
#include "VBError.h"
#include "VBFontInfo.h"
#include "VBIniBaseline.h"
#include "VBReportingObject.h"

#include <QString>
#include <memory>

// One settings file, and the window placement and fonts kept in it: one section per window,
// named after the window. Also carries the file name, reporter and profile service that the
// storage of property bags uses.
class CVBFileINI : public VBReportingObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBFileINI"); }

    // The settings file's full name; "" until the holder sets it, which makes every read give
    // its default and every write fail.
    QString FileName;

    // What this object's holder last read or wrote of each section: a save changes in the file
    // only what the holder changed since, so that another copy of the program on the same file
    // keeps what its user changed. A holder that makes a new object for each use hands it the
    // same baseline every time.
    VBIniBaselineRef Baseline = std::make_shared<VBIniBaseline>();

    const CVBWinAPIRegistryAndIniRef &VBWinAPIRegistryAndIni() const;

    // Replaces the section by sSectionText; the entries whose value is as this object last read
    // or wrote them keep what the file holds for them now. False, with the file's name and the
    // reason in *sFault, when the file could not be written.
    bool WriteSection(const QString &sSection, const QString &sSectionText,
                      QString *sFault = nullptr) const;
    // Tells the user, once, of the key's entry in the section: its line, and sNotice.
    void TellEntry(const QString &sSection, const QString &sKey, const QString &sNotice) const;
    // What the user is told of a line of a section that names no setting.
    static QString LineWithoutKeyNotice();

    // Restores the window from its section; a missing section or entry leaves that part of the
    // window as it is, and so does an entry that does not convert.
    bool FormLoad(IVBFormPlacement &rForm) const;
    // Replaces the window's section by its font (not for the MDI frame), its state and, unless
    // it is minimised, its normal position and size; false when the section could not be
    // written.
    bool FormSave(const IVBFormPlacement &rForm) const;
    VBFontInfo FontLoad(const VBFontInfo &rFontCurrent, const QString &sSection) const;
    // The seven font entries as section text, each followed by NUL.
    QString FontSectionString(const VBFontInfo &rFont) const;

private:
    // FormLoad's reads and settings; raises what the window's setters raise.
    VBRaises<void> FormLoadPlacement(IVBFormPlacement &rForm, const QString &sSection) const;
    // The window's section as FormSave writes it.
    QString FormSectionString(const IVBFormPlacement &rForm) const;
    // Tells the entries of the section (as read, sSectionText) that no window setting reads.
    void TellUnknownEntries(const QString &sSection, const QString &sSectionText,
                            bool bIsMDIFrame) const;

    mutable CVBWinAPIRegistryAndIniRef m_api;
};

using CVBFileINIRef = std::shared_ptr<CVBFileINI>;
