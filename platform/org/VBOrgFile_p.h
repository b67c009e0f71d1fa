#pragma once

#include "VBOrgApi.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// Memory of a parse is written once, at once, and thrown away with it: a big region of it is
// better taken in huge pages than page by page. Asks that for the whole 2 MB pages between at
// and at + size; the bytes must not have been written yet.
void VBOrgAdviseHuge(void *at, size_t size);

// Value bytes in blocks that are let go with the section.
struct VBOrgBlockFree
{
    void operator()(char *block) const;
};
using VBOrgBlock = std::unique_ptr<char[], VBOrgBlockFree>;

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
    std::vector<Entry> entries;
    std::vector<quint32> recordStarts{0};
    std::vector<VBOrgBlock> blocks;

    qsizetype RecordCount() const { return qsizetype(recordStarts.size()) - 1; }
    // The record's value of the field; null when it has none.
    QByteArrayView Value(qsizetype record, qint32 field) const;
    // The record's entries: their number, and the first in *first.
    qint32 Values(qsizetype record, const Entry **first) const;
};

struct VBOrgFile
{
    // The file's text. A text value written plainly (no escapes, nothing beyond ASCII) is
    // handed out where it lies, its closing quote made its NUL, rather than copied.
    QByteArray text;
    std::vector<VBOrgSection> sections;

    // std::nullopt, with the reason in *fault, for text that is not such a file; the reason
    // names the line and column where the text goes wrong.
    static std::optional<VBOrgFile> Parse(QByteArray json, QString *fault);
};
