// The contact-manager reader's activities and contacts: one kind of activity at a time becomes
// bill items, one per occurrence in the load window, and the file's contacts become contact
// nodes.

#include "CVBActData.h"

#include "CVBColumnWriter.h"
#include "CVBContactFields.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "VBDate.h"
#include "VBNodeKeys.h"

#include <array>

namespace {

// A bill item's values by their keys below.
constexpr std::array<const QString *, 9> kActItemKeys = {
    &VBNodeKey::ItemType,   &VBNodeKey::Folder,   &VBNodeKey::DateStart,
    &VBNodeKey::Categories, &VBNodeKey::Contacts, &VBNodeKey::Subject,
    &VBNodeKey::Notes,      &VBNodeKey::Priority, &VBNodeKey::Hours};
// The column writer for one bill item. Set names a column by an enumerator instead of by its key
// text, and a single writer serves every item made in a LoadActivities call.
struct ActItemWriter : CVBColumnWriter<kActItemKeys>
{
    // The enumerators stand in the order of kActItemKeys, from ItemType at 0 to Hours at 8. A key
    // added, removed or moved in one list needs the same change in the other, or values would land
    // under the wrong key.
    enum Key { ItemType, Folder, DateStart, Categories, Contacts, Subject, Notes, Priority, Hours };
};

// The activity table's fields an item reads (see VBActFileSet).
constexpr qint32 kStartField = 28;
// The length is held in minutes; LoadActivities turns it into hours.
constexpr qint32 kMinutesField = 30;
constexpr qint32 kSubjectField = 27;
constexpr qint32 kPriorityField = 26;
constexpr qint32 kNotesField = 45;

} // namespace

// The singular becomes an item's type and the end of its folder text, the plural the caption of
// the folder LoadMain makes. A kind outside 0 to 2 gives a null string, with no "s" added.
QString CVBActData::GetActivityTypeName(qint32 nAF_Type, bool bIsPlural)
{
    QString name;
    switch (nAF_Type) {
    case 0:
        name = QStringLiteral("Call");
        break;
    case 1:
        name = QStringLiteral("Meeting");
        break;
    case 2:
        name = QStringLiteral("Task");
        break;
    default:
        return QString();
    }
    return bIsPlural ? name + QStringLiteral("s") : name;
}

QString CVBActData::GetContactTypeName(bool bIsPlural)
{
    return bIsPlural ? QStringLiteral("Contacts") : QStringLiteral("Contact");
}

// Reads one kind of activity in two stages: the table's rows become records whose category and
// contact lists are filled by two scope passes, then records and rows are walked side by side to
// make the items. The groups and contacts must be loaded beforehand, since the passes take their
// names from them. Items are only appended to rCollOut; LoadMain hangs them into the tree.
bool CVBActData::LoadActivities(CVBQuorvelData &rVBQuorvelData, CVBQuorvelLoadData &rLoad,
                                std::vector<CVBPropsRef> &rCollOut, VBActTable &rTable,
                                qint32 nAF_Type, Records &rGroups, Records &rContacts,
                                const QString &sFileName)
{
    return Trap(false, [&] {
        CVBQuorvelData &engine = rVBQuorvelData;
        CVBQuorvelLoadData &load = rLoad;
        // Filters set for another kind must go first, or they would add to the ones set below and
        // hide rows of this kind.
        rTable.ClearTypeFilter();
        if (nAF_Type < 0 || nAF_Type > 2) {
            // The message does not end the routine, so the return below is needed.
            RaiseSWErr(QStringLiteral("LoadActivities"),
                       QStringLiteral("Activities of kind %1 cannot be read: the program knows "
                                      "kinds 0 to 2 only. They were left out of the load.")
                           .arg(nAF_Type));
            return false;
        }
        // The filter names the kinds to leave out, not the one to keep: for meetings, kind 1, it
        // is set for 0 and 2.
        for (qint32 other = 0; other <= 2; ++other)
            if (other != nAF_Type)
                rTable.SetTypeFilter(other);

        const QString name = GetActivityTypeName(nAF_Type, true);
        VBObj()->Status(QStringLiteral("Loading ") + name);
        Records activities(m_fieldIDsActivity);
        LoadTableObj(rTable, activities, VBActActivityTable);

        VBObj()->Status(QStringLiteral("Loading ") + name + QStringLiteral(" by Group..."));
        // This pass and the next fill fields 900 and 901, the only ones an activity's record has.
        // Both must run before the loop below, which reads the two lists as the item's categories
        // and contacts.
        LoadTableObjScope(engine, load, NewScopePass(rGroups, VBActGroupTable, activities), rTable,
                          VBActActivityTable);

        VBObj()->Status(QStringLiteral("Loading ") + name + QStringLiteral(" by ") +
                        GetContactTypeName(false));
        LoadTableObjScope(engine, load, NewScopePass(rContacts, VBActContactTable, activities),
                          rTable, VBActActivityTable);

        const QString typeName = GetActivityTypeName(nAF_Type, false);
        // The items of a kind share their type and folder texts.
        const VBVariant itemType(typeName);
        // A call read from "demo.dbf" gets the folder text "demo.dbf\Call", with the singular type
        // name.
        const VBVariant folder(sFileName + QStringLiteral("\\") + typeName);
        ActItemWriter writer;
        // The table walks its rows as it did when the records were read, one record a row, with
        // no scope left by a pass that stopped short: each value is read where the record's
        // items are made.
        const VBActTable &table = rTable;
        rTable.ClearGroupScope();
        rTable.ClearContactScope();
        rTable.MoveFirst();
        const qint32 rows = qint32(activities.Rows.size());
        // Record and row advance together in the loop's header, so a continue in the body cannot
        // put them out of step. Moving the table anywhere in the body would give the following
        // records another activity's values.
        for (auto row = activities.Rows.begin(); row != activities.Rows.end() && !table.IsEOF();
             ++row, rTable.MoveNext()) {
            m_perCent.Loop(qint32(row - activities.Rows.begin()), rows);
            // Taken out, so that each record is let go once its items are made.
            const Record record = std::move(*row);
            QString billInfo;
            bool isIncluded = false;
            VBVariant start = table.Data(kStartField);
            const bool isRecurring = table.IsRecurring();
            // Stays Empty for a single activity and may hold no date for a series; such a series
            // is taken as having no end.
            const VBVariant until = isRecurring ? table.GetRecurringUntilDate() : VBVariant();
            // A series counts when it overlaps the window, wherever its first date lies: the
            // later of its start and the window's start is tested, and must lie in the series.
            bool isInRange = false;
            if (isRecurring && !start.IsEmpty()) {
                // With a window from 10 March, a series that began on 3 March is tested at 10
                // March. If it runs until 20 March it counts; if it ended on 8 March it does not,
                // as 10 March lies after its end. Only the days are compared, so a series ending
                // on the tested day still counts.
                VBVariant probe(start.ToDate().DatePart());
                if (load.Options().DateStart.IsDate() &&
                    probe.ToDate() < load.Options().DateStart.ToDate())
                    probe = VBVariant(load.Options().DateStart.ToDate().DatePart());
                isInRange = engine.IsBillItemDateInRange(load, probe, false, VBVariant(),
                                                         VBVariant(), VBVariant()) &&
                            (!until.IsDate() || probe.ToDate() <= until.ToDate().DatePart());
            } else {
                isInRange = engine.IsBillItemDateInRange(load, start, false, VBVariant(),
                                                         VBVariant(), VBVariant());
            }
            if (!isInRange)
                continue;

            // The engine call below is handed this text, and the item gets it as it stands after
            // that call.
            QString categories = activities.Text(record, 900);
            const QString contacts = activities.Text(record, 901);
            const VBVariant notesValue = table.Data(kNotesField);
            const QString notes = notesValue.ToString();
            VBCollectionRef names, values;
            // The notes are passed along because LoadMain switches on the search for fields in
            // them. A failure is reported but does not end the loop: isIncluded, false at the
            // start of each row, still decides whether the activity is kept.
            if (!engine.LoadCategoriesFromBillItemCategoryString(
                    categories, contacts, load, isIncluded, billInfo, true, notes, names, values))
                VBObj()->HandleAssert(this, QStringLiteral("LoadActivities"), std::nullopt);
            if (!isIncluded)
                continue;

            std::vector<VBVariant> dates;
            if (isRecurring) {
                // Overlapping the window does not mean that an occurrence falls inside it: a
                // series on the 15th of each month gives no date for a window from the 1st to the
                // 10th, and then no item is made. The start is passed without its time of day.
                for (const VBDate &date : LoadRecurringDates(
                         load.Options().DateStart, load.Options().DateEnd,
                         VBVariant(start.ToDate().DatePart()), until, table.recurringType(),
                         table.GetRecurringFrequency(), table.GetDaysOfMonthBits(),
                         table.GetDaysOfWeekBits(), table.GetWeeksOfMonthBits()))
                    dates.emplace_back(date);
            } else {
                // A single activity keeps its start as read, time of day included.
                dates.push_back(start);
            }

            const VBVariant minutes = table.Data(kMinutesField);
            // 90 minutes become 1.5 hours; a value that is not numeric is passed on unchanged.
            const VBVariant hours =
                minutes.IsNumeric() ? VBVariant(minutes.ToDouble() / 60.0) : minutes;
            const VBVariant subject = table.Data(kSubjectField);
            const VBVariant priority = table.Data(kPriorityField);
            for (const VBVariant &date : dates) {
                // Each occurrence gets a node of its own, and the nodes of a series differ only in
                // their start date.
                const CVBPropsRef nodeRef = engine.CreateVBPropsForBillItem(true, billInfo, load);
                CVBProps &node = VBNeed(nodeRef);
                writer.Set(node, ActItemWriter::ItemType, itemType);
                writer.Set(node, ActItemWriter::Folder, folder);
                writer.Set(node, ActItemWriter::DateStart, date);
                writer.Set(node, ActItemWriter::Categories, VBVariant(categories));
                writer.Set(node, ActItemWriter::Contacts, VBVariant(contacts));
                writer.Set(node, ActItemWriter::Subject, subject);
                writer.Set(node, ActItemWriter::Notes, VBVariant(notes));
                writer.Set(node, ActItemWriter::Priority, priority);
                writer.Set(node, ActItemWriter::Hours, hours);
                rCollOut.push_back(nodeRef);
            }
        }
        // True also when no activity was kept; an empty list makes LoadMain create no folder.
        return true;
    });
}

// Completes the contacts' group lists, then makes a node for each contact the engine lets through.
// The pass has to come first, because the engine's check and the node's categories both read field
// 900, which it fills.
bool CVBActData::LoadContactsFromData(CVBQuorvelData &rVBQuorvelData, CVBQuorvelLoadData &rLoad,
                                      std::vector<CVBPropsRef> &rCollOut, Records &rContacts,
                                      Records &rGroups, VBActTable &rGroupTable,
                                      const QString &sFileName)
{
    return Trap(false, [&] {
        CVBQuorvelData &engine = rVBQuorvelData;
        CVBQuorvelLoadData &load = rLoad;
        VBObj()->Status(QStringLiteral("Loading Groups by Contact..."));
        // Each group also goes into the group list of its contacts.
        ScopePass byContact = NewScopePass(rContacts, VBActContactTable, rGroups);
        // Here the contacts are the scopes and the groups the targets, but the names travel back:
        // field 25 of a group found under a contact is added to that contact's field 900. A
        // contact in the groups Sales and Support ends up with both names, joined by a comma.
        byContact.IsBack = true;
        byContact.BackField = 900;
        byContact.TargetNameField = 25;
        LoadTableObjScope(engine, load, byContact, rGroupTable, VBActGroupTable);

        const FieldIDs &ids = m_fieldIDsContact;
        // Unlike the activities' folder text, this one ends in the plural, as in
        // "demo.dbf\Contacts".
        const QString folder = sFileName + QStringLiteral("\\") + GetContactTypeName(true);
        CVBContactFields fields;
        for (const Record &record : rContacts.Rows) {
            const QString fullName = rContacts.Text(record, 26);
            QString categories = rContacts.Text(record, 900);
            const QString email = rContacts.Text(record, 200);
            if (!engine.IsContactToBeLoaded(fullName, categories, load, email, QString()))
                continue;
            // One field set is reused for all contacts, so it is emptied to keep a value of the
            // previous contact from showing up in this one.
            fields.Clear();
            const auto text = [&](qint32 nId) {
                return rContacts.Text(record, nId);
            };
            fields.SetField(CVBContactFields::FieldCategories, text(900));
            fields.SetField(CVBContactFields::FieldFolder, folder);
            fields.SetField(CVBContactFields::FieldFullName, fullName);
            fields.SetField(CVBContactFields::FieldBusinessPhone, text(35));
            fields.SetField(CVBContactFields::FieldBusinessFax, text(36));
            fields.SetField(CVBContactFields::FieldEmail, email);
            // Fields looked up by key depend on the list the constructor fills: IdOf raises an
            // error for a key that is not there.
            fields.SetField(CVBContactFields::FieldCompany, text(ids.IdOf(VBNodeKey::CompanyName)));
            fields.SetField(CVBContactFields::FieldDepartment, text(ids.IdOf(VBNodeKey::Dept)));
            // Address lines, one per line; a blank line is left out.
            const VBCollectionRef street = std::make_shared<VBCollection>();
            // "1 Main St", a blank and "Floor 2" give a street of two lines.
            for (qint32 id : {27, 28, 29})
                street->Add(VBVariant(text(id)));
            fields.SetField(
                CVBContactFields::FieldStreet,
                load.VBStringTemp()->ConcatFromTokens(street, QStringLiteral("\r\n"), false));
            fields.SetField(CVBContactFields::FieldCity, text(30));
            fields.SetField(CVBContactFields::FieldState, text(31));
            fields.SetField(CVBContactFields::FieldPostalCode, text(32));
            fields.SetField(CVBContactFields::FieldCountry, text(33));
            fields.SetField(CVBContactFields::FieldBillInfo, text(ids.IdOf(VBNodeKey::BillInfo)));
            fields.SetField(CVBContactFields::FieldAccountInfo,
                            text(ids.IdOf(VBNodeKey::AccountString)));
            // The creator reports a contact it could not make.
            if (const CVBPropsRef node = engine.CreateVBPropsForContact(fields, load))
                rCollOut.push_back(node);
        }
        return true;
    });
}
