#include "BVBDataSources.h"

#include "CVBActData.h"
#include "CVBNotesData.h"
#include "CVBOLData.h"
#include "CVBOrgData.h"
#include "CVBQuorvelData.h"
#include "VBActDatabase.h"
#include "VBDataFolder.h"
#include "VBNotesSession.h"
#include "VBOLApplication.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>

void InstallDataSources()
{
    RegisterOutlookStandIn();
    RegisterActStandIn();
    RegisterNotesStandIn();
    CVBQuorvelData::SetDataSrcFactory([](qint32 nDataSrc) -> IVBQuorvelDataSrcRef {
        switch (nDataSrc) {
        case 1:
            return std::make_shared<CVBOLData>();
        case 2:
            return std::make_shared<CVBOrgData>();
        case 3:
            return std::make_shared<CVBActData>();
        case 4:
            return std::make_shared<CVBNotesData>();
        default:
            return nullptr;
        }
    });
}

QStringList DemoDataFiles(qint32 nDataSrc)
{
    QString folder;
    QString pattern;
    switch (nDataSrc) {
    case 3:
        return {VBActDemoDatabase()};
    case 2:
        folder = QStringLiteral("organizer");
        pattern = QStringLiteral("*.or6");
        break;
    case 4:
        folder = QStringLiteral("notes");
        pattern = QStringLiteral("*.nsf");
        break;
    default:
        return {};
    }
    const QString root = VBDemoDataFolder(QStringLiteral("../data/") + folder,
                                          QStringLiteral(QUORVEL_SOURCE_DATA "/") + folder);
    QStringList files;
    QDirIterator it(root, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The listing's order: by the path below the folder.
    std::sort(files.begin(), files.end());
    return files;
}
