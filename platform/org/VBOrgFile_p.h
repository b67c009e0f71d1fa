#pragma once

#include "VBOrgApi.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// Memory of a parse is written once, at once, and let go with it: what is 2 MB or more is taken
// in whole huge pages rather than page by page (advice only: where the system gives none, it is
// taken as any other). Never null; what it gives goes back with std::free.
void *VBOrgAllocate(size_t size);

struct VBOrgBlockFree
{
    void operator()(char *block) const;
};
// Bytes of a parse, its text or a block of values, let go with it.
using VBOrgBlock = std::unique_ptr<char[], VBOrgBlockFree>;

// A parse's lists, taken as VBOrgAllocate takes them.
template <class T> struct VBOrgAllocator
{
    using value_type = T;
    VBOrgAllocator() = default;
    template <class U> VBOrgAllocator(const VBOrgAllocator<U> &) {}
    T *allocate(size_t count) { return static_cast<T *>(VBOrgAllocate(count * sizeof(T))); }
    void deallocate(T *items, size_t) { VBOrgBlockFree()(reinterpret_cast<char *>(items)); }
    template <class U> bool operator==(const VBOrgAllocator<U> &) const { return true; }
};

// An Organizer file as read: its sections with their typed fields, and each record's values
// as the bytes the API hands out. A big file holds millions of records, so a section keeps
// them compact: one list of (field, value) entries for all its records, and the values'
// bytes in large blocks that never move while the file is open.
struct VBOrgSection
{
    // As the API hands a record's values out.
    using Entry = OrgFieldValue;

    QByteArray displayName;
    QByteArray openName;
    qint32 sectionClass = 0;
    QHash<qint32, qint32> fieldTypes;
    // Record i holds entries[recordStarts[i]] up to entries[recordStarts[i + 1]].
    std::vector<Entry, VBOrgAllocator<Entry>> entries;
    std::vector<quint32, VBOrgAllocator<quint32>> recordStarts{0};
    std::vector<VBOrgBlock> blocks;

    qsizetype RecordCount() const { return qsizetype(recordStarts.size()) - 1; }
    // The record's value of the field; null when it has none.
    QByteArrayView Value(qsizetype record, qint32 field) const;
    // The record's entries: their number, and the first in *first.
    qint32 Values(qsizetype record, const Entry **first) const;
};

struct VBOrgFile
{
    std::vector<VBOrgSection> sections;

    // Bytes the reader may look at past a text's end: a text to parse lies in memory that long.
    static const size_t kPadding;

    // The file's size bytes at bytes, followed by kPadding more; std::nullopt, with the reason
    // in *fault, for text that is not such a file; the reason names the line and column where the
    // text goes wrong. Nothing read points into the bytes.
    static std::optional<VBOrgFile> Parse(const char *bytes, qsizetype size, QString *fault);
};
