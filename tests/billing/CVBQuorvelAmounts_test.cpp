#include "LoadFixture.h"

namespace {

// "" expects no value; anything else a currency amount written with a point.
void ExpectMoney(const VBVariant &actual, const char *expected, const char *what)
{
    if (*expected == '\0') {
        EXPECT_TRUE(actual.IsBlank()) << what << " holds " << actual.ToString().toStdString();
        return;
    }
    VBCurrency amount;
    ASSERT_TRUE(VBCurrency::FromDecimalText(QString::fromLatin1(expected), &amount));
    EXPECT_EQ(actual.VarType(), vbCurrency) << what;
    EXPECT_EQ(actual.ToCurrency(), amount) << what << " holds " << actual.ToString().toStdString();
}

struct AmountCase
{
    const char *billInfo;
    VBVariant hours;
    const char *contactRate; // the rate a related contact gave, "" for none
    const char *mileage;
    const char *mileageRate;
    const char *wage, *fixed, *payment, *hourly, *subTotal;
    const char *hourlyKey = "h";
    const char *costKey = "cost";
};

using AmountsTest = LoadTest;

TEST_F(AmountsTest, BillItemAmounts)
{
    const AmountCase cases[] = {
        // The worked examples.
        {"80 per h", 2.5f, "", "", "", "80", "", "", "200", "200"},
        {"cost 35", VBVariant(), "", "", "", "", "35", "", "0", "35"},
        {"-120", VBVariant(), "", "", "", "", "", "-120", "0", "-120"},
        {"150", 1.0f, "", "", "", "", "", "", "150", "150"},
        {"Phone support 50", 2.0f, "", "", "", "50", "", "", "100", "100"},
        {"150", 2.0f, "60", "", "", "60", "", "", "270", "270"},
        {"", 2.0f, "", "12", "0.5", "", "6", "", "0", "6"},
        // Keywords are found anywhere, case ignored.
        {"COST 35", VBVariant(), "", "", "", "", "35", "", "0", "35"},
        {"costs 35", VBVariant(), "", "", "", "", "35", "", "0", "35"},
        {"flat 0", VBVariant(), "", "", "", "", "", "", "0", "0"},
        {"no number at all", 2.0f, "", "", "", "", "", "", "0", "0"},
        {"no number at all", 2.0f, "40", "", "", "40", "", "", "80", "80"},
        // Rates never keep a sign; hours and rates must be positive to count.
        {"rate -75 h", 2.0f, "", "", "", "75", "", "", "150", "150"},
        {"80 h", 0.0f, "", "", "", "80", "", "", "0", "0"},
        {"80 h", -3.0f, "", "", "", "80", "", "", "0", "0"},
        {"0 h", 3.0f, "", "", "", "0", "", "", "0", "0"},
        {"1000 h", 1000.1f, "", "", "", "1000", "", "", "1000100", "1000100"},
        // A single of 1234.56 is 1234.56005859375; read as its own digits, 1234.56 x 1 = 1234.56,
        // not 1234.5601.
        {"1 h", 1234.56f, "", "", "", "1", "", "", "1234.56", "1234.56"},
        // Hours times rate as real numbers, turned into money once: 40 min at 90/h is
        // 2/3 x 90 = 60 and 20 min at 75/h is 1/3 x 75 = 25 (money hours of 0.6667 and 0.3333
        // would give 60.003 and 24.9975).
        {"90 h", 40.0 / 60, "", "", "", "90", "", "", "60", "60"},
        {"75 h", 20.0 / 60, "", "", "", "75", "", "", "25", "25"},
        // Mileage: no rate counts as 0, no mileage gives nothing.
        {"", VBVariant(), "", "12", "", "", "0", "", "0", "0"},
        {"", VBVariant(), "", "", "0.5", "", "", "", "0", "0"},
        {"cost 10", VBVariant(), "", "4", "0.25", "", "11", "", "0", "11"},
        {"", VBVariant(), "", "many", "0.5", "", "", "", "0", "0"},
        // 100.00004 x 3 = 300.00012, which is 300.0001 as money (a mileage of money, 100, would
        // give 300).
        {"", VBVariant(), "", "100.00004", "3", "", "300.0001", "", "0", "300.0001"},
        // Empty keywords: every number is a rate; nothing is a cost.
        {"35", 2.0f, "", "", "", "35", "", "", "70", "70", ""},
        {"cost 35", VBVariant(), "", "", "", "", "", "", "35", "35", "h", ""},
        // Bad input: what can be read still counts.
        {"150", VBVariant("two"), "", "", "", "", "", "", "150", "150"},
        {"150", VBVariant(""), "", "", "", "", "", "", "150", "150"},
        {"150", 2.0f, "", "lots", "", "", "", "", "150", "150"},
        {"billing=;=;;==", 1.0f, "", "", "", "", "", "", "0", "0"},
    };
    for (const AmountCase &c : cases) {
        SCOPED_TRACE(Row(c.billInfo, c.hours, c.contactRate, c.mileage, c.mileageRate, c.hourlyKey,
                         c.costKey));
        const QString hourlyKey = QString::fromLatin1(c.hourlyKey);
        load->Options().HourlyRateKey = hourlyKey;
        const CVBPropsRef item = BillItem(QString::fromLatin1(c.billInfo));
        ASSERT_TRUE(item);
        item->SetVBPropValue("Hours", c.hours);
        if (*c.contactRate)
            item->SetVBPropValue("WagePerHour", VBVariant(c.contactRate).ToCurrency());
        item->SetVBPropValue("OLMileage", QString::fromLatin1(c.mileage));
        if (*c.mileageRate)
            item->SetVBPropValue("OLMileageRate", VBVariant(c.mileageRate).ToCurrency());

        VBCurrency subTotal = VBCurrency::FromLong(-1);
        engine->Amounts().LoadBillItemTotalCalcForVBProps(item, load->VBStringTemp(), hourlyKey,
                                                          QString::fromLatin1(c.costKey), subTotal);
        ExpectMoney(item->VBPropValue("WagePerHour"), c.wage, "WagePerHour");
        ExpectMoney(item->VBPropValue("BillFixed"), c.fixed, "BillFixed");
        ExpectMoney(item->VBPropValue("BillPayment"), c.payment, "BillPayment");
        ExpectMoney(item->VBPropValue("BillHourly"), c.hourly, "BillHourly");
        ExpectMoney(item->VBPropValue("BillSubTotal"), c.subTotal, "BillSubTotal");
        ExpectMoney(VBVariant(subTotal), c.subTotal, "sub-total result");
    }
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errors.join(",").toStdString();
}

TEST_F(AmountsTest, ARecomputeTakesNoCostOrPaymentOverOneAlreadySet)
{
    // An item whose fixed cost or payment is already set does not take the billing text's number
    // as one again; the amounts are what the rest of its texts give.
    struct Case
    {
        const char *name, *billInfo, *presetKey, *preset, *mileage;
        const char *fixed, *payment, *hourly, *subTotal;
    };
    const Case cases[] = {
        // No cost from the text; mileage 10 x 0.5 = 5 is the whole fixed cost.
        {"cost", "cost 35", "BillFixed", "99", "10", "5", "", "0", "5"},
        {"payment", "-120", "BillPayment", "-50", "", "", "", "0", "0"},
        // A flat fee is no cost, so a cost already set does not stop it.
        {"flat fee", "150", "BillFixed", "99", "", "", "", "150", "150"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CVBPropsRef item = BillItem(QString::fromLatin1(c.billInfo));
        ASSERT_TRUE(item);
        item->SetVBPropValue(c.presetKey, VBVariant(c.preset).ToCurrency());
        item->SetVBPropValue("OLMileage", QString::fromLatin1(c.mileage));
        item->SetVBPropValue("OLMileageRate", VBVariant("0.5").ToCurrency());
        VBCurrency subTotal;
        engine->Amounts().LoadBillItemTotalCalcForVBProps(item, load->VBStringTemp(), "h", "cost",
                                                          subTotal);
        ExpectMoney(item->VBPropValue("BillFixed"), c.fixed, "BillFixed");
        ExpectMoney(item->VBPropValue("BillPayment"), c.payment, "BillPayment");
        ExpectMoney(item->VBPropValue("BillHourly"), c.hourly, "BillHourly");
        ExpectMoney(item->VBPropValue("BillSubTotal"), c.subTotal, "BillSubTotal");
    }
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errors.join(",").toStdString();
}

// A mileage text is read as the regional settings read numbers when the amounts are computed,
// though the same text was read before under others: "1,500" is 1500 with a comma between
// groups and 1.5 with a decimal comma, at 2 a mile 3000 and 3.
TEST_F(AmountsTest, AMileageTextIsReadUnderTheRegionalSettingsOfEachComputation)
{
    const auto costOf = [&](const char *locale) {
        VBRegional::SetCurrent(QLocale(QString::fromLatin1(locale)));
        const CVBPropsRef item = BillItem(QString());
        item->SetVBPropValue("OLMileage", QStringLiteral("1,500"));
        item->SetVBPropValue("OLMileageRate", VBVariant(qint32(2)).ToCurrency());
        VBCurrency subTotal;
        engine->Amounts().LoadBillItemTotalCalcForVBProps(item, load->VBStringTemp(), "h", "cost",
                                                          subTotal);
        return item->VBPropValue("BillFixed");
    };
    ExpectMoney(costOf("en_US"), "3000", "en_US");
    ExpectMoney(costOf("de_DE"), "3", "de_DE");
    ExpectMoney(costOf("en_US"), "3000", "en_US again");
    PinUSRegional();
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errors.join(",").toStdString();
}

// A contact's rates and an item's mileage mean what their writer meant in every region: 87.50
// an hour, 0.67 a mile, and 12.5 miles at 0.67 are 8.375.
TEST_F(AmountsTest, RatesAndMileageReadAlikeInEveryRegion)
{
    for (const char *locale : {"en_US", "de_DE", "fr_FR", "de_CH"}) {
        SCOPED_TRACE(locale);
        VBRegional::SetCurrent(QLocale(QString::fromLatin1(locale)));
        CVBContactFields record;
        const CVBPropsRef contact = engine->CreateVBPropsForContact(record, *load);
        contact->SetVBPropValue("OLBillInfo", "87.50 per h");
        contact->SetVBPropValue("OLMileageInfo", "0.67/m");
        engine->Amounts().BillingParseForContact(contact, record, load->VBStringTemp(), "h", "m");
        ExpectMoney(contact->VBPropValue("WagePerHour"), "87.5", "WagePerHour");
        ExpectMoney(contact->VBPropValue("OLMileageRate"), "0.67", "OLMileageRate");

        const CVBPropsRef item = BillItem(QString());
        item->SetVBPropValue("OLMileage", QStringLiteral("12.5"));
        item->SetVBPropValue("OLMileageRate", contact->VBPropValue("OLMileageRate"));
        VBCurrency subTotal;
        engine->Amounts().LoadBillItemTotalCalcForVBProps(item, load->VBStringTemp(), "h", "cost",
                                                          subTotal);
        ExpectMoney(item->VBPropValue("BillFixed"), "8.375", "BillFixed");
    }
    PinUSRegional();
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errors.join(",").toStdString();
}

TEST_F(AmountsTest, AnAmountTooLargeForMoneyIsReportedAndStopsThatItemOnly)
{
    const CVBPropsRef item = BillItem("cost 99999999999999999999999");
    VBCurrency subTotal = VBCurrency::FromLong(5);
    engine->Amounts().LoadBillItemTotalCalcForVBProps(item, load->VBStringTemp(), "h", "cost",
                                                      subTotal);
    EXPECT_EQ(heard.errors, QStringList{"LoadBillItemTotalCalcForVBProps"});
    EXPECT_EQ(subTotal, VBCurrency());

    engine->Amounts().LoadBillItemTotalCalcForVBProps(nullptr, load->VBStringTemp(), "h", "cost",
                                                      subTotal);
    EXPECT_EQ(heard.errors.size(), 2);
}

TEST_F(AmountsTest, ContactRatesAndBalance)
{
    struct Case
    {
        const char *account, *billing, *mileage, *balance, *rate, *mileageRate;
    };
    const Case cases[] = {
        {"Balance -40", "75 per h", "0.45 per m", "-40", "75", "0.45"},
        {"250", "rate -75 h", "-0.5 m", "250", "75", "0.5"},
        {"none", "no rate", "no rate", "", "", ""},
        {"", "80", "0.5", "", "", ""}, // the numbers lack their keywords
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.billing);
        CVBContactFields record;
        const CVBPropsRef contact = engine->CreateVBPropsForContact(record, *load);
        contact->SetVBPropValue("OLAccountString", c.account);
        contact->SetVBPropValue("OLBillInfo", c.billing);
        contact->SetVBPropValue("OLMileageInfo", c.mileage);
        engine->Amounts().BillingParseForContact(contact, record, load->VBStringTemp(), "h", "m");
        ExpectMoney(contact->VBPropValue("OLBillAccount"), c.balance, "OLBillAccount");
        ExpectMoney(contact->VBPropValue("WagePerHour"), c.rate, "WagePerHour");
        ExpectMoney(contact->VBPropValue("OLMileageRate"), c.mileageRate, "OLMileageRate");
        EXPECT_EQ(record.Field(CVBContactFields::FieldPreviousBalance), c.balance);
        EXPECT_EQ(record.Field(CVBContactFields::FieldHourlyRate), c.rate);
        EXPECT_EQ(record.Field(CVBContactFields::FieldMileageRate), c.mileageRate);
    }
}

TEST_F(AmountsTest, HourlyRateOfABillingText)
{
    ExpectMoney(engine->Amounts().GetWagePerHourCurrency("90/h", load.get()), "90", "with context");
    ExpectMoney(engine->Amounts().GetWagePerHourCurrency("90 flat", load.get()), "", "no keyword");
    ExpectMoney(engine->Amounts().GetWagePerHourCurrency("90/h", nullptr), "", "no context");
    // A new bill item carries the rate of its billing text.
    ExpectMoney(BillItem("Consulting 120/h")->VBPropValue("WagePerHour"), "120", "new item");
    ExpectMoney(BillItem("Retainer 500")->VBPropValue("WagePerHour"), "", "new item");
}

TEST_F(AmountsTest, AKeptBillingTextGivesItsOwnRateAsTextsAndKeysChange)
{
    // Items share their reader's copy of a text; many texts read between two reads of one, and
    // another rate key, must not hand it another text's or key's rate.
    QStringList texts;
    for (int i = 1; i <= 300; ++i)
        texts << QStringLiteral("%1/h").arg(i);
    const QString &first = texts.front();
    ExpectMoney(engine->Amounts().GetWagePerHourCurrency(first, load.get()), "1", "first read");
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < texts.size(); ++i) {
            const QByteArray expected = QByteArray::number(i + 1);
            ExpectMoney(engine->Amounts().GetWagePerHourCurrency(texts[i], load.get()),
                        expected.constData(), "kept text");
        }
    }
    load->Options().HourlyRateKey = "hr";
    ExpectMoney(engine->Amounts().GetWagePerHourCurrency(first, load.get()), "", "other key");
    load->Options().HourlyRateKey = "h";
    ExpectMoney(engine->Amounts().GetWagePerHourCurrency(first, load.get()), "1", "key back");
}

} // namespace

// Billing texts in the notes as users write figures, read through the notes into the amounts in
// each region: a no-break space, repeated points and groups of three after blanks make one
// figure everywhere; one group after a blank is read as the region reads figures, and told.
class NotesFiguresTest : public LoadTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(NotesFiguresTest, FiguresOfTheNotesGiveTheirAmounts)
{
    const QString region = QString::fromLatin1(GetParam());
    VBRegional::SetCurrent(QLocale(region));
    load->Options().SetIsBillItemNotesSearchedForFields(true);
    // As a load links it.
    load->VBStringTemp()->VBObj()->VBObjEventListener = root;
    const bool isRegionSpaced = region == u"fr_FR";
    const struct
    {
        QString notes;
        float hours;
        const char *hourly, *fixed, *payment;
        bool isTold;
    } cases[] = {
        // 2 h at 1,234.50 are 2,469.00.
        {"billing=1 234,50h", 2, isRegionSpaced ? "2469" : "2", "", "", true},
        {"billing=1\u00a0234,50h", 2, "2469", "", "", false},
        {"billing=1\u202f234,50h; category=Work", 2, "2469", "", "", false},
        {"billing=1.000.000h", 1, "1000000", "", "", false},
        {"billing=2.500.000,50/h", 2, "5000001", "", "", false},
        {"billing=1 000 000 cost", 0, "0", "1000000", "", false},
        {"billing=-6380 payment", 0, "0", "", "-6380", false},
        {"billing=cost 64 train", 0, "0", "64", "", false},
        {"Note: billing=Flat fee 1200; hours=3", 0, "1200", "", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.notes.toStdString());
        heard.Clear();
        QString billInfo, categories;
        VBCollectionRef names, values;
        ASSERT_TRUE(engine->Notes().ParseNotesFieldForBillingInfo(names, values, *load, c.notes,
                                                                  billInfo, categories, true));
        const CVBPropsRef item = BillItem(billInfo);
        item->SetVBPropValue("Hours", VBVariant(c.hours));
        VBCurrency subTotal;
        engine->Amounts().LoadBillItemTotalCalcForVBProps(item, load->VBStringTemp(), "h", "cost",
                                                          subTotal);
        ExpectMoney(item->VBPropValue("BillHourly"), c.hourly, "BillHourly");
        ExpectMoney(item->VBPropValue("BillFixed"), c.fixed, "BillFixed");
        ExpectMoney(item->VBPropValue("BillPayment"), c.payment, "BillPayment");
        EXPECT_EQ(heard.notices.size(), c.isTold ? 1 : 0)
            << heard.noticeTexts.join('|').toStdString();
        EXPECT_TRUE(heard.errors.isEmpty()) << heard.errors.join(",").toStdString();
    }
    PinUSRegional();
}

INSTANTIATE_TEST_SUITE_P(Regions, NotesFiguresTest,
                         ::testing::Values("C", "en_US", "de_DE", "de_CH", "fr_FR"),
                         [](const auto &info) {
                             return QString::fromLatin1(info.param).remove(u'_').toStdString();
                         });
