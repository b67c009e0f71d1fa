#pragma once

// The load context a benchmark of one data source hands the engine: the source, its file where
// it has one, and the date range, with the settings files kept in a folder of the caller's.

#include "CVBObj.h"
#include "CVBProps.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "VBDate.h"
#include "VBNodeKeys.h"

#include <QTemporaryDir>

#include <memory>

inline std::shared_ptr<CVBQuorvelLoadData> MakeSourceLoad(CVBQuorvelData &engine,
                                                          const std::shared_ptr<CVBObj> &listener,
                                                          const QTemporaryDir &dir, qint32 nDataSrc,
                                                          const QString &sFile,
                                                          const VBDate &dStart, const VBDate &dEnd)
{
    const auto load =
        engine.CreateVBQuorvelLoadData(2, dir.filePath(QStringLiteral("b.ini")),
                                       dir.filePath(QStringLiteral("b.rtf")), listener, true);
    CVBProps &settings = *load->VBQuorvelDataVBProps;
    settings.SetVBPropValue(VBVariant(VBNodeKey::DataSrc), VBVariant(nDataSrc));
    if (!sFile.isEmpty())
        settings.SetVBPropValue(VBVariant(VBNodeKey::DataSrcFile), VBVariant(sFile));
    settings.SetVBPropValue(VBVariant(QStringLiteral("dStart")), VBVariant(dStart));
    settings.SetVBPropValue(VBVariant(QStringLiteral("dEnd")), VBVariant(dEnd));
    load->SetIsLoadRecursive(true);
    return load;
}
