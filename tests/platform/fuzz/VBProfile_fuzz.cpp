// libFuzzer target for the settings-file reader, which reads the report format file and every
// other settings file, with the writer as its oracle: every section the reader finds must be
// written back by the writer into a new file and read from there with the same name and
// entries. The reader's defaults are the expected outcome of bad input; a crash, a sanitizer
// finding, a hang or a section that does not travel is a fault.
#include "VBProfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char *what, const QString &section)
{
    std::fprintf(stderr, "%s: section \"%s\"\n", what, section.toUtf8().toHex(' ').constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.ini"));
    const QString copy = dir.filePath(QStringLiteral("copy.ini"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return 0;
        out.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QFile::remove(copy);
    const QStringList names = VBProfile::SectionNames(file);
    for (const QString &name : names) {
        const QString text = VBProfile::ReadSection(file, name);
        for (const QString &entry : text.split(QChar(0), Qt::SkipEmptyParts)) {
            const qsizetype eq = entry.indexOf(u'=');
            if (eq > 0)
                (void)VBProfile::ReadValue(file, name, entry.left(eq));
        }
        if (!VBProfile::WriteSection(copy, name, text))
            Fail("the writer refuses a section the reader gives", name);
    }
    if (VBProfile::SectionNames(copy) != names)
        Fail("the sections written back read as other sections", QString());
    for (const QString &name : names) {
        if (VBProfile::ReadSection(copy, name) != VBProfile::ReadSection(file, name))
            Fail("a section written back reads with other entries", name);
    }
    return 0;
}
