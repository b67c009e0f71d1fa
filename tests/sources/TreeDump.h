#pragma once

#include "CVBProps.h"

#include <QString>
#include <gtest/gtest.h>

// A billing tree as text, for comparison with a golden file: one line per node (number, type,
// image key, caption, and the key it is held under), its non-empty properties below it with
// their value types, then its children. A node met again (a bill item in a sub-folder summary)
// is written as a reference to its number.
QString DumpTree(const CVBPropsRef &rRoot);

// Compares a text with a golden file of the test data; a mismatch names the first differing line
// and leaves the actual text beside the build. QUORVEL_UPDATE_GOLDEN=1 rewrites the golden file.
::testing::AssertionResult MatchesGolden(const QString &sActual, const QString &sGoldenPath);
