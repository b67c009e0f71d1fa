/*
 * Holds one table of data-source kinds for the whole program and lets a reader be attached to an
 * entry at run time. Look-ups go through Find, which checks the number, so an unknown number ends
 * as no object, false or an empty list.
 */
#include "VBDataSrcKinds.h"

namespace {

std::vector<VBDataSrcKind> &Table()
{
    // Built on the first call, so Attach also works from code that runs during static
    // initialisation.
    static std::vector<VBDataSrcKind> kinds = {
        {1, QStringLiteral("Microsoft Outlook"), false, QString(), {}, {}},
        {2, QStringLiteral("Lotus Organizer"), true, QStringLiteral("or*"), {}, {}},
        {3, QStringLiteral("Symantec Act!"), true, QStringLiteral("dbf"), {}, {}},
        {4, QStringLiteral("Lotus Notes"), true, QStringLiteral("nsf"), {}, {}},
    };
    return kinds;
}

} // namespace

namespace VBDataSrcKinds {

const std::vector<VBDataSrcKind> &All()
{
    return Table();
}

const VBDataSrcKind *Find(qint32 nDataSrc)
{
    const std::vector<VBDataSrcKind> &kinds = Table();
    if (nDataSrc < 1 || nDataSrc > qint32(kinds.size()))
        return nullptr;
    // The number is a position: kind 3 is entry 2. A new kind therefore goes at the end with the
    // next number.
    return &kinds[nDataSrc - 1];
}

bool Attach(qint32 nDataSrc, std::function<IVBQuorvelDataSrcRef()> newReader,
            std::function<QStringList()> demoFiles)
{
    if (!Find(nDataSrc))
        return false;
    // Find gives only const access, so the entry is taken from the table itself once the number is
    // known to be valid. A second Attach replaces both functions, and an omitted demoFiles clears
    // the earlier one.
    VBDataSrcKind &kind = Table()[nDataSrc - 1];
    kind.NewReader = std::move(newReader);
    kind.DemoFiles = std::move(demoFiles);
    return true;
}

IVBQuorvelDataSrcRef NewReader(qint32 nDataSrc)
{
    const VBDataSrcKind *kind = Find(nDataSrc);
    // Calling an empty std::function would throw, so it is tested first.
    return kind && kind->NewReader ? kind->NewReader() : nullptr;
}

QStringList DemoFiles(qint32 nDataSrc)
{
    const VBDataSrcKind *kind = Find(nDataSrc);
    return kind && kind->DemoFiles ? kind->DemoFiles() : QStringList();
}

} // namespace VBDataSrcKinds
