#include "BVBDataSources.h"

#include "CVBActData.h"
#include "CVBNotesData.h"
#include "CVBOLData.h"
#include "CVBOrgData.h"
#include "CVBQuorvelData.h"
#include "VBActDatabase.h"
#include "VBDataFolder.h"
#include "VBDataSrcKinds.h"
#include "VBNotesSession.h"
#include "VBOLApplication.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>

namespace {

// The demo files of one folder of the demo data, by the path below the folder.
QStringList DemoFilesIn(const QString &sFolder, const QString &sPattern)
{
    const QString root = VBDemoDataFolder(sFolder);
    QStringList files;
    QDirIterator it(root, {sPattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // QDirIterator promises no order, so sorting keeps the list the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

template <class Reader> IVBQuorvelDataSrcRef NewReader()
{
    return std::make_shared<Reader>();
}

// This layer's part of each kind's record: its reader and its demo data.
void AttachReaders()
{
    // The static's initialiser runs once, however often the function is called, so no kind is
    // attached twice. Kind 1 is given no demo files.
    static const bool attached = [] {
        VBDataSrcKinds::Attach(1, NewReader<CVBOLData>);
        VBDataSrcKinds::Attach(2, NewReader<CVBOrgData>, [] {
            return DemoFilesIn(QStringLiteral("organizer"), QStringLiteral("*.or6"));
        });
        VBDataSrcKinds::Attach(3, NewReader<CVBActData>,
                               [] { return QStringList{VBActDemoDatabase()}; });
        VBDataSrcKinds::Attach(4, NewReader<CVBNotesData>, [] {
            return DemoFilesIn(QStringLiteral("notes"), QStringLiteral("*.nsf"));
        });
        return true;
    }();
    Q_UNUSED(attached);
}

} // namespace

void InstallDataSources()
{
    RegisterOutlookStandIn();
    RegisterActStandIn();
    RegisterNotesStandIn();
    AttachReaders();
    // Set last, when the readers it can be asked for are attached.
    CVBQuorvelData::SetDataSrcFactory(VBDataSrcKinds::NewReader);
}

QStringList DemoDataFiles(qint32 nDataSrc)
{
    AttachReaders();
    return VBDataSrcKinds::DemoFiles(nDataSrc);
}
