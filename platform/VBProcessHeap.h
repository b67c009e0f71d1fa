#pragma once

#include <optional>
#include <string>
#include <string_view>

// A large load touches hundreds of megabytes of small heap blocks. Where the system gives huge
// pages only on request, each 4 KB page of them is a fault of its own, and on some machines the
// faults cost more than the load's own work. glibc's malloc asks for huge pages when its
// "glibc.malloc.hugetlb" setting is 1, but reads its settings only as a process starts.
namespace VBProcessHeap {

// Starts the program over, as the same process with the same arguments, with the heap set to ask
// for huge pages, where that helps: the system gives them on request only, glibc knows the
// setting, and nobody has chosen it already (GLIBC_TUNABLES naming it, even as 0, is left as it
// is). Call it first in main(), before any thread starts. It returns when there is nothing to do
// or the restart failed; the program then runs as before.
void PreferHugePages(char **argv);

// The GLIBC_TUNABLES value to restart with, given the present one (nullptr when unset), the
// contents of /sys/kernel/mm/transparent_hugepage/enabled and glibc's version; std::nullopt when
// no restart is wanted.
std::optional<std::string> TunablesToRestartWith(const char *current, std::string_view thpEnabled,
                                                 std::string_view glibcVersion);

} // namespace VBProcessHeap
