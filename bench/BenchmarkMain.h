/*
 * Runs the registered benchmarks after Initialize has taken its own options; a leftover argument
 * returns 1.
 */
#pragma once

#include <benchmark/benchmark.h>

// Google Benchmark's own main.
inline int RunBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
