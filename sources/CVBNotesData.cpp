// The Notes reader: the session, the database list, the two passes of a load, and the reading
// of appointment, task and person documents.

#include "CVBNotesData.h"

#include "CVBCollection.h"
#include "CVBContactFields.h"
#include "CVBQuorvelAmounts.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "VBDataSrcFileNames.h"
#include "VBNodeKeys.h"
#include "VBRegional.h"

#include <QDir>

#include <utility>

namespace {

// The values LoadDoc writes into a bill item: subject, start, notes, categories, contacts,
// folder, item type, hours and mileage; a task's due and completion dates and priority too.
constexpr size_t kAppointmentValuesWritten = 9;
// These are the nine above plus the due date, completion date and priority; a task's start is
// written twice but fills one place. A new value written in LoadDoc needs its count raised here,
// or the item outgrows the room reserved for it.
constexpr size_t kTaskValuesWritten = 12;

void Set(CVBProps &rNode, const QString &sKey, const VBVariant &vValue)
{
    rNode.SetVBPropValue(VBVariant(sKey), vValue);
}

// Drops the time of day from a date. A value that is no date, such as the empty text of a missing
// item, passes through unchanged.
VBVariant DatePartIfDate(const VBVariant &vValue)
{
    return vValue.IsDate() ? VBVariant(vValue.ToDate().DatePart()) : vValue;
}

// The user's task date type comes back as it was when the load ends: a Notes task has no
// completion date, so the start date stands in for this load only.
class TaskDateTypeForLoad
{
public:
    explicit TaskDateTypeForLoad(CVBQuorvelLoadData &rLoad)
        : m_load(rLoad)
        , m_saved(rLoad.Options().TaskLoadDateType())
    {
        // Only the value 2 is replaced; other choices hold for the load as they are.
        if (m_saved == 2)
            m_load.Options().SetTaskLoadDateType(1);
    }
    // Runs on each way out of LoadMain, a failed load included. The load data is held by reference
    // and must outlive this object.
    ~TaskDateTypeForLoad() { m_load.Options().SetTaskLoadDateType(m_saved); }
    TaskDateTypeForLoad(const TaskDateTypeForLoad &) = delete;
    TaskDateTypeForLoad &operator=(const TaskDateTypeForLoad &) = delete;

private:
    CVBQuorvelLoadData &m_load;
    qint32 m_saved;
};

} // namespace

CVBNotesData::~CVBNotesData() = default;

// The source object is made at first use, even from a const method, so callers get a valid
// reference without any set-up call.
CVBQuorvelDataSrc &CVBNotesData::Src() const
{
    if (!m_src)
        m_src = std::make_shared<CVBQuorvelDataSrc>();
    return *m_src;
}

// Looks at m_src directly instead of through Src(), so that asking for the tag does not create the
// source object.
QString CVBNotesData::Tag() const
{
    return m_src ? m_src->Tag : QString();
}

void CVBNotesData::SetTag(const QString &sTag)
{
    Src().Tag = sTag;
}

CVBObjRef CVBNotesData::VBObj()
{
    return Src().VBObj();
}

void CVBNotesData::StatusPerCent(qint32 nDone, qint32 nCount)
{
    m_perCent.Loop(nDone, nCount);
}

// --- Set-up -------------------------------------------------------------------------------

bool CVBNotesData::Init(const QString &sKind)
{
    return Trap(VBHere(), false, [&] {
        // A session that exists is kept, and the tag with it: sKind counts only when a new session
        // is made. Clear must come first to change it.
        if (m_session)
            return true;
        // Clear also empties the tag, so the new tag is set after it.
        Clear();
        SetTag(sKind);
        m_session = CreateNotesSession();
        if (!m_session) {
            VBObj()->RaiseSWErr(this, QStringLiteral("Init"),
                                QStringLiteral("Error initializing Lotus Notes. Verify Notes "
                                               "installation and setup. Nothing was loaded."));
            return false;
        }
        return true;
    });
}

// Gives a session only when both creation and Initialize succeed. An error in Initialize leaves
// through the trap with a null session, so Init never stores one that is half set up.
VBNotesSessionRef CVBNotesData::CreateNotesSession()
{
    return Trap(VBHere(), VBNotesSessionRef(), [&] {
        VBObj()->Status(QStringLiteral("Creating Session..."));
        // The creation reports its own failure.
        auto session = std::dynamic_pointer_cast<VBNotesSession>(
            VBObj()->VBCreateObject(QStringLiteral("Lotus.NotesSession")));
        // The cast also gives null for an object of another type.
        if (!session)
            return VBNotesSessionRef();
        VBObj()->Status(QStringLiteral("Initializing Session..."));
        session->Initialize();
        VBObj()->Status(QString());
        return session;
    });
}

void CVBNotesData::Clear()
{
    SetTag(QString());
    m_session.reset();
}

// Can be called before any load, as it starts the session itself. The result is null when no
// session can be had, while a failed listing gives a collection that may be short or empty.
VBCollectionRef CVBNotesData::GetDBFiles()
{
    return Trap(VBHere(), VBCollectionRef(), [&] {
        if (!Init(QString()))
            return VBCollectionRef();
        return getDBNames(m_session, m_session->ServerName());
    });
}

// The collection is made outside the trap, so the caller gets one even after an error, holding the
// names found before it.
VBCollectionRef CVBNotesData::getDBNames(const VBNotesSessionRef &rSession, const QString &sServer)
{
    auto names = std::make_shared<VBCollection>();
    Trap(VBHere(), true, [&] {
        const VBNotesDbDirectoryRef directory = VBNeed(rSession).GetDbDirectory(sServer);
        // Whole paths, as the file dialog and the stored choice name them: a database chosen
        // both ways is then one entry of the list.
        const QDir folder(rSession->DataFolder());
        // The directory object keeps the place in the listing, and a null database ends it. With
        // the data folder C:/Notes/Data, the path mail/x.nsf is listed as
        // C:/Notes/Data/mail/x.nsf.
        for (VBNotesDatabaseRef database =
                 VBNeed(directory).GetFirstDatabase(VBNotesDbDirectory::DATABASE);
             database; database = directory->GetNextDatabase())
            names->Add(VBVariant(QDir::cleanPath(folder.absoluteFilePath(database->FilePath()))));
        return true;
    });
    return names;
}

// Adds to rCollOut without clearing it, and gives the paths as the books report them. After an
// error the result is false, but paths already added stay.
bool CVBNotesData::GetAddressBookFilePaths(const VBNotesSessionRef &rSession, bool bIsPrivateOnly,
                                           const VBCollectionRef &rCollOut)
{
    return Trap(VBHere(), false, [&] {
        for (const VBNotesDatabaseRef &book : VBNeed(rSession).AddressBooks()) {
            if (!bIsPrivateOnly || VBNeed(book).IsPrivateAddressBook())
                VBNeed(rCollOut).Add(VBVariant(book->FilePath()));
        }
        return true;
    });
}

// --- The load -----------------------------------------------------------------------------

bool CVBNotesData::LoadMain(CVBQuorvelData &rVBQuorvelData, const CVBPropsRef &rVBPropsRoot,
                            CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    CVBQuorvelLoadData &load = rVBQuorvelLoadData;
    CVBQuorvelData &engine = rVBQuorvelData;
    // Declared outside the trap, so the user's setting is put back only after the closing steps at
    // the end of this method.
    const TaskDateTypeForLoad taskDateType(load);
    const bool result = Trap(VBHere(), false, [&] {
        // The comma matches GetItemText, which joins the values of a list item with commas, and
        // LoadDoc, which joins the contact items the same way.
        load.Options().DelimCategories = QStringLiteral(",");
        load.Options().DelimContacts = QStringLiteral(",");
        load.Options().SetIsBillItemNotesSearchedForFields(true);
        load.Options().SetIsContactNotesSearchedForFields(true);
        load.Options().IsContactEmailAddrMatched = true;

        const CVBProps &settings = VBNeed(load.VBQuorvelDataVBProps);
        if (!Init(settings.VBPropValue(VBVariant(VBNodeKey::DataSrc)).ToString()))
            return false;
        const QString server = m_session->ServerName();

        // The list is a separate collection, so adding an address book below leaves the user's own
        // choice of files as it was.
        auto files = std::make_shared<VBCollection>();
        const CVBCollection &collections = VBNeed(load.VBCollectionTemp());
        collections.LoadFromCollToColl(load.Options().CollFileNames, files, false);
        if (!load.IsLoadRecursive()) {
            auto books = std::make_shared<VBCollection>();
            // Only the first private book is added, and finding none is no error. The collection
            // counts from 1.
            if (GetAddressBookFilePaths(m_session, true, books) && books->Count() > 0) {
                auto first = std::make_shared<VBCollection>();
                first->Add(books->Item(VBVariant(qint32(1))));
                // A book that is also a selected file is read once.
                collections.LoadFromCollToColl(first, files, false);
            }
        }

        // Each database is searched for entries and tasks, and in a full load for people.
        const qint32 searches = load.IsRelationsOnlyLoaded ? 2 : 3;
        // The total must match the steps reported below. In a full load of 4 files it is 12: each
        // file reports two steps in the first pass, opened or not, and one in the second.
        m_perCent.Begin(double(files->Count()) * searches);
        QList<CVBPropsRef> fileNodes;
        // A database that cannot be opened, or its faults, is reported once a load: the second
        // pass leaves out what the first could not open. The first pass also finds the person
        // documents the second reads, so that the rest of each database is freed after it.
        QList<VBNotesDocumentCollectionRef> people;
        // Emptied at the start, so that each load names a damaged database's faults again.
        m_faultsReported.clear();
        // Puts the nodes of one type under a type node of their own, below the file's node. It is
        // called only with at least one node, so a file shows no empty types.
        const auto hang = [&](const CVBPropsRef &rParent, const QString &sType,
                              const VBCollectionRef &rNodes) {
            const CVBPropsRef typeNode =
                engine.CreateVBPropsForMAPIFolder(sType, load.VBPropInfosColl);
            for (const VBVariant &node : *rNodes)
                VBNeed(typeNode).AddChild(node.ToObjectAs<CVBProps>());
            VBNeed(rParent).AddChild(typeNode);
        };
        for (const VBVariant &fileValue : *files) {
            const QString file = fileValue.ToString();
            CVBPropsRef fileNode;
            if (!load.IsRelationsOnlyLoaded) {
                // Made before the database is opened: one that cannot be read shows empty.
                fileNode = engine.CreateVBPropsForMAPIFolder(VBDataSrcFileNames::Caption(file),
                                                             load.VBPropInfosColl);
                VBNeed(rVBPropsRoot).AddChild(fileNode);
            }
            // Both lists get an entry for each file before anything can skip it. The second pass
            // finds a file's node and people by position, so a missing entry would shift the later
            // ones to the wrong file.
            fileNodes << fileNode;
            people << nullptr;
            // Starts null for each file, which makes OpenDB fetch the database by its path.
            VBNotesDatabaseRef database;
            if (!OpenDB(server, file, m_session, database, true)) {
                // Stands for the appointment and task searches that are skipped; the people step
                // of this file is still reported in the second pass.
                m_perCent.StepsDone(2);
                continue;
            }
            for (const QString &type : {TypeAppointment(), TypeTask()}) {
                auto nodes = std::make_shared<VBCollection>();
                // LoadDocs gives false for a cancelled type, so a partly read list is not hung in
                // the tree. In a relations-only load there is no file node: the documents are
                // still read, but their nodes are dropped here.
                if (LoadDocs(SearchDocs(database, engine, type), database->FilePath(), engine, load,
                             nodes, type) &&
                    nodes->Count() > 0 && fileNode)
                    hang(fileNode, type, nodes);
                m_perCent.StepsDone();
            }
            if (!load.IsRelationsOnlyLoaded)
                people.last() = SearchDocs(database, engine, TypePerson());
        }
        qsizetype i = 0;
        for (const VBVariant &fileValue : *files) {
            const CVBPropsRef fileNode = fileNodes.value(i);
            // Takes the collection out of the list, so the list no longer keeps a file's person
            // documents once its turn is over.
            const VBNotesDocumentCollectionRef found = std::exchange(people[i++], nullptr);
            if (found) {
                auto nodes = std::make_shared<VBCollection>();
                if (LoadDocs(found, fileValue.ToString(), engine, load, nodes, TypePerson()) &&
                    nodes->Count() > 0)
                    hang(fileNode, TypePerson(), nodes);
            }
            if (!load.IsRelationsOnlyLoaded)
                m_perCent.StepsDone();
        }
        // Reached also when databases were left out or the user cancelled. False comes from a
        // failed Init or from an error that reached this trap.
        return true;
    });
    // The closing steps stand outside the trap, so they also run after a failure. The cached date
    // texts are needed only while documents are read.
    m_perCent.End();
    m_dateTexts = {};
    VBObj()->Status(QString());
    return result;
}

bool CVBNotesData::OpenDB(const QString &sServer, const QString &sFile,
                          const VBNotesSessionRef &rSession, VBNotesDatabaseRef &rDatabase,
                          bool bIsReuseTested)
{
    const QString routine = QStringLiteral("OpenDB - File = ") + sFile;
    // A database that cannot be opened is left out with a notice, as its damaged parts are;
    // the load goes on with the other files.
    const auto leftOut = [&](const VBErr &err) {
        VBObj()->Notice(this, routine, err.Description);
    };
    const bool result = VBTrapReport(leftOut, false, [&] {
        // A database passed in is kept if its path is already sFile. Without the reuse test the
        // caller must pass a database, which is opened as it is.
        if (bIsReuseTested && (!rDatabase || rDatabase->FilePath() != sFile)) {
            VBObj()->Status(QStringLiteral("Initializing Database ") + sFile +
                            QStringLiteral("..."));
            rDatabase = VBNeed(rSession).GetDatabase(sServer, sFile);
        }
        // A database that is already open skips this block, and with it the notices of its faults.
        if (!VBNeed(rDatabase).IsOpen()) {
            VBObj()->Status(QStringLiteral("Opening Database ") + sFile + QStringLiteral("..."));
            rDatabase->Open();
            // A damaged database keeps the documents that could be read; what could not is
            // named once a load.
            if (!m_faultsReported.contains(sFile)) {
                m_faultsReported.insert(sFile);
                for (const QString &fault : rDatabase->Faults())
                    VBObj()->Notice(this, routine, fault);
            }
        }
        return true;
    });
    // Clears the status after a failure too, when the opening text would otherwise stay.
    VBObj()->Status(QString());
    return result;
}

// Returns null on any error, which LoadDocs takes as a failed read. It opens the database itself
// if the caller has not.
VBNotesDocumentCollectionRef CVBNotesData::SearchDocs(const VBNotesDatabaseRef &rDatabase,
                                                      CVBQuorvelData &rVBQuorvelData,
                                                      const QString &sType)
{
    return Trap(VBHere(), VBNotesDocumentCollectionRef(), [&] {
        VBNotesDatabase &database = VBNeed(rDatabase);
        if (!database.IsOpen())
            database.Open();
        VBObj()->Status(rVBQuorvelData.StrFiltering + QStringLiteral(" ") + database.FileName() +
                        QStringLiteral(" ") + sType + QStringLiteral("..."));
        // The empty date sets no cut-off, and a maximum of 0 asks Notes for all matching
        // documents.
        return database.Search(GetSearchFormula(sType), VBVariant(), 0);
    });
}

// True means that each document was gone through, not that any gave a node: an empty collection
// also gives true. Callers therefore test the count of nodes as well.
bool CVBNotesData::LoadDocs(const VBNotesDocumentCollectionRef &rDocuments,
                            const QString &sFilePath, CVBQuorvelData &rVBQuorvelData,
                            CVBQuorvelLoadData &rVBQuorvelLoadData, const VBCollectionRef &rCollOut,
                            const QString &sType)
{
    CVBQuorvelLoadData &load = rVBQuorvelLoadData;
    return Trap(VBHere(), false, [&] {
        VBNeed(rCollOut).Clear();
        VBObj()->Status(rVBQuorvelData.StrLoading + QStringLiteral(" ") + sFilePath +
                        QStringLiteral(" ") + sType + QStringLiteral("..."));
        if (!rDocuments)
            return false;
        m_perCent.Reset();
        const qint32 count = rDocuments->Count();
        const QString itemName = GetItemNameForType(sType);
        qint32 done = 0;
        for (qint32 i = 1; i <= count; ++i) {
            // Tested before each document. Cancelled ahead of document 5 of 10, done stays 4 and
            // the result is false, with the nodes of the first four left in rCollOut.
            if (load.State().IsLoadCanceled)
                break;
            // LoadDoc clears the collection it is given, so each document gets a new one; handing
            // it rCollOut would lose the earlier nodes.
            auto nodes = std::make_shared<VBCollection>();
            LoadDoc(rDocuments->GetNthDocument(i), rVBQuorvelData, load, sType, itemName, nodes,
                    sFilePath);
            for (const VBVariant &node : *nodes)
                rCollOut->Add(node);
            done = i;
            StatusPerCent(i, count);
        }
        m_perCent.Reset();
        VBObj()->Status(QString());
        return done == count;
    });
}

// Traps its own errors, so one bad document does not stop LoadDocs. Nodes added before the error
// are kept.
void CVBNotesData::LoadDoc(const VBNotesDocumentRef &rDocument, CVBQuorvelData &rVBQuorvelData,
                           CVBQuorvelLoadData &rVBQuorvelLoadData, const QString &sType,
                           const QString &sItemName, const VBCollectionRef &rCollOut,
                           const QString &sFilePath)
{
    const VBRoutine method = VBHere();
    CVBQuorvelLoadData &load = rVBQuorvelLoadData;
    CVBQuorvelData &engine = rVBQuorvelData;
    Trap(method, true, [&] {
        VBNeed(rCollOut).Clear();
        if (!rDocument)
            return true;
        // The whole text must equal the type. An item holding several values is joined with commas
        // and so does not match, even if one of them is the type.
        if (GetItemText(rDocument, sItemName) != sType)
            return true;
        if (sType == TypePerson()) {
            LoadPersonDoc(rDocument, engine, load, rCollOut, sFilePath);
            return true;
        }
        if (sType != TypeAppointment() && sType != TypeTask()) {
            // Called for the assertion it makes on an unknown type; its result is not needed.
            GetItemNameForType(sType);
            return true;
        }
        const bool isTask = sType == TypeTask();
        const VBVariant repeats(GetItemText(rDocument, QStringLiteral("Repeats")));
        const bool isRepeating = repeats.IsNumeric() && repeats.ToDouble() != 0.0;
        QList<VBVariant> dates;
        // A repeating document gives at most one node for each date, and none if it lists no
        // dates. Any other document has exactly one entry, even when StartDate is empty.
        if (isRepeating)
            GetItemDates(rDocument, QStringLiteral("RepeatDates"), dates);
        else
            dates << VBVariant(GetItemText(rDocument, QStringLiteral("StartDate")));

        for (const VBVariant &entry : dates) {
            VBVariant date = entry;
            VBVariant start, completed, due;
            // For an appointment these three stay empty going into the range test.
            if (isTask) {
                date = DatePartIfDate(date);
                start = date;
                // Each repeat of a task is due on its own day; only a single task uses the DueDate
                // item.
                due = isRepeating ? date
                                  : DatePartIfDate(VBVariant(
                                        GetItemText(rDocument, QStringLiteral("DueDate"))));
            }
            // Tested before the longer items are read, so an entry outside the range costs no text
            // or categories.
            if (!engine.IsBillItemDateInRange(load, date, isTask, start, completed, due))
                continue;
            QString categories = GetItemText(rDocument, QStringLiteral("Categories"));
            QStringList names;
            for (const QString &item : {QStringLiteral("Principal"), QStringLiteral("SendTo"),
                                        QStringLiteral("AssignedTo")}) {
                // Blank items are left out so that the joined list has no empty names: Principal
                // "A", a blank SendTo and AssignedTo "B,C" give "A,B,C".
                const QString text = GetItemText(rDocument, item);
                if (!text.trimmed().isEmpty())
                    names << text;
            }
            // One name is shared as it is: a load keeps every item's names.
            const QString contacts = names.size() == 1 ? names.first() : names.join(u',');
            const QString notes = GetItemText(rDocument, QStringLiteral("Body"));
            bool isIncluded = false;
            QString billInfo;
            VBCollectionRef pairNames, pairValues;
            if (!engine.LoadCategoriesFromBillItemCategoryString(categories, contacts, load,
                                                                 isIncluded, billInfo, true, notes,
                                                                 pairNames, pairValues))
                Assert(method);
            // The flag starts false, so an entry is dropped unless the engine's call has set it.
            if (!isIncluded)
                continue;

            const CVBPropsRef nodeRef = engine.CreateVBPropsForBillItem(isTask, billInfo, load);
            CVBProps &node = VBNeed(nodeRef);
            // Room for every value written below and for the amounts written after the passes,
            // taken before the first write: the items made after it from the same pattern have
            // it from the start. An item that grew later would leave its first block behind among
            // the others, a gap that later items only partly fill.
            node.ReserveValueRoom((isTask ? kTaskValuesWritten : kAppointmentValuesWritten) +
                                  CVBQuorvelAmounts::kBillItemValuesWritten);
            Set(node, VBNodeKey::Subject,
                VBVariant(GetItemText(rDocument, QStringLiteral("Subject"))));
            Set(node, VBNodeKey::DateStart, date);
            Set(node, VBNodeKey::Notes, VBVariant(notes));
            Set(node, VBNodeKey::Categories, VBVariant(categories));
            Set(node, VBNodeKey::Contacts, VBVariant(contacts));
            Set(node, VBNodeKey::Folder, VBVariant(sFilePath));

            VBVariant mileage, hoursFound;
            // Names and values are matched by position, counted from 1. If a name comes twice, the
            // later value wins. Hours found here count for tasks only, as an appointment's hours
            // are worked out below.
            if (pairNames) {
                for (qint32 i = 1; i <= pairNames->Count(); ++i) {
                    const QString name = pairNames->Item(VBVariant(i)).ToString();
                    const VBVariant value =
                        pairValues ? pairValues->Item(VBVariant(i)) : VBVariant();
                    if (name == load.Options().MileageInfoKey)
                        mileage = value;
                    else if (name == load.Options().HoursKey && isTask)
                        hoursFound = value;
                }
            }
            VBVariant hours;
            if (isTask) {
                Set(node, VBNodeKey::DateDue, due);
                Set(node, VBNodeKey::DateStart, start);
                Set(node, VBNodeKey::DateComp, VBVariant(QString()));
                Set(node, VBNodeKey::ItemType,
                    VBVariant(GetItemText(rDocument, QStringLiteral("TaskType"))));
                Set(node, VBNodeKey::Priority,
                    VBVariant(GetItemText(rDocument, QStringLiteral("Importance"))));
                hours = hoursFound;
            } else {
                VBVariant end(GetItemText(rDocument, QStringLiteral("EndDate")));
                const QString kind = GetItemText(rDocument, QStringLiteral("AppointmentType"));
                Set(node, VBNodeKey::ItemType, VBVariant(kind));
                // Each repeat keeps its own day and takes only the time of day from EndDate. A
                // repeat at 45000.375 with an end of 44990.5 ends at 45000.5, three hours later;
                // the stored end would lie before the start.
                if (isRepeating && date.IsDate() && end.IsDate()) {
                    const VBDate endDate = end.ToDate();
                    end = VBVariant(VBDate(date.ToDate().DatePart().Serial() +
                                           (endDate.Serial() - endDate.DatePart().Serial())));
                }
                // Kind 2 gets the hours of a whole day, kinds 1 and 4 keep empty hours, and any
                // other kind, empty text included, gets the time between start and end.
                if (kind == QStringLiteral("2"))
                    hours = VBVariant(load.Options().HoursPerDay);
                else if (kind != QStringLiteral("1") && kind != QStringLiteral("4"))
                    engine.DateDiffHours(date, end, false, hours);
            }
            Set(node, VBNodeKey::Hours, hours);
            // This string object is shared through the load data, so it is filled and read at
            // once, with no other call between that could overwrite it.
            CVBString &text = VBNeed(load.VBStringTemp());
            text.Str = mileage.ToString();
            Set(node, VBNodeKey::Mileage, VBVariant(text.GetNumber()));
            rCollOut->Add(VBVariant(nodeRef));
        }
        return true;
    });
}

// Has no trap of its own: an error here ends in the one in LoadDoc, and the document gives no
// node.
void CVBNotesData::LoadPersonDoc(const VBNotesDocumentRef &rDocument,
                                 CVBQuorvelData &rVBQuorvelData,
                                 CVBQuorvelLoadData &rVBQuorvelLoadData,
                                 const VBCollectionRef &rCollOut, const QString &sFilePath)
{
    const auto item = [&](const char *name) {
        return GetItemText(rDocument, QString::fromLatin1(name));
    };
    const QString name = item("FullName");
    QString categories = item("Categories");
    const QString email = item("MailAddress");
    const QString notes = item("Comment");
    // The four items the decision needs are read first, and the rest only for a contact that is
    // accepted. The record below takes categories as this call leaves it.
    if (!rVBQuorvelData.IsContactToBeLoaded(name, categories, rVBQuorvelLoadData, email, notes))
        return;
    CVBContactFields record;
    record.Clear();
    record.SetField(CVBContactFields::FieldFullName, name);
    record.SetField(CVBContactFields::FieldBusinessPhone, item("OfficePhoneNumber"));
    record.SetField(CVBContactFields::FieldEmail, email);
    record.SetField(CVBContactFields::FieldBusinessFax, item("OfficeFAXPhoneNumber"));
    record.SetField(CVBContactFields::FieldCompany, item("CompanyName"));
    record.SetField(CVBContactFields::FieldDepartment, item("Department"));
    record.SetField(CVBContactFields::FieldOffice, item("Location"));
    record.SetField(CVBContactFields::FieldStreet, item("OfficeStreetAddress"));
    record.SetField(CVBContactFields::FieldCity, item("OfficeCity"));
    record.SetField(CVBContactFields::FieldState, item("OfficeState"));
    record.SetField(CVBContactFields::FieldPostalCode, item("OfficeZIP"));
    record.SetField(CVBContactFields::FieldCountry, item("OfficeCountry"));
    record.SetField(CVBContactFields::FieldCategories, categories);
    record.SetField(CVBContactFields::FieldFolder, sFilePath);
    record.SetField(CVBContactFields::FieldNotes, notes);
    // A null node means there is nothing to add, and is not treated as an error.
    if (const CVBPropsRef node = rVBQuorvelData.CreateVBPropsForContact(record, rVBQuorvelLoadData))
        VBNeed(rCollOut).Add(VBVariant(node));
}

// --- Items and formulas -------------------------------------------------------------------

QString CVBNotesData::GetItemText(const VBNotesDocumentRef &rDocument, const QString &sItemName)
{
    // The routine's name is made only for a report: this runs for every item a load reads.
    const auto report = [&](const VBErr &err) {
        TrapReporter().HandleErr(&err, this, QStringLiteral("GetItemText - ") + sItemName);
    };
    // An error gives empty text, which callers cannot tell from a missing item. If the type item
    // fails to read, for example, LoadDoc skips the document.
    return VBTrapReport(report, QString(), [&] {
        // Every value counts: names, categories and addresses are often lists.
        QString text;
        // A flag is used because the first value may itself be empty: an empty value followed by
        // "B" must give ",B", which a test for empty text would turn into "B".
        bool isFirst = true;
        VBNeed(rDocument).ForEachItemValue(sItemName, [&](const VBVariant &value) {
            const QString piece =
                value.VarType() == vbDate ? DateText(value.ToDate()) : value.ToString();
            if (isFirst)
                text = piece;
            else
                text += u',' + piece;
            isFirst = false;
        });
        // A missing item and one holding only an empty value both come back as a null string.
        return text.isEmpty() ? QString() : text;
    });
}

// Keeps the text of each date by its serial number, so a date met again is not formatted again.
// QString shares its data, so items with the same date share one text.
QString CVBNotesData::DateText(const VBDate &date)
{
    // The texts depend on the regional settings, so a change of generation empties the cache
    // before the lookup.
    if (const quint64 regional = VBRegional::Generation(); regional != m_dateTextsRegional) {
        m_dateTexts.clear();
        m_dateTextsRegional = regional;
    }
    auto found = m_dateTexts.find(date.Serial());
    if (found == m_dateTexts.end())
        found = m_dateTexts.insert(date.Serial(), VBVariant(date).ToString());
    return found.value();
}

// Replaces the list's contents and skips values that are no dates. Dates gathered before an error
// stay in the list, and LoadDoc uses them without looking at the result.
bool CVBNotesData::GetItemDates(const VBNotesDocumentRef &rDocument, const QString &sItemName,
                                QList<VBVariant> &rDates)
{
    return Trap(VBHere(), false, [&] {
        rDates.clear();
        VBNeed(rDocument).ForEachItemValue(sItemName, [&](const VBVariant &value) {
            if (value.IsDate())
                rDates << value;
        });
        return true;
    });
}

// Both the search formula and the check in LoadDoc take the item name from here, so they test the
// same item. An unknown type asserts and gives an empty name.
QString CVBNotesData::GetItemNameForType(const QString &sType)
{
    if (sType == TypeAppointment() || sType == TypeTask())
        return QStringLiteral("Form");
    if (sType == TypePerson())
        return QStringLiteral("Type");
    Assert();
    return QString();
}

// For a person type P the formula reads Type = "P", followed by a space.
QString CVBNotesData::GetSearchFormula(const QString &sType)
{
    return GetItemNameForType(sType) + QStringLiteral(" = \"") + sType + QStringLiteral("\" ");
}
