/*
 * Checks how notes written as "name=value; name=value" are read for billing data. One parser call
 * returns the names and values found and extends the entry's billing text and categories in place.
 * Item notes go through ParseItemNotes, which gathers all of this in one Result. Contact notes are
 * mostly tested through CreateVBPropsForContact, which folds the values into the contact's record
 * before the properties are made from it. The options of the shared load decide whether notes are
 * searched, for which keywords and with what regard for case, so a test must set them before it
 * parses.
 */
#include "LoadFixture.h"

namespace {

class NotesTest : public LoadTest
{
protected:
    // Both searches start switched on; a test about notes that are not searched turns its own
    // switch off again.
    void SetUp() override
    {
        LoadTest::SetUp();
        load->Options().SetIsBillItemNotesSearchedForFields(true);
        load->Options().SetIsContactNotesSearchedForFields(true);
    }

    // The texts go in as what the entry already has and come out as the parser left them, so one
    // Result shows both the pairs read and their effect on the entry.
    struct Result
    {
        QString billInfo, categories;
        QStringList names, values;
        bool ok = false;
    };

    // Billing text and categories are taken by const reference and copied into the Result, because
    // the parser writes to the strings it is given. The caller's own texts stay as they were.
    Result ParseItemNotes(const QString &notes, const QString &billInfo, const QString &categories,
                          bool isBillItem = true)
    {
        Result r{billInfo, categories};
        VBCollectionRef names, values;
        r.ok = engine->Notes().ParseNotesFieldForBillingInfo(names, values, *load, notes,
                                                             r.billInfo, r.categories, isBillItem);
        r.names = Texts(names);
        r.values = Texts(values);
        return r;
    }
};

TEST_F(NotesTest, BillItemNotesExtendBillingTextAndCategories)
{
    // The first three texts are the input and the last two what the entry must hold afterwards. A
    // text that should not change is therefore written twice.
    struct Case
    {
        const char *notes, *billInfo, *categories, *expectedBillInfo, *expectedCategories;
    };
    // Only a semicolon ends a pair: the line break in "billing=50\r\nhours=2" turns into a blank,
    // which makes the value "50 hours=2". The first pair of a name wins, so 100 stays and 200 is
    // dropped. An empty value still adds the joining semicolon to an existing text, "7" becoming
    // "7;", but adds nothing to an empty one. A keyword also counts inside a longer word, hence
    // "rebilling=5" gives 5. The name ends at the first equal sign, so "billing==5" yields "=5".
    const Case cases[] = {
        {"billing=Retainer 500; category=Travel", "", "Work", "Retainer 500", "Work,Travel"},
        {"billing=Retainer 500; category=Travel", "50/h", "Work", "50/h;Retainer 500",
         "Work,Travel"},
        {"Billing=100", "", "", "100", ""},
        {"billing=100; billing=200", "", "", "100", ""},
        {"billing=50\r\nhours=2", "", "", "50 hours=2", ""},
        {"billing to follow", "7", "", "7", ""},
        {"billing=", "7", "", "7;", ""},
        {"billing=", "", "", "", ""},
        {"rebilling=5", "", "", "5", ""},
        {"nothing here", "7", "Work", "7", "Work"},
        {"", "7", "Work", "7", "Work"},
        // A category the entry already has is not appended again.
        {"category=Travel", "", "Work,Travel", "", "Work,Travel"},
        {"category=travel", "", "Travel", "", "Travel"},
        {"category=Travel, Home", "", "Work,Travel", "", "Work,Travel,Home"},
        {"category=Home,Home", "", "", "", "Home"},
        {"category=", "", "Work", "", "Work"},
        // Unbalanced pairs: what can be read is read.
        {"billing==5;;; =;category=;", "", "Work", "=5", "Work"},
        {"=;;billing;=;billing 9", "1", "", "1", ""},
        {";;;;", "1", "", "1", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.notes);
        const Result r = ParseItemNotes(c.notes, c.billInfo, c.categories);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.billInfo, c.expectedBillInfo);
        EXPECT_EQ(r.categories, c.expectedCategories);
    }
    // Checked once after the loop, so it covers the malformed notes too: they are read as far as
    // possible without any error being reported.
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errors.join(",").toStdString();
}

TEST_F(NotesTest, NamesAndValuesComeBackInReadingOrder)
{
    // Keywords that occur come first, in list order, then the other names read; a pair that
    // starts with no keyword is not read at all.
    VBCollectionRef names, values;
    QString billInfo, categories;
    ASSERT_TRUE(engine->Notes().ParseNotesFieldForBillingInfo(
        names, values, *load, "hours=3; note=call back; billing rate=40; Mileage = 12 mi", billInfo,
        categories, true));
    // "hours" is written first but comes third, by its place in the keyword list. "billing" is
    // named only because it occurs within "billing rate".
    EXPECT_EQ(Texts(names), (QStringList{"billing", "mileage", "hours", "billing rate"}));
    // A name can come back without a value: here four names have three values. Values must be
    // looked up by name, as the same position in both lists need not belong together.
    EXPECT_FALSE(values->HasKey("billing"));
    EXPECT_EQ(values->Item(VBVariant("billing rate")).ToString(), "40");
    // Names are found in any case, and the blanks around the equal sign belong to neither name nor
    // value.
    EXPECT_EQ(values->Item(VBVariant("MILEAGE")).ToString(), "12 mi");
    EXPECT_EQ(values->Item(VBVariant("hours")).ToString(), "3");
    // "billing rate" is no keyword, so the billing text stays as it was.
    EXPECT_EQ(billInfo, "");

    // Contacts look for their own keywords.
    ASSERT_TRUE(engine->Notes().ParseNotesFieldForBillingInfo(
        names, values, *load, "account=250; hours=3", billInfo, categories, false));
    // The same two references were filled by the call before. None of the earlier names may
    // remain, and "hours" is no keyword for a contact.
    EXPECT_EQ(Texts(names), QStringList{"account"});
    EXPECT_EQ(Texts(values), QStringList{"250"});
}

TEST_F(NotesTest, CaseSeparatorsAndLettersBeyondAscii)
{
    // Plain notes are searched for the keywords in lower case, others character by character;
    // both must find what the comparison without case finds, and only that.
    struct Case
    {
        const char *name;
        // UTF-16 text carries letters such as the long s to the parser unchanged, whatever the
        // narrow character set is.
        const char16_t *notes;
        bool isCaseSensitive;
        QStringList names, values;
        const char *billInfo;
    };
    // Values can be fewer than names. In "billing : 5, hours=1" everything before the equal sign
    // is one name; the keyword "hours" at its end also gets the 1, while "billing" is only named,
    // which leaves three names, two values and no billing text. With case kept, "Billing=5" is
    // passed over and "billing=6" is the first match. The semicolon inside the quotes still ends
    // the value, so the opening quote stays in it.
    const Case cases[] = {
        {"no equal sign names the keywords held",
         u"Billing later, HOURS too",
         false,
         {"billing", "hours"},
         {},
         ""},
        {"capitals",
         u"BILLING=40/h; Mileage=7",
         false,
         {"billing", "mileage"},
         {"40/h", "7"},
         "40/h"},
        {"capitals, case kept", u"Billing=5; billing=6", true, {"billing"}, {"6"}, "6"},
        {"capitals, case ignored", u"Billing=5; billing=6", false, {"billing"}, {"5"}, "5"},
        {"letters beyond ASCII",
         u"Gebühr billing=12; MILEAGE=3 km",
         false,
         {"billing", "mileage"},
         {"12", "3 km"},
         "12"},
        // The long s folds to s: the keyword "hours" is in "hourſ".
        {"a letter that folds to ASCII",
         u"mileage=5; hour\u017F=2",
         false,
         {"mileage", "hours"},
         {"5", "2"},
         ""},
        {"quotes are no part of the convention",
         u"billing=\"50/h; travel\"; hours=2",
         false,
         {"billing", "hours"},
         {"\"50/h", "2"},
         "\"50/h"},
        {"other separators stay in the name",
         u"billing : 5, hours=1",
         false,
         {"billing", "hours", "billing : 5, hours"},
         {"1", "1"},
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, since all of them share one load and the setting of the case before
        // would otherwise carry over.
        load->Options().IsCaseSensitive = c.isCaseSensitive;
        const Result r = ParseItemNotes(QString::fromUtf16(c.notes), "", "");
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.names, c.names);
        EXPECT_EQ(r.values, c.values);
        EXPECT_EQ(r.billInfo, c.billInfo);
    }

    // A keyword taken off the list between two notes is no longer looked for.
    load->Options().IsCaseSensitive = false;
    // The keyword is removed by its key, not by the word "mileage" itself. The parser has already
    // run with the full list, so a list remembered from earlier calls would still find the pair.
    load->Options().CollNotesKeysForBillItem->Remove(VBVariant("OLMileageInfo"));
    const Result r = ParseItemNotes("billing=1; mileage=2", "", "");
    EXPECT_EQ(r.names, QStringList{"billing"});
    EXPECT_EQ(r.values, QStringList{"1"});
}

TEST_F(NotesTest, NothingIsReadWhenTheSourceDidNotAskForIt)
{
    load->Options().SetIsBillItemNotesSearchedForFields(false);
    const Result r = ParseItemNotes("billing=100; category=Travel", "7", "Work");
    // A search that is switched off counts as success, not failure; the entry's texts simply pass
    // through.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.billInfo, "7");
    EXPECT_EQ(r.categories, "Work");
    EXPECT_TRUE(r.names.isEmpty());
}

TEST_F(NotesTest, NotesThatTellNothingLeaveEveryEntryEmptyCollections)
{
    // Entries without notes come between entries with pairs: none of them may see another's.
    VBCollectionRef emptyNames, emptyValues;
    QString billInfo, categories;
    ASSERT_TRUE(engine->Notes().ParseNotesFieldForBillingInfo(emptyNames, emptyValues, *load, "",
                                                              billInfo, categories, true));
    const Result read = ParseItemNotes("billing=5; hours=2", "", "");
    EXPECT_EQ(read.names, (QStringList{"billing", "hours"}));
    for (const char *notes : {"", "nothing here"}) {
        SCOPED_TRACE(notes);
        const Result r = ParseItemNotes(notes, "", "");
        EXPECT_TRUE(r.names.isEmpty());
        EXPECT_TRUE(r.values.isEmpty());
    }
    // Counted only now, after other notes have been read: if calls shared one empty collection,
    // the pairs of "billing=5; hours=2" would show up here.
    EXPECT_EQ(VBNeed(emptyNames).Count(), 0);
    EXPECT_EQ(VBNeed(emptyValues).Count(), 0);
    load->Options().SetIsBillItemNotesSearchedForFields(false);
    EXPECT_TRUE(ParseItemNotes("billing=5", "", "").names.isEmpty());
}

TEST_F(NotesTest, OneWordForBillingAndCategoryFeedsBoth)
{
    // The category word is set in two places, CategoryKey and the keyword list, and both must
    // agree. The old entry is removed first because the new one takes over its key.
    load->Options().CategoryKey = "billing";
    load->Options().CollNotesKeysForBillItem->Remove(VBVariant("OLCategoryKey"));
    load->Options().CollNotesKeysForBillItem->Add(VBVariant("billing"),
                                                  QStringLiteral("OLCategoryKey"));
    const Result r = ParseItemNotes("billing=Travel", "", "Work");
    EXPECT_EQ(r.billInfo, "Travel");
    EXPECT_EQ(r.categories, "Work,Travel");
}

TEST_F(NotesTest, HugeNotesAreRead)
{
    // The loop alone makes 20000 times 40 characters, and the whole text is just over a million,
    // so work that grows with the square of the length would show as a very slow test.
    QString notes;
    for (int i = 0; i < 20000; ++i)
        notes += QStringLiteral("billing billing category; billing x=1;\r\n");
    notes += QStringLiteral("billing=42; category=Late; ");
    // The tail holds one more "billing" pair whose value is a long run of equal signs. It comes
    // after "billing=42", so the first value stands.
    notes += QString(100000, u'x') + QStringLiteral(" billing ") + QString(100000, u'=');
    const Result r = ParseItemNotes(notes, "", "");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.billInfo, "42");
    EXPECT_EQ(r.categories, "Late");
    EXPECT_EQ(r.names, (QStringList{"billing", "category", "billing x"}));
}

TEST_F(NotesTest, ContactFieldsFoldTheNotesValues)
{
    CVBContactFields record;
    record.SetField(CVBContactFields::FieldFullName, "  Ann Lee ");
    record.SetField(CVBContactFields::FieldCompany, " Lee | Sons ");
    record.SetField(CVBContactFields::FieldEmail, " ann@example.com");
    record.SetField(CVBContactFields::FieldStreet, "1 Main St");
    record.SetField(CVBContactFields::FieldCity, "Bath");
    record.SetField(CVBContactFields::FieldCategories, "Clients");
    record.SetField(CVBContactFields::FieldFolder, "Contacts");
    record.SetField(CVBContactFields::FieldAccountInfo, "100");
    record.SetField(CVBContactFields::FieldBillInfo, "80/h");
    record.SetField(CVBContactFields::FieldNotes,
                    "account=50; billing=travel 0.5/m; mileage=0.45/m; category=Travel");
    // The call also writes to the record: the notes' values are added to its fields, which is why
    // the record is checked along with the contact.
    const CVBPropsRef contact = engine->CreateVBPropsForContact(record, *load);
    ASSERT_TRUE(contact);

    // Joined with "; " the source's own number stays the first one: 100, not 10050.
    EXPECT_EQ(record.Field(CVBContactFields::FieldAccountInfo), "100; 50");
    EXPECT_EQ(record.Field(CVBContactFields::FieldBillInfo), "80/h; travel 0.5/m");
    EXPECT_EQ(record.Field(CVBContactFields::FieldMileageInfo), "0.45/m");
    EXPECT_EQ(contact->VBPropValue("OLAccountString").ToString(), "100; 50");
    EXPECT_EQ(contact->VBPropValue("OLBillInfo").ToString(), "80/h; travel 0.5/m");
    EXPECT_EQ(contact->VBPropValue("OLBillAccount").ToCurrency(), VBCurrency::FromLong(100));
    // The hourly rate is the 80 of "80/h", and the mileage rate comes from the mileage text, so
    // the "0.5/m" within the billing text affects neither.
    EXPECT_EQ(contact->VBPropValue("WagePerHour").ToCurrency(), VBCurrency::FromLong(80));
    EXPECT_EQ(contact->VBPropValue("OLMileageRate").ToString(), "0.45");
    // The contact's categories are not extended by its notes here.
    EXPECT_EQ(contact->VBPropValue("OLCategories").ToString(), "Clients");

    EXPECT_EQ(contact->VBPropValue("OLFullName").ToString(), "Ann Lee");
    EXPECT_EQ(contact->VBPropValue("OLCompanyName").ToString(), "Lee | Sons");
    EXPECT_EQ(contact->VBPropValue("OLEmail").ToString(), "ann@example.com");
    EXPECT_EQ(contact->VBPropValue("OLMailingAddress").ToString(), "1 Main St\r\nBath   ");
    EXPECT_EQ(contact->VBPropValue("OLFolder").ToString(), "Contacts");

    // The joined record holds the completed fields, every one in its place.
    QStringList fields = contact->VBPropValue("OLContactFields").ToString().split('|');
    // The bar separates the fields, so the one in " Lee | Sons " is written as a slash; left in,
    // it would make 24 parts and shift every later index. Unlike the OLCompanyName property, this
    // field keeps its outer blanks.
    ASSERT_EQ(fields.size(), 23);
    EXPECT_EQ(fields[4], " Lee / Sons ");
    EXPECT_EQ(fields[8], "1 Main St\r\nBath   ");
    EXPECT_EQ(fields[16], "100; 50");
    EXPECT_EQ(fields[18], "0.45");
    EXPECT_EQ(fields[19], "100");
    EXPECT_EQ(fields[20], "80");
    EXPECT_EQ(fields[21], record.Field(CVBContactFields::FieldNotes));
    EXPECT_TRUE(heard.errors.isEmpty());
}

TEST_F(NotesTest, ContactNotesAreLeftAloneWhenTheSourceDidNotAskForThem)
{
    load->Options().SetIsContactNotesSearchedForFields(false);
    CVBContactFields record;
    record.SetField(CVBContactFields::FieldAccountInfo, "100");
    record.SetField(CVBContactFields::FieldNotes, "account=50; billing=90/h");
    const CVBPropsRef contact = engine->CreateVBPropsForContact(record, *load);
    EXPECT_EQ(record.Field(CVBContactFields::FieldAccountInfo), "100");
    EXPECT_EQ(record.Field(CVBContactFields::FieldBillInfo), "");
    // With the notes unread there is no billing text at all, and the rate is then blank rather
    // than the 90 found in the notes.
    EXPECT_TRUE(contact->VBPropValue("WagePerHour").IsBlank());
}

} // namespace
