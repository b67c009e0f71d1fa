// libFuzzer target for an Organizer file: the input is opened through the API, every section
// is listed and opened, every record walked and searched, and every field's value copied out
// as the reader copies it. A refused open is the expected outcome of bad input; a crash, a
// sanitizer finding or a hang is a fault. How to run it: bench/README.md.

#include "VBOrgApi.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Copies every field a record may hold, by the size the API reports.
qint64 TouchRecord(qint32 section, qint32 record)
{
    qint64 sum = 0;
    for (qint32 field = 1; field <= 200; ++field) {
        const qint32 type = OrgAPIFieldGetFieldType(section, field);
        const qint32 size = OrgAPIFieldGetSize(record, field);
        const quintptr address = OrgAPIFieldGet(record, field);
        if (type == 0 || size <= 0 || address == 0)
            continue;
        QByteArray copy(size, '\0');
        OrgAPImemcpy(copy.data(), address, size);
        sum += copy.count('\0') + type;
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.or6"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    qint32 apiData = 0;
    const qint32 api = OrgAPIInit(0, 0, 0, &apiData, "", "PIM", "", 0, &apiData);
    const qint32 file = OrgAPIFileOpen(api, 0, path.toLocal8Bit().constData(), "", 2, 2);
    qint64 sum = 0;
    if (file != 0) {
        qint32 index = 1;
        qint32 more = 1;
        while (more == 1) {
            OrgSectionRec record;
            std::memset(&record, ' ', sizeof record);
            record.sectionClass = 0;
            more = OrgAPISectionClass(file, &record, &index);
            const qint32 section = OrgAPISectionOpen(file, record.openName);
            if (section == 0)
                continue;
            for (qint32 r = OrgAPIRecordOpen(section, -1); r != 0;
                 r = OrgAPIRecordOpen(section, -2))
                sum += TouchRecord(section, r);
            const OrgDateRec from{2, 2, 2, 2, 2, 2, 2};
            for (qint32 key = 1; key <= 40; ++key) {
                for (qint32 r = OrgAPIRecordFindFirst(section, key, &from, 2); r != 0;
                     r = OrgAPIRecordFindNext(section, key))
                    sum += TouchRecord(section, r);
            }
            OrgAPISectionClose(section);
        }
        OrgAPIFileClose(file);
    }
    OrgAPITerm(api);
    if (OrgAPIOpenHandleCount() != 0)
        __builtin_trap();
    return sum < 0 ? -1 : 0;
}
