/*
 * Turns the source and build paths that the build passes in as macros into strings for tests.
 */
#include "TestData.h"

QString TestDataDir()
{
    return QStringLiteral(QUORVEL_SOURCE_DIR "/tests/data");
}

QString CheckoutDir()
{
    return QStringLiteral(QUORVEL_SOURCE_DIR);
}

QString CheckoutBuildDir()
{
    return QStringLiteral(QUORVEL_BUILD_DIR);
}

QString ShippedDataDir()
{
    return QStringLiteral(QUORVEL_BUILD_DIR "/share/quorvel");
}
