#pragma once

#include "VBProcessHeap.h"

#include <benchmark/benchmark.h>

// Google Benchmark's own main, with the heap set up as the program sets up its own.
inline int RunBenchmarks(int argc, char **argv)
{
    VBProcessHeap::PreferHugePages(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
