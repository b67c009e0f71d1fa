#pragma once

#include "CVBContactFields.h"
#include "CVBQuorvelDataSrc.h"
#include "IVBQuorvelDataSrc.h"
#include "VBLoadPerCent.h"
#include "VBObject.h"
#include "VBOrgApi.h"
#include "VBTrapForms.h"
#include "VBVariant.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <string_view>
#include <vector>

class CVBQuorvelData;
class CVBQuorvelLoadData;

// The data source of Organizer files (kind 2), read through the Organizer API and never
// written. A load lists the sections of every selected file twice: the dated sections give
// bill items, then the address sections give the contacts related to them. Each file and
// section is closed after its pass (the file's parse is kept for the load).
class CVBOrgData : public VBObject, public IVBQuorvelDataSrc, public VBTrapForms<CVBOrgData>
{
public:
    CVBOrgData();
    ~CVBOrgData() override;

    QString TypeName() const override { return QStringLiteral("CVBOrgData"); }

    QString Tag() const override;
    void SetTag(const QString &sTag) override;
    // The files to read are the user's choice; the reader offers none.
    VBCollectionRef GetDBFiles() override;
    bool LoadMain(CVBQuorvelData &rVBQuorvelData, const CVBPropsRef &rVBPropsRoot,
                  CVBQuorvelLoadData &rVBQuorvelLoadData) override;
    CVBObjRef VBObj() override;

    // Protected, so that tests reach the field decoding through a subclass.
protected:
    bool Init(const QString &sKind);
    void Clear();
    bool IsInit() const { return m_api != 0; }
    qint32 OpenFile(qint32 nApi, const QString &sFileName);
    // Every section record of the file, the last one asked for included.
    QList<OrgSectionRec> ListSections(qint32 nFile);
    CVBPropsRef CreateVBPropsForSection(const OrgSectionRec &rSection,
                                        CVBQuorvelData &rVBQuorvelData,
                                        CVBQuorvelLoadData &rVBQuorvelLoadData);

    // The nodes a section's pass makes, in the order made.
    using Items = std::vector<CVBPropsRef>;
    bool LoadBillItemsForSection(const QString &sFileName, qint32 nSection,
                                 const OrgSectionRec &rSection, Items &rItems,
                                 CVBQuorvelLoadData &rVBQuorvelLoadData,
                                 CVBQuorvelData &rVBQuorvelData, const VBVariant &vDateStart);
    bool LoadContactsForSection(const QString &sFileName, qint32 nSection,
                                const OrgSectionRec &rSection, Items &rItems,
                                CVBQuorvelLoadData &rVBQuorvelLoadData,
                                CVBQuorvelData &rVBQuorvelData);
    VBVariant LoadBillItemDurationHours(qint32 nSection, qint32 nRecord, qint32 nStartField,
                                        qint32 nEndField);
    QString GetField(qint32 nSection, qint32 nRecord, qint32 nField);
    // A date field: the text GetField gives and, when that is not empty, the date it reads as;
    // for a date kept from its record, also its minute, so that hours need no conversions.
    struct DateField
    {
        QString text;
        VBVariant value;
        qint64 minute = 0;
        bool hasMinute = false;
    };
    DateField GetDateField(qint32 nSection, qint32 nRecord, qint32 nField);
    QString GetFirstNonEmptyField(qint32 nSection, qint32 nRecord, const QList<qint32> &fields);

    static OrgDateRec DateToOrgDateRec(const VBVariant &vDate);
    static QString OrgDateRecToText(const OrgDateRec &rDate);
    static OrgDateRec SetOrgDateRecNull();
    static QString PtrToText(quintptr nAddress);
    static OrgDateRec PtrToOrgDateRec(quintptr nAddress);
    static qint32 Z_PtrToLong(quintptr nAddress);
    static qint16 Z_PtrToInteger(quintptr nAddress);
    static QString TrimName(const QString &sText);
    static QString DisplayName(const OrgSectionRec &rSection);

private:
    friend class VBTrapForms<CVBOrgData>;
    // Traps report through the record's reporter, the one VBObj hands out.
    CVBObj &TrapReporter() const { return *Src().VBObj(); }
    CVBQuorvelDataSrc &Src() const;

    mutable CVBQuorvelDataSrcRef m_src;
    // While a load runs, each pass over a file is one step, its sections share it, and the
    // records read fill a section's share.
    VBLoadPerCent m_perCent{[this](qint16 nPerCent) {
        VBObj()->StatusPerCent(nPerCent);
    }};
    qint32 m_section = 0;
    qint32 m_sections = 1;
    void SectionPerCent(qint32 nRecordsRead, qint32 nRecords);
    qint32 m_api = 0;
    qint32 m_apiData = 0;
    // Set at construction: the text of the "no date" record, and the fields read for a
    // contact's billing and account information, first non-empty wins.
    QString m_nullDateText;
    QList<qint32> m_billInfoFields{35, 21, 126};
    QList<qint32> m_accountFields{36, 22, 127};
    // Places of kept entries by their hashes: an open table, at most half full, so that a
    // search ends soon.
    class HashSlots
    {
    public:
        static constexpr size_t kNone = size_t(-1);
        // The place of the entry of the hash that isSought(place) accepts; kNone when none.
        template <class IsSought> size_t Find(size_t hash, const IsSought &isSought) const
        {
            if (m_slots.empty())
                return kNone;
            const size_t mask = m_slots.size() - 1;
            const auto low = quint32(hash);
            for (size_t i = low & mask; m_slots[i].place != 0; i = (i + 1) & mask) {
                if (m_slots[i].hash == low && isSought(size_t(m_slots[i].place - 1)))
                    return size_t(m_slots[i].place - 1);
            }
            return kNone;
        }
        void Add(size_t hash, size_t place);
        void Clear();

    private:
        // Each slot holds one more than its entry's place, 0 when free, and the low half of
        // its hash: that places it and rules out most others, and eight bytes a slot keep the
        // table half as big to touch.
        struct Slot
        {
            quint32 hash = 0;
            quint32 place = 0;
        };
        std::vector<Slot> m_slots;
        size_t m_count = 0;
        void Place(const Slot &slot);
    };
    // Date fields by the bytes of their record, for the regional settings they were made by: a
    // load meets the same few thousand dates again and again, and each was made text and read
    // back several times.
    struct KeptDate
    {
        quint64 key = 0;
        DateField field;
        bool isTextMade = false;
    };
    std::vector<KeptDate> m_dateFields;
    HashSlots m_dateSlots;
    quint64 m_dateFieldsRegional = 0;
    VBDate m_nullDate;
    // Whether a date's text reads back as the date it was made from under these settings, so
    // that the date is taken as it is rather than read back from its text.
    bool m_isDateTextExact = false;
    // The types of the fields of the section asked for last: a section's fields keep their
    // types while it is open, and a load asks for the same few fields of every record.
    qint32 m_typesSection = 0;
    static constexpr qint32 kTypeUnknown = -1;
    std::array<qint32, 256> m_typesByField = MakeTypesByField();
    QHash<qint32, qint32> m_types;
    static constexpr std::array<qint32, 256> MakeTypesByField()
    {
        std::array<qint32, 256> types{};
        types.fill(kTypeUnknown);
        return types;
    }
    // Texts by their bytes: a file repeats the same clients, people and billing texts in
    // record after record, and each is made text once. Bounded, and dropped after a load. An
    // open table of its own, the bytes of its keys kept in blocks: no allocation per text, and
    // a hash of whole words.
    class TextTable
    {
    public:
        const QString *Find(std::string_view bytes, size_t hash) const;
        void Insert(std::string_view bytes, size_t hash, const QString &text);
        size_t Size() const { return m_kept.size(); }
        void Clear();
        static size_t Hash(std::string_view bytes);

    private:
        struct Kept
        {
            std::string_view bytes;
            QString text;
        };
        HashSlots m_slots;
        std::vector<Kept> m_kept;
        std::vector<std::unique_ptr<char[]>> m_blocks;
        char *m_free = nullptr;
        size_t m_left = 0;
    };
    TextTable m_texts;
    void DropTexts();

    // One record's values, asked of the API once for all the fields read of it.
    struct RecordValues
    {
        qint32 section = 0;
        const OrgFieldValue *values = nullptr;
        qint32 count = 0;
    };
    static RecordValues ValuesOf(qint32 nSection, qint32 nRecord);
    // The record's value of the field, with the field's type; null, reported as an assert of
    // the field reader, when it has none.
    const OrgFieldValue *FieldValue(const RecordValues &rRecord, qint32 nField, qint32 &rType);
    qint32 FieldType(qint32 nSection, qint32 nField);
    // GetField and GetDateField on a record's values; a date field's text is made only when
    // bIsTextNeeded, its date always.
    QString FieldText(const RecordValues &rRecord, qint32 nField);
    DateField FieldDate(const RecordValues &rRecord, qint32 nField, bool bIsTextNeeded);
    QString FirstNonEmptyField(const RecordValues &rRecord, const QList<qint32> &fields);
    const DateField &DateFieldAt(const char *pBytes, bool bIsTextNeeded);
    // The kept date of the record's bytes, its text made when bIsTextNeeded; null when there
    // is none yet.
    const KeptDate *KeptDateAt(const char *pBytes, bool bIsTextNeeded);
    // The text of a value of the type other than a plain text.
    QString ValueText(const OrgFieldValue &rValue, qint32 nType);
    QString TextAt(const char *pBytes);
    // The text of bytes not kept yet, made and kept.
    QString KeepText(std::string_view bytes, size_t hash);
    // The hours from a start already read to the record's end field.
    VBVariant DurationHours(const DateField &rStart, const RecordValues &rRecord, qint32 nEndField);
    static VBVariant HoursBetween(const VBVariant &vStart, const VBVariant &vEnd);
    // The routine that reports of fields name; made text only for a report.
    static const VBRoutine &FieldRoutine();
};
