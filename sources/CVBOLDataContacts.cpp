// The calendar reader's second pass: the contacts of the contact folders that relate to the bill
// items of the first pass. Their folder nodes hang in the same tree, reusing the nodes that the
// first pass made for the same folders.

#include "CVBOLData.h"

#include "CVBCollection.h"
#include "CVBContactFields.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "VBOLConstants.h"
#include "VBOLContactItem.h"

bool CVBOLData::LoadMAPIFolderContactsRecursive(const VBOLFolderRef &rFolder,
                                                const CVBPropsRef &rVBPropsParent,
                                                bool bIsRecursive,
                                                CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                CVBQuorvelData &rVBQuorvelData,
                                                const CVBStringRef &rVBString)
{
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        CVBQuorvelData &engine = rVBQuorvelData;
        if (load.IsLoadCanceled)
            return false;
        if (!rFolder) {
            Assert(method);
            return false;
        }
        const QString path = GetMAPIFolderPath(rFolder);
        if (!engine.IsFolderToBeLoaded(load, path))
            return true;
        VBObj()->Status(engine.StrLoading + QStringLiteral(" ") + path);

        const qint32 itemType = rFolder->DefaultItemType();
        const VBOLFoldersRef subFolders = rFolder->Folders();
        const qint32 countSubFolders = VBNeed(subFolders).Count();
        const QString key = rFolder->EntryID();
        const VBCollectionRef contacts = std::make_shared<VBCollection>();
        // Folders of other kinds are only walked through.
        if (itemType == olContactItem &&
            !LoadMAPIFolderContacts(rFolder, contacts, load, engine, rVBString))
            Assert(method);

        CVBPropsRef node;
        bool isAttached = false;
        if ((bIsRecursive && countSubFolders > 0) || contacts->Count() > 0) {
            node = ChildUnder(VBNeed(rVBPropsParent), key);
            isAttached = node != nullptr;
            if (!node)
                node = CreateVBPropsForMAPIFolder(rFolder, engine, load);
            if (!node) {
                Assert();
                return false;
            }
        }
        if (contacts->Count() > 0) {
            if (countSubFolders > 0)
                engine.AddVBPropsChildForAllItems(
                    node, contacts,
                    VBNeed(load.VBQuorvelDataVBProps)
                        .VBPropValue(VBVariant(CVBQuorvelData::VBPROP_KEY_LABEL_ALL_ENTRIES()))
                        .ToString(),
                    load.VBPropInfosColl);
            else
                load.VBCollectionTemp()->LoadFromCollToColl(contacts, node->CollRelatedVBProps(),
                                                            true);
        }
        if (bIsRecursive) {
            for (qint32 j = 1; j <= countSubFolders; ++j) {
                if (!LoadMAPIFolderContactsRecursive(subFolders->Item(j), node, true, load, engine,
                                                     rVBString))
                    Assert(method);
                if (load.IsLoadCanceled)
                    return false;
            }
        }
        if (node && !isAttached) {
            bool isKept = contacts->Count() > 0;
            if (!isKept) {
                VBCollectionRef found = std::make_shared<VBCollection>();
                isKept = engine.FindAllChildMAPIFolderItems(node, found, true, bIsRecursive, false,
                                                            QStringLiteral("OLCont")) &&
                         found->Count() > 0;
            }
            // A folder without a contact in it or below it is dropped with its sub-folders.
            if (isKept)
                rVBPropsParent->AddChild(node, key);
        }
        return true;
    });
}

bool CVBOLData::LoadMAPIFolderContacts(const VBOLFolderRef &rFolder,
                                       const VBCollectionRef &rCollOut,
                                       CVBQuorvelLoadData &rVBQuorvelLoadData,
                                       CVBQuorvelData &rVBQuorvelData,
                                       const CVBStringRef &rVBString)
{
    const VBRoutine method = VBHere();
    return Trap(
        method, false,
        [&] {
            CVBQuorvelLoadData &load = rVBQuorvelLoadData;
            CVBQuorvelData &engine = rVBQuorvelData;
            if (!rFolder || !rCollOut || !load.CollCategories) {
                Assert(method);
                return false;
            }
            const QString path = GetMAPIFolderPath(rFolder);
            if (rFolder->DefaultItemType() != olContactItem) {
                Assert(method);
                return true;
            }
            // Without a category or a contact name met, no contact can relate to the load.
            if (load.CollCategories->Count() == 0 && VBNeed(load.CollContacts).Count() == 0)
                return true;

            VBObj()->Status(engine.StrFiltering + QStringLiteral(" ") + path);
            // Contacts are taken whole: neither sorted nor filtered.
            const VBOLItemsRef items = rFolder->Items();
            ReportItemsErrors(VBNeed(items), method);
            // A 32-bit count: a folder of any size is read to its end.
            const qint32 count = items->Count();
            Assert(method, QStringLiteral("nItemCount = ") + QString::number(count));
            VBObj()->Status(QStringLiteral("Loading ") + path);

            CVBContactFields record;
            for (qint32 i = 1; i <= count; ++i) {
                if (load.IsLoadCanceled)
                    return false;
                const auto contact =
                    std::dynamic_pointer_cast<const VBOLContactItem>(items->Item(i));
                // An item that is no contact has none of the members read here.
                if (contact) {
                    QString categories = contact->Categories();
                    const QString fullName = contact->FullName();
                    if (engine.IsContactToBeLoaded(fullName, categories, load,
                                                   contact->Email1Address(), contact->Body())) {
                        record.Clear();
                        record.SetField(CVBContactFields::FieldFullName, fullName);
                        record.SetField(CVBContactFields::FieldBusinessPhone,
                                        contact->BusinessTelephoneNumber());
                        record.SetField(CVBContactFields::FieldEmail, contact->Email1Address());
                        record.SetField(CVBContactFields::FieldBusinessFax,
                                        contact->BusinessFaxNumber());
                        record.SetField(CVBContactFields::FieldCompany, contact->CompanyName());
                        record.SetField(CVBContactFields::FieldDepartment, contact->Department());
                        record.SetField(CVBContactFields::FieldOffice, contact->OfficeLocation());
                        // Street and post-office box, one per line; a blank part is left out.
                        const VBCollectionRef street = std::make_shared<VBCollection>();
                        street->Add(VBVariant(contact->MailingAddressStreet()));
                        street->Add(VBVariant(contact->MailingAddressPostOfficeBox()));
                        record.SetField(CVBContactFields::FieldStreet,
                                        VBNeed(rVBString).ConcatFromTokens(
                                            street, QStringLiteral("\r\n"), false));
                        record.SetField(CVBContactFields::FieldCity, contact->MailingAddressCity());
                        record.SetField(CVBContactFields::FieldState,
                                        contact->MailingAddressState());
                        record.SetField(CVBContactFields::FieldPostalCode,
                                        contact->MailingAddressPostalCode());
                        record.SetField(CVBContactFields::FieldCountry,
                                        contact->MailingAddressCountry());
                        record.SetField(CVBContactFields::FieldCategories, contact->Categories());
                        record.SetField(CVBContactFields::FieldFolder, path);
                        record.SetField(CVBContactFields::FieldMileageInfo, contact->Mileage());
                        record.SetField(CVBContactFields::FieldAccountInfo, contact->Account());
                        record.SetField(CVBContactFields::FieldBillInfo,
                                        contact->BillingInformation());
                        record.SetField(CVBContactFields::FieldNotes, contact->Body());
                        // The creator reports a contact it could not make.
                        if (const CVBPropsRef node = engine.CreateVBPropsForContact(record, load))
                            rCollOut->Add(VBVariant(node));
                    }
                }
                StatusPerCent(i, count);
                if (load.IsLoadCanceled)
                    return false;
            }
            ResetPerCent();
            return true;
        },
        [this] { ResetPerCent(); });
}
