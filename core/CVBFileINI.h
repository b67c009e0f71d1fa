#pragma once

#include "CVBWinAPIRegistryAndIni.h"
#include "IVBFormPlacement.h"
#include "VBFontInfo.h"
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

    const CVBWinAPIRegistryAndIniRef &VBWinAPIRegistryAndIni() const;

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
    mutable CVBWinAPIRegistryAndIniRef m_api;
};

using CVBFileINIRef = std::shared_ptr<CVBFileINI>;
