// libFuzzer target for an iCalendar file read through the store stand-in: the input is the one
// file of a calendar folder, whose kind is guessed from it, read as appointments (sorted, each
// recurrence expanded over three years), tasks and journal entries, every member looked at.
// The store's reports are the expected outcome of bad input; a crash, a sanitizer finding or a
// hang is a fault. How to run it: bench/README.md.
#include "VBCollection.h"
#include "VBFormat.h"
#include "VBOLAppointmentItem.h"
#include "VBOLConstants.h"
#include "VBOLItems.h"
#include "VBOLJournalItem.h"
#include "VBOLLinks.h"
#include "VBOLStore.h"
#include "VBOLTaskItem.h"
#include "VBRegional.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

const QString kFolder = QStringLiteral("Fuzz/Calendar");

QString Filter(const QString &field, const VBDate &from, const VBDate &to)
{
    const QString longDate = QStringLiteral("Long Date");
    const QString shortTime = QStringLiteral("Short Time");
    return QStringLiteral(" [%1]  >= \"%2 %3\" And  [%1]  <= \"%4 %5\"")
        .arg(field, VBFormat::Format(from, longDate),
             VBFormat::Format(VBDate::FromParts(1899, 12, 30, 0, 0), shortTime),
             VBFormat::Format(to, longDate),
             VBFormat::Format(VBDate::FromParts(1899, 12, 30, 23, 59), shortTime));
}

// Every member, so that a bad value shows where it is made; the sum keeps the reads.
double Touch(const VBOLItem &item)
{
    double sum = double(item.Subject().size() + item.Body().size() + item.Categories().size() +
                        item.BillingInformation().size() + item.Mileage().size());
    if (const auto *a = dynamic_cast<const VBOLAppointmentItem *>(&item))
        sum += a->Duration() + a->Start().Serial() + a->End().Serial() +
               double(a->RequiredAttendees().size() + a->OptionalAttendees().size() +
                      a->Resources().size());
    if (const auto *t = dynamic_cast<const VBOLTaskItem *>(&item)) {
        sum += t->ActualWork() + t->TotalWork() + t->PercentComplete() + t->Importance() +
               t->StartDate().Serial() + t->DueDate().Serial() + t->DateCompleted().Serial();
        // One name, or a list of them.
        const VBVariant contacts = t->Contacts();
        if (const auto names = contacts.IsObject() ? contacts.ToObjectAs<VBCollection>() : nullptr)
            sum += names->Count();
        else
            sum += double(contacts.ToString().size());
    }
    if (const auto *j = dynamic_cast<const VBOLJournalItem *>(&item)) {
        sum += j->Duration() + j->Start().Serial() + j->End().Serial() +
               double(j->Type().size() + j->ContactNames().size());
        if (const VBOLLinksRef links = j->Links())
            sum += links->Count();
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir root;
    static const bool isSetUp = [] {
        VBRegional::SetCurrent(QLocale(QLocale::English, QLocale::UnitedStates));
        return root.isValid() && QDir(root.path()).mkpath(kFolder);
    }();
    if (!isSetUp)
        std::abort();
    QFile file(root.filePath(kFolder + QStringLiteral("/input.ics")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    const VBOLStore store(root.path());
    volatile double sum = store.DefaultItemType(kFolder);
    for (const qint32 type : {olAppointmentItem, olTaskItem, olJournalItem}) {
        VBOLItemsRef items = VBOLItems::ReadFolder(store, kFolder, type);
        if (type == olAppointmentItem) {
            items->Sort(QStringLiteral("[Start]"));
            items->SetIncludeRecurrences(true);
            items = items->Restrict(Filter(QStringLiteral("Start"), VBDate::FromParts(2025, 1, 1),
                                           VBDate::FromParts(2027, 12, 31)));
        }
        for (const VBOLItemRef &item : *items)
            sum = sum + Touch(*item);
        sum = sum + double(items->Errors().size());
    }
    return 0;
}
