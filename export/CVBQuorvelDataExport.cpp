#include "CVBQuorvelDataExport.h"

#include "CVBEnum.h"
#include "CVBPrintReport.h"
#include "CVBPropExportInfo.h"
#include "CVBPropInfos.h"
#include "CVBPropsExport.h"
#include "CVBPropsExportGroup.h"
#include "CVBPropsExportInfo.h"
#include "CVBPropsExportParseInfo.h"
#include "CVBQuorvelDataExportDefs.h"
#include "VBNodeKeys.h"

bool CVBQuorvelDataExport::VBPropInfosSetDefault(const CVBPropsRef &rVBProps, const QString &sKey)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        const VBVariant key(sKey);
        CVBPropInfo &column = VBNeed(node.VBPropInfo(key));
        // The format the settings file kept stays the user's choice, also one the list below
        // does not offer (the XML invoice); the default fills only a setting naming none.
        const QString stored = node.VBPropValue(key).ToString().trimmed();
        const qint32 format = stored.size() == 1 ? stored.toInt() : 0;
        VBNeed(node.VBPropInfos())
            .SetVBPropDefaultValue(node, key, vbInteger, VBVariant(qint16(2)));
        if (!CVBQuorvelDataExportDefs::FormatCaption(format).isEmpty())
            node.SetVBPropValue(key, VBVariant(qint16(format)));
        column.SetIsVisibleAllowed(true);
        const QString label = QStringLiteral("Export Format");
        column.SetLabel(label);
        column.LabelDefault = label;
        auto formats = std::make_shared<CVBEnum>();
        for (qint16 format = 1; format <= 3; ++format) {
            const QString caption = CVBQuorvelDataExportDefs::FormatCaption(format);
            formats->Add(VBVariant(format), caption, caption);
        }
        column.VBEnum = formats;
        return true;
    });
}

namespace {

CVBPropExportInfo &Col(const CVBPropsRef &rVBProps, const QString &sKey)
{
    return VBNeed(VBNeed(VBNeed(rVBProps).VBPropInfo(VBVariant(sKey))).VBPropExportInfo());
}

CVBPropsExportInfo &Kind(const CVBPropsRef &rVBProps)
{
    return VBNeed(VBNeed(VBNeed(rVBProps).VBPropInfos()).VBPropsExportInfo());
}

void Expand(CVBPropExportInfo &rInfo, qint16 nCount)
{
    rInfo.IsExpandedToColumns = true;
    rInfo.ExpandedToColumnsCount = nCount;
    rInfo.ExpandedToColumnsSuffix = QStringLiteral("1");
}

// The text of the column joined with the start date in front, as the item's descriptions are.
void JoinStartDateInFront(CVBPropExportInfo &rInfo)
{
    rInfo.ConcatPropKey = VBNodeKey::DateStart;
    rInfo.IsConcatPropAtFront = true;
    rInfo.ConcatDelim = QStringLiteral(" ");
}

// A group of the kind, written inside every record, that lists the column sKey.
CVBPropsExportGroup &NewGroup(const CVBPropsRef &rVBProps, const QString &sTag, const QString &sKey)
{
    CVBPropsExportInfo &kind = Kind(rVBProps);
    kind.ResetGroups();
    auto group = std::make_shared<CVBPropsExportGroup>();
    group->Tag = sTag;
    auto keys = std::make_shared<VBCollection>();
    keys->Add(VBVariant(sKey));
    group->PropGroupKeyColls()->Add(VBVariant(keys), sTag);
    kind.VBPropsExportGroups()->Add(VBVariant(group), sTag);
    return *group;
}

void AddParseInfo(CVBPropsExportGroup &rGroup, const char *sTag,
                  std::initializer_list<std::pair<qint32, const char *>> tokens)
{
    auto info = std::make_shared<CVBPropsExportParseInfo>();
    info->Tag = QString::fromLatin1(sTag);
    info->VBPropInfoKey = VBNodeKey::ContactFields;
    for (const auto &[number, label] : tokens) {
        info->ParseTokenIndexes()->Add(VBVariant(number));
        info->ParseTokenLabels()->Add(VBVariant(QString::fromLatin1(label)));
    }
    rGroup.VBPropsExportParseInfos()->Add(VBVariant(info));
}

} // namespace

bool CVBQuorvelDataExport::Export(const CVBPropsRef &rVBProps, const QString &sFileName,
                                  bool bIsRecursive,
                                  const std::shared_ptr<CVBPrintReport> &rVBPrintReport,
                                  qint32 nFormat, const QString &sVBPropsContactInfo,
                                  const VBDate &dDate, const QString &sDateRangeFormated,
                                  const VBCollectionRef &rVBPropsFormatColl,
                                  const std::shared_ptr<CVBObj> &rVBObjEventListener)
{
    return Trap(false, [&] {
        if (!VBNeed(rVBPrintReport).LoadMoreData(sVBPropsContactInfo, dDate, sDateRangeFormated))
            return false;
        VBObj()->VBObjEventListener = rVBObjEventListener;
        if (!VBPropInfosSetDefaultForExportAll(rVBPropsFormatColl, nFormat))
            return false;
        struct Flags
        {
            bool printFormat, exported, shallow, deep, header;
        };
        Flags flags{false, false, true, false, false};
        switch (nFormat) {
        case 1:
        case 3:
            flags = {false, false, true, false, true};
            break;
        case 2:
            flags = {true, false, true, false, false};
            break;
        case 4:
            flags = {false, true, true, true, false};
            break;
        }
        CVBPropsExport writer;
        // A failed write must reach the user, not only the writer.
        writer.VBObj()->VBObjEventListener = VBObj();
        return writer.Export(rVBProps, sFileName, bIsRecursive, rVBPrintReport, flags.printFormat,
                             flags.exported, flags.shallow, flags.deep, flags.header);
    });
}

bool CVBQuorvelDataExport::IsFormatKnown(qint32 nFormat, const VBRoutine &routine)
{
    if (nFormat >= 1 && nFormat <= 4)
        return true;
    VBObj()->RaiseSWErr(this, routine.Name(), QStringLiteral("nFormat"));
    return false;
}

bool CVBQuorvelDataExport::VBPropInfosSetDefaultForExportAll(
    const VBCollectionRef &rVBPropsFormatColl, qint32 nFormat)
{
    return Trap(false, [&] {
        if (!rVBPropsFormatColl)
            return true;
        CVBPropsExport resetter;
        for (const VBVariant &item : *rVBPropsFormatColl) {
            const CVBPropsRef format = item.ToObjectAs<CVBProps>();
            const CVBPropInfosRef &set = VBNeed(format).VBPropInfos();
            if (!IsFormatKnown(nFormat, VBHere()))
                return false;
            resetter.SetDefaultsVBPropInfos(set, nFormat <= 2, nFormat == 2, nFormat <= 2);
            CVBPropsExportInfo &kind = Kind(format);
            kind.HeaderPrefix = nFormat == 3 ? QStringLiteral("!") : QString();
            kind.IsMarkup = nFormat == 4;
            kind.PropsDelimiter = nFormat == 4 ? QStringLiteral("\r\n") : QStringLiteral("\t");

            const QString type = format->TypeNameObjRuntime();
            if (type == VBNodeKey::Folder)
                Col(format, VBNodeKey::MAPIFldrDefItmTyp).SetIsExported(false);
            else if (type == VBNodeKey::BillItem) {
                if (!VBPropInfosSetDefaultForExportBillItem(format, nFormat))
                    return false;
            } else if (type == VBNodeKey::Cont) {
                if (!VBPropInfosSetDefaultForExportContact(format, nFormat))
                    return false;
            } else if (type == VBNodeKey::CategoryOrContact) {
                if (!VBPropInfosSetDefaultForExportBillItemGroup(format, nFormat))
                    return false;
            }
        }
        return true;
    });
}

bool CVBQuorvelDataExport::VBPropInfosSetDefaultForExportBillItem(const CVBPropsRef &rVBProps,
                                                                  qint32 nFormat)
{
    return Trap(false, [&] {
        CVBPropsExportInfo &kind = Kind(rVBProps);
        if (nFormat <= 2) {
            Expand(Col(rVBProps, VBNodeKey::Notes), 2);
            for (const QString &key :
                 {VBNodeKey::AllFieldsForCont, VBNodeKey::AllRelCont, VBNodeKey::CatForCont,
                  VBNodeKey::CompForCont, VBNodeKey::DeptForCont, VBNodeKey::OfficeForCont})
                Col(rVBProps, key).SetIsExported(false);
        } else if (nFormat == 3) {
            const QString d = kind.PropsDelimiter;
            kind.Header = "INVITEM" + d + "INVITEMTYPE" + d + "ACCNT" + d;
            kind.LabelForProps = "INVITEM" + d + "SERV" + d + "Accounts Receivable" + d;
            kind.RandomNumberSize = 9;
            CVBPropExportInfo &name = Col(rVBProps, VBNodeKey::DateStart);
            name.SetIsExported(true);
            name.Tag = QStringLiteral("NAME");
            name.FormatExpression = QStringLiteral("Short Date");
            name.IsRandomNumber = true;
            name.IsNonBlankRqd = true;
            JoinStartDateInFront(name);
            CVBPropExportInfo &desc = Col(rVBProps, VBNodeKey::Subject);
            desc.SetIsExported(true);
            desc.Tag = QStringLiteral("DESC");
            JoinStartDateInFront(desc);
            CVBPropExportInfo &price = Col(rVBProps, VBNodeKey::BillSubTotal);
            price.SetIsExported(true);
            price.Tag = QStringLiteral("PRICE");
            price.IsValueVsCaption = true;
        } else {
            kind.Tag = QStringLiteral("InvoiceDetail");
            CVBPropsExportGroup &group =
                NewGroup(rVBProps, QStringLiteral("BaseItemDetail"), VBNodeKey::Subject);
            for (const char *line :
                 {"<LineItemNum></LineItemNum>", "<SupplierPartNum>", "\t<Agency AgencyID=\"\"/>",
                  "\t<PartID></PartID>", "</SupplierPartNum>", "<Quantity>", "\t<Qty>1</Qty>",
                  "\t<UnitOfMeasure>EA</UnitOfMeasure>", "</Quantity>"})
                group.MoreStrings()->Add(VBVariant(QString::fromLatin1(line)));
            CVBPropExportInfo &price = Col(rVBProps, VBNodeKey::BillSubTotal);
            price.SetIsExported(true);
            price.Tag = QStringLiteral("InvoiceUnitPrice");
            CVBPropExportInfo &desc = Col(rVBProps, VBNodeKey::Subject);
            desc.SetIsExported(true);
            desc.Tag = QStringLiteral("ItemDescription");
            JoinStartDateInFront(desc);
        }
        return true;
    });
}

bool CVBQuorvelDataExport::VBPropInfosSetDefaultForExportContactNoBilling(
    const CVBPropsRef &rVBProps, qint32 nFormat)
{
    return Trap(false, [&] {
        CVBPropsExportInfo &kind = Kind(rVBProps);
        if (nFormat <= 2) {
            Expand(Col(rVBProps, VBNodeKey::MailingAddress), 5);
            Col(rVBProps, VBNodeKey::ContactFields).SetIsExported(false);
        } else if (nFormat == 3) {
            kind.Header = "CUST" + kind.PropsDelimiter;
            kind.LabelForProps = "CUST" + kind.PropsDelimiter;
            CVBPropExportInfo &name = Col(rVBProps, VBNodeKey::FullName);
            name.SetIsExported(true);
            name.IsNonBlankRqd = true;
            name.Tag = QStringLiteral("NAME");
            CVBPropExportInfo &address = Col(rVBProps, VBNodeKey::MailingAddress);
            address.SetIsExported(true);
            address.Tag = QStringLiteral("BADDR");
            Expand(address, 5);
            CVBPropExportInfo &company = Col(rVBProps, VBNodeKey::CompanyName);
            company.SetIsExported(true);
            company.Tag = QStringLiteral("COMPANYNAME");
        } else {
            kind.ParseDelim = QStringLiteral("|");
            CVBPropsExportGroup &group =
                NewGroup(rVBProps, QStringLiteral("Buyer"), VBNodeKey::ContactFields);
            AddParseInfo(group, "NameAddress",
                         {{1, "Name1"},
                          {8, "Address1"},
                          {10, "City"},
                          {11, "StateOrProvince"},
                          {12, "PostalCode"},
                          {13, "Country"}});
            AddParseInfo(group, "Contact",
                         {{1, "ContactName"}, {2, "Telephone"}, {3, "Email"}, {4, "Fax"}});
            CVBPropExportInfo &fields = Col(rVBProps, VBNodeKey::ContactFields);
            fields.SetIsExported(true);
            fields.IsParsed = true;
        }
        return true;
    });
}

bool CVBQuorvelDataExport::VBPropInfosSetDefaultForExportContact(const CVBPropsRef &rVBProps,
                                                                 qint32 nFormat)
{
    return Trap(false, [&] {
        if (!VBPropInfosSetDefaultForExportContactNoBilling(rVBProps, nFormat))
            return false;
        if (nFormat <= 2)
            Expand(Col(rVBProps, VBNodeKey::Notes), 2);
        return true;
    });
}

bool CVBQuorvelDataExport::VBPropInfosSetDefaultForExportBillItemGroup(const CVBPropsRef &rVBProps,
                                                                       qint32 nFormat)
{
    return Trap(false, [&] {
        if (!VBPropInfosSetDefaultForExportContactNoBilling(rVBProps, nFormat))
            return false;
        if (nFormat <= 2)
            Col(rVBProps, VBNodeKey::BillAccountPlaceHolder).SetIsExported(false);
        else if (nFormat == 4) {
            Kind(rVBProps).Header = XMLHeader;
            Kind(rVBProps).Tag = QStringLiteral("Invoice");
        }
        return true;
    });
}
