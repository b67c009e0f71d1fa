#pragma once

#include "CVBProps.h"
#include "CVBQuorvelDataPart.h"
#include "VBCollection.h"

#include <QString>
#include <memory>

class CVBContactFields;
class CVBQuorvelLoadData;

// Billing information that users keep in the notes of calendar entries and contacts, written as
// name=value pairs such as "billing=Retainer 500; category=Travel".
class CVBQuorvelNotesParser : public CVBQuorvelDataPart
{
public:
    explicit CVBQuorvelNotesParser(CVBQuorvelData &rEngine);
    ~CVBQuorvelNotesParser() override;

    // The names and values of the notes' pairs; the billing text and the categories of the
    // entry are extended by theirs (a category the entry already has is not added again).
    // The collections are for reading: notes that tell nothing share one empty pair of them.
    bool ParseNotesFieldForBillingInfo(VBCollectionRef &rCollNames, VBCollectionRef &rCollValues,
                                       const CVBQuorvelLoadData &rVBQuorvelLoadData,
                                       const QString &sNotes, QString &sBillInfo,
                                       QString &sCategories, bool bIsBillItem);
    // A contact's record into its node: the mailing address, the values of its notes and the
    // rates they give.
    bool LoadContactFields(const CVBPropsRef &rVBProps, CVBContactFields &rContactFields,
                           CVBQuorvelLoadData &rVBQuorvelLoadData);

private:
    // The keywords of the lists the notes were last read with, each prepared for the search
    // once a load rather than once a note.
    struct KeywordLists;
    std::unique_ptr<KeywordLists> m_keywords;
    // Where a contact's keys are in its column set, found once per set and layout.
    struct ContactColumns;
    std::unique_ptr<ContactColumns> m_contactColumns;
};
