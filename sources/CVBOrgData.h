#pragma once

#include "CVBContactFields.h"
#include "CVBQuorvelDataSrc.h"
#include "IVBQuorvelDataSrc.h"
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

    bool LoadBillItemsForSection(const QString &sFileName, qint32 nSection,
                                 const OrgSectionRec &rSection, const VBCollectionRef &rItems,
                                 CVBQuorvelLoadData &rVBQuorvelLoadData,
                                 CVBQuorvelData &rVBQuorvelData, const VBVariant &vDateStart);
    bool LoadContactsForSection(const QString &sFileName, qint32 nSection,
                                const OrgSectionRec &rSection, const VBCollectionRef &rItems,
                                CVBQuorvelLoadData &rVBQuorvelLoadData,
                                CVBQuorvelData &rVBQuorvelData);
    VBVariant LoadBillItemDurationHours(qint32 nSection, qint32 nRecord, qint32 nStartField,
                                        qint32 nEndField);
    QString GetField(qint32 nSection, qint32 nRecord, qint32 nField);
    // A date field: the text GetField gives and, when that is not empty, the date it reads as.
    struct DateField
    {
        QString text;
        VBVariant value;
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
    qint32 m_api = 0;
    qint32 m_apiData = 0;
    // Set at construction: the text of the "no date" record, and the fields read for a
    // contact's billing and account information, first non-empty wins.
    QString m_nullDateText;
    QList<qint32> m_billInfoFields{35, 21, 126};
    QList<qint32> m_accountFields{36, 22, 127};
    // Date fields by the bytes of their record, for the regional settings they were made by: a
    // load meets the same few thousand dates again and again, and each was made text and read
    // back several times.
    struct KeptDate
    {
        DateField field;
        bool isTextMade = false;
    };
    QHash<quint64, KeptDate> m_dateFields;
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
            size_t hash = 0;
            std::string_view bytes;
            QString text;
        };
        // Each slot holds one more than the index of its text in m_kept, 0 when free.
        std::vector<quint32> m_slots;
        std::vector<Kept> m_kept;
        std::vector<std::unique_ptr<char[]>> m_blocks;
        char *m_free = nullptr;
        size_t m_left = 0;
        void Grow();
        void Place(size_t nKept);
    };
    TextTable m_texts;
    void DropTexts();

    // The address of the record's value of the field, with its type and size; 0 when it has
    // none.
    quintptr FieldAddress(qint32 nSection, qint32 nRecord, qint32 nField, qint32 &rType,
                          qint32 &rSize);
    qint32 FieldType(qint32 nSection, qint32 nField);
    // A date field's text is made only when bIsTextNeeded; its date always.
    const DateField &DateFieldAt(quintptr nAddress, bool bIsTextNeeded);
    DateField DateFieldOf(qint32 nSection, qint32 nRecord, qint32 nField, bool bIsTextNeeded);
    QString TextAt(quintptr nAddress);
    // The hours from a start already read to the record's end field.
    VBVariant DurationHours(const VBVariant &vStart, qint32 nSection, qint32 nRecord,
                            qint32 nEndField);
    static VBVariant HoursBetween(const VBVariant &vStart, const VBVariant &vEnd);
    static QString FieldRoutineName() { return QStringLiteral("GetField"); }
};
