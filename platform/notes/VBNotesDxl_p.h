#pragma once

#include "VBDate.h"
#include "VBError.h"
#include "VBNotesDocument.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The Notes export format (XML): a <database> element holding <document> elements, each with
// <item name="..."> elements whose values are <text>, <number>, <datetime>, their lists, or
// <richtext> read as plain text.
namespace VBNotesDxl {

struct Database
{
    QString title;
    VBNotesDocuments documents;
    // What could not be read, each naming the file and the line: a document holding a value
    // that is not in the format's form is left out and the reading goes on; damaged XML ends
    // the reading, keeping the documents before it; a file of another kind gives none.
    QStringList faults;
};

// The documents of an export that could be read, and the faults met.
Database Read(const QByteArray &data, const QString &fileName);
// The same read from an open file as it goes, never in memory whole.
Database Read(QIODevice &file, const QString &fileName);

// A date-time as the format writes it: "20260915T090000,00+02" (date, time with hundredths,
// offset from UTC as hours or hours and minutes, or "Z"), a date alone ("20260915") or a time
// alone ("T090000,00"). A date-time with an offset becomes the local time of that moment;
// without one it is read as it stands. std::nullopt when the text is not in that form.
std::optional<VBDate> ReadDateTime(QStringView text);

} // namespace VBNotesDxl
