// The Organizer reader's records and fields: bill items of the dated sections, contacts of the
// address sections, the typed field reader behind both, and the date records of the search.

#include "CVBOrgData.h"

#include "CVBColumnWriter.h"
#include "CVBQuorvelAmounts.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "VBDate.h"
#include "VBNodeKeys.h"
#include "VBRegional.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <optional>

namespace {

// The API hands the places of its values as whole numbers.
const void *AtAddress(quintptr nAddress)
{
    return reinterpret_cast<const void *>(nAddress); // NOLINT(performance-no-int-to-ptr)
}

// The section classes the two passes act on. LoadBillItemsForSection takes four of them and
// LoadContactsForSection takes kClassAddress; a section of another class is passed over with true,
// so it does not count as a failure.
constexpr qint32 kClassAppointments = 256;
constexpr qint32 kClassPlanner = 512;
constexpr qint32 kClassTodo = 768;
constexpr qint32 kClassAddress = 1024;
constexpr qint32 kClassCalls = 1792;
// At this many kept texts KeepText empties the whole table before it adds the next one, which
// bounds the memory without any order of use to keep.
constexpr size_t kTextsMax = 65536;
constexpr size_t kTextBlockBytes = 65536;

// A date record's bytes as one number, mixed.
size_t DateHash(quint64 key)
{
    // HashSlots keeps the low 32 bits of a hash and picks the slot from its lowest bits. The
    // multiplication carries differences between keys upwards, so the shift below folds the high
    // bits back down to where they count.
    const quint64 hash = key * 0x9E3779B97F4A7C15ULL;
    return size_t(hash ^ (hash >> 29));
}

// A bill item's values by their keys below.
constexpr std::array<const QString *, 10> kOrgItemKeys = {
    &VBNodeKey::ItemType,  &VBNodeKey::Folder,  &VBNodeKey::Categories, &VBNodeKey::Contacts,
    &VBNodeKey::DateStart, &VBNodeKey::Subject, &VBNodeKey::Hours,      &VBNodeKey::Priority,
    &VBNodeKey::DateDue,   &VBNodeKey::DateComp};
// The names are places in kOrgItemKeys, so both lists must keep the same order: Due is 8, and
// place 8 of the array is DateDue. A key added to one list alone would shift the values after it
// to wrong keys.
struct OrgItemWriter : CVBColumnWriter<kOrgItemKeys>
{
    enum Key {
        ItemType,
        Folder,
        Categories,
        Contacts,
        DateStart,
        Subject,
        Hours,
        Priority,
        Due,
        Comp
    };
};

// The texts one after the other, made in one allocation rather than grown part by part.
QString Joined(std::initializer_list<QStringView> parts)
{
    qsizetype size = 0;
    for (const QStringView part : parts)
        size += part.size();
    // The characters start out unset because the copies below fill exactly the summed size.
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (const QStringView part : parts)
        out = std::copy(part.begin(), part.end(), out);
    return text;
}

// "True", "False" or a number, not 0 being true; anything else raises.
bool FlagText(const QString &text)
{
    const VBVariant value(text);
    if (text == QStringLiteral("True"))
        return true;
    if (text == QStringLiteral("False"))
        return false;
    // Blank text is refused as well, so a flag field the record lacks, which FieldText gives as
    // empty, raises instead of counting as false. "0" is false and "2" is true.
    if (!value.IsNumeric() || text.trimmed().isEmpty())
        VBRaise(vbErrTypeMismatch, QStringLiteral("CVBOrgData"),
                QStringLiteral("\"%1\" is no flag").arg(text));
    return value.ToDouble() != 0.0;
}

// Two-digit years as the platform reads them: 0 to 29 are 2000 to 2029, 30 to 99 are 1900 to
// 1999; the "no date" record (year 2) thus reads as 2 February 2002.
int FullYear(int year)
{
    if (year >= 0 && year < 30)
        return 2000 + year;
    if (year >= 30 && year < 100)
        return 1900 + year;
    // A year of 100 or more is already a full one, and a negative year passes through for
    // DateOfRec to judge.
    return year;
}

// The date and time a record stands for; std::nullopt when its year cannot be shown.
std::optional<VBDate> DateOfRec(const OrgDateRec &rDate)
{
    QDate date(FullYear(rDate.year), rDate.month, rDate.day);
    // The year is tested on valid dates alone. Parts that make no date, such as month 13, go on to
    // the fallback below and keep their time of day, while a valid date in year 12000 has no
    // result at all.
    if (date.isValid() && (date.year() < 100 || date.year() > 9999))
        return std::nullopt;
    QTime time(rDate.hour, rDate.minute, rDate.second);
    // A part that makes no date or no time counts as 0.
    if (!date.isValid())
        date = QDate(1899, 12, 30);
    if (!time.isValid())
        time = QTime(0, 0);
    return VBDate::FromDateAndTime(date, time);
}

// Whether the texts of dates read back as the dates they were made from under the current
// regional settings. The settings' short date shows four-digit years and their long time the
// seconds, so they do; the dates on the edges of the reading (years of one to four digits,
// days that could be months, noon and midnight, times without a date, days before the
// calendar's start) confirm it for the settings in force.
bool IsDateTextExact()
{
    const VBDate dates[] = {
        VBDate::FromParts(100, 1, 1),
        VBDate::FromParts(999, 12, 31, 23, 59, 59),
        VBDate::FromParts(1000, 1, 1, 0, 0, 1),
        VBDate::FromParts(1899, 12, 29, 6, 0, 0),
        VBDate::FromParts(1899, 12, 30, 12, 0, 0),
        VBDate::FromParts(1900, 2, 28, 0, 30, 0),
        VBDate::FromParts(1929, 7, 4, 11, 59, 59),
        VBDate::FromParts(1930, 1, 1, 12, 0, 0),
        VBDate::FromParts(2002, 2, 2, 2, 2, 2),
        VBDate::FromParts(2026, 1, 2, 13, 0, 0),
        VBDate::FromParts(2026, 9, 15, 9, 5, 30),
        VBDate::FromParts(2026, 12, 31, 23, 59, 59),
        VBDate::FromParts(9999, 12, 31, 23, 59, 59),
    };
    // Serials are compared, so the time must survive as well as the day. A single mismatch makes
    // DateFieldAt take every date through its text until the regional settings change.
    return std::all_of(std::begin(dates), std::end(dates), [](const VBDate &date) {
        const VBVariant text(VBVariant(date).ToString());
        return text.IsDate() && text.ToDate().Serial() == date.Serial();
    });
}

} // namespace

// --- Bill items ---------------------------------------------------------------------------

bool CVBOrgData::LoadBillItemsForSection(const QString &sFileName, qint32 nSection,
                                         const OrgSectionRec &rSection, Items &rItems,
                                         CVBQuorvelLoadData &rVBQuorvelLoadData,
                                         CVBQuorvelData &rVBQuorvelData,
                                         const VBVariant &vDateStart)
{
    // Walks the section's records from the start date on, filters each by date, flag and
    // categories, and appends a filled node to rItems for each one kept. The routine is named once
    // here, so the trap and the assert inside the loop report the same one.
    const VBRoutine method = VBHere();
    CVBQuorvelLoadData &load = rVBQuorvelLoadData;
    CVBQuorvelData &engine = rVBQuorvelData;
    const qint32 sectionClass = rSection.sectionClass;
    qint32 keyField = 0;
    switch (sectionClass) {
    case kClassAppointments:
    case kClassPlanner:
    case kClassCalls:
        keyField = 6;
        break;
    case kClassTodo:
        // A task is searched by the date the options choose: type 2 takes field 16, completed;
        // type 3 takes field 7, due; any other value takes field 6, the start. The loop below
        // reads the same three fields for the range check.
        keyField = load.Options().TaskLoadDateType() == 2   ? 16
                   : load.Options().TaskLoadDateType() == 3 ? 7
                                                            : 6;
        break;
    default:
        return true;
    }
    const bool result = Trap(method, false, [&] {
        const bool isTask = sectionClass == kClassTodo;
        const QString displayName = DisplayName(rSection);
        const VBVariant itemType(displayName);
        const VBVariant folder(sFileName + u'\\' + displayName);
        OrgItemWriter writer;
        VBObj()->Status(engine.StrLoading + QStringLiteral(" ") + displayName);
        // The start date loses its time of day here, and a value that is no date becomes a record
        // of zeros.
        const OrgDateRec from = DateToOrgDateRec(vDateStart);
        const qint32 records = OrgAPISectionRecordCount(nSection);
        qint32 read = 0;
        // Both calls must name the same key field, and a handle of 0 ends the search. Progress is
        // counted before the filters, so records that are dropped move it too.
        for (qint32 record = OrgAPIRecordFindFirst(nSection, keyField, &from, 2); record != 0;
             record = OrgAPIRecordFindNext(nSection, keyField)) {
            SectionPerCent(++read, records);
            // Each field is found among the record's values, asked for once.
            const RecordValues values = ValuesOf(nSection, record);
            const auto field = [&](qint32 n) {
                return FieldText(values, n);
            };
            // Dates are compared as the values their texts read as, and kept as the texts.
            const DateField key = FieldDate(values, keyField, true);
            VBVariant date = key.value;
            // For the other classes these three stay empty; the range check then has the key date
            // to go by, with isTask false.
            DateField start, completed, due;
            if (isTask) {
                start = FieldDate(values, 6, true);
                completed = FieldDate(values, 16, true);
                due = FieldDate(values, 7, true);
            }
            const bool isInRange = engine.IsBillItemDateInRange(load, date, isTask, start.value,
                                                                completed.value, due.value);
            QString categories = field(2);
            // Field 21 is a flag in the calls section alone, so it is not read for the other
            // classes, which count as flagged.
            const bool isFlagged = sectionClass == kClassCalls ? FlagText(field(21)) : true;
            bool isIncluded = false;
            QString billInfo;
            QString contacts;
            // The remaining fields are looked up once a record has passed both tests, which spares
            // the work for records that are dropped anyway.
            if (isInRange && isFlagged) {
                billInfo = field(11);
                contacts = field(12);
                if (sectionClass == kClassCalls) {
                    const QString lastName = field(17);
                    if (!lastName.isEmpty()) {
                        const QString firstName = field(16);
                        // Contacts "Ann", first name "Bob" and last name "Ray" give "Ann,Bob Ray";
                        // with no contacts it is "Bob Ray", and with no first name "Ann,Ray". A
                        // first name without a last name adds nothing. The new text is complete
                        // before contacts is replaced, so the view of the old one stays valid
                        // while it is copied.
                        contacts = Joined({contacts, contacts.isEmpty() ? u"" : u",", firstName,
                                           firstName.isEmpty() ? u"" : u" ", lastName});
                    }
                }
                // Inside this block the name values means this collection; the field lambda still
                // reads the record's values, which it captured outside.
                VBCollectionRef names, values;
                if (!engine.LoadCategoriesFromBillItemCategoryString(categories, contacts, load,
                                                                     isIncluded, billInfo, true,
                                                                     QString(), names, values))
                    Assert(method);
            }
            // isIncluded starts false and can become true only in the category call above, so
            // records out of range or without their flag are dropped here too.
            if (!isIncluded)
                continue;
            const CVBPropsRef nodeRef = engine.CreateVBPropsForBillItem(isTask, billInfo, load);
            CVBProps &node = VBNeed(nodeRef);
            writer.Set(node, OrgItemWriter::ItemType, itemType);
            writer.Set(node, OrgItemWriter::Folder, folder);
            writer.Set(node, OrgItemWriter::Categories, VBVariant(categories));
            writer.Set(node, OrgItemWriter::Contacts, VBVariant(contacts));
            // A task found by its completed or due date still shows its start date; for the other
            // classes the key field is the date shown.
            writer.Set(node, OrgItemWriter::DateStart, VBVariant(isTask ? start.text : key.text));
            writer.Set(node, OrgItemWriter::Subject, VBVariant(field(8)));
            if (sectionClass == kClassCalls) {
                const QString detail = field(15);
                if (!detail.isEmpty()) {
                    const QString prefix = field(22);
                    // With section name "Calls", prefix "In" and detail "Office" the type becomes
                    // "Calls In-Office"; without a prefix it is "Calls Office". A call without a
                    // detail keeps the plain section name set above.
                    writer.Set(node, OrgItemWriter::ItemType,
                               VBVariant(Joined({displayName, u" ", prefix,
                                                 prefix.isEmpty() ? u"" : u"-", detail})));
                }
            }
            // Their key field is the start: its date is the key's.
            if (sectionClass == kClassAppointments || sectionClass == kClassCalls)
                writer.Set(node, OrgItemWriter::Hours, DurationHours(key, values, 7));
            // Items of the planner section get neither these three values nor hours.
            if (isTask) {
                writer.Set(node, OrgItemWriter::Priority, VBVariant(field(15)));
                writer.Set(node, OrgItemWriter::Due, VBVariant(due.text));
                writer.Set(node, OrgItemWriter::Comp, VBVariant(completed.text));
            }
            // The amounts are written after the passes, when the file's parse has gone back to
            // the system: room taken now spares each item a growth into fresh memory then.
            node.ReserveValueRoom(CVBQuorvelAmounts::kBillItemValuesWritten);
            // The node is added once it is filled, so when a later record raises, rItems holds
            // finished nodes only, and those found before stay in it.
            rItems.push_back(nodeRef);
        }
        return true;
    });
    // Done outside the trap, so that the progress is reset after a trapped error as well as after
    // a full pass.
    m_perCent.Reset();
    return result;
}

// The same hours as DurationHours, for a caller that has handles rather than values already read.
// The dates are asked for without their text, which the hours do not need, and the result is empty
// when either one is no date.
VBVariant CVBOrgData::LoadBillItemDurationHours(qint32 nSection, qint32 nRecord, qint32 nStartField,
                                                qint32 nEndField)
{
    return Trap(VBHere(), VBVariant(), [&] {
        const RecordValues values = ValuesOf(nSection, nRecord);
        const VBVariant start = FieldDate(values, nStartField, false).value;
        return HoursBetween(start, FieldDate(values, nEndField, false).value);
    });
}

// From 9:00 to 10:30 is 90 minutes, so 1.5 hours; an end before the start gives a negative number.
// A date without a minute count, because its field is absent, empty or not of the date type, takes
// the slower way through HoursBetween, which gives an empty value when either side is no date.
VBVariant CVBOrgData::DurationHours(const DateField &rStart, const RecordValues &rRecord,
                                    qint32 nEndField)
{
    const DateField end = FieldDate(rRecord, nEndField, false);
    // Dates kept from their records differ by their minutes, as the dates' own count gives it.
    if (rStart.hasMinute && end.hasMinute)
        return VBVariant(double(end.minute - rStart.minute) / 60.0);
    // Reported as the routine it stands for.
    return Trap(VBRoutine("LoadBillItemDurationHours"), VBVariant(),
                [&] { return HoursBetween(rStart.value, end.value); });
}

VBVariant CVBOrgData::HoursBetween(const VBVariant &vStart, const VBVariant &vEnd)
{
    if (!vStart.IsDate() || !vEnd.IsDate())
        return VBVariant();
    // The minutes become a double before the division, so parts of an hour are kept: 45 minutes
    // are 0.75.
    return VBVariant(double(vStart.ToDate().MinutesUntil(vEnd.ToDate())) / 60.0);
}

// --- Contacts -----------------------------------------------------------------------------

bool CVBOrgData::LoadContactsForSection(const QString &sFileName, qint32 nSection,
                                        const OrgSectionRec &rSection, Items &rItems,
                                        CVBQuorvelLoadData &rVBQuorvelLoadData,
                                        CVBQuorvelData &rVBQuorvelData)
{
    // Walks all records of an address section and appends a node for each contact the engine
    // accepts. Other classes are left to the bill item pass.
    if (rSection.sectionClass != kClassAddress)
        return true;
    CVBQuorvelLoadData &load = rVBQuorvelLoadData;
    const bool result = Trap(VBHere(), false, [&] {
        const QString displayName = DisplayName(rSection);
        VBObj()->Status(rVBQuorvelData.StrLoading + QStringLiteral(" ") + displayName);
        // One set of fields serves all the contacts, hence the Clear before each is filled:
        // without it a value could carry over from the contact before.
        CVBContactFields record;
        const qint32 records = OrgAPISectionRecordCount(nSection);
        qint32 read = 0;
        // The first call passes -1 and each later one -2; a handle of 0 ends the walk.
        for (qint32 handle = OrgAPIRecordOpen(nSection, -1); handle != 0;
             handle = OrgAPIRecordOpen(nSection, -2)) {
            SectionPerCent(++read, records);
            const RecordValues values = ValuesOf(nSection, handle);
            const auto field = [&](qint32 n) {
                return FieldText(values, n);
            };
            QString categories = field(2);
            const QString firstName = field(7);
            // The space is added only when there is a first name, so a contact with nothing but
            // field 8 gets no leading blank.
            const QString fullName = firstName.isEmpty() ? field(8) : firstName + u' ' + field(8);
            const QString email = field(20);
            if (!rVBQuorvelData.IsContactToBeLoaded(fullName, categories, load, email, QString()))
                continue;
            record.Clear();
            record.SetField(CVBContactFields::FieldFullName, fullName);
            record.SetField(CVBContactFields::FieldBusinessPhone, field(17));
            record.SetField(CVBContactFields::FieldEmail, email);
            record.SetField(CVBContactFields::FieldBusinessFax, field(19));
            record.SetField(CVBContactFields::FieldCompany, field(11));
            record.SetField(CVBContactFields::FieldStreet, field(12));
            record.SetField(CVBContactFields::FieldCity, field(13));
            record.SetField(CVBContactFields::FieldState, field(14));
            record.SetField(CVBContactFields::FieldPostalCode, field(15));
            record.SetField(CVBContactFields::FieldCountry, field(16));
            // Read from the record again, so the contact gets the file's own categories whatever
            // the check above did with the variable it was given.
            record.SetField(CVBContactFields::FieldCategories, field(2));
            record.SetField(CVBContactFields::FieldFolder, sFileName + u'\\' + displayName);
            record.SetField(CVBContactFields::FieldAccountInfo,
                            FirstNonEmptyField(values, m_accountFields));
            record.SetField(CVBContactFields::FieldBillInfo,
                            FirstNonEmptyField(values, m_billInfoFields));
            record.SetField(CVBContactFields::FieldNotes, QString());
            // A null node means that no contact was made of this record; the walk goes on with the
            // next one.
            if (const CVBPropsRef node = rVBQuorvelData.CreateVBPropsForContact(record, load))
                rItems.push_back(node);
        }
        return true;
    });
    m_perCent.Reset();
    return result;
}

// --- Fields -------------------------------------------------------------------------------

qint32 CVBOrgData::FieldType(qint32 nSection, qint32 nField)
{
    // Types are kept for one section at a time, since the same field number can have another type
    // elsewhere. Going back and forth between two sections would empty both stores at each change.
    if (nSection != m_typesSection) {
        m_types.clear();
        m_typesByField.fill(kTypeUnknown);
        m_typesSection = nSection;
    }
    // The fields a load reads have small numbers: those are found by their place.
    if (nField >= 0 && size_t(nField) < m_typesByField.size()) {
        qint32 &type = m_typesByField[size_t(nField)];
        if (type == kTypeUnknown)
            type = OrgAPIFieldGetFieldType(nSection, nField);
        return type;
    }
    // Numbers outside 0 to 255 are kept in the hash. The fields the load reads, up to 127, do not
    // get here.
    auto it = m_types.constFind(nField);
    if (it == m_types.cend())
        it = m_types.insert(nField, OrgAPIFieldGetFieldType(nSection, nField));
    return *it;
}

// The result holds the pointer the API filled in, not a copy of the values. The loops therefore
// use it up before they ask for the next record.
CVBOrgData::RecordValues CVBOrgData::ValuesOf(qint32 nSection, qint32 nRecord)
{
    RecordValues record;
    record.section = nSection;
    record.count = OrgAPIRecordValues(nRecord, &record.values);
    return record;
}

const OrgFieldValue *CVBOrgData::FieldValue(const RecordValues &rRecord, qint32 nField,
                                            qint32 &rType)
{
    // The type found before for the section, without a call.
    const bool isKnown = rRecord.section == m_typesSection && nField >= 0 &&
                         size_t(nField) < m_typesByField.size() &&
                         m_typesByField[size_t(nField)] != kTypeUnknown;
    // FieldType also switches the kept types to this section, so the next field of the record can
    // take the short way.
    rType = isKnown ? m_typesByField[size_t(nField)] : FieldType(rRecord.section, nField);
    // A field can be missing in two ways: the section does not have it, or it does but this record
    // holds no value for it. Both end at the assert below and give null, which the readers turn
    // into an empty text or date.
    if (rType != OrgFieldNone) {
        for (qint32 i = 0; i < rRecord.count; ++i) {
            if (rRecord.values[i].field == nField)
                return &rRecord.values[i];
        }
    }
    // A load reports tens of thousands of absent fields.
    Assert(FieldRoutine());
    return nullptr;
}

QString CVBOrgData::FieldText(const RecordValues &rRecord, qint32 nField)
{
    qint32 type = 0;
    const OrgFieldValue *value = FieldValue(rRecord, nField, type);
    if (!value)
        return QString();
    // Plain texts skip ValueText, and the trap is set up only for a text not kept yet: making one
    // can raise, when an embedded object's class has no end, while finding one cannot.
    if (type == OrgFieldText) {
        // Mostly a text met before: taken as it is, nothing that could fail.
        const std::string_view bytes(value->bytes);
        const size_t hash = TextTable::Hash(bytes);
        if (const QString *kept = m_texts.Find(bytes, hash))
            return *kept;
        return Trap(FieldRoutine(), QString(), [&] { return KeepText(bytes, hash); });
    }
    return Trap(FieldRoutine(), QString(), [&] { return ValueText(*value, type); });
}

QString CVBOrgData::ValueText(const OrgFieldValue &rValue, qint32 nType)
{
    const auto address = reinterpret_cast<quintptr>(rValue.bytes);
    switch (nType) {
    case OrgFieldInt16:
        return QString::number(Z_PtrToInteger(address));
    case OrgFieldInt32:
        return QString::number(Z_PtrToLong(address));
    case OrgFieldFlag:
        // A flag is stored as a 16-bit number, and any value but 0 counts as true. The words are
        // those FlagText reads back.
        return Z_PtrToInteger(address) != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case OrgFieldText:
        return TextAt(rValue.bytes);
    case OrgFieldDate:
        return DateFieldAt(rValue.bytes, true).text;
    case OrgFieldMemo: {
        // The whole value the field reports: a memo may run past any fixed buffer.
        QByteArray memo(rValue.size, '\0');
        OrgAPImemcpy(memo.data(), address, rValue.size);
        // Two zero bytes in a row end the memo, and a single one separates its parts: "a", 0, "b",
        // 0, 0 becomes "a,b". The cut must come before the replacement, which would turn the end
        // mark into commas.
        const qsizetype end = memo.indexOf(QByteArray(2, '\0'));
        if (end >= 0)
            memo.truncate(end);
        memo.replace('\0', ',');
        return QString::fromLatin1(memo);
    }
    default:
        Assert(FieldRoutine());
        return QString();
    }
}

QString CVBOrgData::TextAt(const char *pBytes)
{
    const std::string_view bytes(pBytes);
    const size_t hash = TextTable::Hash(bytes);
    if (const QString *kept = m_texts.Find(bytes, hash))
        return *kept;
    return KeepText(bytes, hash);
}

QString CVBOrgData::KeepText(std::string_view bytes, size_t hash)
{
    // PtrToText measures the text by its ending zero, so bytes must be a view of a zero-terminated
    // text, not of a part of one. It runs first, so a text that raises is not kept.
    QString text = PtrToText(reinterpret_cast<quintptr>(bytes.data()));
    // Emptying the table is harmless to texts already given out: the readers return copies of the
    // QString, which share its data and keep it alive.
    if (m_texts.Size() >= kTextsMax)
        m_texts.Clear();
    m_texts.Insert(bytes, hash, text);
    return text;
}

void CVBOrgData::DropTexts()
{
    m_texts.Clear();
}

size_t CVBOrgData::TextTable::Hash(std::string_view bytes)
{
    // Eight bytes at a time, each word mixed in by a multiplication.
    constexpr quint64 kMix = 0x9E3779B97F4A7C15ULL;
    // Starting from the length tells apart texts whose words are equal but whose sizes differ,
    // such as a short text and the same one padded with zero bytes.
    quint64 hash = bytes.size() * kMix;
    const char *p = bytes.data();
    size_t left = bytes.size();
    for (; left >= 8; p += 8, left -= 8) {
        quint64 word;
        // Copied rather than read through a cast pointer, as a text may start at any address.
        std::memcpy(&word, p, 8);
        hash = (hash ^ word) * kMix;
        hash ^= hash >> 29;
    }
    if (left > 0) {
        // The last bytes: the word that ends with them, or byte by byte in a short text.
        quint64 word = 0;
        // With 11 bytes the loop takes the first 8 and leaves 3; the word then covers bytes 3 to
        // 10, overlapping some already mixed in. A text under 8 bytes has no such word, and
        // reading one would touch memory outside it.
        if (bytes.size() >= 8) {
            std::memcpy(&word, p + left - 8, 8);
        } else {
            for (size_t i = 0; i < left; ++i)
                word |= quint64(static_cast<unsigned char>(p[i])) << (8 * i);
        }
        hash = (hash ^ word) * kMix;
        hash ^= hash >> 29;
    }
    return size_t(hash);
}

const QString *CVBOrgData::TextTable::Find(std::string_view bytes, size_t hash) const
{
    // The slots rule out most entries by half a hash, but different texts can share that half, so
    // the bytes decide. The pointer returned lasts until the next Insert or Clear.
    const size_t place =
        m_slots.Find(hash, [&](size_t nPlace) { return m_kept[nPlace].bytes == bytes; });
    return place == HashSlots::kNone ? nullptr : &m_kept[place].text;
}

// Does not look for an equal text, so call it after Find has found none; otherwise the table would
// hold the text twice.
void CVBOrgData::TextTable::Insert(std::string_view bytes, size_t hash, const QString &text)
{
    // A text that does not fit starts a new block and the rest of the old one stays unused; a text
    // longer than a block gets one of its own size. The test of m_free gives even an empty first
    // text a real address to copy to.
    if (bytes.size() > m_left || !m_free) {
        const size_t block = std::max(bytes.size(), kTextBlockBytes);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(block));
        m_free = m_blocks.back().get();
        m_left = block;
    }
    std::memcpy(m_free, bytes.data(), bytes.size());
    // The key must view the copy, because the bytes passed in belong to the API. Blocks stay where
    // they are when m_blocks grows, so the views of earlier texts remain valid.
    m_kept.push_back({std::string_view(m_free, bytes.size()), text});
    m_free += bytes.size();
    m_left -= bytes.size();
    m_slots.Add(hash, m_kept.size() - 1);
}

void CVBOrgData::TextTable::Clear()
{
    // Slots, entries and blocks go together: the slots hold places in m_kept, whose keys point
    // into the blocks. With m_free null the next Insert starts a fresh block.
    m_slots.Clear();
    m_kept.clear();
    m_blocks.clear();
    m_free = nullptr;
    m_left = 0;
}

void CVBOrgData::HashSlots::Add(size_t hash, size_t place)
{
    // The first entry makes 1024 slots, which take 512 entries; the 513th doubles them to 2048. At
    // least half the slots thus stay free, and Find and Place need a free one to end their search.
    // The size must stay a power of two, since it serves as a mask.
    if (2 * (m_count + 1) > m_slots.size()) {
        std::vector<Slot> old(std::max<size_t>(1024, 2 * m_slots.size()));
        // After the swap old holds the previous slots. They are placed anew by the hash they
        // carry, without a look at their entries, because the longer mask can send them elsewhere.
        old.swap(m_slots);
        for (const Slot &slot : old) {
            if (slot.place != 0)
                Place(slot);
        }
    }
    Place({quint32(hash), quint32(place + 1)});
    ++m_count;
}

void CVBOrgData::HashSlots::Place(const Slot &slot)
{
    const size_t mask = m_slots.size() - 1;
    size_t i = slot.hash & mask;
    // On a taken slot the search moves to the next and wraps at the end: with 1024 slots, 1023 is
    // followed by 0. Find takes the same path, so the two must step alike.
    while (m_slots[i].place != 0)
        i = (i + 1) & mask;
    m_slots[i] = slot;
}

void CVBOrgData::HashSlots::Clear()
{
    // With no slots at all Find answers kNone at once, and the next Add makes the table again.
    m_slots.clear();
    m_count = 0;
}

const VBRoutine &CVBOrgData::FieldRoutine()
{
    // Named as text that needs no making: a load reports tens of thousands of absent fields.
    static const VBRoutine routine(QStringLiteral("GetField"));
    return routine;
}

const CVBOrgData::KeptDate *CVBOrgData::KeptDateAt(const char *pBytes, bool bIsTextNeeded)
{
    // Dates made under other regional settings count as not found. Emptying them is left to
    // DateFieldAt, so this lookup changes nothing and needs no trap.
    if (m_dateFieldsRegional != VBRegional::Generation())
        return nullptr;
    quint64 key = 0;
    std::memcpy(&key, pBytes, sizeof key);
    const size_t place = m_dateSlots.Find(
        DateHash(key), [&](size_t nPlace) { return m_dateFields[nPlace].key == key; });
    // An entry whose text is wanted but not made yet is also answered with null, which sends
    // FieldDate to DateFieldAt to make it.
    if (place == HashSlots::kNone || (bIsTextNeeded && !m_dateFields[place].isTextMade))
        return nullptr;
    return &m_dateFields[place];
}

// Finds or makes the kept date of a record. The reference points into m_dateFields and holds until
// the next date is added, so callers copy what they need from it.
const CVBOrgData::DateField &CVBOrgData::DateFieldAt(const char *pBytes, bool bIsTextNeeded)
{
    OrgDateRec date;
    std::memcpy(&date, pBytes, sizeof date);
    const quint64 regional = VBRegional::Generation();
    // New settings change both the texts and how they read back, so all kept dates go, and the
    // exactness and the "no date" value are worked out again before any date is made.
    if (m_dateFieldsRegional != regional) {
        m_dateFields.clear();
        m_dateSlots.Clear();
        m_dateFieldsRegional = regional;
        m_isDateTextExact = IsDateTextExact();
        m_nullDate = DateOfRec(SetOrgDateRecNull()).value_or(VBDate());
    }
    quint64 key = 0;
    static_assert(sizeof key == sizeof date);
    std::memcpy(&key, &date, sizeof key);
    const size_t hash = DateHash(key);
    size_t place =
        m_dateSlots.Find(hash, [&](size_t nPlace) { return m_dateFields[nPlace].key == key; });
    if (place == HashSlots::kNone) {
        // A record without a showable date is kept too, with an empty value and text, so it is not
        // worked out again at its next use.
        const std::optional<VBDate> value = DateOfRec(date);
        KeptDate kept;
        kept.key = key;
        if (m_isDateTextExact) {
            // Texts and dates match one to one: the "no date" text is the "no date" date's, and
            // the text is made when first asked for (the hours need only the dates).
            if (value && value->Serial() != m_nullDate.Serial())
                kept.field.value = VBVariant(*value);
        } else {
            // Here the text decides: the date kept is the one the text reads back as, which may
            // differ from the record's. An empty text, the "no date" text or one that reads as no
            // date leaves both value and text empty.
            const QString text = value ? VBVariant(*value).ToString() : QString();
            if (!text.isEmpty() && text != m_nullDateText) {
                if (const VBVariant read(text); read.IsDate())
                    kept.field = {text, VBVariant(read.ToDate())};
            }
            kept.isTextMade = true;
        }
        if (kept.field.value.IsDate()) {
            // Counted from the dates' start: the differences are those of MinutesUntil.
            kept.field.minute = VBDate().MinutesUntil(kept.field.value.ToDate());
            kept.field.hasMinute = true;
        }
        place = m_dateFields.size();
        m_dateFields.push_back(std::move(kept));
        m_dateSlots.Add(hash, place);
    }
    // Taken by place after the entry is added, since adding can move the whole list.
    KeptDate *it = &m_dateFields[place];
    if (bIsTextNeeded && !it->isTextMade) {
        // An empty value stands for "no date" and keeps an empty text. Marking it as made all the
        // same lets KeptDateAt answer for it from then on.
        if (!it->field.value.IsEmpty())
            it->field.text = it->field.value.ToString();
        it->isTextMade = true;
    }
    return it->field;
}

CVBOrgData::DateField CVBOrgData::FieldDate(const RecordValues &rRecord, qint32 nField,
                                            bool bIsTextNeeded)
{
    qint32 type = 0;
    const OrgFieldValue *value = FieldValue(rRecord, nField, type);
    if (!value)
        return DateField();
    // A field of another type gives its text and that text as the value. It gets no minute count,
    // so hours worked out from it go through HoursBetween.
    if (type != OrgFieldDate) {
        const QString text = FieldText(rRecord, nField);
        return DateField{text, VBVariant(text)};
    }
    // Mostly a date met before, its text made: taken as it is, nothing that could fail.
    if (const KeptDate *kept = KeptDateAt(value->bytes, bIsTextNeeded))
        return kept->field;
    return Trap(FieldRoutine(), DateField(),
                [&] { return DateFieldAt(value->bytes, bIsTextNeeded); });
}

CVBOrgData::DateField CVBOrgData::GetDateField(qint32 nSection, qint32 nRecord, qint32 nField)
{
    return FieldDate(ValuesOf(nSection, nRecord), nField, true);
}

// Asks the API for the record's values on every call. Code that reads several fields of one record
// should call ValuesOf once and use FieldText, as the passes do.
QString CVBOrgData::GetField(qint32 nSection, qint32 nRecord, qint32 nField)
{
    return FieldText(ValuesOf(nSection, nRecord), nField);
}

QString CVBOrgData::GetFirstNonEmptyField(qint32 nSection, qint32 nRecord,
                                          const QList<qint32> &fields)
{
    return FirstNonEmptyField(ValuesOf(nSection, nRecord), fields);
}

QString CVBOrgData::FirstNonEmptyField(const RecordValues &rRecord, const QList<qint32> &fields)
{
    for (const qint32 field : fields) {
        // The order of the list is the order of preference, and fields after the first hit are not
        // read. Fields the record lacks are reported by FieldValue on the way.
        QString text = FieldText(rRecord, field);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

// --- Values at addresses and dates --------------------------------------------------------

QString CVBOrgData::PtrToText(quintptr nAddress)
{
    const char *text = static_cast<const char *>(AtAddress(nAddress));
    const QByteArrayView bytes(text, qsizetype(std::strlen(text)));
    // Most texts have nothing to trim and no embedded object: they are taken as they are.
    const auto isEdge = [](char c) {
        // These are the characters the long way below would cut from an end: blanks and control
        // characters, and the Latin-1 next-line and no-break space, which trimmed() also takes as
        // blanks. The short way must not let one through, or its result would differ.
        const auto u = static_cast<unsigned char>(c);
        return u < 33 || u == 0x85 || u == 0xA0;
    };
    // The empty test comes first because front and back need a byte. The search for a single
    // backslash spares most texts the search for the whole marker.
    if (bytes.isEmpty() ||
        (!isEdge(bytes.front()) && !isEdge(bytes.back()) &&
         (!bytes.contains('\\') || !bytes.contains(QByteArrayView("\\objclass")))))
        return QString::fromLatin1(bytes);
    QString result = TrimName(QString::fromLatin1(bytes));
    const QString marker = QStringLiteral("\\objclass");
    const qsizetype at = result.indexOf(marker);
    if (at >= 0) {
        // Text before the marker is dropped, and the class runs up to the first closing brace:
        // "{\objclass Chart}" gives "Embedded Object of class:  Chart". With no brace it raises,
        // and a field read through FieldText then comes out empty.
        const QString rest = result.mid(at + marker.size()).trimmed();
        const qsizetype close = rest.indexOf(u'}');
        if (close < 0)
            VBRaise(vbErrInvalidCall, QStringLiteral("CVBOrgData"),
                    QStringLiteral("An embedded object's class has no end"));
        result = QStringLiteral("Embedded Object of class:  ") + rest.left(close).trimmed();
    }
    return result.trimmed();
}

OrgDateRec CVBOrgData::PtrToOrgDateRec(quintptr nAddress)
{
    OrgDateRec date;
    // Copied byte by byte, as are the numbers below, because a value's address need not be aligned
    // for its type.
    std::memcpy(&date, AtAddress(nAddress), sizeof date);
    return date;
}

qint32 CVBOrgData::Z_PtrToLong(quintptr nAddress)
{
    qint32 value;
    std::memcpy(&value, AtAddress(nAddress), sizeof value);
    return value;
}

qint16 CVBOrgData::Z_PtrToInteger(quintptr nAddress)
{
    qint16 value;
    // The number is signed: two bytes of 0xFF read as -1, which still counts as a true flag.
    std::memcpy(&value, AtAddress(nAddress), sizeof value);
    return value;
}

QString CVBOrgData::TrimName(const QString &sText)
{
    QString text = sText.trimmed();
    // trimmed() leaves zero bytes and most other control characters, so they are cut from the end
    // here; the last trimmed() then takes blanks they had covered, such as a no-break space.
    // Control characters at the start stay.
    while (!text.isEmpty() && text.back().unicode() < 33)
        text.chop(1);
    return text.trimmed();
}

QString CVBOrgData::DisplayName(const OrgSectionRec &rSection)
{
    // The given size turns the whole fixed array into text, zero bytes included, and TrimName
    // removes the ones that fill its end.
    return TrimName(QString::fromLatin1(rSection.displayName, sizeof rSection.displayName));
}

OrgDateRec CVBOrgData::SetOrgDateRecNull()
{
    return {2, 2, 2, 2, 2, 2, 2};
}

OrgDateRec CVBOrgData::DateToOrgDateRec(const VBVariant &vDate)
{
    // A record of zeros stands for no start date; it differs from the "no date" record, whose
    // parts are all 2.
    if (!vDate.IsDate())
        return {0, 0, 0, 0, 0, 0, 0};
    const QString text = vDate.ToString();
    // The comparison is by text, so it depends on how the regional settings show the date. A date
    // shown in another form is converted below like any other.
    if (text == QStringLiteral("2/2/02") || text == QStringLiteral("2/2/2"))
        return SetOrgDateRecNull();
    // The year goes in with all its digits, which FullYear leaves alone, and the time is dropped:
    // 15 September 2026 at 14:30 becomes the start of that day.
    const QDate date = vDate.ToDate().Date();
    return {qint16(date.year()), quint8(date.month()), quint8(date.day()), 0, 0, 0, 0};
}

QString CVBOrgData::OrgDateRecToText(const OrgDateRec &rDate)
{
    // The "no date" record is not singled out here and gives a text like any other; an empty text
    // means that the year cannot be shown.
    const std::optional<VBDate> date = DateOfRec(rDate);
    return date ? VBVariant(*date).ToString() : QString();
}
