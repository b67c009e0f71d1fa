#pragma once

#include <QString>
#include <QtGlobal>

// The Organizer API as the reader calls it: handles are signed 32-bit numbers, 0 meaning
// failure or end, and values are handed over as the byte layouts below, at addresses inside
// the component that stay valid until their file is closed. Texts are single-byte (Latin-1).
//
// The files are JSON documents of our own: an object with "organizer": 1 and "sections", a
// list of sections, each with a "name", an optional "open" name (the name by default), a
// "class", its "fields" (each a "number" and a "type": "int16", "int32", "flag", "text",
// "date" or "memo") and its "records" (objects from field numbers, as text, to values).
// data/organizer/README.md describes it.

// The record a section listing fills: names padded with blanks, no NUL.
struct OrgSectionRec
{
    char displayName[128];
    char openName[128];
    qint32 sectionClass;
    qint32 reserved;
};
static_assert(sizeof(OrgSectionRec) == 264);

// A date and time as the component keeps it; years are whole (2026), and a record whose parts
// are all 2 stands for "no date".
struct OrgDateRec
{
    qint16 year;
    quint8 month;
    quint8 day;
    quint8 hour;
    quint8 minute;
    quint8 second;
    quint8 last;
};
static_assert(sizeof(OrgDateRec) == 8);

// Field types as OrgAPIFieldGetFieldType reports them.
enum OrgFieldType : qint32 {
    OrgFieldNone = 0,
    OrgFieldInt16 = 2,
    OrgFieldInt32 = 3,
    OrgFieldFlag = 5,
    OrgFieldText = 6,
    OrgFieldDate = 8,
    OrgFieldMemo = 1030,
};

// Errors OrgAPIGetErrorCode reports for the last failed open.
enum OrgError : qint32 {
    OrgErrorNone = 0,
    OrgErrorNotStarted = 1,
    OrgErrorCannotRead = 2,
    OrgErrorNotOrganizerFile = 3,
};

// Starts the API for the application "PIM"; the other arguments are taken as they come.
qint32 OrgAPIInit(quintptr ownerWindow, qint32, qint32, qint32 *, const char *,
                  const char *application, const char *, qint32, qint32 *apiData);
void OrgAPITerm(qint32 handle);
// Opens a file for reading; 0 when the API is not started or the file is missing, unreadable,
// damaged or no Organizer file (OrgAPIGetErrorCode and OrgAPIGetErrorText tell which).
qint32 OrgAPIFileOpen(qint32 handle, quintptr ownerWindow, const char *fileName,
                      const char *password, qint32 access, qint32 share);
qint32 OrgAPIGetErrorCode();
// The reason of the last failed open, naming the file.
QString OrgAPIGetErrorText();
void OrgAPIFileClose(qint32 file);
// Fills the record with the section at *index (counted from 1) and moves the index on; 1 while
// more sections follow, else 0. An index past the last section leaves the record as it was.
qint32 OrgAPISectionClass(qint32 file, OrgSectionRec *record, qint32 *index);
qint32 OrgAPISectionRecordCount(qint32 section);
// The section whose open name is the text up to its trailing blanks; 0 when there is none.
qint32 OrgAPISectionOpen(qint32 file, const char *openName);
void OrgAPISectionClose(qint32 section);
// The records whose key field is a date at or after *from, by that date (records of one date
// in file order), one after the other; 0 at the end.
qint32 OrgAPIRecordFindFirst(qint32 section, qint32 keyField, const OrgDateRec *from, qint32);
qint32 OrgAPIRecordFindNext(qint32 section, qint32 keyField);
// -1 the first record of the section, -2 the next one; 0 at the end.
qint32 OrgAPIRecordOpen(qint32 section, qint32 which);
qint32 OrgAPIFieldGetFieldType(qint32 section, qint32 field);
// Bytes of the record's value; 0 when it has none.
qint32 OrgAPIFieldGetSize(qint32 record, qint32 field);
// Address of the value: 2 or 4 bytes of a number, 2 of a flag (0 or 1), a NUL-ended text, an
// OrgDateRec, or a memo's bytes ending in two NULs. 0 when there is none.
quintptr OrgAPIFieldGet(qint32 record, qint32 field);
void OrgAPImemcpy(void *destination, quintptr source, qint32 count);
// A record's value of one field as OrgAPIFieldGetSize and OrgAPIFieldGet hand it out.
struct OrgFieldValue
{
    qint32 field = 0;
    qint32 size = 0;
    const char *bytes = nullptr;
};
// All the values of the record at once, each field at most once, in the file's order: their
// number, and in *values where they lie until their section closes (0 and null when the
// record is unknown). A reader that takes several fields of each record asks once.
qint32 OrgAPIRecordValues(qint32 record, const OrgFieldValue **values);

// Files and sections open, for checking that a reader closes what it opens.
qint32 OrgAPIOpenHandleCount();

// While one lives, a file that was read keeps its parse after it is closed, and opening the
// same file again unchanged (its size and time of change as they were) takes that parse
// instead of reading the file anew. A load that lists a file in each of its passes holds one
// for the load, so that each file is parsed once. The parses go with the last hold.
class OrgAPIParseHold
{
public:
    OrgAPIParseHold();
    ~OrgAPIParseHold();
    OrgAPIParseHold(const OrgAPIParseHold &) = delete;
    OrgAPIParseHold &operator=(const OrgAPIParseHold &) = delete;
};
