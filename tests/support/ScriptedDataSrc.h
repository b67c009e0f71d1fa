/*
 * Stands in for a real reader in tests: a load feeds the script through the engine's filters and,
 * unless relations alone are wanted, hangs nodes for what they let through under the given root.
 * LoadMain copies the script's settings into the load context, initialises the source while its
 * tag is empty, then makes up to two passes over the folders. The entry pass creates the folder
 * nodes and remembers them in m_nodes; the contact pass looks them up there, so it has to come
 * second. A false result from either pass ends the whole load.
 */
#pragma once

#include "CVBContactFields.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelDataSrc.h"
#include "CVBQuorvelLoadData.h"
#include "IVBQuorvelDataSrc.h"
#include "VBVariant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// A data source that plays a script of folders, entries and contacts, asking the engine's
// filters and creators in the order the readers do: folders and their entries first (folder
// test, date test, categories and notes, then the bill item), then the contacts of the same
// folders (contact test, record, contact node). It tests the cancel flag between folders and
// items, and can be told to fail its initialisation.
struct ScriptedEntry
{
    QString subject;
    VBVariant date; // an appointment's date, a task's start date
    QString categories;
    QString contacts;
    QString billInfo;
    QString notes;
    VBVariant hours;
    VBVariant mileage;
    bool isTask = false;
    // This and dateDue go to the engine's date test but are not stored on the item.
    VBVariant dateComp;
    VBVariant dateDue;
};

// The contact test sees the name, categories, email and notes; the other fields go straight into
// the record.
struct ScriptedContact
{
    QString fullName;
    QString categories;
    QString billInfo;
    QString mileageInfo;
    QString accountInfo;
    QString notes;
    QString email;
    QString company;
    QString department;
    QString office;
    QString street;
    QString city;
};

// A folder's address identifies it from the entry pass to the contact pass, so the script must not
// be moved or resized during a load, for instance by beforeEntry.
struct ScriptedFolder
{
    QString name;
    std::vector<ScriptedEntry> entries;
    std::vector<ScriptedContact> contacts;
    std::vector<ScriptedFolder> folders;
    // A folder that also has sub-folders keeps its items in its all-items child.
    bool isAllItemsChildUsed = true;
};

class ScriptedDataSrc : public IVBQuorvelDataSrc
{
public:
    std::vector<ScriptedFolder> folders;
    // Like the delimiter and the two flags below, this replaces what the load's options held, even
    // when the load then fails.
    QString delimCategories = QStringLiteral(",");
    QString delimContacts = QStringLiteral(";");
    bool isBillItemNotesSearched = true;
    bool isContactNotesSearched = true;
    QString rootName;
    // The initialisation fails: Tag stays "", the load reports and returns false.
    bool isFailing = false;
    // A task date type the source uses for its load (0: keeps the context's).
    qint32 taskLoadDateType = 0;
    // Runs before each entry, e.g. a click on Stop.
    std::function<void(CVBQuorvelLoadData &)> beforeEntry;
    // Offered by GetDBFiles; none when empty.
    QStringList offeredFiles;

    // What the loads saw.
    int loads = 0;
    QStringList fileNamesSeen;

    // Does not create the source, so a fresh object gives an empty tag, which LoadMain takes as
    // not yet initialised.
    QString Tag() const override { return m_src ? m_src->Tag : QString(); }
    void SetTag(const QString &sTag) override { Src().Tag = sTag; }
    VBCollectionRef GetDBFiles() override
    {
        if (offeredFiles.isEmpty())
            return nullptr;
        auto files = std::make_shared<VBCollection>();
        for (const QString &f : offeredFiles)
            files->Add(VBVariant(f));
        return files;
    }
    CVBObjRef VBObj() override { return Src().VBObj(); }

    bool LoadMain(CVBQuorvelData &rEngine, const CVBPropsRef &rRoot,
                  CVBQuorvelLoadData &rLoad) override
    {
        ++loads;
        rLoad.Options().DelimCategories = delimCategories;
        rLoad.Options().DelimContacts = delimContacts;
        rLoad.Options().SetIsBillItemNotesSearchedForFields(isBillItemNotesSearched);
        rLoad.Options().SetIsContactNotesSearchedForFields(isContactNotesSearched);
        if (!rootName.isEmpty())
            rLoad.State().RootName = rootName;
        if (taskLoadDateType != 0)
            rLoad.Options().SetTaskLoadDateType(taskLoadDateType);
        // A tag left by an earlier load or by SetTag skips this block, and isFailing with it.
        // After a failure the tag is still empty, so the next load tries again.
        if (Tag().isEmpty()) {
            // The tag stays empty; the call is here to make m_src, which the error below passes
            // on.
            SetTag(QString());
            if (isFailing) {
                VBObj()->RaiseSWErr(m_src.get(), QStringLiteral("IVBQuorvelDataSrc_LoadMain"),
                                    QStringLiteral("The scripted data cannot be opened."));
                return false;
            }
            SetTag(rLoad.VBQuorvelDataVBProps->VBPropValue(VBVariant(QStringLiteral("OLDataSrc")))
                       .ToString());
        }
        // Reached only after the initialisation, so a failed load leaves the names seen by the
        // load before it.
        fileNamesSeen.clear();
        for (const VBVariant &f : *rLoad.Options().CollFileNames)
            fileNamesSeen << f.ToString();

        // Without this, a folder that the engine now rejects would still be found by WalkContacts,
        // and its contacts would hang on a node of the earlier load.
        m_nodes.clear();
        for (const ScriptedFolder &folder : folders) {
            if (!WalkEntries(rEngine, folder, rRoot, rLoad))
                return false;
        }
        // Such a load creates no folder nodes, so there is nothing to hang contacts on.
        if (rLoad.IsRelationsOnlyLoaded)
            return true;
        for (const ScriptedFolder &folder : folders) {
            if (!WalkContacts(rEngine, folder, rLoad))
                return false;
        }
        return true;
    }

private:
    CVBQuorvelDataSrc &Src()
    {
        if (!m_src)
            m_src = std::make_shared<CVBQuorvelDataSrc>();
        return *m_src;
    }

    static void Set(CVBProps &node, const char *key, const VBVariant &value)
    {
        node.SetVBPropValue(VBVariant(QString::fromLatin1(key)), value);
    }

    // Hangs a folder's items where the readers hang them: in its all-items child when it also
    // has sub-folders, else directly under it.
    void Hang(CVBQuorvelData &rEngine, const ScriptedFolder &folder, const CVBPropsRef &node,
              const VBCollectionRef &items, CVBQuorvelLoadData &rLoad)
    {
        if (items->Count() == 0)
            return;
        // The script decides here, not what was loaded: a folder whose one sub-folder is rejected
        // still uses the all-items child. If two entries and one contact of such a folder are
        // kept, the engine is asked for the child twice, first with two items, then with one.
        if (!folder.folders.empty() && folder.isAllItemsChildUsed) {
            rEngine.AddVBPropsChildForAllItems(
                node, items,
                rLoad.VBQuorvelDataVBProps->VBPropValue(VBVariant(QStringLiteral("OLLblAllEnt")))
                    .ToString(),
                rLoad.VBPropInfosColl);
            return;
        }
        for (const VBVariant &item : *items)
            node->CollRelatedVBProps()->Add(item);
    }

    bool WalkEntries(CVBQuorvelData &rEngine, const ScriptedFolder &folder,
                     const CVBPropsRef &parent, CVBQuorvelLoadData &rLoad)
    {
        if (rLoad.State().IsLoadCanceled)
            return false;
        // A rejected folder is no failure, so the walk goes on with the next one. Its sub-folders
        // are skipped with it, and having no place in m_nodes, the same branch is passed over by
        // WalkContacts.
        if (!rEngine.IsFolderToBeLoaded(rLoad, folder.name))
            return true;
        VBObj()->Status(rEngine.StrLoading + QStringLiteral(" ") + folder.name);
        // A relations-only load only walks the entries for their categories and contacts.
        CVBPropsRef node;
        if (!rLoad.IsRelationsOnlyLoaded) {
            node = rEngine.CreateVBPropsForMAPIFolder(folder.name, rLoad.VBPropInfosColl);
            if (!node)
                return false;
            m_nodes[&folder] = node;
        }
        auto items = std::make_shared<VBCollection>();
        for (const ScriptedEntry &entry : folder.entries) {
            if (beforeEntry)
                beforeEntry(rLoad);
            // Tested after beforeEntry, so that a stop made there takes effect before this same
            // entry. The folder's node is not yet in its parent, so the items gathered here do not
            // reach the tree.
            if (rLoad.State().IsLoadCanceled)
                return false;
            VBVariant date = entry.date;
            // Being out of range does not skip the entry here; the result goes to the category
            // step, and isIncluded decides.
            const bool isInRange = rEngine.IsBillItemDateInRange(
                rLoad, date, entry.isTask, entry.date, entry.dateComp, entry.dateDue);
            QString categories = entry.categories;
            QString billInfo = entry.billInfo;
            VBCollectionRef names, values;
            bool isIncluded = false;
            // A false return is reported as an assertion but does not end the load. The categories
            // and billInfo used further down are the local copies passed here, so the script stays
            // as written for later loads.
            if (!rEngine.LoadCategoriesFromBillItemCategoryString(categories, entry.contacts, rLoad,
                                                                  isIncluded, billInfo, isInRange,
                                                                  entry.notes, names, values))
                VBObj()->HandleAssert(m_src.get(), QStringLiteral("LoadMain"));
            if (!isIncluded || !node)
                continue;
            const CVBPropsRef item =
                rEngine.CreateVBPropsForBillItem(entry.isTask, billInfo, rLoad);
            // A missing item drops this entry alone, while a missing folder node ends the load.
            if (!item)
                continue;
            Set(*item, "OLDateStart", date);
            Set(*item, "OLSubject", VBVariant(entry.subject));
            Set(*item, "OLNotes", VBVariant(entry.notes));
            Set(*item, "OLContacts", VBVariant(entry.contacts));
            Set(*item, "OLCategories", VBVariant(categories));
            Set(*item, "OLFolder", VBVariant(folder.name));
            Set(*item, "Hours", entry.hours);
            Set(*item, "OLMileage", entry.mileage);
            Set(*item, "OLItemType",
                VBVariant(entry.isTask ? QStringLiteral("Task") : QStringLiteral("Appointment")));
            items->Add(VBVariant(item));
        }
        // The node is added even when no entry was kept. In a relations-only load both parent and
        // node may be null for sub-folders, and this test keeps them from being used.
        if (!rLoad.IsRelationsOnlyLoaded) {
            parent->CollRelatedVBProps()->Add(VBVariant(node));
            Hang(rEngine, folder, node, items, rLoad);
        }
        for (const ScriptedFolder &sub : folder.folders) {
            if (!WalkEntries(rEngine, sub, node, rLoad))
                return false;
        }
        return true;
    }

    bool WalkContacts(CVBQuorvelData &rEngine, const ScriptedFolder &folder,
                      CVBQuorvelLoadData &rLoad)
    {
        if (rLoad.State().IsLoadCanceled)
            return false;
        // No node means that the entry pass left the folder out, so this is a skip and not a
        // failure.
        const auto found = m_nodes.find(&folder);
        if (found == m_nodes.end())
            return true;
        auto contacts = std::make_shared<VBCollection>();
        for (const ScriptedContact &c : folder.contacts) {
            if (rLoad.State().IsLoadCanceled)
                return false;
            QString categories = c.categories;
            if (!rEngine.IsContactToBeLoaded(c.fullName, categories, rLoad, c.email, c.notes))
                continue;
            using F = CVBContactFields;
            CVBContactFields record;
            record.SetField(F::FieldFullName, c.fullName);
            record.SetField(F::FieldEmail, c.email);
            record.SetField(F::FieldCompany, c.company);
            record.SetField(F::FieldDepartment, c.department);
            record.SetField(F::FieldOffice, c.office);
            record.SetField(F::FieldStreet, c.street);
            record.SetField(F::FieldCity, c.city);
            record.SetField(F::FieldCategories, categories);
            record.SetField(F::FieldFolder, folder.name);
            record.SetField(F::FieldMileageInfo, c.mileageInfo);
            record.SetField(F::FieldAccountInfo, c.accountInfo);
            record.SetField(F::FieldBillInfo, c.billInfo);
            record.SetField(F::FieldNotes, c.notes);
            if (const CVBPropsRef node = rEngine.CreateVBPropsForContact(record, rLoad))
                contacts->Add(VBVariant(node));
        }
        // Contacts come after the whole entry pass: without an all-items child, a folder's node
        // receives its entries, then its sub-folders, then its contacts.
        Hang(rEngine, folder, found->second, contacts, rLoad);
        for (const ScriptedFolder &sub : folder.folders) {
            if (!WalkContacts(rEngine, sub, rLoad))
                return false;
        }
        return true;
    }

    // Null until Src() first makes it.
    CVBQuorvelDataSrcRef m_src;
    // Keyed by address and not by name, so that two folders with the same name keep their own
    // nodes.
    std::map<const ScriptedFolder *, CVBPropsRef> m_nodes;
};
