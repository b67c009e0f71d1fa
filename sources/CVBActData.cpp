// The contact-manager reader's set-up, the opening of a file with its user check, and the load
// driver that walks the load's files and hangs their nodes into the tree.

#include "CVBActData.h"

#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "VBApp.h"
#include "VBDataSrcFileNames.h"
#include "VBLogonForm.h"
#include "VBMsgBox.h"
#include "VBNodeKeys.h"

namespace {

const QString kClassName = QStringLiteral("ACTOLE.DATABASE");

// Text no longer needed is overwritten before it is let go.
void Wipe(QString &s)
{
    s.fill(QChar(u'\0'));
    s.clear();
}

} // namespace

CVBActData::CVBActData()
{
    // An activity's record holds only the lists its scope passes write: its values are read
    // from the table when its items are made, so that no copy of them is kept in between.
    auto &activity = m_fieldIDsActivity;
    activity.Add(900, VBNodeKey::Categories);
    activity.Add(901, VBNodeKey::Contacts);

    auto &contact = m_fieldIDsContact;
    contact.Add(1);
    contact.Add(26, VBNodeKey::FullName);
    contact.Add(25, VBNodeKey::CompanyName);
    contact.Add(88, VBNodeKey::Dept);
    for (qint32 id : {27, 28, 29, 30, 31, 32, 33})
        contact.Add(id);
    contact.Add(900, VBNodeKey::Categories);
    contact.Add(50, VBNodeKey::BillInfo);
    contact.Add(51, VBNodeKey::AccountString);
    for (qint32 id : {35, 36, 200})
        contact.Add(id);

    auto &group = m_fieldIDsGroup;
    for (qint32 id : {1, 25, 26, 27, 28, 29, 30, 31, 32, 33, 36, 37})
        group.Add(id);
    group.Add(901, VBNodeKey::Contacts);

    for (qint32 day = 1; day <= 7; ++day)
        m_daysOfWeekBits.insert(QString::number(day), 1 << (day - 1));
}

CVBActData::~CVBActData()
{
    Clear();
}

CVBQuorvelDataSrc &CVBActData::Src() const
{
    if (!m_src)
        m_src = std::make_shared<CVBQuorvelDataSrc>();
    return *m_src;
}

QString CVBActData::Tag() const
{
    return m_src ? m_src->Tag : QString();
}

void CVBActData::SetTag(const QString &sTag)
{
    Src().Tag = sTag;
}

VBCollectionRef CVBActData::GetDBFiles()
{
    return nullptr;
}

CVBObjRef CVBActData::VBObj()
{
    return Src().VBObj();
}

void CVBActData::RaiseSWErr(const QString &sRoutine, const QString &sMessage)
{
    VBObj()->RaiseSWErr(this, sRoutine, sMessage);
}

void CVBActData::FieldIDs::Add(qint32 nId, const QString &sKey)
{
    if (nId >= 0 && IndexOf(nId) < 0) {
        if (size_t(nId) >= IndexById.size())
            IndexById.resize(size_t(nId) + 1, -1);
        IndexById[size_t(nId)] = int(Ids.size());
    }
    Ids.push_back(nId);
    if (!sKey.isEmpty())
        ByKey.insert(sKey, nId);
}

int CVBActData::FieldIDs::IndexOf(qint32 nId) const
{
    if (nId >= 0)
        return size_t(nId) < IndexById.size() ? IndexById[size_t(nId)] : -1;
    for (size_t i = 0; i < Ids.size(); ++i)
        if (Ids[i] == nId)
            return int(i);
    return -1;
}

qint32 CVBActData::FieldIDs::IdOf(const QString &sKey) const
{
    const auto found = ByKey.constFind(sKey);
    if (found == ByKey.cend())
        VBRaise(vbErrInvalidCall, QStringLiteral("CVBActData"),
                QStringLiteral("No field is keyed \"%1\"").arg(sKey));
    return found.value();
}

// --- Set-up -------------------------------------------------------------------------------

bool CVBActData::Init(const QString &sKind)
{
    return Trap(false, [&] {
        Clear();
        SetTag(sKind);
        m_actOleDBObject = CreateACTOleDBObject();
        return m_actOleDBObject != nullptr;
    });
}

VBActDatabaseRef CVBActData::CreateACTOleDBObject()
{
    return Trap(VBActDatabaseRef(), [&] {
        VBObj()->Status(QStringLiteral("Creating Act! Database Object..."));
        // The creation reports its own failure.
        auto database =
            std::dynamic_pointer_cast<VBActDatabase>(VBObj()->VBCreateObject(kClassName));
        if (!database)
            RaiseSWErr(QStringLiteral("Init"),
                       QStringLiteral("Error initializing Symantec Act!. Verify 1) Act! is "
                                      "installed, and 2) its software components are "
                                      "registered with the operating system (run "
                                      "'actreg.exe'). Nothing was loaded."));
        VBObj()->Status(QString());
        return database;
    });
}

void CVBActData::Clear()
{
    if (m_src)
        m_src->Tag.clear();
    m_actOleDBObject.reset();
}

// --- Opening a file -----------------------------------------------------------------------

bool CVBActData::OpenFile(VBActDatabaseRef &rDatabase, const QString &sFile,
                          const QString &sOpenName)
{
    m_isLogonCanceled = false;
    const bool isOpen = Trap(false, [&] {
        VBObj()->Status(QStringLiteral("Opening '") + sFile + QStringLiteral("'"));
        if (!rDatabase)
            return false;
        if (rDatabase->IsOpen()) {
            if (sOpenName == sFile)
                return true;
            rDatabase->Close();
        }
        rDatabase = CreateACTOleDBObject();
        if (!rDatabase)
            return false;
        VBActDatabase &database = *rDatabase;
        // A file that cannot be read at all is left out with a notice, as a damaged part is;
        // the load goes on with the other files.
        const auto leftOut = [&](const VBErr &err) {
            VBObj()->Notice(this, QStringLiteral("OpenFile"), err.Description);
        };
        if (!VBTrapReport(leftOut, false, [&] {
                database.Open(sFile);
                return true;
            }))
            return false;
        if (database.IsMultiUser()) {
            const Logon logon = LogOn(database, sFile);
            // Cancel is the user's choice, not a fault of the file: the file is not read,
            // whatever the database would have made of it, and the caller ends the load.
            if (logon != Logon::Accepted && database.IsOpen())
                database.Close();
            if (logon == Logon::Canceled) {
                m_isLogonCanceled = true;
                return false;
            }
        }
        if (database.IsOpen()) {
            // The file is read with what could be read of it; each damaged part is named once.
            for (const QString &fault : database.Faults())
                VBObj()->Notice(this, QStringLiteral("OpenFile"), fault);
            return true;
        }
        VBObj()->Notice(this, QStringLiteral("OpenFile"),
                        QStringLiteral("Error opening file '") + sFile + QStringLiteral("'"));
        return false;
    });
    VBObj()->Status(QString());
    return isOpen;
}

CVBActData::Logon CVBActData::LogOn(VBActDatabase &rDatabase, const QString &sFile)
{
    while (true) {
        // Without a dialog to ask in, nobody can log on.
        const std::unique_ptr<VBLogonForm> form = VBLogon::Load();
        if (!form)
            return Logon::NoForm;
        form->SetDatabase(sFile);
        form->SetUserName(QString());
        form->SetPassword(QString());
        form->ShowModal();
        if (form->IsCanceled())
            return Logon::Canceled;
        QString userName = form->UserName();
        QString password = form->Password();
        // The typed password stays nowhere once read.
        form->SetPassword(QString());
        rDatabase.ValidateUser(userName, password);
        Wipe(password);
        if (!rDatabase.Error())
            return Logon::Accepted;
        VBMsgBox::Show(QStringLiteral("Invalid logon"), vbOKOnly, VBApp::Title());
    }
}

// --- The load -----------------------------------------------------------------------------

bool CVBActData::LoadMain(CVBQuorvelData &rVBQuorvelData, const CVBPropsRef &rVBPropsRoot,
                          CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    CVBQuorvelData &engine = rVBQuorvelData;
    CVBQuorvelLoadData &load = rVBQuorvelLoadData;
    const bool result = Trap(false, [&] {
        load.Options().DelimCategories = QStringLiteral(",");
        load.Options().DelimContacts = QStringLiteral(",");
        load.Options().SetIsBillItemNotesSearchedForFields(true);

        if (!IsInit()) {
            const CVBProps &settings = VBNeed(load.VBQuorvelDataVBProps);
            if (!Init(settings.VBPropValue(VBVariant(VBNodeKey::DataSrc)).ToString()))
                return false;
        }
        if (!m_actOleDBObject)
            return false;

        // The set-up object is only tested and closed; each file gets a database of its own.
        VBActDatabaseRef database = m_actOleDBObject;
        const auto makeFolder = [&](const QString &sCaption, const std::vector<CVBPropsRef> &rItems,
                                    const CVBPropsRef &rParent) {
            if (rItems.empty() || !rParent)
                return;
            const CVBPropsRef folder =
                engine.CreateVBPropsForMAPIFolder(sCaption, load.VBPropInfosColl);
            for (const CVBPropsRef &item : rItems)
                VBNeed(folder).AddChild(item);
            rParent->AddChild(folder);
        };

        const VBCollectionRef files = load.Options().CollFileNames;
        const qint32 count = files ? files->Count() : 0;
        // Groups, contacts, the three kinds of activities, and in a full load the contacts' nodes.
        const qint32 steps = load.IsRelationsOnlyLoaded ? 5 : 6;
        m_perCent.Begin(double(count) * steps);
        for (qint32 i = 1; i <= count; ++i) {
            const QString fileName = files->Item(VBVariant(i)).ToString();
            CVBPropsRef fileNode;
            if (!load.IsRelationsOnlyLoaded) {
                fileNode = engine.CreateVBPropsForMAPIFolder(VBDataSrcFileNames::Caption(fileName),
                                                             load.VBPropInfosColl);
                // The creator reports a node it could not make.
                if (fileNode)
                    VBNeed(rVBPropsRoot).AddChild(fileNode);
            }
            if (!OpenFile(database, fileName, QString())) {
                if (!m_isLogonCanceled) {
                    m_perCent.StepsDone(steps);
                    continue;
                }
                load.State().IsLoadCanceled = true;
                return false;
            }

            VBObj()->Status(QStringLiteral("Loading Groups..."));
            Records groups(m_fieldIDsGroup);
            const VBActTableRef groupTable = database->Group();
            LoadTableObj(*groupTable, groups, VBActGroupTable);
            m_perCent.StepsDone();
            if (load.State().IsLoadCanceled)
                return false;

            VBObj()->Status(QStringLiteral("Loading Contacts..."));
            Records contacts(m_fieldIDsContact);
            LoadTableObj(*database->CONTACT(), contacts, VBActContactTable);
            m_perCent.StepsDone();
            if (load.State().IsLoadCanceled)
                return false;

            VBObj()->Status(QStringLiteral("Loading Activities..."));
            for (qint32 kind = 0; kind <= 2; ++kind) {
                std::vector<CVBPropsRef> items;
                LoadActivities(engine, load, items, *database->ACTIVITY(), kind, groups, contacts,
                               fileName);
                makeFolder(GetActivityTypeName(kind, true), items, fileNode);
                m_perCent.StepsDone();
                if (load.State().IsLoadCanceled)
                    return false;
            }

            if (!load.IsRelationsOnlyLoaded) {
                std::vector<CVBPropsRef> contactNodes;
                LoadContactsFromData(engine, load, contactNodes, contacts, groups, *groupTable,
                                     fileName);
                makeFolder(GetContactTypeName(true), contactNodes, fileNode);
                m_perCent.StepsDone();
            }
        }
        return true;
    });
    m_perCent.End();
    VBObj()->Status(QString());
    return result;
}
