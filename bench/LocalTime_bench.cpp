// Local date-times as the calendar reader makes them (VBDate::LocalDateTime), in the zone the
// system names. "Repeated/N": N working years of appointment times (250 days a year, a start
// every quarter hour from 8:00 to 18:00), each met again and again as in a large calendar.
// "New": every conversion a date and time not met before, minute after minute.
//
//     taskset -c 0 build/bench/localtime_bench

#include "BenchmarkMain.h"
#include "VBDate.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QTime>

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<QDate, QTime>> WorkingYears(int years)
{
    std::vector<std::pair<QDate, QTime>> times;
    for (QDate d(2020, 1, 6); times.size() < size_t(years) * 250 * 40; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        for (int quarter = 0; quarter < 40; ++quarter)
            times.emplace_back(d, QTime(8, 0).addSecs(quarter * 15 * 60));
    }
    return times;
}

void BM_LocalDateTimeRepeated(benchmark::State &state)
{
    const std::vector<std::pair<QDate, QTime>> times = WorkingYears(int(state.range(0)));
    for (auto _ : state) {
        for (const auto &[d, t] : times)
            benchmark::DoNotOptimize(VBDate::LocalDateTime(d, t));
    }
    state.SetItemsProcessed(state.iterations() * qint64(times.size()));
}
BENCHMARK(BM_LocalDateTimeRepeated)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_LocalDateTimeNew(benchmark::State &state)
{
    constexpr int kPerIteration = 10000;
    const QDate first(2000, 1, 1);
    qint64 minute = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPerIteration; ++i, ++minute) {
            const QDate d = first.addDays(minute / 1440);
            const QTime t = QTime(0, 0).addSecs(int(minute % 1440) * 60);
            benchmark::DoNotOptimize(VBDate::LocalDateTime(d, t));
        }
    }
    state.SetItemsProcessed(state.iterations() * kPerIteration);
}
BENCHMARK(BM_LocalDateTimeNew)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
