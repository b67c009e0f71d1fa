/*
 * Builds report data in memory with fixed column widths and alignments, so the layout of a row can
 * be worked out by hand. Item and Group both go through Bag, which uses one registry per fixture
 * object; Group then hangs the items and a totals row on its own bag. SetUpReport does not depend
 * on the bags and only sets up the report it is given.
 */
#pragma once

#include "CVBPrintReport.h"
#include "CVBPropInfo.h"
#include "CVBPropInfos.h"
#include "CVBProps.h"
#include "PinnedTimeZone.h"
#include "VBDate.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

// Bags of two kinds, groups and bill items, whose print columns are known: an item prints
// Subject (left, 4000 twips), Hours (right, 1000) and Amount (right, 1500); a group prints
// Client (left, 3000) and Amount (right, 1500).
class RenderFixture
{
public:
    using Values = std::initializer_list<std::pair<const char *, QString>>;

    // The checks are EXPECT, so a failed init or add is reported but the bag is still filled in
    // and returned.
    CVBPropsRef Bag(const char *type, Values values, bool isSummary)
    {
        auto bag = std::make_shared<CVBProps>();
        EXPECT_TRUE(bag->VBPropInfosInit(QString::fromLatin1(type), registry));
        for (const auto &[key, value] : values)
            EXPECT_TRUE(bag->VBPropAdd(QString::fromLatin1(key), VBVariant(value)));
        bag->IsSummary = isSummary;
        for (const CVBPropInfoRef &c : bag->VBPropInfos()->Columns()) {
            c->SetLabel(c->Key);
            c->SetIsVisibleAllowed(true);
            c->SetIsVisiblePrint(true);
            // A key not named here falls through to 1500, which is how Amount gets its width. An
            // item row is thus 4000 + 1000 + 1500 = 6500 twips wide and a group row 3000 + 1500 =
            // 4500.
            c->SetWidthTwips(c->Key == QLatin1String("Subject")  ? 4000
                             : c->Key == QLatin1String("Client") ? 3000
                             : c->Key == QLatin1String("Hours")  ? 1000
                                                                 : 1500);
            c->SetJustify(
                c->Key == QLatin1String("Subject") || c->Key == QLatin1String("Client") ? 0 : 1);
        }
        return bag;
    }

    CVBPropsRef Item(const QString &subject, const QString &hours, const QString &amount)
    {
        return Bag("Item", {{"Subject", subject}, {"Hours", hours}, {"Amount", amount}}, false);
    }

    // A client group of the items with their totals row, the client's name as caption.
    CVBPropsRef Group(const QString &client, const QList<CVBPropsRef> &items, const QString &hours,
                      const QString &amount)
    {
        // The group's own bag gets no Hours value; the hours argument goes only into the totals
        // row below.
        CVBPropsRef group = Bag("Group", {{"Client", client}, {"Amount", amount}}, true);
        group->SetCaption(VBVariant(client));
        auto children = std::make_shared<VBCollection>();
        for (const CVBPropsRef &item : items)
            children->Add(VBVariant(item));
        group->SetCollRelatedVBProps(children);
        // The totals row is an Item bag, so it takes the same keys as the items, with Subject
        // empty. It is kept apart from children, and its figures are used as passed, not added up
        // from items.
        group->SetVBPropsCollRelatedVBPropsSummary(
            Bag("Item", {{"Subject", QString()}, {"Hours", hours}, {"Amount", amount}}, false));
        return group;
    }

    // A report of the cover text, the contact and the date, summary then itemised tables,
    // pages numbered in the right footer.
    void SetUpReport(CVBPrintReport &report)
    {
        report.IsReportVsEnvelopeToBePrinted = true;
        // The same sentence is given as RTF and as plain text, so change both together.
        report.SetCoverPage(QStringLiteral("{\\rtf1\\ansi Thank you for your business.\\par}"),
                            QStringLiteral("Thank you for your business."), nullptr);
        report.SetIsCoverPrinted(true);
        report.SetIsCoverWithContactInfo(true);
        report.SetIsCoverWithDate(true);
        report.SetIsCoverWithDateRange(false);
        report.SetIsCoverWithReportNumber(false);
        report.SetIsCoverWithSummary(false);
        report.SetIsCoverSeparatePage(false);
        report.SetIsTableSummaryPreceedingDetail(true);
        report.SetIsTableDetailPrinted(true);
        report.SetIsTableSummaryFollowingDetail(false);
        report.SetTextFooterLeft(VBVariant(QString()));
        report.SetTextFooterRight(VBVariant(QStringLiteral("[Page]")));
        report.SetTextFooterCenter(VBVariant(QString()));
        report.SetTextHeaderLeft(VBVariant(QString()));
        report.SetTextHeaderRight(VBVariant(QString()));
        report.SetTextHeaderCenter(VBVariant(QString()));
        EXPECT_TRUE(report.LoadMoreData(QStringLiteral("Acme Ltd\r\n1 Main Street"),
                                        VBDate::FromParts(2026, 1, 5), QString()));
    }

    VBCollectionRef registry = std::make_shared<VBCollection>();
};
