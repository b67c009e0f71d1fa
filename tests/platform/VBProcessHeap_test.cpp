/*
 * Checks when a program restarts itself with a changed GLIBC_TUNABLES value, and that the restart
 * loses nothing. The first test feeds hand-written settings, huge page modes and glibc versions to
 * the function that decides. The second starts a real probe program and compares what it prints
 * with what that same function answers for this machine, so its expected result follows the kernel
 * and C library it runs on.
 */
#include "VBProcessHeap.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

namespace {

TEST(VBProcessHeap, RestartsOnlyWhereHugePagesMustBeAskedForAndNobodyChose)
{
    // The kernel lists the modes on one line and puts the one in force in brackets.
    const char *madvise = "always [madvise] never\n";
    const struct
    {
        const char *current;
        const char *thp;
        const char *glibc;
        const char *expected; // nullptr: no restart
    } cases[] = {
        {nullptr, madvise, "2.36", "glibc.malloc.hugetlb=1"},
        {"", madvise, "2.40", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.tcache_count=0", madvise, "3.0",
         "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
        // Chosen already, even against: and a restarted program finds its own choice here.
        {"glibc.malloc.hugetlb=0", madvise, "2.36", nullptr},
        {"glibc.malloc.check=3:glibc.malloc.hugetlb=1", madvise, "2.36", nullptr},
        {nullptr, "[always] madvise never\n", "2.36", nullptr},
        {nullptr, "always madvise [never]\n", "2.36", nullptr},
        {nullptr, "", "2.36", nullptr}, // no such file: no huge pages here
        {nullptr, madvise, "2.34", nullptr},
        {nullptr, madvise, "", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.current ? c.current : "(unset)") + " / " + c.thp + " / " +
                     c.glibc);
        const std::optional<std::string> tunables =
            VBProcessHeap::TunablesToRestartWith(c.current, c.thp, c.glibc);
        if (c.expected)
            EXPECT_EQ(tunables, std::string(c.expected));
        else
            EXPECT_EQ(tunables, std::nullopt);
    }
}

// The restart keeps the process, its name and its arguments, happens once, and leaves a choice
// alone.
TEST(VBProcessHeap, RestartKeepsTheProcessAndItsArguments)
{
    QFile thp(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    // If the file cannot be read, the mode is empty, which the table above expects to mean no
    // restart.
    const QByteArray mode = thp.open(QIODevice::ReadOnly) ? thp.readAll() : QByteArray();
#if defined(__GLIBC__)
    const char *glibc = gnu_get_libc_version();
#else
    const char *glibc = "";
#endif
    // Asked with nullptr because the first case below starts the probe with the variable unset.
    std::optional<std::string> restarted =
        VBProcessHeap::TunablesToRestartWith(nullptr, mode.toStdString(), glibc);
#if defined(__SANITIZE_ADDRESS__)
    // With AddressSanitizer no restart is expected, so the first case then expects "(unset)".
    restarted.reset();
#endif
    const struct
    {
        const char *preset; // nullptr: unset
        std::string expected;
    } cases[] = {
        {nullptr, restarted.value_or("(unset)")},
        {"glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0"},
    };
    // A space, leading dashes and an empty string each show up if arguments are split, interpreted
    // or dropped on the way.
    const QStringList arguments = {QStringLiteral("two words"), QStringLiteral("--x"),
                                   QStringLiteral("")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.preset ? c.preset : "(unset)");
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A value inherited from the test's own environment would otherwise count as a choice
        // already made.
        environment.remove(QStringLiteral("GLIBC_TUNABLES"));
        if (c.preset)
            environment.insert(QStringLiteral("GLIBC_TUNABLES"), QString::fromLatin1(c.preset));
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(HEAP_PROBE), arguments);
        ASSERT_TRUE(probe.waitForStarted());
        // Read before the wait, as QProcess gives 0 once the process has ended.
        const qint64 pid = probe.processId();
        ASSERT_TRUE(probe.waitForFinished(30000));
        ASSERT_EQ(probe.exitCode(), 0);
        const QStringList lines = QString::fromLocal8Bit(probe.readAllStandardOutput()).split('\n');
        // Six printed lines make seven parts, since the final line end leaves an empty one.
        ASSERT_EQ(lines.size(), 7) << lines.join('|').toStdString();
        // Equal only if the restart replaced the program within the same process instead of
        // starting a child.
        EXPECT_EQ(lines[0].toLongLong(), pid);
        EXPECT_EQ(lines[1], QStringLiteral("heap_probe"));
        EXPECT_EQ(lines[2].toStdString(), c.expected);
        EXPECT_EQ(lines.mid(3, 3), arguments);
    }
}

} // namespace
