#pragma once

#include <QtGlobal>

// What the settings-file reader did, for the tests that hold it to reading each version of a
// file once.
namespace VBProfile {

struct ReadCounts
{
    // Files read from the disk, and read files decoded into lines.
    qint64 reads = 0;
    qint64 parses = 0;
};

ReadCounts ReadCountsSoFar();

} // namespace VBProfile
