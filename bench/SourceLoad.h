#pragma once

// The load context a benchmark of one data source hands the engine: the source, its file where
// it has one, and the date range, with the settings files kept in a folder of the caller's.

#include "CVBObj.h"
#include "CVBProps.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "VBDate.h"
#include "VBNodeKeys.h"

#include <QByteArray>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

// Writes a measuring run's figures as the line its parent reads, with a point before the
// decimals whatever the region: a program with a QCoreApplication has taken the region's
// numbers for printf, and the parent reads the figures as C does.
inline void PrintFigures(const std::vector<double> &figures)
{
    QByteArray line;
    for (double figure : figures) {
        if (!line.isEmpty())
            line += ' ';
        line += QByteArray::number(figure, 'f', 4);
    }
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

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
    settings.SetVBPropValue(VBVariant(VBNodeKey::dStart), VBVariant(dStart));
    settings.SetVBPropValue(VBVariant(VBNodeKey::dEnd), VBVariant(dEnd));
    load->SetIsLoadRecursive(true);
    return load;
}

// Calls visit for every bag below root, once however often it hangs, in walk order.
inline void VisitLoaded(const CVBProps &root, const std::function<void(const CVBProps &)> &visit)
{
    QSet<const CVBProps *> seen;
    std::function<void(const CVBProps &)> walk = [&](const CVBProps &node) {
        for (const CVBPropsRef &child : node.Children()) {
            if (seen.contains(child.get()))
                continue;
            seen.insert(child.get());
            visit(*child);
            walk(*child);
        }
    };
    walk(root);
}

// The bill items and contacts of a loaded tree.
struct LoadedCounts
{
    long billItems = 0;
    long contacts = 0;
};

inline LoadedCounts CountLoaded(const CVBProps &root)
{
    LoadedCounts counts;
    VisitLoaded(root, [&](const CVBProps &bag) {
        if (bag.TypeNameObjRuntime() == VBNodeKey::BillItem)
            ++counts.billItems;
        else if (bag.TypeNameObjRuntime() == VBNodeKey::Cont)
            ++counts.contacts;
    });
    return counts;
}
