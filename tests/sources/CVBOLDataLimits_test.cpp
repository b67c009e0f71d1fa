/*
 * Builds calendar and contact files in memory, writes them into a made store and loads it, to show
 * that neither item nor contact counts are cut off. The calendar test counts the nodes; the
 * contact test puts the one relevant card last, so finding it proves the whole file was read.
 */
#include "OLSourceFixture.h"

#include <QDir>
#include <QFile>

namespace {

// Stores made on the fly, larger than the limits the reader must not have.
class OLLimitsTest : public OLMadeStoreTest
{
protected:
    // Day and hour cycle with n but stay within 1 to 28 September, 08:00 to 17:00: n = 5 gives
    // 20260906T130000. The extra text goes in just before END:VEVENT, so it must bring its own
    // line break.
    static QByteArray Event(int n, const char *extra = "")
    {
        return QStringLiteral("BEGIN:VEVENT\nUID:e%1\nSUMMARY:Entry %1\nCATEGORIES:Work\n"
                              "DTSTART:202609%2T%3\nDURATION:PT30M\n%4END:VEVENT\n")
            .arg(n)
            .arg(1 + n % 28, 2, 10, QLatin1Char('0'))
            .arg(QStringLiteral("%1%2").arg(8 + n % 10, 2, 10, QLatin1Char('0')).arg("0000"))
            .arg(QString::fromLatin1(extra))
            .toUtf8();
    }
    static QByteArray Calendar(const QByteArray &events)
    {
        return "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Quorvel//Test//EN\n" + events +
               "END:VCALENDAR\n";
    }
};

// Every item of a folder is read, however many the window holds.
TEST_F(OLLimitsTest, AFolderOfMoreThan4096ItemsIsReadWhole)
{
    QByteArray events;
    for (int n = 0; n < 5000; ++n)
        events += Event(n);
    Write("S/Calendar/big.ics", Calendar(events));
    ASSERT_TRUE(Load());
    const CVBPropsRef calendar = At(Root(), {"S", "Calendar"});
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->CollRelatedVBProps()->Count(), 5000);
    EXPECT_EQ(heard.errors, QStringList());
    EXPECT_TRUE(heard.notices.isEmpty()) << heard.noticeTexts.join("\n").toStdString();
}

// A contact folder of more than 32,767 contacts is read to its last contact.
TEST_F(OLLimitsTest, AContactFolderOfMoreThan32767ContactsIsReadWhole)
{
    // The single entry names Zed Last, whose card is number 33,001; the other cards match nothing
    // in it and stay out of the tree.
    Write("S/Calendar/one.ics",
          Calendar(Event(1, "ATTENDEE;CN=Zed Last:mailto:zed@example.com\n")));
    QByteArray cards;
    // A card takes at most 50 bytes, so 64 each avoids regrowing the buffer.
    cards.reserve(33000 * 64);
    for (int n = 0; n < 33000; ++n)
        cards += "BEGIN:VCARD\nVERSION:3.0\nFN:Person " + QByteArray::number(n) + "\nEND:VCARD\n";
    cards += "BEGIN:VCARD\nVERSION:3.0\nFN:Zed Last\nEND:VCARD\n";
    Write("S/Contacts/many.vcf", cards);
    ASSERT_TRUE(Load());
    EXPECT_EQ(Values(All(Root(), "OLCont"), "OLFullName"), QStringList{"Zed Last"});
    EXPECT_EQ(heard.errors, QStringList());
    EXPECT_TRUE(heard.notices.isEmpty()) << heard.noticeTexts.join("\n").toStdString();
}

} // namespace
