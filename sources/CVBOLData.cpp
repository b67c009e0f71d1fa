// The calendar reader's set-up, its load with both passes, and the first pass: the walk over
// the calendar folders and the reading of appointments, tasks and journal entries.

#include "CVBOLData.h"

#include "CVBCollection.h"
#include "CVBColumnWriter.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelAmounts.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "VBDate.h"
#include "VBFormat.h"
#include "VBNodeKeys.h"
#include "VBOLAppointmentItem.h"
#include "VBOLConstants.h"
#include "VBOLJournalItem.h"
#include "VBOLLinks.h"
#include "VBOLTaskItem.h"
#include "VBShownPath.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace {

// Whether a name holds anything but blanks.
bool IsNamed(const QString &sName)
{
    // An empty name gives false, because any_of finds nothing in an empty range, so empty names
    // and names made only of blanks are treated alike.
    return std::any_of(sName.begin(), sName.end(), [](QChar c) { return !c.isSpace(); });
}

// The names that name someone, joined by the delimiter: an empty one leaves no stray delimiter
// behind.
QString JoinNames(std::initializer_list<const QString *> names, const QString &sDelim)
{
    // With ";" as delimiter, "Ann", a blank name and "Bob" give "Ann;Bob": the blank one is
    // skipped before the delimiter is added. Names are appended as they stand, so blanks around a
    // real name are kept. When no name counts, the result is empty.
    QString joined;
    for (const QString *name : names) {
        if (!IsNamed(*name))
            continue;
        if (!joined.isEmpty())
            joined += sDelim;
        joined += *name;
    }
    return joined;
}

// The reference returned points into the object that rItem holds, so it must not be used once that
// object is released. A null rItem ends in the same type mismatch as an item of another kind,
// since dynamic_cast turns null into null.
template <class T> const T &ItemAs(const VBOLItemRef &rItem)
{
    const T *item = dynamic_cast<const T *>(rItem.get());
    if (!item)
        VBRaise(vbErrTypeMismatch, QStringLiteral("Items"),
                QStringLiteral("An item of another kind than its folder's"));
    return *item;
}

// A load window's bound; a bound that is no date leaves that side of the window open, as the
// engine's own date test does.
VBDate WindowBound(const VBVariant &vDate, bool bIsStart)
{
    // A true date value is taken with its time of day; BuildFilterForLoadingMAPIFolderBillItems
    // drops that time when it formats the bound as a long date.
    if (vDate.VarType() == vbDate)
        return vDate.ToDate();
    // The text is tested before it is converted, so text that does not read as a date falls
    // through to the open end instead of raising an error in ToDate.
    if (vDate.IsString() && vDate.IsDate())
        return vDate.ToDate();
    // The no-date value lies after the open end, so that tasks without a date stay out.
    return bIsStart ? VBDate::FromParts(1900, 1, 1) : VBDate::FromParts(4500, 12, 31);
}

// A bill item's values by their keys below, in the order they are written.
constexpr std::array<const QString *, 15> kOLItemKeys = {
    &VBNodeKey::PerCentDone, &VBNodeKey::Priority,  &VBNodeKey::ItemType,   &VBNodeKey::Subject,
    &VBNodeKey::Mileage,     &VBNodeKey::Notes,     &VBNodeKey::Categories, &VBNodeKey::Contacts,
    &VBNodeKey::Folder,      &VBNodeKey::DateStart, &VBNodeKey::DateComp,   &VBNodeKey::DateDue,
    &VBNodeKey::ActHrs,      &VBNodeKey::TotHrs,    &VBNodeKey::Hours};
// The size of the key array also enters the room reserved for a bill item: a task reserves all 15
// values, any other item 15 - 4 = 11, each plus the amounts written later. A value given only to
// tasks must therefore be entered in kTaskOnlyValues as well.
struct OLItemWriter : CVBColumnWriter<kOLItemKeys>
{
    // Each enumerator must equal the position of its key in kOLItemKeys: Subject is 3 here, and
    // element 3 of the array is VBNodeKey::Subject. A value added or moved in one list and not in
    // the other would be written under a neighbour's key.
    enum Key {
        PerCentDone,
        Priority,
        ItemType,
        Subject,
        Mileage,
        Notes,
        Categories,
        Contacts,
        Folder,
        DateStart,
        DateComp,
        DateDue,
        ActHrs,
        TotHrs,
        Hours
    };
};

// Of the values above, those only a task's bill item is given.
constexpr std::array kTaskOnlyValues = {OLItemWriter::PerCentDone, OLItemWriter::Priority,
                                        OLItemWriter::ActHrs, OLItemWriter::TotHrs};

// The number of each mileage text met: a store repeats a few dozen texts in every folder.
class MileageNumbers
{
public:
    // The reference returned points into the hash and should be taken as good only until the next
    // call, which may insert and move entries. The caller copies it into a value at once.
    const QString &Of(const QString &sMileage, CVBString &rText)
    {
        auto it = m_numbers.constFind(sMileage);
        if (it == m_numbers.constEnd()) {
            // rText is a scratch string lent by the load. It is overwritten when the text is new
            // and left alone when the number is already known, so nothing may be kept in it across
            // this call.
            rText.Str = sMileage;
            it = m_numbers.insert(sMileage, rText.GetNumber());
        }
        return *it;
    }

private:
    // Keyed by the exact text, so two spellings that differ only by a blank are worked out
    // separately.
    QHash<QString, QString> m_numbers;
};

// The store's dates as a bill item holds them: its no-date value becomes an empty value.
VBVariant ItemDate(const VBDate &date)
{
    // The test is for exact equality with the store's no-date value; any other date, however far
    // off, is passed on as a date.
    return date == VBOL::NoDate() ? VBVariant() : VBVariant(date);
}

} // namespace

// The order matters to the load without recursion: GetMAPIFoldersItem maps index 1 to the journal,
// 2 to the calendar and 3 to the tasks. The contacts folder is not in the list, because the
// contact pass asks for it by its own type.
CVBOLData::CVBOLData()
    : m_defaultFolders{olFolderJournal, olFolderCalendar, olFolderTasks}
{
}

CVBOLData::~CVBOLData()
{
    // The calendar program is left running as it was: the references only are dropped.
    m_nameSpace.reset();
    m_application.reset();
}

// The record is made at first use and then kept, so that the tag and the reporter come from one
// and the same object. The assignment in a const method needs m_src to be mutable.
CVBQuorvelDataSrc &CVBOLData::Src() const
{
    if (!m_src)
        m_src = std::make_shared<CVBQuorvelDataSrc>();
    return *m_src;
}

QString CVBOLData::Tag() const
{
    // Reading the tag does not create the record: before the first use the answer is simply an
    // empty text.
    return m_src ? m_src->Tag : QString();
}

void CVBOLData::SetTag(const QString &sTag)
{
    Src().Tag = sTag;
}

VBCollectionRef CVBOLData::GetDBFiles()
{
    // Null rather than an empty collection: this reader offers no data files to choose from.
    return nullptr;
}

// Null means that the parent has no child under the key. The folder walk relies on this to tell a
// node that is already in the tree from one it has to create and attach itself.
CVBPropsRef CVBOLData::ChildUnder(const CVBProps &rVBProps, const QString &sKey)
{
    const VBCollectionRef &children = rVBProps.CollRelatedVBProps();
    if (!children || !children->HasKey(sKey))
        return nullptr;
    return children->Item(VBVariant(sKey)).ToObjectAs<CVBProps>();
}

CVBObjRef CVBOLData::VBObj()
{
    return Src().VBObj();
}

void CVBOLData::ReportItemsErrors(const VBOLItems &rItems, const VBRoutine &routine)
{
    for (const QString &message : rItems.Errors())
        ReportOnce(message, routine);
}

void CVBOLData::ReportFoldersErrors(const VBOLFolders &rFolders, const VBRoutine &routine)
{
    ReportFaults(rFolders.Errors(), routine);
}

void CVBOLData::ReportFaults(const QStringList &rFaults, const VBRoutine &routine)
{
    for (const QString &message : rFaults)
        ReportOnce(message, routine);
}

// Messages are told apart by their text alone. The same text coming from another routine, or from
// another folder in the same load, is therefore dropped. LoadMain empties the set at its start, so
// the next load reports the message again.
void CVBOLData::ReportOnce(const QString &sNotice, const VBRoutine &routine)
{
    if (!m_toldThisLoad.contains(sNotice)) {
        m_toldThisLoad.insert(sNotice);
        VBObj()->Notice(this, routine.Name(), sNotice);
    }
}

// Speaks up only when the tree is empty and the store itself holds no entry. A store whose entries
// were all left out by the date window or by excluded folders gives no notice here. In a
// categories-only load this reader adds no nodes, so the store's own answer normally decides.
void CVBOLData::ReportEmptyStore(const CVBProps &rVBPropsRoot, const VBRoutine &routine)
{
    const VBCollectionRef &children = rVBPropsRoot.CollRelatedVBProps();
    // The store is asked only when the tree is empty. Past this test m_nameSpace has gone through
    // VBNeed, which is why the message below can use it directly.
    if ((children && children->Count() > 0) || VBNeed(m_nameSpace).HoldsEntries())
        return;
    ReportOnce(QStringLiteral("The calendar store \"%1\" holds no entries: none of its folders "
                              "has an .ics or .vcf file with an entry in it")
                   .arg(QDir::toNativeSeparators(m_nameSpace->StoreFolder())),
               routine);
}

void CVBOLData::StatusPerCent(qint32 nDone, qint32 nCount)
{
    m_perCent.Loop(nDone, nCount);
}

// The callback holds a bare pointer to this reader, so it must not be kept or called after the
// reader is gone.
VBOLItems::Progress CVBOLData::FilesPerCent()
{
    return [this](qint32 nDone, qint32 nCount) {
        StatusPerCent(nDone, nCount);
    };
}

void CVBOLData::ResetPerCent()
{
    m_perCent.Reset();
}

// False means one thing only, that the load was stopped. When fn returns false the loop ends
// early, yet the result is true, as it is for a count of 0. Indexes run from 1 to nCount, as the
// item collections count.
bool CVBOLData::ForEachItem(qint32 nCount, const CVBQuorvelLoadData &rLoad,
                            const std::function<bool(qint32)> &fn)
{
    for (qint32 i = 1; i <= nCount; ++i) {
        if (rLoad.State().IsLoadCanceled)
            return false;
        if (!fn(i))
            break;
        StatusPerCent(i, nCount);
        // Tested again after the item, so that a stop made while the item was read or its progress
        // shown counts even on the last item, for which the test at the top of the loop would not
        // run again.
        if (rLoad.State().IsLoadCanceled)
            return false;
    }
    ResetPerCent();
    return true;
}

// Sets the number of steps of the whole load. Two top folders, one of them with three sub-folders,
// make 1 + 4 = 5 folders and, with two passes, 10 steps. Without recursion nCount is taken as it
// is.
void CVBOLData::BeginLoadPerCent(const VBOLFoldersRef &rFolders, qint32 nCount, bool bIsRecursive,
                                 qint32 nPasses)
{
    // The lambda calls itself through the captured variable, which is why its type is spelled out
    // as std::function: a lambda held in auto could not name itself. A null folder still counts as
    // one.
    std::function<qint32(const VBOLFolderRef &)> below = [&](const VBOLFolderRef &rFolder) {
        qint32 n = 1;
        const VBOLFoldersRef subFolders = rFolder ? rFolder->Folders() : nullptr;
        for (qint32 j = 1; subFolders && j <= subFolders->Count(); ++j)
            n += below(subFolders->Item(j));
        return n;
    };
    qint32 folders = nCount;
    if (bIsRecursive && rFolders) {
        folders = 0;
        for (qint32 i = 1; i <= rFolders->Count(); ++i)
            folders += below(rFolders->Item(i));
    }
    // At least one folder is assumed, so that an empty store does not give a total of 0 steps.
    m_perCent.Begin(double(std::max(folders, 1)) * nPasses);
}

void CVBOLData::FolderDone()
{
    m_perCent.StepsDone();
}

void CVBOLData::EndLoadPerCent()
{
    m_perCent.End();
}

// --- Set-up -------------------------------------------------------------------------------

bool CVBOLData::Init(const QString &sKind)
{
    return Trap(false, [&] {
        m_rootName.clear();
        // The tag is emptied first and set to the kind only once the session stands, so after a
        // failed set-up Tag gives an empty text.
        SetTag(QString());
        if (!InitOutlook())
            return false;
        SetTag(sKind);
        return true;
    });
}

bool CVBOLData::InitOutlook()
{
    // A failure here is shown: a missing store must be named to the user, not only traced.
    return Trap(
        VBHere(), false,
        [&] {
            // What an earlier attempt left is dropped before anything new is created, so a failure
            // at any later step cannot leave an old session paired with a new application.
            m_application.reset();
            m_nameSpace.reset();
            m_rootName.clear();
            m_application = CreateOutlookApp();
            bool isInit = false;
            if (m_application) {
                VBObj()->Status(QStringLiteral("Initializing Outlook ..."));
                const VBOLNameSpaceRef nameSpace =
                    m_application->GetNamespace(QStringLiteral("MAPI"));
                if (!nameSpace) {
                    Assert(QStringLiteral("Init - m_rOLNameSpace Is Nothing"));
                } else {
                    Assert(QStringLiteral("Init"),
                           QStringLiteral("m_rOLNameSpace.Type = ") + nameSpace->Type());
                    const auto recipient = nameSpace->CurrentUser();
                    if (!recipient) {
                        Assert(QStringLiteral("Init - m_rOLNameSpace.CurrentUser Is Nothing"));
                    } else {
                        m_rootName = recipient->Name();
                        Assert(QStringLiteral("Init"),
                               QStringLiteral("after rRecipientCurrentUser.Name; name = ") +
                                   m_rootName);
                        // Kept only now, after the current user was found and the name read: a
                        // namespace held in m_nameSpace therefore comes with its root name.
                        // Storing it earlier would let a half-finished set-up pass for a complete
                        // one.
                        m_nameSpace = nameSpace;
                        isInit = true;
                    }
                }
            }
            VBObj()->Status(QString());
            return isInit;
        },
        [this] {
            // Runs for a trapped error, after which the steps at the end of the body are not
            // reached: the session is dropped and the status text cleared here instead.
            m_nameSpace.reset();
            VBObj()->Status(QString());
        });
}

std::shared_ptr<VBOLApplication> CVBOLData::CreateOutlookApp()
{
    const VBRoutine method = VBHere();
    return Trap(method, std::shared_ptr<VBOLApplication>(), [&] {
        VBObj()->Status(QStringLiteral("Contacting Outlook..."));
        // The creation reports its own failure.
        auto application = std::dynamic_pointer_cast<VBOLApplication>(
            VBObj()->VBCreateObject(QStringLiteral("Outlook.Application")));
        // Null has two causes, a creation that failed and an object of another type, because the
        // cast gives null for both.
        if (!application)
            Assert(method);
        VBObj()->Status(QString());
        return application;
    });
}

// --- The load -----------------------------------------------------------------------------

bool CVBOLData::LoadMain(CVBQuorvelData &rVBQuorvelData, const CVBPropsRef &rVBPropsRoot,
                         CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    const VBRoutine method = VBHere();
    CVBQuorvelLoadData &load = rVBQuorvelLoadData;
    // Emptied before the trapped part begins, so every load starts with a clean list of told
    // messages, even one that fails at its first step.
    m_toldThisLoad.clear();
    const bool result = Trap(method, false, [&] {
        load.Options().DelimCategories = QStringLiteral(",");
        // GetJournalContacts writes this same ";" as a literal, while appointments and tasks are
        // given the option's value. A change here has to be made there too, or journal contacts
        // would be joined by a character the engine was not told about.
        load.Options().DelimContacts = QStringLiteral(";");
        load.Options().SetIsBillItemNotesSearchedForFields(true);
        load.Options().SetIsContactNotesSearchedForFields(true);

        const CVBProps &settings = VBNeed(load.VBQuorvelDataVBProps);
        // A session that already stands is used again; otherwise the set-up runs now, with the
        // kind from the settings as the new tag.
        if (!IsInit() && !Init(settings.VBPropValue(VBVariant(VBNodeKey::DataSrc)).ToString()))
            return false;
        load.State().RootName = m_rootName;
        // Matched by the EndLoad after the trapped part, which lies outside it so that it also
        // runs after an error, a stop or an early return.
        m_nameSpace->BeginLoad();

        VBObj()->Status(QStringLiteral("Connecting to Folders Collection..."));
        const VBOLFoldersRef folders = m_nameSpace->Folders();
        if (!folders) {
            Assert(method);
            return false;
        }
        const bool isRecursive = load.IsLoadRecursive();
        // The contact pass walks the same folders: what was left out is told once. Without
        // recursion only the root's own faults matter (its store.ini names the folders).
        if (isRecursive)
            ReportFoldersErrors(*folders, method);
        else
            ReportFaults(m_nameSpace->Faults(), method);

        const qint32 count = GetMAPIFoldersCount(folders, false, isRecursive);
        // A categories-only load makes a single pass, since it returns before the contacts;
        // otherwise each folder counts once for each of the two passes.
        BeginLoadPerCent(folders, count, isRecursive, load.IsRelationsOnlyLoaded ? 1 : 2);
        for (qint32 i = 1; i <= count; ++i) {
            const VBOLFolderRef folder =
                GetMAPIFoldersItem(m_nameSpace, folders, isRecursive, false, i);
            // A folder that cannot be had does not end the load: without a journal folder, for
            // example, the calendar and the tasks are still read. The same holds for a folder that
            // fails to load, so a true result does not say that every folder was read.
            if (!folder) {
                Assert(method);
            } else {
                LoadSettings settingsOfLoad;
                settingsOfLoad.bIsRecursive = isRecursive;
                settingsOfLoad.vDateStart = settings.VBPropValue(VBVariant(VBNodeKey::dStart));
                settingsOfLoad.vDateEnd = settings.VBPropValue(VBVariant(VBNodeKey::dEnd));
                settingsOfLoad.nTaskLoadDateType = load.Options().TaskLoadDateType();
                settingsOfLoad.nTaskLoadWorkType = load.Options().TaskLoadWorkType();
                // The load, the engine and the scratch string are passed as plain pointers. The
                // settings own nothing and must not outlive this turn of the loop.
                settingsOfLoad.rLoad = &load;
                settingsOfLoad.rEngine = &rVBQuorvelData;
                settingsOfLoad.rVBString = load.VBStringTemp();
                const bool isLoaded =
                    load.IsRelationsOnlyLoaded
                        ? LoadMAPIFolderBillItemsCategoriesOnlyRecursive(folder, settingsOfLoad)
                        : LoadMAPIFolderBillItemsRecursive(folder, rVBPropsRoot, settingsOfLoad);
                if (!isLoaded)
                    Assert(method);
            }
            if (load.State().IsLoadCanceled)
                return false;
        }
        // The test in the loop is not reached when the count is 0; this one catches a stop in that
        // case too.
        if (load.State().IsLoadCanceled)
            return false;
        // The category filter needs only the names met; there are no nodes to relate.
        if (load.IsRelationsOnlyLoaded) {
            ReportEmptyStore(VBNeed(rVBPropsRoot), method);
            return true;
        }

        // The contact pass has to follow the complete first pass: its contacts are related to the
        // bill items made there, and the walk finds the folder nodes already attached under their
        // keys instead of making second ones.
        const qint32 countContacts = GetMAPIFoldersCount(folders, true, isRecursive);
        for (qint32 i = 1; i <= countContacts; ++i) {
            const VBOLFolderRef folder =
                GetMAPIFoldersItem(m_nameSpace, folders, isRecursive, true, i);
            // A folder that is not there and a folder that fails are treated alike, and the loop
            // goes on to the next one.
            if (!folder || !LoadMAPIFolderContactsRecursive(folder, rVBPropsRoot, isRecursive, load,
                                                            rVBQuorvelData, load.VBStringTemp()))
                Assert(method);
            if (load.State().IsLoadCanceled)
                return false;
        }
        ReportEmptyStore(VBNeed(rVBPropsRoot), method);
        return true;
    });
    if (m_nameSpace)
        m_nameSpace->EndLoad();
    // The progress is ended and the status cleared on every way out, including a failed Init that
    // never reached BeginLoadPerCent.
    EndLoadPerCent();
    VBObj()->Status(QString());
    return result;
}

qint32 CVBOLData::GetMAPIFoldersCount(const VBOLFoldersRef &rFolders, bool bIsContactPass,
                                      bool bIsRecursive)
{
    // A failure gives 0, so the loop in LoadMain makes no turn for that pass. With recursion the
    // count is that of the store's top folders; without it, the contact pass has its one default
    // folder and the first pass has those listed in the constructor.
    return Trap(qint32(0), [&] {
        VBObj()->Status(QStringLiteral("Getting Folders Count..."));
        if (bIsRecursive)
            return VBNeed(rFolders).Count();
        return bIsContactPass ? qint32(1) : qint32(m_defaultFolders.size());
    });
}

VBOLFolderRef CVBOLData::GetMAPIFoldersItem(const VBOLNameSpaceRef &rNameSpace,
                                            const VBOLFoldersRef &rFolders, bool bIsRecursive,
                                            bool bIsContactPass, qint32 nIndex)
{
    return Trap(VBOLFolderRef(), [&] {
        VBObj()->Status(QStringLiteral("Connecting to Folder..."));
        if (bIsRecursive)
            return VBNeed(rFolders).Item(nIndex);
        // The index is not looked at here, because GetMAPIFoldersCount answers 1 for the contact
        // pass without recursion.
        if (bIsContactPass)
            return GetDefaultFolder(rNameSpace, olFolderContacts);
        // The range is tested while the index is still signed. An index of 0 would otherwise
        // become -1 and, as size_t, a position far beyond the end of the list.
        if (nIndex < 1 || nIndex > qint32(m_defaultFolders.size()))
            VBRaise(vbErrSubscript, TypeName());
        return GetDefaultFolder(rNameSpace, m_defaultFolders[size_t(nIndex - 1)]);
    });
}

VBOLFolderRef CVBOLData::GetDefaultFolder(const VBOLNameSpaceRef &rNameSpace, qint16 nFolderType)
{
    const VBRoutine method = VBHere();
    // A default folder the store does not have is skipped without a message, and only the
    // assertion travels up; a folder that store.ini names but the store refuses is the user's
    // to mend, so that one is reported.
    bool isFailed = false;
    VBOLFolderRef folder = VBTrapReport(
        [&](const VBErr &err) {
            isFailed = true;
            if (err.Number == vbErrPathNotFound)
                VBObj()->HandleErr(&err, this, method.Name());
        },
        VBOLFolderRef(), [&] { return VBNeed(rNameSpace).GetDefaultFolder(nFolderType); });
    // The flag decides, not the folder: a null folder returned without an error passes through
    // without an assertion here, and the caller handles it.
    if (isFailed)
        Assert(method);
    return folder;
}

// Builds the path from the inside outward: a folder Work inside Calendar inside the top folder
// Store gives Store\Calendar\Work. An error on the way gives an empty path, not a partial one.
QString CVBOLData::GetMAPIFolderPath(const VBOLFolderRef &rFolder)
{
    return Trap(QString(), [&] {
        QString path = VBNeed(rFolder).Name();
        // Above a store's top folder lies the namespace, which is no folder: the path ends.
        auto parent = std::dynamic_pointer_cast<VBOLFolder>(rFolder->Parent());
        while (parent) {
            path = parent->Name() + QStringLiteral("\\") + path;
            parent = std::dynamic_pointer_cast<VBOLFolder>(parent->Parent());
        }
        return path;
    });
}

// Only makes the node. Attaching it is left to the folder walk, which may drop it again when
// nothing was found for it.
CVBPropsRef CVBOLData::CreateVBPropsForMAPIFolder(const VBOLFolderRef &rFolder,
                                                  CVBQuorvelData &rVBQuorvelData,
                                                  CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Trap(CVBPropsRef(), [&] {
        return rVBQuorvelData.CreateVBPropsForMAPIFolder(VBNeed(rFolder).Name(),
                                                         rVBQuorvelLoadData.VBPropInfosColl);
    });
}

// --- The folder walk of both passes ----------------------------------------------------------

bool CVBOLData::LoadMAPIFolderRecursive(const VBOLFolderRef &rFolder,
                                        const CVBPropsRef &rVBPropsParent, bool bIsRecursive,
                                        CVBQuorvelLoadData &rVBQuorvelLoadData,
                                        CVBQuorvelData &rVBQuorvelData, const FolderPass &rPass)
{
    // Taken from the pass, so that errors and assertions of this shared walk carry the name of the
    // pass that called it.
    const VBRoutine &method = rPass.routine;
    return Trap(method, false, [&] {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        CVBQuorvelData &engine = rVBQuorvelData;
        if (load.State().IsLoadCanceled)
            return false;
        if (!rFolder || !rVBPropsParent) {
            Assert(method);
            return false;
        }
        // Excluded names are whole paths: a store's top folder excludes the whole store.
        const QString path = GetMAPIFolderPath(rFolder);
        // An excluded folder counts as success, since skipping it was asked for. Its sub-folders
        // are skipped with it, because the walk returns before reaching them.
        if (!engine.IsFolderToBeLoaded(load, path))
            return true;

        const VBOLFoldersRef subFolders = rFolder->Folders();
        // Counted even without recursion, as the count also decides below whether the folder's own
        // items get a node of their own.
        const qint32 countSubFolders = VBNeed(subFolders).Count();
        // Without recursion the folder's sub-folders are not walked: only its own faults count.
        if (bIsRecursive && rPass.bIsFolderErrorsReported)
            ReportFoldersErrors(*subFolders, method);
        else if (rPass.bIsFolderErrorsReported)
            ReportFaults(rFolder->Faults(), method);
        // The entry ID, not the name, is the node's key under its parent, so sub-folders with
        // equal names stay apart and a later pass finds the same node again.
        const QString key = rFolder->EntryID();
        const VBCollectionRef items = std::make_shared<VBCollection>();
        // When reading fails, the walk still goes on with the items collected up to then and with
        // the sub-folders.
        if (!rPass.loadItems(rFolder, path, items))
            Assert(method);
        // The step is done once the folder's own items are read. Its sub-folders were counted as
        // steps of their own.
        FolderDone();

        CVBPropsRef node;
        bool isAttached = false;
        if ((bIsRecursive && countSubFolders > 0) || items->Count() > 0) {
            // A node from the earlier pass is taken up again. isAttached remembers this, so that
            // the end of the walk does not add it to its parent a second time.
            node = ChildUnder(*rVBPropsParent, key);
            isAttached = node != nullptr;
            if (!node)
                node = CreateVBPropsForMAPIFolder(rFolder, engine, load);
            if (!node) {
                Assert(method);
                return false;
            }
        }
        // Items in the collection mean that the node exists, because the condition above creates
        // it in exactly that case as well.
        if (items->Count() > 0) {
            // In a folder with sub-folders, its own items go under an extra child with the label
            // from the settings, so they do not mix with the sub-folder nodes. In a folder without
            // any, they hang directly on the folder's node.
            if (countSubFolders > 0)
                engine.AddVBPropsChildForAllItems(node, items,
                                                  VBNeed(load.VBQuorvelDataVBProps)
                                                      .VBPropValue(VBVariant(VBNodeKey::LblAllEnt))
                                                      .ToString(),
                                                  load.VBPropInfosColl);
            else
                load.VBCollectionTemp()->LoadFromCollToColl(items, node->CollRelatedVBProps(),
                                                            true);
        }
        if (bIsRecursive) {
            for (qint32 j = 1; j <= countSubFolders; ++j) {
                // The node cannot be null here: with recursion and at least one sub-folder it was
                // found or made above. A sub-folder that fails is noted and its siblings are still
                // walked.
                if (!LoadMAPIFolderRecursive(subFolders->Item(j), node, true, load, engine, rPass))
                    Assert(method);
                // On a stop the walk returns before a new node is attached, so that node and what
                // was gathered under it are dropped. Nodes that were already in the tree stay.
                if (load.State().IsLoadCanceled)
                    return false;
            }
        }
        // A folder gets its node only when an entry of the pass lies in it or somewhere below.
        if (node && !isAttached && (items->Count() > 0 || rPass.isKeptForChildren(node)))
            rVBPropsParent->AddChild(node, key);
        return true;
    });
}

// --- First pass -----------------------------------------------------------------------------

bool CVBOLData::LoadMAPIFolderBillItemsRecursive(const VBOLFolderRef &rFolder,
                                                 const CVBPropsRef &rVBPropsParent,
                                                 const LoadSettings &rSettings)
{
    // VBHere is taken in this method, not in the shared walk, so that reports name the first pass.
    FolderPass pass{VBHere()};
    pass.bIsFolderErrorsReported = true;
    // The lambda refers to rSettings without copying it, which is enough because the pass lives no
    // longer than this call.
    pass.loadItems = [&](const VBOLFolderRef &rItemsFolder, const QString &,
                         const VBCollectionRef &rCollOut) {
        return LoadMAPIFolderBillItems(rItemsFolder, rCollOut, rSettings);
    };
    // Keeps a folder without items of its own when a bill item lies anywhere below it. A branch in
    // which no bill item was found is left out of the tree.
    pass.isKeptForChildren = [](const CVBPropsRef &rNode) {
        return VBNeed(rNode->VBPropInfos())
                   .FindFirstRelatedChildForTypeNameRecursive(rNode, VBNodeKey::BillItem, true) !=
               nullptr;
    };
    return LoadMAPIFolderRecursive(rFolder, rVBPropsParent, rSettings.bIsRecursive,
                                   VBNeed(rSettings.rLoad), VBNeed(rSettings.rEngine), pass);
}

// Walks the folders like the shared walk but builds no tree: no folder nodes, no keys and nothing
// attached. What it leaves behind is what the engine records in the load from each item's
// categories and contacts.
bool CVBOLData::LoadMAPIFolderBillItemsCategoriesOnlyRecursive(const VBOLFolderRef &rFolder,
                                                               const LoadSettings &rSettings)
{
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        CVBQuorvelLoadData &load = VBNeed(rSettings.rLoad);
        if (load.State().IsLoadCanceled)
            return false;
        if (!rFolder) {
            Assert(method);
            return false;
        }
        if (!VBNeed(rSettings.rEngine).IsFolderToBeLoaded(load, GetMAPIFolderPath(rFolder)))
            return true;
        // The null collection tells the reader of the items that no bill item is to be handed
        // back.
        if (!LoadMAPIFolderBillItems(rFolder, nullptr, rSettings))
            Assert(method);
        if (rSettings.bIsRecursive) {
            const VBOLFoldersRef subFolders = rFolder->Folders();
            ReportFoldersErrors(VBNeed(subFolders), method);
            const qint32 countSubFolders = subFolders->Count();
            for (qint32 j = 1; j <= countSubFolders; ++j) {
                if (!LoadMAPIFolderBillItemsCategoriesOnlyRecursive(subFolders->Item(j), rSettings))
                    Assert(method);
                if (load.State().IsLoadCanceled)
                    return false;
            }
        }
        return true;
    });
}

bool CVBOLData::LoadMAPIFolderBillItems(const VBOLFolderRef &rFolder,
                                        const VBCollectionRef &rCollOut,
                                        const LoadSettings &rSettings)
{
    return Trap(false, [&] {
        // A calendar that holds events and to-dos, as synchronised calendars often do, gives
        // its appointments and its tasks side by side.
        bool isLoaded = true;
        for (const qint32 itemType : VBNeed(rFolder).ItemTypes()) {
            // The call stands to the left of && on purpose. With isLoaded first, a failure on the
            // appointments would keep the tasks of the same folder from being read at all.
            isLoaded = LoadMAPIFolderBillItems(rFolder, itemType, rCollOut, rSettings) && isLoaded;
            if (VBNeed(rSettings.rLoad).State().IsLoadCanceled)
                return false;
        }
        return isLoaded;
    });
}

bool CVBOLData::LoadMAPIFolderBillItems(const VBOLFolderRef &rFolder, qint32 itemType,
                                        const VBCollectionRef &rCollOut,
                                        const LoadSettings &rSettings)
{
    const VBRoutine method = VBHere();
    return Trap(
        method, false,
        [&] {
            CVBQuorvelLoadData &load = VBNeed(rSettings.rLoad);
            CVBQuorvelData &engine = VBNeed(rSettings.rEngine);
            CVBString &text = VBNeed(rSettings.rVBString);
            Assert(method, QStringLiteral("nDefaultItemType = ") + QString::number(itemType));
            // A folder of another kind, such as contacts, holds nothing for this pass, so it
            // counts as loaded and not as failed.
            if (itemType != olAppointmentItem && itemType != olTaskItem &&
                itemType != olJournalItem) {
                Assert(method);
                return true;
            }
            const bool isTask = itemType == olTaskItem;
            const QString path = GetMAPIFolderPath(rFolder);
            const QString folderName = rFolder->Name();
            VBObj()->Status(engine.StrFiltering + QStringLiteral(" ") + VBShownPath(path));
            // Reading the folder's files takes the time: per cent of them, from 0 upward.
            ResetPerCent();
            VBOLItemsRef items = rFolder->Items(itemType, FilesPerCent());
            if (itemType == olAppointmentItem) {
                // The order is needed: Outlook expands recurrences only in a collection sorted by
                // start, and the filter has to come after the expansion, so that it tests each
                // occurrence. Filtered first, a weekly meeting begun years ago would be judged by
                // its first date.
                VBNeed(items).Sort(QStringLiteral("[Start]"));
                items->SetIncludeRecurrences(true);
            }
            const QString filter = BuildFilterForLoadingMAPIFolderBillItems(
                itemType, rSettings.nTaskLoadDateType, rSettings.vDateStart, rSettings.vDateEnd);
            Assert(method, QStringLiteral("sFilter = ") + filter);
            if (!filter.isEmpty()) {
                const VBOLItemsRef filtered = VBNeed(items).Restrict(filter);
                // Without a filtered collection the folder fails. Going on with the unfiltered
                // items would load entries from outside the window.
                if (!filtered) {
                    Assert(QStringLiteral("LoadMAPIFolderBillItems - rItemsFiltered"));
                    return false;
                }
                items = filtered;
            }
            // The last collection carries the faults of those it came from.
            ReportItemsErrors(VBNeed(items), method);

            VBObj()->Status(engine.StrLoading + QStringLiteral(" ") + VBShownPath(path));
            // The reading of the files has run to its end; the progress starts again from 0 for
            // the items.
            ResetPerCent();
            // Every item is read: a folder is never cut short while the load reports success.
            const qint32 count = items->Count();
            Assert(VBHere(), QStringLiteral("rItemsFiltered.Count = ") + QString::number(count));
            const QString delimContacts = load.Options().DelimContacts;
            OLItemWriter writer;
            // Lives for one folder and one item type, so numbers are remembered across the items
            // of this loop and then forgotten.
            MileageNumbers mileages;
            return ForEachItem(count, load, [&](qint32 i) {
                const VBOLItemRef &item = items->Item(i);
                // A missing item ends the folder.
                if (!item) {
                    Assert(method);
                    return false;
                }
                QString categories = item->Categories();
                // Each kind fills in only the dates it has; the others stay empty values. The due
                // date, for example, is set for tasks alone.
                VBVariant dateStart, dateComp, dateDue;
                QString contacts;
                switch (itemType) {
                case olAppointmentItem: {
                    // An item of another kind raises an error here, which leaves the loop and
                    // makes this folder's reading fail.
                    const auto &appointment = ItemAs<VBOLAppointmentItem>(item);
                    dateStart = ItemDate(appointment.Start());
                    dateComp = ItemDate(appointment.End());
                    const QString required = appointment.RequiredAttendees();
                    const QString optional = appointment.OptionalAttendees();
                    const QString resources = appointment.Resources();
                    // JoinNames takes addresses, which is why the three texts are named locals:
                    // they must still exist while it runs.
                    contacts = JoinNames({&required, &optional, &resources}, delimContacts);
                    break;
                }
                case olTaskItem: {
                    const auto &task = ItemAs<VBOLTaskItem>(item);
                    dateStart = ItemDate(task.StartDate());
                    dateComp = ItemDate(task.DateCompleted());
                    dateDue = ItemDate(task.DueDate());
                    contacts = GetTaskContacts(task, delimContacts);
                    break;
                }
                // Only journal entries can get here, since other item types were turned away
                // before the loop.
                default: {
                    const auto &entry = ItemAs<VBOLJournalItem>(item);
                    dateStart = ItemDate(entry.Start());
                    dateComp = ItemDate(entry.End());
                    contacts = GetJournalContacts(entry);
                    break;
                }
                }
                QString billInfo = item->BillingInformation();
                const QString notes = item->Body();

                // The window was applied by the filter, so every item counts as in range.
                bool isIncluded = false;
                VBCollectionRef names, values;
                if (!engine.LoadCategoriesFromBillItemCategoryString(categories, contacts, load,
                                                                     isIncluded, billInfo, true,
                                                                     notes, names, values))
                    Assert(method);

                // The engine decides through isIncluded whether the item becomes a node. The flag
                // starts as false, so an item the engine does not accept is passed over without
                // one.
                if (isIncluded) {
                    const CVBPropsRef nodeRef =
                        engine.CreateVBPropsForBillItem(isTask, billInfo, load);
                    CVBProps &node = VBNeed(nodeRef);
                    // Room for every value the item comes to hold, taken before its first write;
                    // the items made after it from the same pattern have it from the start. The
                    // amounts are written after the passes, when the files' reading has given its
                    // memory back: an item that grew then would leave its first block behind among
                    // the others, a gap that later items only partly fill.
                    node.ReserveValueRoom(kOLItemKeys.size() -
                                          (isTask ? 0 : kTaskOnlyValues.size()) +
                                          CVBQuorvelAmounts::kBillItemValuesWritten);
                    qint32 minutes = 0;
                    // Tasks and appointments take their folder's name as item type. A journal
                    // entry replaces it with its own type.
                    QString itemTypeText = folderName;
                    if (isTask) {
                        const auto &task = ItemAs<VBOLTaskItem>(item);
                        writer.Set(node, OLItemWriter::PerCentDone,
                                   VBVariant(task.PercentComplete()));
                        writer.Set(node, OLItemWriter::Priority, VBVariant(task.Importance()));
                        // The setting chooses which work becomes the billed hours: 1 the actual, 2
                        // the total. Any other value is noted and falls back to the actual work.
                        switch (rSettings.nTaskLoadWorkType) {
                        case 1:
                            minutes = task.ActualWork();
                            break;
                        case 2:
                            minutes = task.TotalWork();
                            break;
                        default:
                            minutes = task.ActualWork();
                            Assert(method);
                            break;
                        }
                    } else if (itemType == olJournalItem) {
                        const auto &entry = ItemAs<VBOLJournalItem>(item);
                        itemTypeText = entry.Type();
                        minutes = entry.Duration();
                    } else {
                        minutes = ItemAs<VBOLAppointmentItem>(item).Duration();
                    }
                    writer.Set(node, OLItemWriter::ItemType, VBVariant(itemTypeText));
                    writer.Set(node, OLItemWriter::Subject, VBVariant(item->Subject()));
                    // Without a mileage text there is no number to look for.
                    const QString mileage = item->Mileage();
                    writer.Set(
                        node, OLItemWriter::Mileage,
                        VBVariant(mileage.isEmpty() ? QString() : mileages.Of(mileage, text)));
                    writer.Set(node, OLItemWriter::Notes, VBVariant(notes));
                    writer.Set(node, OLItemWriter::Categories, VBVariant(categories));
                    writer.Set(node, OLItemWriter::Contacts, VBVariant(contacts));
                    writer.Set(node, OLItemWriter::Folder, VBVariant(path));
                    writer.Set(node, OLItemWriter::DateStart, dateStart);
                    writer.Set(node, OLItemWriter::DateComp, dateComp);
                    // Written for every kind, as an empty value for appointments and journal
                    // entries. This is why the due date is not among the task-only values.
                    writer.Set(node, OLItemWriter::DateDue, dateDue);
                    if (isTask) {
                        const auto &task = ItemAs<VBOLTaskItem>(item);
                        // Both figures are written whatever the work type is. A task with 90
                        // minutes of actual and 240 of total work gets 1.5 and 4 here, and with
                        // work type 2 its hours below are 4 as well.
                        writer.Set(node, OLItemWriter::ActHrs,
                                   VBVariant(double(task.ActualWork()) / 60.0));
                        writer.Set(node, OLItemWriter::TotHrs,
                                   VBVariant(double(task.TotalWork()) / 60.0));
                    }
                    // The minutes become double before the division: 90 minutes give 1.5 hours,
                    // where whole numbers would give 1.
                    writer.Set(node, OLItemWriter::Hours, VBVariant(double(minutes) / 60.0));
                    // The collection is null in the categories-only load, where no node is to be
                    // handed back.
                    if (rCollOut)
                        rCollOut->Add(VBVariant(nodeRef));
                }

                return true;
            });
        },
        [this] { ResetPerCent(); });
}

// Appointments are tested by their start and journal entries by their end, one date each. A
// meeting that begins before the window and runs into it is therefore left out. For tasks the load
// type chooses which of three dates is tested.
QString CVBOLData::BuildFilterForLoadingMAPIFolderBillItems(qint32 nItemType,
                                                            qint32 nTaskLoadDateType,
                                                            const VBVariant &vDateStart,
                                                            const VBVariant &vDateEnd)
{
    const VBRoutine method = VBHere();
    return Trap(method, QString(), [&] {
        QString field;
        bool isTimed = true;
        if (nItemType == olAppointmentItem) {
            field = QStringLiteral(" [Start] ");
        } else if (nItemType == olJournalItem) {
            field = QStringLiteral(" [End] ");
        } else if (nItemType == olTaskItem) {
            isTimed = false;
            // A type other than 1, 2 or 3 leaves the field empty, and the method then returns no
            // filter.
            switch (nTaskLoadDateType) {
            case 1:
                field = QStringLiteral(" [StartDate] ");
                break;
            case 2:
                field = QStringLiteral(" [DateCompleted] ");
                break;
            case 3:
                field = QStringLiteral(" [DueDate] ");
                break;
            }
        }
        if (field.isEmpty()) {
            // No filter: the folder is read whole.
            Assert(method);
            return QString();
        }
        const QString longDate = QStringLiteral("Long Date");
        const QString shortTime = QStringLiteral("Short Time");
        // The long date carries no time of day, so a bound of 1 March 14:30 takes in the whole of
        // 1 March.
        QString from = VBFormat::Format(VBVariant(WindowBound(vDateStart, true)), longDate);
        QString to = VBFormat::Format(VBVariant(WindowBound(vDateEnd, false)), longDate);
        if (isTimed) {
            // 30 December 1899 is day zero of the date serial, so these two values are pure times.
            // From 00:00 to 23:59 both bound days are covered; a last day without its time would
            // let only entries at midnight through. Tasks carry dates without times and skip this
            // step.
            from += QStringLiteral(" ") +
                    VBFormat::Format(VBVariant(VBDate::FromParts(1899, 12, 30, 0, 0)), shortTime);
            to += QStringLiteral(" ") +
                  VBFormat::Format(VBVariant(VBDate::FromParts(1899, 12, 30, 23, 59)), shortTime);
        }
        const QString quote = QStringLiteral("\"");
        // Both ends belong to the window. The dates stand in quotes because a long date contains
        // blanks. For tasks by due date in March the text reads like [DueDate] >= "1 March 2024"
        // And [DueDate] <= "31 March 2024", in the long date form in use.
        return field + QStringLiteral(" >= ") + quote + from + quote + QStringLiteral(" And ") +
               field + QStringLiteral(" <= ") + quote + to + quote;
    });
}

// Gives an empty value both for the store's no-date value and for anything that is not a date at
// all; text that looks like a date is not converted.
VBVariant CVBOLData::ConvertOLDateToVariant(const VBVariant &vDate)
{
    return vDate.VarType() == vbDate ? ItemDate(vDate.ToDate()) : VBVariant();
}

QString CVBOLData::GetJournalContacts(const VBOLJournalItem &rItem)
{
    // Declared outside the trapped part, so that names gathered before an error are still
    // returned.
    QString names;
    Trap([&] {
        // Only the links to contacts name people; links to other items are left out.
        if (const VBOLLinksRef links = rItem.Links()) {
            const qint32 count = links->Count();
            for (qint32 i = 1; i <= count; ++i) {
                const VBOLLinkRef link = links->Item(i);
                if (!link || link->Type() != olContact)
                    continue;
                const QString name = link->Name();
                if (!IsNamed(name))
                    continue;
                if (!names.isEmpty())
                    names += QStringLiteral(";");
                names += name;
            }
        }
        // The entry's own contact text is used only when no link gave a name. It is taken as it
        // stands, without the test for blank names.
        if (names.isEmpty())
            names = rItem.ContactNames();
    });
    return names;
}

QString CVBOLData::GetTaskContacts(const VBOLTaskItem &rItem, const QString &sDelim)
{
    const VBVariant contacts = rItem.Contacts();
    // A plain value is returned as text without being split or tested for blanks; an empty value
    // gives an empty text.
    if (!IsVariantArray(contacts))
        return contacts.IsEmpty() ? QString() : contacts.ToString();
    QStringList names;
    // The loop runs over a collection that the local contacts value keeps alive, so that value has
    // to stay in place until the loop ends. Blank names are skipped: "Ann", "" and "Bob" joined by
    // ";" give "Ann;Bob".
    for (const VBVariant &name : VBNeed(contacts.ToObjectAs<VBCollection>()))
        if (const QString text = name.ToString(); IsNamed(text))
            names << text;
    return names.join(sDelim);
}

bool CVBOLData::IsVariantArray(const VBVariant &vValue)
{
    // The object test comes first, so the cast is not tried on plain values. An object that is not
    // a collection gives false, and GetTaskContacts then treats it as a plain value.
    return vValue.IsObject() && vValue.ToObjectAs<VBCollection>() != nullptr;
}
