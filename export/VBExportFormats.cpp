/*
 * Holds the table of billing export formats and the set-up functions its rows point to. A caller
 * gets a row through Find or All; the row gives the writer's switches, the starting point of the
 * column sets and a function for each node type that needs one. Those functions change the format
 * bag they are given in place, through Col for one column and Kind for the whole record kind. They
 * build on the starting point, so the delimiter and the export switches have to be in the bag
 * before they run.
 */
#include "VBExportFormats.h"

#include "CVBPropExportInfo.h"
#include "CVBPropInfos.h"
#include "CVBPropsExportGroup.h"
#include "CVBPropsExportInfo.h"
#include "CVBPropsExportParseInfo.h"
#include "CVBQuorvelDataExport.h"
#include "VBNodeKeys.h"

namespace {

// Returns a reference into the bag, not a copy, so what a set-up assigns through it changes the
// bag's own column. Each step on the way, from the bag to the column to its export settings,
// passes through VBNeed.
CVBPropExportInfo &Col(const CVBPropsRef &rVBProps, const QString &sKey)
{
    return VBNeed(VBNeed(VBNeed(rVBProps).VBPropInfo(VBVariant(sKey))).VBPropExportInfo());
}

// The settings that hold for a whole record, such as header, tag and delimiter, as opposed to
// those of one column that Col returns.
CVBPropsExportInfo &Kind(const CVBPropsRef &rVBProps)
{
    return VBNeed(VBNeed(VBNeed(rVBProps).VBPropInfos()).VBPropsExportInfo());
}

// Sets the spreading over columns and nothing else. Whether the column is exported, and under
// which tag, has to be set apart from it, as IifContactNoBilling does for the address.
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
    // The reset has to come before the new group is added below, not after it.
    kind.ResetGroups();
    auto group = std::make_shared<CVBPropsExportGroup>();
    group->Tag = sTag;
    auto keys = std::make_shared<VBCollection>();
    keys->Add(VBVariant(sKey));
    // The group gets one list of keys, filed under the group's own tag and holding the single
    // column sKey.
    group->PropGroupKeyColls()->Add(VBVariant(keys), sTag);
    kind.VBPropsExportGroups()->Add(VBVariant(group), sTag);
    // The local pointer ends here, so the reference relies on the kind's collection holding the
    // group. Callers have to finish with it before the groups are reset again.
    return *group;
}

// Adds to the group a tagged element filled from parts of the contact fields column. The pairs are
// split into two lists that belong together by position: for {{1, "Name1"}, {8, "Address1"}} the
// second entries are 8 and "Address1". Anything added to one list has to be added to the other.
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
    // Added without a key, so the infos of a group are told apart by their order, which is the
    // order of the calls.
    rGroup.VBPropsExportParseInfos()->Add(VBVariant(info));
}

// Every format: a folder's default item type stays out.
void Folder(const CVBPropsRef &rVBProps, const CVBQuorvelDataExport &)
{
    Col(rVBProps, VBNodeKey::MAPIFldrDefItmTyp).SetIsExported(false);
}

// The two text formats: every column but the contact columns a bill item repeats, notes over
// two columns and the mailing address over five.

void TextBillItem(const CVBPropsRef &rVBProps, const CVBQuorvelDataExport &)
{
    Expand(Col(rVBProps, VBNodeKey::Notes), 2);
    for (const QString &key :
         {VBNodeKey::AllFieldsForCont, VBNodeKey::AllRelCont, VBNodeKey::CatForCont,
          VBNodeKey::CompForCont, VBNodeKey::DeptForCont, VBNodeKey::OfficeForCont})
        Col(rVBProps, key).SetIsExported(false);
}

// The contact fields column stays out of the text formats as a whole; XmlContactNoBilling is the
// set-up that exports it, split into its parts.
void TextContactNoBilling(const CVBPropsRef &rVBProps, const CVBQuorvelDataExport &)
{
    Expand(Col(rVBProps, VBNodeKey::MailingAddress), 5);
    Col(rVBProps, VBNodeKey::ContactFields).SetIsExported(false);
}

// Set here and not in TextContactNoBilling because groups of bill items share that function, and
// the notes are to be spread for contacts alone.
void TextContact(const CVBPropsRef &rVBProps, const CVBQuorvelDataExport &)
{
    Expand(Col(rVBProps, VBNodeKey::Notes), 2);
}

void TextBillItemGroup(const CVBPropsRef &rVBProps, const CVBQuorvelDataExport &)
{
    Col(rVBProps, VBNodeKey::BillAccountPlaceHolder).SetIsExported(false);
}

// QuickBooks IIF lists: bill items as service items, contacts and groups as customers.

void IifBillItem(const CVBPropsRef &rVBProps, const CVBQuorvelDataExport &)
{
    CVBPropsExportInfo &kind = Kind(rVBProps);
    // The delimiter comes from the starting point, a tab for this format, and the texts below are
    // built with it at once. A delimiter changed later would not reach them.
    const QString d = kind.PropsDelimiter;
    // Header and label have to keep the same number of fields in the same order: INVITEM over
    // INVITEM, INVITEMTYPE over SERV, ACCNT over Accounts Receivable. Both end in a delimiter so
    // that the exported columns can follow directly.
    kind.Header = "INVITEM" + d + "INVITEMTYPE" + d + "ACCNT" + d;
    kind.LabelForProps = "INVITEM" + d + "SERV" + d + "Accounts Receivable" + d;
    kind.RandomNumberSize = 9;
    CVBPropExportInfo &name = Col(rVBProps, VBNodeKey::DateStart);
    // This format's row leaves IsColumnExported off, so a column goes out only if a set-up
    // switches it on. The same holds for the XML invoice.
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
    // The price goes out as its value and not as the text the explorer shows.
    price.IsValueVsCaption = true;
}

// The QuickBooks row names no Contact or BillItemGroup function, so this is the full set-up for
// both contacts and groups of bill items.
void IifContactNoBilling(const CVBPropsRef &rVBProps, const CVBQuorvelDataExport &)
{
    CVBPropsExportInfo &kind = Kind(rVBProps);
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
}

// The XML invoice: a group of bill items is the invoice, its contact the buyer, each bill item
// a line.

void XmlBillItem(const CVBPropsRef &rVBProps, const CVBQuorvelDataExport &)
{
    Kind(rVBProps).Tag = QStringLiteral("InvoiceDetail");
    CVBPropsExportGroup &group =
        NewGroup(rVBProps, QStringLiteral("BaseItemDetail"), VBNodeKey::Subject);
    // These lines are fixed text with their mark-up and tabs already in them, so opening and
    // closing lines have to be kept in balance by hand. Nothing here depends on the item: the line
    // and part numbers are empty, and the quantity is 1 EA for each bill item.
    for (const char *line :
         {"<LineItemNum></LineItemNum>", "<SupplierPartNum>", "\t<Agency AgencyID=\"\"/>",
          "\t<PartID></PartID>", "</SupplierPartNum>", "<Quantity>", "\t<Qty>1</Qty>",
          "\t<UnitOfMeasure>EA</UnitOfMeasure>", "</Quantity>"})
        group.MoreStrings()->Add(VBVariant(QString::fromLatin1(line)));
    // Programs read the invoice: its price and the date of its description are values, written
    // alike in every region, not the texts the explorer shows.
    CVBPropExportInfo &price = Col(rVBProps, VBNodeKey::BillSubTotal);
    price.SetIsExported(true);
    price.Tag = QStringLiteral("InvoiceUnitPrice");
    price.IsValueVsCaption = true;
    CVBPropExportInfo &desc = Col(rVBProps, VBNodeKey::Subject);
    desc.SetIsExported(true);
    desc.Tag = QStringLiteral("ItemDescription");
    JoinStartDateInFront(desc);
    // Concerns the date that is joined in front of the description. The date column's own export
    // switch is not touched here.
    Col(rVBProps, VBNodeKey::DateStart).IsValueVsCaption = true;
}

void XmlContactNoBilling(const CVBPropsRef &rVBProps, const CVBQuorvelDataExport &)
{
    // The token numbers below count the parts of the contact fields text between these delimiters,
    // so they have to follow the order in which that text is put together. Part 1 is used twice,
    // as Name1 and as ContactName, while 5, 6, 7 and 9 go unused.
    Kind(rVBProps).ParseDelim = QStringLiteral("|");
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

void XmlBillItemGroup(const CVBPropsRef &rVBProps, const CVBQuorvelDataExport &rExport)
{
    // The head is the export's own text, which is why set-ups are passed the export; the other
    // functions here ignore that parameter.
    Kind(rVBProps).Header = rExport.XMLHeader;
    Kind(rVBProps).Tag = QStringLiteral("Invoice");
}

// The position of a row has to match its Number, because Find goes by position: number 3 is read
// at index 2. A new format therefore goes at the end, which also keeps the numbers stored in
// settings valid. Switches a row leaves out are false and functions it leaves out are null, so a
// caller has to test a function before calling it. Row 2 differs from row 1 in its two print
// switches and in writing no header for children.
const std::vector<VBExportFormat> kFormats = {
    {.Number = 1,
     .Caption = QStringLiteral("Spreadsheet"),
     .FileDefaultExtension = QStringLiteral("txt"),
     .IsOffered = true,
     .IsChildrenExportedShallow = true,
     .IsChildrenHeaderExported = true,
     .IsColumnExported = true,
     .IsLabelExportTag = true,
     .PropsDelimiter = QStringLiteral("\t"),
     .Folder = Folder,
     .BillItem = TextBillItem,
     .ContactNoBilling = TextContactNoBilling,
     .Contact = TextContact,
     .BillItemGroup = TextBillItemGroup},
    {.Number = 2,
     .Caption = QStringLiteral("Print Format (text)"),
     .FileDefaultExtension = QStringLiteral("txt"),
     .IsOffered = true,
     .IsExportPrintFormat = true,
     .IsChildrenExportedShallow = true,
     .IsColumnExported = true,
     .IsColumnExportedIfPrinted = true,
     .IsLabelExportTag = true,
     .PropsDelimiter = QStringLiteral("\t"),
     .Folder = Folder,
     .BillItem = TextBillItem,
     .ContactNoBilling = TextContactNoBilling,
     .Contact = TextContact,
     .BillItemGroup = TextBillItemGroup},
    {.Number = 3,
     .Caption = QStringLiteral("QuickBooks"),
     .FileDefaultExtension = QStringLiteral("iif"),
     .IsOffered = true,
     .IsChildrenExportedShallow = true,
     .IsChildrenHeaderExported = true,
     .HeaderPrefix = QStringLiteral("!"),
     .PropsDelimiter = QStringLiteral("\t"),
     .Folder = Folder,
     .BillItem = IifBillItem,
     .ContactNoBilling = IifContactNoBilling},
    // Written when a caller passes its number; the export-format setting does not offer it.
    {.Number = 4,
     .Caption = QStringLiteral("XML CBL"),
     .FileDefaultExtension = QStringLiteral("xml"),
     .IsRecursive = true,
     .IsVBPropsExported = true,
     .IsChildrenExportedShallow = true,
     .IsChildrenExportedDeep = true,
     .IsMarkup = true,
     .PropsDelimiter = QStringLiteral("\r\n"),
     .Folder = Folder,
     .BillItem = XmlBillItem,
     .ContactNoBilling = XmlContactNoBilling,
     .BillItemGroup = XmlBillItemGroup},
};

} // namespace

namespace VBExportFormats {

const std::vector<VBExportFormat> &All()
{
    return kFormats;
}

// The pointer leads into the table itself, which lasts as long as the program; the caller does not
// own it.
const VBExportFormat *Find(qint32 nFormat)
{
    // With four rows, 0 and 5 both give null. The upper limit follows the table's size, so an
    // added row is found without a change here.
    if (nFormat < 1 || nFormat > qint32(kFormats.size()))
        return nullptr;
    return &kFormats[nFormat - 1];
}

} // namespace VBExportFormats
