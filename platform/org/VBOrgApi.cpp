#include "VBOrgApi.h"

#include "VBFileRead.h"
#include "VBOrgFile_p.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct OpenFile
{
    qint32 api = 0;
    std::shared_ptr<const VBOrgFile> data;
};

struct OpenSection
{
    qint32 file = 0;
    qsizetype index = 0;
    // The records of the running search or walk, and the position reached in them.
    std::vector<qsizetype> order;
    size_t next = 0;
    qint32 keyField = 0;
    // A record's handle is the first record's plus its index: the section takes a handle for
    // each of its records when it first hands one out, and each record keeps its handle while
    // the section is open.
    qint32 firstRecord = 0;
    qint32 recordCount = 0;
};

// A parse kept while a hold lives, with what the file was like when it was read.
struct KeptParse
{
    qint64 size = 0;
    QDateTime changed;
    std::shared_ptr<const VBOrgFile> data;
};

// The component's one state, as a library loaded into the process keeps it.
struct Api
{
    qint32 lastHandle = 0;
    QSet<qint32> started;
    QHash<qint32, OpenFile> files;
    QHash<qint32, OpenSection> sections;
    qint32 errorCode = OrgErrorNone;
    QString errorText;
    int holds = 0;
    QHash<QString, KeptParse> kept;
    // The record and the section asked for last: a reader asks for each of a record's fields in
    // turn, by its type, its size and its value. Handles are never given twice, and the two are
    // forgotten whenever a section closes.
    qint32 lastRecord = 0;
    const VBOrgSection *lastRecordSection = nullptr;
    qsizetype lastRecordIndex = 0;
    // The handles of the records of lastRecordSection.
    qint32 lastFirstRecord = 0;
    quint32 lastRecordCount = 0;
    qint32 lastSection = 0;
    const VBOrgSection *lastSectionData = nullptr;
    qint32 lastHanding = 0;

    qint32 NewHandle() { return ++lastHandle; }

    const VBOrgSection *Section(qint32 handle)
    {
        if (handle != 0 && handle == lastSection)
            return lastSectionData;
        const auto it = sections.constFind(handle);
        if (it == sections.cend())
            return nullptr;
        const auto file = files.constFind(it->file);
        if (file == files.cend())
            return nullptr;
        lastSection = handle;
        lastSectionData = &file->data->sections[size_t(it->index)];
        return lastSectionData;
    }
    QByteArrayView Value(qint32 record, qint32 field)
    {
        return Find(record) ? lastRecordSection->Value(lastRecordIndex, field) : QByteArrayView();
    }
    // Makes the record the one asked for last; false when no open section holds it.
    bool Find(qint32 record)
    {
        // Mostly the next record of the section whose record was found last.
        if (record != 0 && lastRecordSection &&
            quint64(qint64(record) - lastFirstRecord) < lastRecordCount) {
            lastRecord = record;
            lastRecordIndex = record - lastFirstRecord;
            return true;
        }
        if (record == 0 || record != lastRecord) {
            const auto holds = [record](const OpenSection &s) {
                return s.recordCount > 0 && record >= s.firstRecord &&
                       qint64(record) < qint64(s.firstRecord) + s.recordCount;
            };
            // Mostly a record of the section that handed out a record last, else another open
            // one whose records' handles hold it.
            auto it = sections.constFind(lastHanding);
            if (it == sections.cend() || !holds(*it))
                it = std::find_if(sections.cbegin(), sections.cend(), holds);
            if (it == sections.cend())
                return false;
            const VBOrgSection *section = Section(it.key());
            if (!section)
                return false;
            lastRecord = record;
            lastRecordSection = section;
            lastRecordIndex = record - it->firstRecord;
            lastFirstRecord = it->firstRecord;
            lastRecordCount = quint32(it->recordCount);
        }
        return true;
    }
    void Forget()
    {
        lastRecord = 0;
        lastRecordSection = nullptr;
        lastRecordCount = 0;
        lastSection = 0;
        lastSectionData = nullptr;
    }
    qint32 Next(qint32 section) { return Next(sections.find(section), section); }
    qint32 Next(QHash<qint32, OpenSection>::iterator it, qint32 section)
    {
        if (it == sections.end() || it->next >= it->order.size())
            return 0;
        const qsizetype index = it->order[it->next++];
        lastHanding = section;
        if (it->recordCount == 0) {
            const VBOrgSection *data = Section(section);
            it->recordCount = data ? qint32(data->RecordCount()) : 0;
            it->firstRecord = lastHandle + 1;
            lastHandle += it->recordCount;
        }
        return it->firstRecord + qint32(index);
    }
    void CloseSection(qint32 section)
    {
        const auto it = sections.find(section);
        if (it == sections.end())
            return;
        sections.erase(it);
        Forget();
    }
    void CloseFile(qint32 file)
    {
        QList<qint32> owned;
        for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
            if (it->file == file)
                owned << it.key();
        }
        for (const qint32 section : owned)
            CloseSection(section);
        files.remove(file);
        Forget();
    }
};

Api &State()
{
    static Api api;
    return api;
}

QString Text(const char *text)
{
    return text ? QString::fromLatin1(text) : QString();
}

// A date's place in time as one number: year, month, day, hour, minute and second in turn.
qint64 Key(const OrgDateRec &d)
{
    return (((((qint64(d.year) * 256 + d.month) * 256 + d.day) * 256 + d.hour) * 256 + d.minute) *
            256) +
           d.second;
}

} // namespace

qint32 OrgAPIInit(quintptr, qint32, qint32, qint32 *, const char *, const char *application,
                  const char *, qint32, qint32 *apiData)
{
    if (Text(application) != QStringLiteral("PIM"))
        return 0;
    Api &api = State();
    const qint32 handle = api.NewHandle();
    api.started.insert(handle);
    if (apiData)
        *apiData = handle;
    return handle;
}

void OrgAPITerm(qint32 handle)
{
    Api &api = State();
    if (!api.started.remove(handle))
        return;
    QList<qint32> owned;
    for (auto it = api.files.cbegin(); it != api.files.cend(); ++it) {
        if (it->api == handle)
            owned << it.key();
    }
    for (const qint32 file : owned)
        api.CloseFile(file);
}

qint32 OrgAPIFileOpen(qint32 handle, quintptr, const char *fileName, const char *, qint32, qint32)
{
    Api &api = State();
    // A path, in the encoding of the system's file names.
    const QString name = fileName ? QString::fromLocal8Bit(fileName) : QString();
    const auto fail = [&](qint32 code, const QString &why) {
        api.errorCode = code;
        api.errorText =
            QStringLiteral("The Organizer file \"%1\" cannot be opened: %2").arg(name, why);
        return qint32(0);
    };
    if (!api.started.contains(handle))
        return fail(OrgErrorNotStarted, QStringLiteral("the API is not started"));
    // Looked at before the file is read: a change while it is read shows at the next open.
    const QFileInfo info(name);
    std::shared_ptr<const VBOrgFile> parsed;
    if (api.holds > 0) {
        const auto it = api.kept.constFind(name);
        if (it != api.kept.cend() && info.isFile() && it->size == info.size() &&
            it->changed == info.lastModified())
            parsed = it->data;
    }
    if (!parsed) {
        QString fault;
        // Read with room for the reader to look past the end; let go once parsed.
        VBOrgBlock bytes;
        const std::optional<qint64> size = VBFileRead::WholeInto(
            name,
            [&bytes](qint64 capacity) {
                const size_t room = size_t(capacity) + VBOrgFile::kPadding;
                bytes.reset(static_cast<char *>(VBOrgAllocate(room)));
                return bytes.get();
            },
            &fault);
        if (!size)
            return fail(OrgErrorCannotRead, fault);
        // What the reader looks at past the end is never what another file left there.
        std::memset(bytes.get() + *size, 0, VBOrgFile::kPadding);
        std::optional<VBOrgFile> file = VBOrgFile::Parse(bytes.get(), *size, &fault);
        bytes.reset();
        if (!file)
            return fail(OrgErrorNotOrganizerFile, fault);
        parsed = std::make_shared<const VBOrgFile>(std::move(*file));
        if (api.holds > 0)
            api.kept.insert(name, {info.size(), info.lastModified(), parsed});
    }
    const qint32 opened = api.NewHandle();
    api.files.insert(opened, {handle, std::move(parsed)});
    api.errorCode = OrgErrorNone;
    api.errorText.clear();
    return opened;
}

qint32 OrgAPIGetErrorCode()
{
    return State().errorCode;
}

QString OrgAPIGetErrorText()
{
    return State().errorText;
}

void OrgAPIFileClose(qint32 file)
{
    State().CloseFile(file);
}

qint32 OrgAPISectionClass(qint32 file, OrgSectionRec *record, qint32 *index)
{
    const Api &api = State();
    const auto it = api.files.constFind(file);
    if (it == api.files.cend() || !record || !index)
        return 0;
    const std::vector<VBOrgSection> &sections = it->data->sections;
    const qsizetype count = qsizetype(sections.size());
    if (*index < 1 || *index > count)
        return 0;
    const VBOrgSection &section = sections[*index - 1];
    std::memset(record->displayName, ' ', sizeof record->displayName);
    std::memset(record->openName, ' ', sizeof record->openName);
    std::memcpy(record->displayName, section.displayName.constData(),
                size_t(section.displayName.size()));
    std::memcpy(record->openName, section.openName.constData(), size_t(section.openName.size()));
    record->sectionClass = section.sectionClass;
    record->reserved = 0;
    ++*index;
    return *index <= count ? 1 : 0;
}

qint32 OrgAPISectionRecordCount(qint32 section)
{
    const VBOrgSection *open = State().Section(section);
    return open ? qint32(open->RecordCount()) : 0;
}

qint32 OrgAPISectionOpen(qint32 file, const char *openName)
{
    Api &api = State();
    const auto it = api.files.constFind(file);
    if (it == api.files.cend() || !openName)
        return 0;
    // The name comes padded to its record's width.
    const QByteArray sought = QByteArray(openName, qsizetype(strnlen(openName, 128))).trimmed();
    const std::vector<VBOrgSection> &sections = it->data->sections;
    for (qsizetype i = 0; i < qsizetype(sections.size()); ++i) {
        if (!sought.isEmpty() && sections[i].openName == sought) {
            const qint32 handle = api.NewHandle();
            api.sections.insert(handle, {file, i, {}, 0, 0, 0, 0});
            return handle;
        }
    }
    return 0;
}

void OrgAPISectionClose(qint32 section)
{
    State().CloseSection(section);
}

qint32 OrgAPIRecordFindFirst(qint32 section, qint32 keyField, const OrgDateRec *from, qint32)
{
    Api &api = State();
    const VBOrgSection *data = api.Section(section);
    if (!data || !from || data->fieldTypes.value(keyField) != OrgFieldDate)
        return 0;
    OpenSection &open = api.sections[section];
    // Room for every record at once: a search of a big section finds most of them, and each
    // growth would copy the list into fresh memory.
    std::vector<std::pair<qint64, qsizetype>> found;
    found.reserve(size_t(data->RecordCount()));
    const qint64 fromKey = Key(*from);
    for (qsizetype i = 0; i < data->RecordCount(); ++i) {
        const QByteArrayView value = data->Value(i, keyField);
        if (value.size() != qsizetype(sizeof(OrgDateRec)))
            continue;
        OrgDateRec date;
        std::memcpy(&date, value.constData(), sizeof date);
        if (const qint64 key = Key(date); key >= fromKey)
            found.push_back({key, i});
    }
    // Records of one date stay in file order: the pairs are sorted by their index after the date.
    std::sort(found.begin(), found.end());
    open.order.clear();
    open.order.reserve(found.size());
    for (const auto &[key, index] : found)
        open.order.push_back(index);
    open.next = 0;
    open.keyField = keyField;
    return api.Next(section);
}

qint32 OrgAPIRecordFindNext(qint32 section, qint32 keyField)
{
    Api &api = State();
    const auto it = api.sections.find(section);
    if (it == api.sections.end() || it->keyField != keyField)
        return 0;
    return api.Next(it, section);
}

qint32 OrgAPIRecordOpen(qint32 section, qint32 which)
{
    Api &api = State();
    const VBOrgSection *data = api.Section(section);
    if (!data)
        return 0;
    OpenSection &open = api.sections[section];
    if (which == -1) {
        open.order.resize(size_t(data->RecordCount()));
        for (size_t i = 0; i < open.order.size(); ++i)
            open.order[i] = qsizetype(i);
        open.next = 0;
        open.keyField = 0;
    } else if (which != -2) {
        return 0;
    }
    return api.Next(section);
}

qint32 OrgAPIFieldGetFieldType(qint32 section, qint32 field)
{
    const VBOrgSection *data = State().Section(section);
    return data ? data->fieldTypes.value(field, OrgFieldNone) : OrgFieldNone;
}

qint32 OrgAPIFieldGetSize(qint32 record, qint32 field)
{
    return qint32(State().Value(record, field).size());
}

quintptr OrgAPIFieldGet(qint32 record, qint32 field)
{
    return reinterpret_cast<quintptr>(State().Value(record, field).data());
}

qint32 OrgAPIRecordValues(qint32 record, const OrgFieldValue **values)
{
    Api &api = State();
    if (!api.Find(record)) {
        *values = nullptr;
        return 0;
    }
    return api.lastRecordSection->Values(api.lastRecordIndex, values);
}

void OrgAPImemcpy(void *destination, quintptr source, qint32 count)
{
    if (destination && source && count > 0)
        // The API hands addresses as whole numbers.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        std::memcpy(destination, reinterpret_cast<const void *>(source), size_t(count));
}

OrgAPIParseHold::OrgAPIParseHold()
{
    ++State().holds;
}

OrgAPIParseHold::~OrgAPIParseHold()
{
    Api &api = State();
    if (--api.holds == 0)
        api.kept.clear();
}

qint32 OrgAPIOpenHandleCount()
{
    const Api &api = State();
    return qint32(api.files.size() + api.sections.size());
}
