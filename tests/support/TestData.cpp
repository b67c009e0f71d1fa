#include "TestData.h"

QString TestDataDir()
{
    return QStringLiteral(QUORVEL_TEST_DATA);
}
