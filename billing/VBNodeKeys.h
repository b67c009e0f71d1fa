/*
 * Gives every key one named constant, so that a misspelt key fails to compile instead of silently
 * naming a different entry. The constants are inline, so all sources that include the header share
 * one object for each. Only the text matters at run time: a constant can be renamed freely, while
 * a changed text no longer matches whatever was stored under the old one. The first and longest
 * block is sorted by name with capitals before small letters, which is why CatMileRate stands
 * before Categories.
 */
#pragma once

#include <QString>

// The one place where the keys of the billing tree are spelled: the type keys of its nodes, the
// keys of their values and columns, their image keys and the keys of the settings bag. Each
// constant is named after its key without the "OL" that most keys begin with.
namespace VBNodeKey {

// From here to TotHrs each text is "OL" plus the constant's name. Keep that when adding one, since
// the name is then enough to tell the key.
inline const QString AccountString = QStringLiteral("OLAccountString");
inline const QString ActHrs = QStringLiteral("OLActHrs");
inline const QString AllFieldsForCont = QStringLiteral("OLAllFieldsForCont");
inline const QString AllRelCont = QStringLiteral("OLAllRelCont");
// This text is also the beginning of the nine keys that follow it, from OLBillAccountBalance to
// OLBillAccountTaxTot. Compare keys whole: a test for the beginning would take all of them for
// this one.
inline const QString BillAccount = QStringLiteral("OLBillAccount");
inline const QString BillAccountBalance = QStringLiteral("OLBillAccountBalance");
inline const QString BillAccountFolder = QStringLiteral("OLBillAccountFolder");
inline const QString BillAccountItemTotWTax = QStringLiteral("OLBillAccountItemTotWTax");
inline const QString BillAccountPlaceHolder = QStringLiteral("OLBillAccountPlaceHolder");
inline const QString BillAccountTaxCosts = QStringLiteral("OLBillAccountTaxCosts");
inline const QString BillAccountTaxFees = QStringLiteral("OLBillAccountTaxFees");
// A key of its own beside OLBillAccountTaxCosts, as the next one is beside OLBillAccountTaxFees; a
// value stored under one of a pair is not found under the other.
inline const QString BillAccountTaxPerCentCosts = QStringLiteral("OLBillAccountTaxPerCentCosts");
inline const QString BillAccountTaxPerCentFees = QStringLiteral("OLBillAccountTaxPerCentFees");
inline const QString BillAccountTaxTot = QStringLiteral("OLBillAccountTaxTot");
inline const QString BillBy = QStringLiteral("OLBillBy");
inline const QString BillInfo = QStringLiteral("OLBillInfo");
inline const QString BillItem = QStringLiteral("OLBillItem");
// Carries the prefix although BillSubTotal further down does not, so neither text can be worked
// out from the other.
inline const QString BillTotal = QStringLiteral("OLBillTotal");
inline const QString BitMask = QStringLiteral("OLBitMask");
inline const QString Caption = QStringLiteral("OLCaption");
inline const QString CatForCont = QStringLiteral("OLCatForCont");
// Spelled with "Mile", as is OLContMileRate, while OLMileageRate and OLMileageRateKey have
// "Mileage"; a search for one spelling misses the others.
inline const QString CatMileRate = QStringLiteral("OLCatMileRate");
inline const QString Categories = QStringLiteral("OLCategories");
inline const QString CategoryBilling = QStringLiteral("OLCategoryBilling");
inline const QString CategoryKey = QStringLiteral("OLCategoryKey");
inline const QString CategoryOrContact = QStringLiteral("OLCategoryOrContact");
inline const QString CatsForDtRng = QStringLiteral("OLCatsForDtRng");
inline const QString CatsUserSel = QStringLiteral("OLCatsUserSel");
// The ForCont keys cannot be formed by adding the ending to another key: OLDept and OLOffice do
// lengthen to OLDeptForCont and OLOfficeForCont, but beside OLCompany the text is OLCompForCont.
inline const QString CompForCont = QStringLiteral("OLCompForCont");
inline const QString Company = QStringLiteral("OLCompany");
inline const QString CompanyName = QStringLiteral("OLCompanyName");
// Another text that begins longer keys, among them OLContMileRate, OLContactRate and OLContacts,
// so it too needs a comparison of the whole key.
inline const QString Cont = QStringLiteral("OLCont");
inline const QString ContMileRate = QStringLiteral("OLContMileRate");
inline const QString ContactFields = QStringLiteral("OLContactFields");
inline const QString ContactRate = QStringLiteral("OLContactRate");
inline const QString Contacts = QStringLiteral("OLContacts");
inline const QString CostKey = QStringLiteral("OLCostKey");
inline const QString DataSrc = QStringLiteral("OLDataSrc");
inline const QString DataSrcFile = QStringLiteral("OLDataSrcFile");
inline const QString DateComp = QStringLiteral("OLDateComp");
inline const QString DateDue = QStringLiteral("OLDateDue");
// Not the same key as dStart at the end of the list; the two differ in more than the prefix.
inline const QString DateStart = QStringLiteral("OLDateStart");
inline const QString Dept = QStringLiteral("OLDept");
inline const QString DeptForCont = QStringLiteral("OLDeptForCont");
inline const QString Email = QStringLiteral("OLEmail");
inline const QString ExcludeKey = QStringLiteral("OLExcludeKey");
inline const QString ExcludedFolders = QStringLiteral("OLExcludedFolders");
inline const QString ExpFmt = QStringLiteral("OLExpFmt");
inline const QString FileNameRTFCover = QStringLiteral("OLFileNameRTFCover");
inline const QString FileNameReport = QStringLiteral("OLFileNameReport");
inline const QString Folder = QStringLiteral("OLFolder");
inline const QString FullName = QStringLiteral("OLFullName");
inline const QString ImageKeyDefault = QStringLiteral("OLImageKeyDefault");
inline const QString ImageKeySummary = QStringLiteral("OLImageKeySummary");
inline const QString IsAllCatUserSel = QStringLiteral("OLIsAllCatUserSel");
inline const QString ItemType = QStringLiteral("OLItemType");
inline const QString LblAllEnt = QStringLiteral("OLLblAllEnt");
inline const QString LblSubFoldSum = QStringLiteral("OLLblSubFoldSum");
inline const QString MAPIFldrDefItmTyp = QStringLiteral("OLMAPIFldrDefItmTyp");
inline const QString MAPIFolder = QStringLiteral("OLMAPIFolder");
inline const QString MailingAddress = QStringLiteral("OLMailingAddress");
inline const QString Mileage = QStringLiteral("OLMileage");
inline const QString MileageInfo = QStringLiteral("OLMileageInfo");
inline const QString MileageRate = QStringLiteral("OLMileageRate");
inline const QString MileageRateKey = QStringLiteral("OLMileageRateKey");
inline const QString NameSpace = QStringLiteral("OLNameSpace");
inline const QString Notes = QStringLiteral("OLNotes");
inline const QString Office = QStringLiteral("OLOffice");
inline const QString OfficeForCont = QStringLiteral("OLOfficeForCont");
inline const QString PerCentDone = QStringLiteral("OLPerCentDone");
inline const QString Priority = QStringLiteral("OLPriority");
inline const QString PublicFolderName = QStringLiteral("OLPublicFolderName");
inline const QString RateKey = QStringLiteral("OLRateKey");
inline const QString RelatedContacts = QStringLiteral("OLRelatedContacts");
inline const QString Root = QStringLiteral("OLRoot");
inline const QString SubFolderSummary = QStringLiteral("OLSubFolderSummary");
inline const QString Subject = QStringLiteral("OLSubject");
inline const QString TaskLoadDateType = QStringLiteral("OLTaskLoadDateType");
inline const QString TaskLoadWorkType = QStringLiteral("OLTaskLoadWorkType");
inline const QString TotHrs = QStringLiteral("OLTotHrs");

// The hours and money of a bill item, which its groups, folders and accounts sum.
inline const QString BillFixed = QStringLiteral("BillFixed");
// The keys of this block have no "OL", so code that adds or strips the prefix mechanically would
// miss them.
inline const QString BillHourly = QStringLiteral("BillHourly");
inline const QString BillPayment = QStringLiteral("BillPayment");
inline const QString BillSubTotal = QStringLiteral("BillSubTotal");
inline const QString Hours = QStringLiteral("Hours");
inline const QString WagePerHour = QStringLiteral("WagePerHour");

// The first and last day of the load's date range, in the settings bag and the settings file.
inline const QString dStart = QStringLiteral("dStart");
// Begins with a small letter, as dStart does, and has no prefix; the text has to be used exactly
// so.
inline const QString dEnd = QStringLiteral("dEnd");

} // namespace VBNodeKey
