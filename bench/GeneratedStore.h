#pragma once

// Pieces the benchmarks that run the program on a big calendar store share.

#include "TestData.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

// The peak resident memory of this process so far, in megabytes.
inline double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The store to load: the folder the variable storeVariable names, or else one made by
// scripts/gen-store in dir with the entries entriesVariable names (defaultEntries without it) and
// the generator's further options. Empty when the generator fails.
inline QString GeneratedStore(const QTemporaryDir &dir, const char *storeVariable,
                              const char *entriesVariable, const QString &defaultEntries,
                              const QStringList &options = {})
{
    const QString named = qEnvironmentVariable(storeVariable);
    if (!named.isEmpty())
        return named;
    const QString store = dir.filePath(QStringLiteral("store"));
    const QString entries = qEnvironmentVariableIsSet(entriesVariable)
                                ? qEnvironmentVariable(entriesVariable)
                                : defaultEntries;
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedChannels);
    gen.start(QStringLiteral("python3"),
              QStringList{CheckoutDir() + QStringLiteral("/scripts/gen-store"),
                          QStringLiteral("--entries"), entries} +
                  options + QStringList{store});
    if (!gen.waitForFinished(-1) || gen.exitStatus() != QProcess::NormalExit || gen.exitCode() != 0)
        return {};
    return store;
}
