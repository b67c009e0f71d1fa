#include "OLTestSupport.h"
#include "VBOLConstants.h"
#include "VBOLContactItem.h"

#include <functional>

namespace {

using DemoStoreTest = OLStoreTest;

// The demo store that ships with the program is found without QUORVEL_STORE and reads cleanly.
TEST_F(DemoStoreTest, ReadsWithoutFaults)
{
    qunsetenv("QUORVEL_STORE");
    const VBOLNameSpaceRef ns = Open();
    EXPECT_FALSE(ns->CurrentUser()->Name().isEmpty());
    for (qint16 n : {olFolderCalendar, olFolderContacts, olFolderJournal, olFolderTasks})
        EXPECT_NO_THROW(ns->GetDefaultFolder(n)) << n;
    QStringList errors;
    QList<int> counts(5);
    std::function<void(const VBOLFoldersRef &)> walk = [&](const VBOLFoldersRef &folders) {
        for (const VBOLFolderRef &f : *folders) {
            const VBOLItemsRef items = f->Items();
            errors << items->Errors();
            counts[f->DefaultItemType()] += items->Count();
            walk(f->Folders());
        }
    };
    walk(ns->Folders());
    EXPECT_EQ(errors, QStringList());
    // Counted by hand in data/store: 44 events, of which one moves an occurrence of its series
    // and belongs to it; 7 + 2 + 1 cards; 11 to-dos; 12 journal entries.
    EXPECT_EQ(counts[olAppointmentItem], 43);
    EXPECT_EQ(counts[olContactItem], 10);
    EXPECT_EQ(counts[olTaskItem], 11);
    EXPECT_EQ(counts[olJournalItem], 12);
}

} // namespace
