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
    EXPECT_GT(counts[olAppointmentItem], 30);
    EXPECT_GT(counts[olContactItem], 5);
    EXPECT_GT(counts[olTaskItem], 5);
    EXPECT_GT(counts[olJournalItem], 5);
}

} // namespace
