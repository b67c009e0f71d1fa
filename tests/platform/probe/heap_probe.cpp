// Starts as the program does and says what it runs with: its process and the name it is listed
// by, its glibc settings and its arguments, one per line.
#include "VBProcessHeap.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv)
{
    VBProcessHeap::PreferHugePages(argv);
    std::printf("%ld\n", static_cast<long>(getpid()));
    char name[64] = {};
    if (FILE *comm = std::fopen("/proc/self/comm", "re")) {
        if (!std::fgets(name, sizeof name, comm))
            name[0] = '\0';
        std::fclose(comm);
    }
    std::printf("%s", name);
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    std::printf("%s\n", tunables ? tunables : "(unset)");
    for (int i = 1; i < argc; ++i)
        std::printf("%s\n", argv[i]);
    return 0;
}
