#include "VBProcessHeap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__) && defined(__GLIBC__)
#include <gnu/libc-version.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>
#define VB_PROCESS_HEAP_RESTARTS 1
#endif

// The sanitizers bring their own allocator: the setting would do nothing there.
#if defined(__SANITIZE_ADDRESS__)
#undef VB_PROCESS_HEAP_RESTARTS
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) ||                         \
    __has_feature(thread_sanitizer)
#undef VB_PROCESS_HEAP_RESTARTS
#endif
#endif

namespace VBProcessHeap {

namespace {

constexpr std::string_view kSetting = "glibc.malloc.hugetlb";

// glibc reads the setting from 2.35 on.
bool KnowsSetting(std::string_view version)
{
    int major = 0;
    int minor = 0;
    if (std::sscanf(std::string(version).c_str(), "%d.%d", &major, &minor) != 2)
        return false;
    return major > 2 || (major == 2 && minor >= 35);
}

} // namespace

std::optional<std::string> TunablesToRestartWith(const char *current, std::string_view thpEnabled,
                                                 std::string_view glibcVersion)
{
    // "always" gives huge pages unasked, "never" not at all: only "madvise" needs the request.
    if (thpEnabled.find("[madvise]") == std::string_view::npos || !KnowsSetting(glibcVersion))
        return std::nullopt;
    const std::string_view present = current ? current : "";
    if (present.find(kSetting) != std::string_view::npos)
        return std::nullopt;
    std::string tunables(present);
    if (!tunables.empty())
        tunables += ':';
    tunables += kSetting;
    tunables += "=1";
    return tunables;
}

void PreferHugePages(char **argv)
{
#ifdef VB_PROCESS_HEAP_RESTARTS
    // A set-user-ID program's environment is not its own to trust or to extend.
    if (!argv || !argv[0] || getauxval(AT_SECURE))
        return;
    char mode[128] = {};
    if (FILE *file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "re")) {
        const size_t read = std::fread(mode, 1, sizeof mode - 1, file);
        mode[read] = '\0';
        std::fclose(file);
    }
    const char *current = std::getenv("GLIBC_TUNABLES");
    const std::optional<std::string> tunables =
        TunablesToRestartWith(current, mode, gnu_get_libc_version());
    if (!tunables)
        return;
    // By its own name, not /proc/self/exe: the process is listed by the name it was started
    // from. A program replaced or removed since it started is not started over; nor is one run
    // under valgrind, where the binary running is valgrind's own (and so is the allocator).
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof self - 1)
        return;
    self[length] = '\0';
    struct stat running = {};
    struct stat named = {};
    if (stat("/proc/self/exe", &running) != 0 || stat(self, &named) != 0 ||
        running.st_dev != named.st_dev || running.st_ino != named.st_ino)
        return;
    const std::string before = current ? current : "";
    if (setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0)
        return;
    execv(self, argv);
    // Not restarted: leave the environment as it was for the programs this one starts.
    if (current)
        setenv("GLIBC_TUNABLES", before.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
#else
    (void)argv;
#endif
}

} // namespace VBProcessHeap
