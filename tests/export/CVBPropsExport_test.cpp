/*
 * Checks that preparing a column set for an export wipes what an earlier format left behind and
 * then picks the exported columns and their tags from three flags. Each case builds a new set of
 * two columns, spoils its export settings on purpose, runs the reset and reads the settings back.
 * The spoiling has to come before the reset, or the checks would pass on untouched defaults.
 */
#include "CVBPropExportInfo.h"
#include "CVBProps.h"
#include "CVBPropsExport.h"
#include "CVBPropsExportInfo.h"
#include "Printers.h"

#include <gtest/gtest.h>

namespace {

// A set with a printed column "A" and a shown-only column "B", both labelled.
CVBPropInfosRef TwoColumns()
{
    auto bag = std::make_shared<CVBProps>();
    bag->VBPropAdd(QStringLiteral("A"));
    bag->VBPropAdd(QStringLiteral("B"));
    for (const char *key : {"A", "B"}) {
        CVBPropInfo &c = *bag->VBPropInfo(VBVariant(key));
        c.SetIsVisibleAllowed(true);
        c.SetIsVisible(true);
        c.SetLabel(QStringLiteral("Label ") + key);
    }
    // This is the one setting in which A and B differ, so a reset that goes by the printed columns
    // must pick A alone.
    bag->VBPropInfo(VBVariant("A"))->SetIsVisiblePrint(true);
    return bag->VBPropInfos();
}

} // namespace

TEST(CVBPropsExportTest, ResetGivesEachFormatItsStartingPoint)
{
    struct Case
    {
        // ifPrinted outweighs exported: with it on, only A is taken whether exported is true or
        // false. With it off, exported decides for both columns alike. labelTag copies the label
        // into the tag, and without it the tag ends up empty.
        bool exported, ifPrinted, labelTag;
        bool aExported, bExported;
        const char *aTag;
    } cases[] = {
        {true, false, true, true, true, "Label A"},
        {true, true, true, true, false, "Label A"},
        {false, true, true, true, false, "Label A"},
        {false, false, false, false, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.exported, c.ifPrinted, c.labelTag));
        CVBPropInfosRef set = TwoColumns();
        // The reference is read again after the reset, so the test relies on the reset changing
        // this object in place.
        CVBPropExportInfo &a = *set->VBPropInfo(VBVariant("A"))->VBPropExportInfo();
        a.IsRandomNumber = true;
        a.ConcatPropKey = QStringLiteral("B");
        set->VBPropsExportInfo()->IsMarkup = true;
        set->VBPropsExportInfo()->VBPropsExportGroups()->Add(
            VBVariant(std::make_shared<CVBPropsExportGroup>()));

        CVBPropsExport exporter;
        exporter.SetDefaultsVBPropInfos(set, c.exported, c.ifPrinted, c.labelTag);
        EXPECT_EQ(a.IsExported(), c.aExported);
        EXPECT_EQ(set->VBPropInfo(VBVariant("B"))->VBPropExportInfo()->IsExported(), c.bExported);
        EXPECT_EQ(a.Tag, QString::fromLatin1(c.aTag));
        EXPECT_FALSE(a.IsRandomNumber);
        EXPECT_TRUE(a.ConcatPropKey.isEmpty());
        const CVBPropsExportInfo &kind = *set->VBPropsExportInfo();
        EXPECT_FALSE(kind.IsMarkup);
        EXPECT_EQ(kind.PropsDelimiter, QStringLiteral("\t"));
        EXPECT_EQ(kind.ParseDelim, QStringLiteral("\t"));
        // The group added above must be gone, or it would carry over into the next format.
        EXPECT_EQ(kind.VBPropsExportGroups()->Count(), 0);
    }
}
