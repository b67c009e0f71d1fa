/*
 * Google Test cases that pin down what a load takes in: how names and categories match, how name
 * lists grow, which categories the user selected, and which folders, dates, entries and contacts
 * pass. The tests drive `engine` with options and lists held by `load`, change stored values
 * through `settings`, and check `heard` for reported errors and asserts. Entry tests go through
 * the `Filter` helper, whose calls add to the same lists in `load->State()`, so the order of calls
 * within a test matters. Several tests compare the engine's answer with a plain walk over the
 * lists instead of a fixed result.
 */
#include "LoadFixture.h"

#include "CVBPropInfos.h"

namespace {

using FiltersTest = LoadTest;

TEST_F(FiltersTest, NamesMatchWholeOrByWords)
{
    struct Case
    {
        const char *first, *second;
        bool isWordMatched, expected;
    };
    // The match is one-sided: with words matched, each word of the second text must be found in
    // the first, in any order. So "Smith" is found in "John Smith", but "John Smith" is not found
    // in "Smith", for want of "John". A part of a word is enough ("Jo"), and a blank second text
    // matches nothing. Without word matching the whole texts must be equal, blanks included, so
    // "Work " differs from "Work".
    const Case cases[] = {
        {"John Smith", "Smith", true, true},
        {"John Smith", "Smith John", true, true},
        {"Smith", "John Smith", true, false},
        {"John Smith", "Jo", true, true},
        {"Mary Smith", "John Smith", true, false},
        {"John Smith", "  ", true, false},
        {"", "John", true, false},
        {"john smith", "JOHN SMITH", false, true},
        {"John Smith", "Smith", false, false},
        {"Work ", "Work", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.first, c.second, c.isWordMatched));
        EXPECT_EQ(engine->Filters().IsSortByFieldsMatching(
                      c.first, c.second, false, c.isWordMatched, " ", load->VBStringTemp()),
                  c.expected)
            << c.first << " / " << c.second;
    }
    // The third argument asks for case to be respected, so texts that differ only in the first
    // letter no longer match.
    EXPECT_FALSE(engine->Filters().IsSortByFieldsMatching("john", "John", true, false, "",
                                                          load->VBStringTemp()));
}

TEST_F(FiltersTest, CategoryInCategoryList)
{
    struct Case
    {
        const char *list, *category;
        bool expected;
    };
    // Blanks after a delimiter are dropped, but blanks before one belong to the entry: "Work
    // ,Travel" holds "Work ", which is not "Work". Unlike names, a category must equal the whole
    // entry, so "Trav" does not find "Travel".
    const Case cases[] = {
        {"Work, Travel", "Travel", true},
        {"Work ,Travel", "Work", false},
        {"Work,Travel", "travel", true},
        {"Work,Travel", "Trav", false},
        {"", "Travel", false},
        {"Work", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.list, c.category));
        EXPECT_EQ(
            engine->IsCategoryInCategories(c.list, c.category, load->VBStringTemp(), false, ","),
            c.expected)
            << c.list << " / " << c.category;
    }

    // Entries are compared where they lie in the list: delimiters, blanks, case and the most
    // entries a list is read for.
    struct Listed
    {
        const char *name;
        QString list, category, delim;
        bool isCaseSensitive, expected;
    };
    // 1,023 entries of "x", each with its comma, so text appended here becomes entry 1,024, the
    // last one read. With one more "x," before it, the same text is entry 1,025 and is not found.
    const QString many = QStringLiteral("x,").repeated(1023);
    // Blanks at the very end of the list are dropped although blanks before a delimiter are kept,
    // and a line break is not a blank: "Work\r\n" stays a different entry from "Work". An empty
    // delimiter makes the whole text one entry, commas and all.
    const Listed listed[] = {
        {"other delimiter", "Work;Travel", "Travel", ";", false, true},
        {"no delimiter: the whole list", "Work,Travel", "Work,Travel", "", false, true},
        {"blanks only", "  ,  ", " ", ",", false, false},
        {"the list's last blanks go", "Work, Travel  ", "Travel", ",", false, true},
        {"empty entries between", "Work,, ,Travel", "Travel", ",", false, true},
        {"case kept", "Work,Travel", "travel", ",", true, false},
        {"case kept, equal", "Work,Travel", "Travel", ",", true, true},
        {"letters beyond ASCII", QString::fromUtf16(u"Wörk,Travel"), QString::fromUtf16(u"WÖRK"),
         ",", false, true},
        {"a line break stays", "Work\r\n,Travel", "Work", ",", false, false},
        {"the 1,024th entry", many + "Late", "Late", ",", false, true},
        {"past the 1,024th entry", many + "x,Late", "Late", ",", false, false},
    };
    for (const Listed &c : listed) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine->IsCategoryInCategories(c.list, c.category, load->VBStringTemp(),
                                                 c.isCaseSensitive, c.delim),
                  c.expected);
        // The same verdict must come out when the category is one of several selected ones. "Home"
        // is in none of these lists and the blank entry must match nothing, so only `c.category`
        // can decide the result.
        EXPECT_EQ(engine->Filters().IsOneOfCategoriesUserSelected(c.list, c.isCaseSensitive,
                                                                  Of({" ", "Home", c.category}),
                                                                  load->VBStringTemp(), c.delim),
                  c.expected);
    }

    // One selected name found in the list is enough, here "travel" against "Travel" without case.
    // An empty selection matches no list.
    const VBCollectionRef selected = Of({"Home", "travel"});
    EXPECT_TRUE(engine->Filters().IsOneOfCategoriesUserSelected("Work,Travel", false, selected,
                                                                load->VBStringTemp(), ","));
    EXPECT_FALSE(engine->Filters().IsOneOfCategoriesUserSelected("Work", false, selected,
                                                                 load->VBStringTemp(), ","));
    EXPECT_FALSE(engine->Filters().IsOneOfCategoriesUserSelected("Work", false, Of({}),
                                                                 load->VBStringTemp(), ","));
}

TEST_F(FiltersTest, ListsTakeEachNameOnceButEveryBlank)
{
    const VBCollectionRef to = Of({"Work"});
    // "work" is dropped because "Work" is already held, and the second "Travel" because the first
    // was added earlier in the same call. The three blank texts are all added, which makes five
    // entries.
    EXPECT_TRUE(engine->Filters().LoadCollStrsUnique(Of({"work", "Travel", "", " ", "Travel", ""}),
                                                     to, false, load->VBStringTemp()));
    EXPECT_EQ(Texts(to), (QStringList{"Work", "Travel", "", " ", ""}));
    // With case respected, "work" is no longer the held "Work", so it becomes the sixth entry.
    EXPECT_TRUE(engine->Filters().LoadCollStrsUnique(Of({"work"}), to, true, load->VBStringTemp()));
    EXPECT_EQ(to->Count(), 6);

    // Many names met again after the names held have grown several times, in every form.
    QStringList names;
    for (int i = 0; i < 300; ++i)
        names << QStringLiteral("Name %1").arg(i);
    // Each name comes in a call of its own, so every lookup must see what the calls before it
    // added. The first pass adds 300 names. The second repeats them and the third differs only in
    // case, so neither may add one.
    const VBCollectionRef many = Of({});
    for (const QStringList &pass :
         {names, names, QStringList(names).replaceInStrings("Name", "NAME")})
        for (const QString &name : pass)
            EXPECT_TRUE(engine->Filters().LoadCollStrsUnique(Of({name}), many, false,
                                                             load->VBStringTemp()));
    EXPECT_EQ(Texts(many), names);

    // Handed in unset; the call has to supply the collection as well as fill it.
    VBCollectionRef entries;
    QString listOut;
    EXPECT_TRUE(engine->Filters().ParseAndFilterCatsOrContsPrimative(
        " Work, Travel ,Home ", load->VBStringTemp(), listOut, ",", nullptr, false, entries));
    // "Travel " keeps the blank before its comma, while the blank after "Home" ends the text and
    // goes. The list text handed back is unchanged, outer blanks included.
    EXPECT_EQ(Texts(entries), (QStringList{"Work", "Travel ", "Home"}));
    EXPECT_EQ(listOut, " Work, Travel ,Home ");
    // An empty text gives false and also clears the collection, so the three entries from the call
    // before must not linger.
    EXPECT_FALSE(engine->ParseCategoriesIntoColl("", ",", entries, load->VBStringTemp()));
    EXPECT_EQ(entries->Count(), 0);
}

// The lists keep what a walk comparing each name with every held one would keep, also when
// a list changes between calls, holds other values, or holds texts whose case folding is unusual.
TEST_F(FiltersTest, ListsKeepWhatAWalkKeeps)
{
    // The reference result: each incoming text is compared with every held one by the plain
    // whole-text match and appended only if none equals it. Texts added earlier from the same
    // batch count as held too, because `to` is read afresh for each item.
    const auto walk = [&](const VBCollectionRef &from, const VBCollectionRef &to, bool cs) {
        for (const VBVariant &item : *from) {
            const QString sought = item.ToString();
            bool isThere = false;
            for (const VBVariant &held : *to)
                isThere = isThere || engine->Filters().IsSortByFieldsMatching(
                                         held.ToString(), sought, cs, false, "", nullptr);
            if (!isThere)
                to->Add(VBVariant(sought));
        }
    };
    const std::vector<std::vector<VBVariant>> batches = {
        {"Work", "work", "WORK ", " ", "K", "k", QString::fromUtf16(u"\u212A"), "Stra\u00DFe"},
        {"STRASSE", QString::fromUtf16(u"stra\u1E9Ee"), QString::fromUtf16(u"\u03A3\u03C3\u03C2"),
         QString::fromUtf16(u"\u03C3\u03C3\u03C3")},
        {QString::fromUtf16(u"\U00010400"), QString::fromUtf16(u"\U00010428"),
         QString::fromUtf16(u"\U00010400x"), "", "Work"},
    };
    for (const bool cs : {false, true}) {
        const VBCollectionRef fast = Of({"Travel"});
        const VBCollectionRef slow = Of({"Travel"});
        // Three batches make six rounds, so each batch is met twice. Rounds 3 to 5 repeat texts
        // after the lists were changed from outside.
        for (size_t round = 0; round < batches.size() * 2; ++round) {
            const VBCollectionRef from = std::make_shared<VBCollection>();
            for (const VBVariant &v : batches[round % batches.size()])
                from->Add(v);
            if (round == 3) { // changed behind the lists' back: the index must notice
                for (const VBCollectionRef &list : {fast, slow}) {
                    // Positions count from 1, so this takes out the first entry, "Travel". Adding
                    // "travel" right after brings the count back to where it was, so a change of
                    // length alone cannot reveal the edit.
                    list->Remove(VBVariant(qint32(1)));
                    list->Add(VBVariant("travel"));
                }
            }
            if (round == 4) { // a list holding a number is walked as before
                fast->Add(VBVariant(qint32(7)));
                slow->Add(VBVariant(qint32(7)));
                // The walk compares the text form of held values, so the number 7 already stands
                // for "7", and the fast path must not add the text either.
                from->Add(VBVariant("7"));
            }
            EXPECT_TRUE(engine->Filters().LoadCollStrsUnique(from, fast, cs, load->VBStringTemp()));
            walk(from, slow, cs);
            EXPECT_EQ(Texts(fast), Texts(slow)) << "case sensitive " << cs << ", round " << round;
        }
    }
}

// The selection is stored for the next load; the category groups stay those of the loaded tree
// until a load reads it.
TEST_F(FiltersTest, TheUserSelectionIsKeptForTheNextLoad)
{
    const CVBPropInfoRef column =
        CVBPropInfos::RegistryFind(Registry(), "OLCategoryOrContact")->VBPropInfo("OLCategories");
    ASSERT_TRUE(column);
    // A marker standing for a group of the tree already loaded. It must still be the only group
    // after the selection is changed and after everything is selected.
    column->GroupNamesToBeLoaded()->Add(VBVariant("Loaded"));

    engine->SetCategoriesUserSelected(*load, "Work,Travel");
    EXPECT_EQ(engine->CategoriesUserSelected(*load), "Work,Travel");
    EXPECT_EQ(Texts(column->GroupNamesToBeLoaded()), QStringList{"Loaded"});

    // Turns off the stored "all categories" value so that the list "Work,Travel" takes effect for
    // the queries below.
    settings->SetVBPropValue("OLIsAllCatUserSel", false);
    EXPECT_FALSE(engine->IsAllCategoriesUserSelected(*load));
    EXPECT_TRUE(engine->IsCategoryUserSelected("travel", ",", *load));
    EXPECT_FALSE(engine->IsCategoryUserSelected("Home", ",", *load));

    struct Step
    {
        const char *category;
        bool isSelected;
        const char *expected;
    };
    // The steps build on each other, each starting from the list the one before stored. Adding a
    // category already there or removing one that is not changes nothing, outer blanks are trimmed
    // before "Home" is added, a blank category is ignored, and "WORK" removes "Work" because case
    // does not count.
    const Step steps[] = {
        {"Work", true, "Work,Travel"},         {"Home", false, "Work,Travel"},
        {"  Home ", true, "Work,Travel,Home"}, {"   ", true, "Work,Travel,Home"},
        {"WORK", false, "Travel,Home"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(Row(s.category, s.isSelected));
        engine->SetIsCategoryUserSelected(s.category, ",", *load, s.isSelected);
        EXPECT_EQ(engine->CategoriesUserSelected(*load), s.expected) << s.category;
    }
    // A selection is stored re-joined from its entries.
    settings->SetVBPropValue("OLCatsUserSel", "Work, Travel");
    // "Work" is already selected, yet the text is still rewritten: "Work, Travel" loses the blank
    // after its comma.
    engine->SetIsCategoryUserSelected("Work", ",", *load, true);
    EXPECT_EQ(engine->CategoriesUserSelected(*load), "Work,Travel");

    // Selecting all categories also empties the stored list.
    engine->SetIsAllCategoriesUserSelected(*load, true);
    EXPECT_EQ(engine->CategoriesUserSelected(*load), "");
    EXPECT_EQ(Texts(column->GroupNamesToBeLoaded()), QStringList{"Loaded"});
    settings->SetVBPropValue("OLIsAllCatUserSel", false);
    // An empty stored list counts as all categories selected, even with the stored flag set to
    // false just before.
    EXPECT_TRUE(engine->IsAllCategoriesUserSelected(*load));
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errors.join(",").toStdString();
}

TEST_F(FiltersTest, ExcludedFoldersAreSkipped)
{
    EXPECT_TRUE(engine->IsFolderToBeLoaded(*load, "Archive"));
    load->Options().CollFoldersExcludedFromLoad = Of({"Public Folders", "Archive"});
    // The folder name is compared without its outer blanks and without case, but as a whole:
    // "Archive" excludes "  archive " and leaves "Archive 2020" to be loaded.
    EXPECT_FALSE(engine->IsFolderToBeLoaded(*load, "  archive "));
    EXPECT_FALSE(engine->IsFolderToBeLoaded(*load, "Public Folders"));
    EXPECT_TRUE(engine->IsFolderToBeLoaded(*load, "Archive 2020"));
}

TEST_F(FiltersTest, DatesInRange)
{
    // The bounds work by whole days. The start time of 9:30 does not cut off midnight of 1 March,
    // and the end date of 7 March lets in 18:00 that day but not midnight of 8 March.
    load->Options().DateStart = VBDate::FromParts(2024, 3, 1, 9, 30);
    load->Options().DateEnd = VBDate::FromParts(2024, 3, 7);
    struct Case
    {
        VBVariant date;
        bool expected;
    };
    // A text that reads as a date is accepted, but a plain number is not: 45356.0 would be 5 March
    // 2024 as a date serial, inside the window, and still fails because it is not a date value.
    const Case cases[] = {
        {VBDate::FromParts(2024, 3, 7, 18, 0), true},
        {VBDate::FromParts(2024, 3, 8, 0, 0), false},
        {VBDate::FromParts(2024, 3, 1, 0, 0), true},
        {VBDate::FromParts(2024, 2, 29, 23, 59), false},
        {VBVariant("3/5/2024"), true},
        {VBVariant("not a date"), false},
        {VBVariant(), false},
        {VBVariant(45356.0), false},
        {VBDate(1e12), false},
        {VBDate(-1e12), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.date));
        // The engine takes the date by reference and may write to it, so it gets a copy and the
        // table stays as it is for the failure message.
        VBVariant date = c.date;
        EXPECT_EQ(engine->IsBillItemDateInRange(*load, date, false, {}, {}, {}), c.expected)
            << c.date.ToString().toStdString();
    }

    // Tasks use the date the load's task date type names, written back. Task A was started
    // before the window, completed in it and is due after it; task B was started in it, is due
    // in it and was completed after it.
    struct Task
    {
        VBVariant start, completed, due;
    };
    const Task a{VBDate::FromParts(2024, 2, 20), VBDate::FromParts(2024, 3, 5, 16),
                 VBDate::FromParts(2024, 3, 20)};
    const Task b{VBDate::FromParts(2024, 3, 3), VBDate::FromParts(2024, 3, 12),
                 VBDate::FromParts(2024, 3, 6)};
    // For each date type the two tasks give opposite verdicts, such as A out and B in by start
    // date, so picking the wrong field shows up. The table refers to `a` and `b` instead of
    // copying them, so both must outlive it.
    const struct
    {
        const char *name;
        qint32 dateType;
        const Task &task;
        bool isInRange;
        VBVariant date;
    } tasks[] = {
        {"A by start date", 1, a, false, a.start},
        {"A by completion date", 2, a, true, a.completed},
        {"A by due date", 3, a, false, a.due},
        {"B by start date", 1, b, true, b.start},
        {"B by completion date", 2, b, false, b.completed},
        {"B by due date", 3, b, true, b.due},
    };
    for (const auto &t : tasks) {
        SCOPED_TRACE(t.name);
        load->Options().SetTaskLoadDateType(t.dateType);
        // Starts empty, because for a task the date is a result. The chosen date is written back
        // even when it lies outside the window.
        VBVariant date;
        EXPECT_EQ(engine->IsBillItemDateInRange(*load, date, true, t.task.start, t.task.completed,
                                                t.task.due),
                  t.isInRange);
        EXPECT_EQ(date, t.date);
    }
    // The three known types raise no assert, so the single assert checked further down can come
    // only from the unknown type 9.
    EXPECT_TRUE(heard.asserts.isEmpty());
    // An unknown type is reported and takes the completion date.
    load->Options().SetTaskLoadDateType(9);
    VBVariant date;
    EXPECT_TRUE(engine->IsBillItemDateInRange(*load, date, true, a.start, a.completed, a.due));
    EXPECT_EQ(date, a.completed);
    EXPECT_EQ(heard.asserts, QStringList{"IsBillItemDateInRange"});

    // An open bound does not limit, but a date outside 1 January 100 to 31 December 9999 is
    // no date, whatever the window.
    const struct
    {
        const char *name;
        VBVariant start, end, date;
        bool isInRange;
    } open[] = {
        {"open start, early date", VBVariant(), load->Options().DateEnd,
         VBDate::FromParts(1901, 1, 1), true},
        {"open start, first day of the range", VBVariant(), load->Options().DateEnd,
         VBDate(-657434.0), true},
        {"open start, day before the range", VBVariant(), load->Options().DateEnd,
         VBDate(-657435.0), false},
        {"open end, last day of the range", load->Options().DateStart, VBVariant(),
         VBDate(2958465.5), true},
        {"open end, day after the range", load->Options().DateStart, VBVariant(), VBDate(2958466.0),
         false},
        {"open end, far after the range", load->Options().DateStart, VBVariant(), VBDate(1e12),
         false},
        {"both open, day after the range", VBVariant(), VBVariant(), VBDate(2958466.0), false},
    };
    // The rows took their bounds from the options when the table was built, so overwriting the
    // options here does not disturb later rows. Serial -657434 is 1 January 100. Serial 2958465.5
    // is noon on 31 December 9999, still inside, while 2958466.0 is the following midnight and is
    // refused even with both bounds open.
    for (const auto &o : open) {
        SCOPED_TRACE(o.name);
        load->Options().DateStart = o.start;
        load->Options().DateEnd = o.end;
        date = o.date;
        EXPECT_EQ(engine->IsBillItemDateInRange(*load, date, false, {}, {}, {}), o.isInRange);
    }
}

// Runs single entries through the engine's category step and gathers everything it hands back. The
// lists in `load->State()` are not reset between calls, so a test that needs empty ones must reset
// them itself.
class EntryFilterTest : public LoadTest
{
protected:
    struct Entry
    {
        // Both go in as the entry's own texts and come back as the engine left them, with what the
        // notes contributed.
        QString categories, billInfo;
        bool isIncluded = false;
        bool ok = false;
        VBCollectionRef names, values;
    };

    // The caller's texts are untouched, since the engine works on the copies in the returned
    // `Entry`. The defaults describe an entry without notes that lies within the date window.
    Entry Filter(const QString &categories, const QString &contacts, const QString &billInfo,
                 const QString &notes = QString(), bool isInRange = true)
    {
        // Fills only the two texts. The flags start false and the collections unset, so a true
        // flag can come only from the engine.
        Entry e{categories, billInfo};
        e.ok = engine->LoadCategoriesFromBillItemCategoryString(e.categories, contacts, *load,
                                                                e.isIncluded, e.billInfo, isInRange,
                                                                notes, e.names, e.values);
        return e;
    }
};

TEST_F(EntryFilterTest, WhichEntriesBecomeBillItems)
{
    // Takes the category selection out of play, so that the date window and the exclusion key
    // alone decide in the first group of checks.
    load->Options().IsAllItemsToBeLoaded = true;
    load->Options().SetIsBillItemNotesSearchedForFields(true);
    EXPECT_TRUE(Filter("Work", "Ann", "50/h").isIncluded);
    EXPECT_FALSE(Filter("Work", "Ann", "50/h", "", false).isIncluded);
    EXPECT_FALSE(Filter("Work", "Ann", "EXCLUDED from invoice").isIncluded);
    // The entry has no billing text of its own; the one found in its notes is tested against the
    // exclusion key just the same.
    EXPECT_FALSE(Filter("Work", "Ann", "", "billing=exclude").isIncluded);
    // An empty key, or one of blanks only, excludes nothing; it must not be taken as a text found
    // in every billing text.
    load->Options().ExcludeKey = "";
    EXPECT_TRUE(Filter("Work", "Ann", "EXCLUDED from invoice").isIncluded);
    load->Options().ExcludeKey = "  ";
    EXPECT_TRUE(Filter("Work", "Ann", "anything").isIncluded);

    // With a selection in force the entry needs a selected category, its notes' ones included.
    load->Options().IsAllItemsToBeLoaded = false;
    load->Options().CollCategoriesUserSelected = Of({"Travel"});
    EXPECT_FALSE(Filter("Work", "Ann", "").isIncluded);
    EXPECT_TRUE(Filter("Work,travel", "Ann", "").isIncluded);
    // "Work" alone would fail the selection. The notes add "Travel" to the categories before the
    // selection is tested, and their billing text fills the empty one.
    const Entry fromNotes = Filter("Work", "Ann", "", "category=Travel; billing=cost 20");
    EXPECT_TRUE(fromNotes.isIncluded);
    EXPECT_EQ(fromNotes.categories, "Work,Travel");
    EXPECT_EQ(fromNotes.billInfo, "cost 20");
    EXPECT_TRUE(fromNotes.ok);

    // An empty selection here selects nothing, whereas an empty stored selection text counts as
    // all categories.
    load->Options().CollCategoriesUserSelected = Of({});
    EXPECT_FALSE(Filter("Travel", "Ann", "").isIncluded);
    EXPECT_TRUE(heard.errors.isEmpty());
}

TEST_F(EntryFilterTest, AKeptBillingTextIsExcludedByTheKeyAndCaseRuleInForce)
{
    // Entries share their reader's copy of a billing text; its verdict must follow the
    // exclusion key and the case rule of each entry, and each text must keep its own.
    load->Options().IsAllItemsToBeLoaded = true;
    const QString kept = QStringLiteral("Excluded: travel");
    const QString other = QStringLiteral("billable");
    struct Case
    {
        const char *key;
        bool isCaseSensitive;
        bool isIncluded;
    };
    // "exclude" is found in "Excluded: travel" only while case is ignored, and "train" is not
    // found at all. The last row repeats the first, so the verdict has to change back after the
    // rows between gave others.
    const Case cases[] = {
        {"exclude", false, false}, {"exclude", true, true}, {"Excluded", true, false},
        {"travel", true, false},   {"train", true, true},   {"exclude", false, false},
    };
    for (const Case &c : cases) {
        load->Options().ExcludeKey = c.key;
        load->Options().IsCaseSensitive = c.isCaseSensitive;
        // The second pass meets the same text under unchanged rules, so a remembered verdict is
        // checked as well as a fresh one. `other` contains none of the keys and must stay included
        // between the lookups of `kept`.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(Filter("Work", "Ann", kept).isIncluded, c.isIncluded)
                << c.key << " " << c.isCaseSensitive;
            EXPECT_TRUE(Filter("Work", "Ann", other).isIncluded) << c.key;
        }
    }
    EXPECT_TRUE(heard.errors.isEmpty());
}

TEST_F(EntryFilterTest, NamesSplitAtADelimiterOfOneOrSeveralCharacters)
{
    load->Options().IsAllItemsToBeLoaded = true;
    struct Case
    {
        const char *delim, *contacts;
        QStringList names;
    };
    // The delimiter is matched as a whole: with " and " the semicolon in "Bob;Cy" is ordinary
    // text. What follows the last " and " is " Dee", whose leading blank is dropped. An empty
    // delimiter leaves the whole text as one name.
    const Case cases[] = {
        {";", "Ann;Bob ; Cy", {"Ann", "Bob ", "Cy"}},
        {" and ", "Ann and Bob;Cy and  Dee", {"Ann", "Bob;Cy", "Dee"}},
        {"", "Ann;Bob", {"Ann;Bob"}},
    };
    for (const Case &c : cases) {
        // Gives each row new, empty lists; otherwise the names of the row before would still be
        // there.
        load->State().Init(true);
        load->Options().DelimContacts = c.delim;
        Filter("Work", c.contacts, "10");
        EXPECT_EQ(Texts(load->State().CollContacts), c.names) << c.delim;
    }
}

TEST_F(EntryFilterTest, MetAndLoadedNamesAreRecorded)
{
    load->Options().IsAllItemsToBeLoaded = true;
    load->Options().DelimContacts = ";";
    Filter("Work,Travel", "Ann Lee; Bob", "10");
    // An entry excluded by its billing text still adds to the names met, here "Home" and "Cy", but
    // not to the names from loaded entries. "work" and "bob" add nothing, and the spelling met
    // first is kept.
    Filter("work,Home", "bob;Cy", "excluded");
    // An entry outside the date window is recorded nowhere, so "Misc" and "Dee" appear in none of
    // the four lists.
    Filter("Misc", "Dee", "10", "", false);
    EXPECT_EQ(Texts(load->State().CollCategories), (QStringList{"Work", "Travel", "Home"}));
    EXPECT_EQ(Texts(load->State().CollContacts), (QStringList{"Ann Lee", "Bob", "Cy"}));
    EXPECT_EQ(Texts(load->State().CollCategoriesFromLoadedEntries),
              (QStringList{"Work", "Travel"}));
    EXPECT_EQ(Texts(load->State().CollContactsFromLoadedEntries), (QStringList{"Ann Lee", "Bob"}));

    // A relations-only load includes nothing but still collects what it meets.
    load->IsRelationsOnlyLoaded = true;
    EXPECT_FALSE(Filter("Late", "Eve", "10").isIncluded);
    EXPECT_TRUE(Texts(load->State().CollCategories).contains("Late"));
    EXPECT_TRUE(Texts(load->State().CollContacts).contains("Eve"));
    EXPECT_FALSE(Texts(load->State().CollContactsFromLoadedEntries).contains("Eve"));
}

TEST_F(EntryFilterTest, NamesKeepTheBlanksBeforeADelimiterAndEveryBlankNameCounts)
{
    // Each name runs from its first non-blank to the next delimiter; a name of blanks only is
    // recorded each time it is met, any other once.
    load->Options().IsAllItemsToBeLoaded = true;
    load->Options().DelimContacts = ";";
    // The first pass gives "Work ", a blank name and "travel", whose last blank goes because the
    // text ends there. The second pass adds only the blank name again, hence four entries after
    // two passes.
    for (int pass = 0; pass < 2; ++pass)
        Filter("  Work ,, travel ", "Ann ;;  Bob", "10");
    EXPECT_EQ(Texts(load->State().CollCategories), (QStringList{"Work ", "", "travel", ""}));
    EXPECT_EQ(Texts(load->State().CollContacts), (QStringList{"Ann ", "", "Bob", ""}));
    EXPECT_EQ(Texts(load->State().CollContactsFromLoadedEntries),
              Texts(load->State().CollContacts));
}

TEST_F(EntryFilterTest, ARepeatedListIsTakenAgainWhenItsListOrDelimiterChanged)
{
    // Entries repeat their lists; what a list holds must still follow every change to it.
    load->Options().IsAllItemsToBeLoaded = true;
    // Fetches the list anew on each call, because `Init` replaces it and a kept reference would
    // show the old one.
    const auto categories = [this] {
        return Texts(load->State().CollCategories);
    };
    Filter("Work,Travel", "", "10");
    Filter("Work,Travel", "", "10");
    EXPECT_EQ(categories(), (QStringList{"Work", "Travel"}));

    // A name taken out of the list by someone else comes back with the next entry naming it.
    load->State().CollCategories->Remove(VBVariant(2));
    // The text is the same as in the call before, but the list has lost its second entry. Skipping
    // a text merely because it was just seen would leave "Travel" out.
    Filter("Work,Travel", "", "10");
    EXPECT_EQ(categories(), (QStringList{"Work", "Travel"}));

    // The same text under another delimiter holds other names.
    Filter("Home;Misc", "", "10");
    load->Options().DelimCategories = ";";
    // Split at the semicolon the text gives "Home" and "Misc". The entry "Home;Misc" from the
    // comma split stays, since names are only ever added here.
    Filter("Home;Misc", "", "10");
    EXPECT_EQ(categories(), (QStringList{"Work", "Travel", "Home;Misc", "Home", "Misc"}));

    // A new list, as a new load has, starts empty and takes the text again.
    load->State().Init(true);
    Filter("Home;Misc", "", "10");
    EXPECT_EQ(categories(), (QStringList{"Home", "Misc"}));
    EXPECT_EQ(Texts(load->State().CollCategoriesFromLoadedEntries), (QStringList{"Home", "Misc"}));
    EXPECT_TRUE(heard.errors.isEmpty());
}

TEST_F(EntryFilterTest, ContactsRelateByNameOrByCategory)
{
    // The lists are set directly, standing in for what loaded entries would have left; contacts
    // are judged against these names and categories.
    load->State().CollContactsFromLoadedEntries = Of({"John Smith", "ann@example.com"});
    load->State().CollCategoriesFromLoadedEntries = Of({"Travel"});
    load->Options().SetIsContactNotesSearchedForFields(true);
    const auto isLoaded = [&](const QString &name, const QString &categories,
                              const QString &email = QString(), const QString &notes = QString()) {
        // The engine takes the categories by reference and may add those found in the notes, so
        // each check works on its own copy.
        QString cats = categories;
        return engine->IsContactToBeLoaded(name, cats, *load, email, notes);
    };

    EXPECT_TRUE(isLoaded("John Smith", ""));
    EXPECT_TRUE(isLoaded("Smith", "")); // every word inside a loaded name
    // The address is in the loaded list, but it counts only once address matching is switched on,
    // as it is further down.
    EXPECT_FALSE(isLoaded("Ann Lee", "", "ann@example.com"));
    EXPECT_TRUE(isLoaded("Mary Jones", "Work,Travel"));
    EXPECT_FALSE(isLoaded("Mary Jones", "Work"));

    QString categories = "Work";
    EXPECT_TRUE(
        engine->IsContactToBeLoaded("Mary Jones", categories, *load, "", "category=travel"));
    EXPECT_EQ(categories, "Work,travel"); // the notes' categories count as the contact's

    load->Options().IsContactEmailAddrMatched = true;
    EXPECT_TRUE(isLoaded("Ann Lee", "", "ann@example.com"));

    // Until here a contact could qualify by name or by category. With 1 the name no longer counts
    // but the category does, with 2 the category no longer does, and with 0 neither does.
    settings->SetVBPropValue("OLBitMask", qint16(1));
    EXPECT_FALSE(isLoaded("John Smith", ""));
    EXPECT_TRUE(isLoaded("John Smith", "Travel"));
    settings->SetVBPropValue("OLBitMask", qint16(2));
    EXPECT_FALSE(isLoaded("Mary Jones", "Travel"));
    settings->SetVBPropValue("OLBitMask", qint16(0));
    EXPECT_FALSE(isLoaded("John Smith", "Travel"));
    EXPECT_TRUE(heard.errors.isEmpty());
}

// Contacts relate as a walk over the loaded names and categories with the name and category
// matches finds them, also after the lists grew, in either case rule, and for lists that hold
// other values than texts.
TEST_F(EntryFilterTest, ContactMatchesAgreeWithAWalk)
{
    // The reference answer: true if the contact's name matches a loaded name by words, or if a
    // loaded category is in the contact's list. The loaded name goes first, so the contact's words
    // must all be found in it: "John Smith Jr" gets nothing from "John Smith". Lists and case rule
    // are read at each call, so the walk follows every change made below.
    const auto walk = [&](const QString &name, const QString &categories) {
        for (const VBVariant &loaded : *load->State().CollContactsFromLoadedEntries) {
            if (engine->Filters().IsSortByFieldsMatching(
                    loaded.ToString(), name, load->Options().IsCaseSensitive, true, " ", nullptr))
                return true;
        }
        for (const VBVariant &loaded : *load->State().CollCategoriesFromLoadedEntries) {
            if (engine->IsCategoryInCategories(categories, loaded.ToString(), nullptr,
                                               load->Options().IsCaseSensitive, ","))
                return true;
        }
        return false;
    };
    const char *const names[] = {
        "John Smith", "john",    "SMITH JOHN",    "Jo Sm", "Smith  Jo", "John Smith Jr", " ",
        "Ann",        "ann lee", "Lee Ann Marie", "Mary",  "ohn mit",   "marie"};
    const char *const categories[] = {"Work",   "travel", "Home, Travel", "Travel ",
                                      " ,Work", "",       "HOME",         "Other"};
    // Blank entries and the double blank in "Ann  Lee" are deliberate edge cases: a blank loaded
    // name or category must relate to a contact exactly when the walk says so.
    load->State().CollContactsFromLoadedEntries = Of({"John Smith", " ", "Ann  Lee"});
    load->State().CollCategoriesFromLoadedEntries = Of({"Travel", "", " "});
    for (const bool cs : {false, true}) {
        load->Options().IsCaseSensitive = cs;
        for (int round = 0; round < 3; ++round) {
            if (round == 1) { // the lists grow between contacts, as the entries fill them
                QString none;
                // Asking about a contact before the lists grow makes the engine read them in their
                // shorter state. The names added next must still be found afterwards.
                EXPECT_FALSE(engine->IsContactToBeLoaded("Nobody", none, *load, "", ""));
                engine->Filters().LoadCollStrsUnique(Of({"Marie Lee"}),
                                                     load->State().CollContactsFromLoadedEntries,
                                                     cs, load->VBStringTemp());
                engine->Filters().LoadCollStrsUnique(Of({"home"}),
                                                     load->State().CollCategoriesFromLoadedEntries,
                                                     cs, load->VBStringTemp());
            }
            if (round == 2) { // a list holding a number is walked as before
                load->State().CollContactsFromLoadedEntries->Add(VBVariant(qint32(3)));
                load->State().CollCategoriesFromLoadedEntries->Add(VBVariant(qint32(3)));
            }
            for (const char *name : names) {
                for (const char *cats : categories) {
                    // A fresh copy for each check, since the call takes the list by reference.
                    QString list = QString::fromLatin1(cats);
                    EXPECT_EQ(engine->IsContactToBeLoaded(name, list, *load, "", ""),
                              walk(name, cats))
                        << name << " / " << cats << " case sensitive " << cs << " round " << round;
                }
            }
            // Drops the first name and appends "John Smith", so the content changes while the
            // count does not. After round 0 the list is " ", "Ann  Lee", "John Smith".
            load->State().CollContactsFromLoadedEntries->Remove(VBVariant(qint32(1)));
            load->State().CollContactsFromLoadedEntries->Add(VBVariant("John Smith"));
        }
        // Puts the starting lists back, so the case-sensitive run does not inherit added names or
        // the number.
        load->State().CollContactsFromLoadedEntries = Of({"John Smith", " ", "Ann  Lee"});
        load->State().CollCategoriesFromLoadedEntries = Of({"Travel", "", " "});
    }
    EXPECT_TRUE(heard.errors.isEmpty());
}

} // namespace

TEST_F(EntryFilterTest, ContactMatchesWithoutCaseAgreeWithAWalkBeyondAscii)
{
    // Names outside ASCII, on either side, match without case as the walk's comparison has them.
    load->Options().IsCaseSensitive = false;
    load->State().CollContactsFromLoadedEntries =
        Of({"Zo\u00eb \u00d6hman", "Kelvin Ross", "\u00c5sa Lind", "Stra\u00dfe Mo"});
    const char16_t *const names[] = {
        u"zo\u00eb",    u"\u00f6HMAN", u"ZOE",         u"\u212aelvin", u"kelvin ROSS",
        u"\u00e5sa li", u"\u00c5SA",   u"asa",         u"strasse",     u"STRA\u00dfE",
        u"Ross Kel",    u"Ohman Zoe",  u"lind \u00e5", u"elvi",        u"\u017fTRA\u00dfe"};
    for (const char16_t *n : names) {
        const QString name = QString::fromUtf16(n);
        bool isWalked = false;
        for (const VBVariant &loaded : *load->State().CollContactsFromLoadedEntries)
            isWalked = isWalked || engine->Filters().IsSortByFieldsMatching(
                                       loaded.ToString(), name, false, true, " ", nullptr);
        // With no categories of its own and no notes, the contact can qualify only by its name,
        // which is all this walk compares.
        QString none;
        EXPECT_EQ(engine->IsContactToBeLoaded(name, none, *load, "", ""), isWalked)
            << name.toStdString();
    }
    EXPECT_TRUE(heard.errors.isEmpty());
}
