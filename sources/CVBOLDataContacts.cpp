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
#include "VBShownPath.h"

bool CVBOLData::LoadMAPIFolderContactsRecursive(const VBOLFolderRef &rFolder,
                                                const CVBPropsRef &rVBPropsParent,
                                                bool bIsRecursive,
                                                CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                CVBQuorvelData &rVBQuorvelData,
                                                const CVBStringRef &rVBString)
{
    CVBQuorvelLoadData &load = rVBQuorvelLoadData;
    CVBQuorvelData &engine = rVBQuorvelData;
    FolderPass pass{VBHere()};
    pass.loadItems = [&](const VBOLFolderRef &rItemsFolder, const QString &sPath,
                         const VBCollectionRef &rCollOut) {
        VBObj()->Status(engine.StrLoading + QStringLiteral(" ") + VBShownPath(sPath));
        // Folders of other kinds are only walked through.
        return rItemsFolder->DefaultItemType() != olContactItem ||
               LoadMAPIFolderContacts(rItemsFolder, rCollOut, load, engine, rVBString);
    };
    pass.isKeptForChildren = [&](const CVBPropsRef &rNode) {
        VBCollectionRef found = std::make_shared<VBCollection>();
        return engine.FindAllChildMAPIFolderItems(rNode, found, true, bIsRecursive, false,
                                                  VBNodeKey::Cont) &&
               found->Count() > 0;
    };
    return LoadMAPIFolderRecursive(rFolder, rVBPropsParent, bIsRecursive, load, engine, pass);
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
            if (!rFolder || !rCollOut || !load.State().CollCategories) {
                Assert(method);
                return false;
            }
            const QString path = GetMAPIFolderPath(rFolder);
            if (rFolder->DefaultItemType() != olContactItem) {
                Assert(method);
                return true;
            }
            VBObj()->Status(engine.StrFiltering + QStringLiteral(" ") + VBShownPath(path));
            ResetPerCent();
            // Contacts are taken whole: neither sorted nor filtered.
            const VBOLItemsRef items = rFolder->Items(FilesPerCent());
            ReportItemsErrors(VBNeed(items), method);
            // Without a category or a contact name met, no contact can relate to the load; the
            // files are read all the same, so that each one that cannot be is told.
            if (load.State().CollCategories->Count() == 0 &&
                VBNeed(load.State().CollContacts).Count() == 0)
                return true;
            // A 32-bit count: a folder of any size is read to its end.
            const qint32 count = items->Count();
            Assert(method, QStringLiteral("nItemCount = ") + QString::number(count));
            VBObj()->Status(QStringLiteral("Loading ") + VBShownPath(path));
            ResetPerCent();

            CVBContactFields record;
            return ForEachItem(count, load, [&](qint32 i) {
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
                        record.SetField(CVBContactFields::FieldCategories, categories);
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
                return true;
            });
        },
        [this] { ResetPerCent(); });
}
