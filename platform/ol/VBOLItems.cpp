#include "VBOLItems.h"

#include "VBICalReader.h"
#include "VBOLAppointmentItem.h"
#include "VBOLConstants.h"
#include "VBOLContactItem.h"
#include "VBOLFilter.h"
#include "VBOLItemMaker_p.h"
#include "VBOLJournalItem.h"
#include "VBOLStore.h"
#include "VBOLTaskItem.h"
#include "VBVCardReader.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <optional>

// A recurring appointment: the file that can expand it, kept open while its items live.
struct VBOLRecurrence
{
    std::shared_ptr<VBICalReader> reader;
    qsizetype index; // of the recurring item in the reader's items
    QString fileName;
};

namespace {

QString KindWords(qint32 itemType)
{
    switch (itemType) {
    case olAppointmentItem:
        return QStringLiteral("appointments");
    case olContactItem:
        return QStringLiteral("contacts");
    case olTaskItem:
        return QStringLiteral("tasks");
    case olJournalItem:
        return QStringLiteral("journal entries");
    default:
        return QStringLiteral("mail");
    }
}

qint32 TypeOf(VBICalItem::Kind kind)
{
    switch (kind) {
    case VBICalItem::Kind::Event:
        return olAppointmentItem;
    case VBICalItem::Kind::Todo:
        return olTaskItem;
    case VBICalItem::Kind::Journal:
        return olJournalItem;
    }
    return olMailItem;
}

VBOLItemRef MakeItem(const VBICalItem &item)
{
    switch (item.kind) {
    case VBICalItem::Kind::Event:
        return VBOLItemMaker::Appointment(item);
    case VBICalItem::Kind::Todo:
        return VBOLItemMaker::Task(item);
    case VBICalItem::Kind::Journal:
        return VBOLItemMaker::Journal(item);
    }
    return {};
}

QString Unreadable(const QString &fileName, const QStringList &faults)
{
    return QStringLiteral("%1 could not be read and was left out: %2")
        .arg(fileName, faults.isEmpty() ? QStringLiteral("unknown fault") : faults.first());
}

// A file that gave entries keeps them; each of its faults is named with the file.
void Report(QStringList &errors, const QString &fileName, bool isEmpty, const QStringList &faults)
{
    if (isEmpty) {
        errors << Unreadable(fileName, faults);
        return;
    }
    for (const QString &fault : faults)
        errors << fileName + QStringLiteral(": ") + fault;
}

// An empty file is told as what the user sees of it, not by what its reader misses in it. A
// pipe's size says nothing: its reader refuses it.
bool IsEmptyFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() == 0;
}

QString EmptyFileNotice(const QString &fileName)
{
    return Unreadable(fileName, {QStringLiteral("it is empty")});
}

QString OtherKinds(const QString &fileName, int count, qint32 itemType)
{
    return QStringLiteral("%1: %2 entries that are not %3 were left out")
        .arg(fileName)
        .arg(count)
        .arg(KindWords(itemType));
}

} // namespace

VBOLItems::VBOLItems(qint32 itemType)
    : m_itemType(itemType)
{
}

std::shared_ptr<VBOLItems> VBOLItems::ReadFolder(const VBOLStore &store, const QString &entryId,
                                                 qint32 itemType, const Progress &progress)
{
    std::shared_ptr<VBOLItems> items(new VBOLItems(itemType));
    auto nameOf = [&entryId](const QString &path) {
        return entryId + u'/' + QFileInfo(path).fileName();
    };
    // Told before each file and once all are read.
    auto tell = [&](qsizetype done, const QStringList &files) {
        if (progress)
            progress(qint32(done), qint32(files.size()));
    };

    if (itemType == olContactItem) {
        const QStringList files = store.Files(entryId, QStringLiteral("vcf"), &items->m_errors);
        for (qsizetype i = 0; i < files.size(); ++i) {
            tell(i, files);
            const QString &path = files.at(i);
            if (IsEmptyFile(path)) {
                items->m_errors << EmptyFileNotice(nameOf(path));
                continue;
            }
            VBVCardReader reader;
            if (!reader.readFile(path))
                Report(items->m_errors, nameOf(path), reader.cards().isEmpty(), reader.errors());
            for (const VBVCard &card : reader.cards())
                items->m_items.push_back(VBOLItemMaker::Contact(card));
        }
        tell(files.size(), files);
        return items;
    }
    if (itemType != olAppointmentItem && itemType != olTaskItem && itemType != olJournalItem)
        return items;

    // Entries of the folder's other kinds are read as those kinds, not left out. The kinds are
    // looked for only when a file holds another kind than the one read: telling them reads the
    // head of every file of the folder.
    std::optional<QList<qint32>> folderTypes;
    const QStringList files = store.Files(entryId, QStringLiteral("ics"), &items->m_errors);
    // The files of every folder share the texts they repeat.
    const std::shared_ptr<VBICalTexts> &texts = store.SharedTexts();
    for (qsizetype i = 0; i < files.size(); ++i) {
        tell(i, files);
        const QString &path = files.at(i);
        if (IsEmptyFile(path)) {
            items->m_errors << EmptyFileNotice(nameOf(path));
            continue;
        }
        auto reader = std::make_shared<VBICalReader>();
        reader->setWalkBudget(store.WalkSteps());
        reader->shareTexts(texts);
        if (!reader->readFile(path)) {
            Report(items->m_errors, nameOf(path), reader->items().isEmpty(), reader->errors());
            if (reader->items().isEmpty())
                continue;
        }
        int others = 0;
        bool isKept = false;
        for (const VBICalItem &item : reader->items()) {
            if (TypeOf(item.kind) != itemType) {
                if (!folderTypes)
                    folderTypes = store.ItemTypes(entryId);
                if (!folderTypes->contains(TypeOf(item.kind)))
                    ++others;
                continue;
            }
            // An instance that overrides one occurrence belongs to its recurring item.
            if (item.overrides)
                continue;
            VBOLItemRef made = MakeItem(item);
            if (itemType == olAppointmentItem && item.expands) {
                items->m_recurrences.insert(made.get(),
                                            std::make_shared<VBOLRecurrence>(
                                                VBOLRecurrence{reader, item.index, nameOf(path)}));
                isKept = true;
            }
            items->m_items.push_back(std::move(made));
        }
        // A reader kept for its recurring items lets the others go while they are at hand.
        if (isKept)
            reader->releaseUnrecurring();
        if (others > 0)
            items->m_errors << OtherKinds(nameOf(path), others, itemType);
    }
    tell(files.size(), files);
    return items;
}

const VBOLItemRef &VBOLItems::Item(qint32 index) const
{
    if (index < 1 || index > Count())
        VBRaise(vbErrSubscript, TypeName());
    return m_items[size_t(index - 1)];
}

void VBOLItems::Sort(const QString &property, bool descending)
{
    QString name = property.trimmed();
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2).trimmed();
    m_sortField = VBOLFilter::NeedDateMember(name, m_itemType, TypeName());
    m_sortDescending = descending;
    SortItems(m_items);
}

void VBOLItems::SortItems(std::vector<VBOLItemRef> &items) const
{
    if (m_sortField.isEmpty())
        return;
    // Each item's date is taken once rather than at every comparison, as the one number whose
    // order is the dates' order.
    std::vector<double> dates;
    dates.reserve(items.size());
    for (const VBOLItemRef &item : items)
        dates.push_back(item->DateMember(m_sortField).Linear());
    const auto before = [this](double a, double b) {
        return m_sortDescending ? b < a : a < b;
    };
    // Items already in order, as a file's and their filtered part mostly are, stay as they are.
    if (std::is_sorted(dates.begin(), dates.end(), before))
        return;
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return before(dates[a], dates[b]); });
    std::vector<VBOLItemRef> sorted;
    sorted.reserve(items.size());
    for (const size_t at : order)
        sorted.push_back(std::move(items[at]));
    items = std::move(sorted);
}

std::shared_ptr<VBOLItems> VBOLItems::Restrict(const QString &filter) const
{
    const VBOLFilter f = VBOLFilter::Parse(filter, m_itemType);
    std::shared_ptr<VBOLItems> result(new VBOLItems(m_itemType));
    result->m_sortField = m_sortField;
    result->m_sortDescending = m_sortDescending;
    result->m_includeRecurrences = m_includeRecurrences;
    result->m_errors = m_errors;

    const bool expand = m_includeRecurrences && m_itemType == olAppointmentItem;
    // Each file expands its recurring appointments once, over a window that holds every
    // occurrence whose start or end can lie between the filter's dates.
    QHash<const VBICalReader *, QHash<qsizetype, QList<VBICalItem>>> occurrences;
    const QDateTime from = f.From().ToDateTime().addSecs(-1);
    const QDateTime to = f.To().ToDateTime();

    for (const VBOLItemRef &item : m_items) {
        const auto recurrence = m_recurrences.value(item.get());
        if (!recurrence || !expand) {
            if (f.Matches(item->DateMember(f.Field()))) {
                result->m_items.push_back(item);
                // Still one item: a later Restrict with recurrences may expand it.
                if (recurrence)
                    result->m_recurrences.insert(item.get(), recurrence);
            }
            continue;
        }
        VBICalReader *reader = recurrence->reader.get();
        if (!occurrences.contains(reader)) {
            const qsizetype known = reader->errors().size();
            // Overriding instances take the place of their series' occurrences.
            QHash<qsizetype, QList<VBICalItem>> bySeries;
            for (const VBICalItem &occurrence : reader->recurringOccurrences(from, to)) {
                const qsizetype series =
                    occurrence.overrides ? reader->seriesOf(occurrence.index) : occurrence.index;
                bySeries[series].append(occurrence);
            }
            for (const QString &message : reader->errors().mid(known))
                result->m_errors << recurrence->fileName + QStringLiteral(": ") + message;
            occurrences.insert(reader, bySeries);
        }
        for (const VBICalItem &occurrence : occurrences[reader].value(recurrence->index)) {
            if (occurrence.kind != VBICalItem::Kind::Event)
                continue;
            auto made = VBOLItemMaker::Appointment(occurrence);
            if (f.Matches(made->DateMember(f.Field())))
                result->m_items.push_back(std::move(made));
        }
    }
    result->SortItems(result->m_items);
    return result;
}
