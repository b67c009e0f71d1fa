/*
 * Checks a vCard reader from three sides: a whole contacts file, single content lines, and damaged
 * input. Each check makes a VBVCardReader, feeds it through readFile or readData, and then looks
 * at cards() and errors(), which hold results only after that call. The whole-file check flattens
 * the cards into text with dump and compares that with a golden file, while the other two walk
 * tables of cases. The boolean result and the cards are separate outcomes: a read that returns
 * false can still have delivered cards.
 */
#include "PimTestSupport.h"
#include "VBVCardReader.h"

#include <gtest/gtest.h>

namespace {

// Turns the cards into one "key: value" line per filled member, in a fixed order, so a change in
// order or wording here needs a matching change in the golden file. An invalid birthday becomes an
// empty string and so gives no line.
QString dump(const QList<VBVCard> &cards)
{
    QString out;
    auto line = [&out](const QString &key, const QString &value) {
        if (!value.isEmpty())
            out += key + QStringLiteral(": ") + visible(value) + u'\n';
    };
    for (const VBVCard &card : cards) {
        out += QStringLiteral("card\n");
        line(QStringLiteral("version"), card.version);
        const VBVCard::Name &n = card.name;
        const QStringList nameParts{n.family, n.given, n.additional, n.prefixes, n.suffixes};
        // The parts are tested joined without a separator, because joined with ';' five empty
        // parts give ";;;;", which the empty check in line() would let through.
        if (!nameParts.join(QString()).isEmpty())
            line(QStringLiteral("name"), nameParts.join(u';'));
        line(QStringLiteral("fn"), card.formattedName);
        line(QStringLiteral("organization"), card.organization);
        line(QStringLiteral("department"), card.department);
        line(QStringLiteral("title"), card.title);
        // Number "1" with types work and pref, preferred, gives "1 [work,pref] preferred". The
        // brackets are added even without types, so an entry whose own text is empty still shows
        // up in the dump.
        auto typed = [](const QString &text, const QStringList &types, bool preferred) {
            return text + QStringLiteral(" [") + types.join(u',') + u']' +
                   (preferred ? QStringLiteral(" preferred") : QString());
        };
        for (const VBVCard::Email &e : card.emails)
            line(QStringLiteral("email"), typed(e.address, e.types, e.preferred));
        for (const VBVCard::Phone &p : card.phones)
            line(QStringLiteral("phone"), typed(p.number, p.types, p.preferred));
        for (const VBVCard::Address &a : card.addresses) {
            const QStringList parts{a.poBox,  a.extended,   a.street, a.locality,
                                    a.region, a.postalCode, a.country};
            line(QStringLiteral("address"), typed(parts.join(u';'), a.types, a.preferred));
        }
        line(QStringLiteral("note"), card.note);
        line(QStringLiteral("categories"), card.categories.join(QStringLiteral(" | ")));
        line(QStringLiteral("birthday"), card.birthday.toString(Qt::ISODate));
        line(QStringLiteral("url"), card.urls.join(QStringLiteral(" | ")));
        line(QStringLiteral("uid"), card.uid);
        // Only grouped or X- properties are listed raw, for example "item1.EMAIL = a@b"; a grouped
        // property therefore appears here even if a typed member already shows its value.
        for (const VBVCardProperty &p : card.properties) {
            if (!p.group.isEmpty() || p.name.startsWith(QStringLiteral("X-")))
                line(QStringLiteral("property"), (p.group.isEmpty() ? QString() : p.group + u'.') +
                                                     p.name + QStringLiteral(" = ") + p.value);
        }
    }
    return out;
}

TEST(VBVCardReader, readsCardsOfVersions21To40AsTheGoldenFileSays)
{
    VBVCardReader reader;
    EXPECT_TRUE(reader.readFile(pimDataPath(QStringLiteral("contacts.vcf"))));
    EXPECT_TRUE(reader.errors().isEmpty()) << reader.errors().join(u'\n').toStdString();
    EXPECT_TRUE(MatchesGolden(dump(reader.cards()), QStringLiteral("pim/contacts.vcf.golden")));
    // Stops the test before the indexing below if the count is wrong.
    ASSERT_EQ(reader.cards().size(), 3);
    // Asked for in lower case, although the reader stores names in upper case, so the lookup has
    // to ignore case. A name the card lacks gives an empty string.
    EXPECT_EQ(reader.cards()[0].value(QStringLiteral("x-mileage")), QStringLiteral("12 km"));
    EXPECT_EQ(reader.cards()[0].value(QStringLiteral("X-NONE")), QString());
}

// One property as written in a card, and what the reader must make of it. The lines carry their
// own line ends and are bytes, so a case can hold text that is not UTF-8.
struct LineCase
{
    const char *label;
    QByteArray lines; // between BEGIN:VCARD and END:VCARD
    QString group;
    QString name;
    QString value;
    // Spelling and blanks stay as written here, whereas the types below are trimmed and in lower
    // case.
    QString parameters; // NAME=v1,v2;NAME=v
    QStringList types;
    bool preferred;
};

// Quotes are gone by this point, so a quoted "work,fax" and a plain list both read TYPE=work,fax;
// the separate check of types() shows whether the value was split.
QString parameterText(const VBVCardProperty &property)
{
    QStringList parts;
    for (const auto &[name, values] : property.parameters)
        parts.append(name + u'=' + values.join(u','));
    return parts.join(u';');
}

TEST(VBVCardReader, readsContentLines)
{
    // Unfolding removes the line break and exactly one blank or tab, so two blanks leave "one two"
    // and a single tab gives "onetwo". A quoted-printable soft break removes no blank: "au="
    // followed by " lait" stays "au lait". A bare parameter counts as a TYPE, except
    // QUOTED-PRINTABLE, which becomes the ENCODING. Empty types are dropped from an unquoted list
    // but kept in a quoted one, and "prefs" does not count as "pref".
    const QList<LineCase> cases{
        {"CRLF fold", "NOTE:one\r\n  two\r\n", "", "NOTE", "one two", "", {}, false},
        {"LF fold with a tab", "NOTE:one\n\ttwo\n", "", "NOTE", "onetwo", "", {}, false},
        {"escapes", "NOTE:a\\nb\\Nc\\,d\\;e\\\\f\n", "", "NOTE", "a\nb\nc,d;e\\f", "", {}, false},
        {"unknown escape kept", "NOTE:C:\\temp\n", "", "NOTE", "C:\\temp", "", {}, false},
        {"lower-case name", "note:x\n", "", "NOTE", "x", "", {}, false},
        {"group",
         "item1.EMAIL;type=INTERNET:a@b\n",
         "item1",
         "EMAIL",
         "a@b",
         "TYPE=INTERNET",
         {"internet"},
         false},
        {"type list",
         "TEL;TYPE=work,voice:1\n",
         "",
         "TEL",
         "1",
         "TYPE=work,voice",
         {"work", "voice"},
         false},
        {"quoted type list",
         "TEL;TYPE=\"work,fax\":1\n",
         "",
         "TEL",
         "1",
         "TYPE=work,fax",
         {"work", "fax"},
         false},
        {"repeated TYPE",
         "TEL;TYPE=WORK;TYPE=CELL:1\n",
         "",
         "TEL",
         "1",
         "TYPE=WORK,CELL",
         {"work", "cell"},
         false},
        {"bare 2.1 types",
         "TEL;WORK;PREF;VOICE:1\n",
         "",
         "TEL",
         "1",
         "TYPE=WORK,PREF,VOICE",
         {"work", "pref", "voice"},
         true},
        {"PREF parameter", "EMAIL;PREF=1:a@b\n", "", "EMAIL", "a@b", "PREF=1", {}, true},
        {"types with blanks, capitals and an empty one",
         "TEL;TYPE= Work ,, PREF,voice:1\n",
         "",
         "TEL",
         "1",
         "TYPE= Work ,, PREF,voice",
         {"work", "pref", "voice"},
         true},
        {"a blank type in a quoted list",
         "TEL;TYPE=\"work, ,cell,prefs\":1\n",
         "",
         "TEL",
         "1",
         "TYPE=work, ,cell,prefs",
         {"work", "", "cell", "prefs"},
         false},
        {"quoted ':' and ';' in a parameter",
         "X-ITEM;LABEL=\"a:b;c\":v:w\n",
         "",
         "X-ITEM",
         "v:w",
         "LABEL=a:b;c",
         {},
         false},
        {"quoted-printable with soft break",
         "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Caf=C3=A9 =\r\nau lait\r\n",
         "",
         "NOTE",
         "Café au lait",
         "ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8",
         {},
         false},
        {"quoted-printable over four lines, an escape split by a soft break",
         "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Caf=\r\n=C3=\r\n=A9 au=\r\n lait\r\n",
         "",
         "NOTE",
         "Café au lait",
         "ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8",
         {},
         false},
        {"quoted-printable over three lines, then the end of the card",
         "NOTE;QUOTED-PRINTABLE:a=\nb=3D=\nc=0A\n",
         "",
         "NOTE",
         "ab=c\n",
         "ENCODING=QUOTED-PRINTABLE",
         {},
         false},
        {"bare quoted-printable",
         "NOTE;QUOTED-PRINTABLE:a=3Db\n",
         "",
         "NOTE",
         "a=b",
         "ENCODING=QUOTED-PRINTABLE",
         {},
         false},
        {"Latin-1 charset",
         "NOTE;CHARSET=ISO-8859-1:Caf\xE9\n",
         "",
         "NOTE",
         "Café",
         "CHARSET=ISO-8859-1",
         {},
         false},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.label);
        VBVCardReader reader;
        EXPECT_TRUE(reader.readData("BEGIN:VCARD\n" + c.lines + "END:VCARD\n"));
        ASSERT_EQ(reader.cards().size(), 1);
        // BEGIN and END must not be counted as properties, so exactly the one under test remains.
        ASSERT_EQ(reader.cards()[0].properties.size(), 1);
        const VBVCardProperty &p = reader.cards()[0].properties[0];
        EXPECT_EQ(p.group, c.group);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.value.toStdString(), c.value.toStdString());
        EXPECT_EQ(parameterText(p).toStdString(), c.parameters.toStdString());
        EXPECT_EQ(p.types(), c.types);
        EXPECT_EQ(p.isPreferred(), c.preferred);
    }
}

TEST(VBVCardReader, damagedDataGivesWhatItHoldsAndReportsTheFault)
{
    // As 37 is odd, i * 37 runs through all 256 byte values, NUL included, before it repeats; 4096
    // bytes hold 16 such rounds, the same on every run.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 37) % 256));
    // Line numbers in the errors count from 1. An unclosed card is reported at the last line, 6 in
    // the truncated case, or at the BEGIN that interrupts it, and is still delivered.
    const struct
    {
        const char *label;
        QByteArray data;
        QStringList formattedNames;
        QString error;
    } cases[]{
        {"truncated",
         "BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCARD\nFN:B\nEMAIL:b@x",
         {"A", "B"},
         "line 6: card has no END:VCARD"},
        {"BEGIN inside a card",
         "BEGIN:VCARD\nFN:A\nBEGIN:VCARD\nFN:B\nEND:VCARD\n",
         {"A", "B"},
         "line 3: card before it has no END:VCARD"},
        {"line without colon",
         "BEGIN:VCARD\nFN:A\ngarbage here\nEND:VCARD\n",
         {"A"},
         "line 3: not a content line"},
        {"text that is no vCard", "Dear John,\nsee you: tomorrow\n", {}, "no vCard found"},
        {"empty", "", {}, "no vCard found"},
        {"binary", binary, {}, "no vCard found"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        VBVCardReader reader;
        EXPECT_FALSE(reader.readData(c.data));
        QStringList names;
        for (const VBVCard &card : reader.cards())
            names.append(card.formattedName);
        EXPECT_EQ(names, c.formattedNames);
        // The expected text only has to occur somewhere in the joined reports, so further reports
        // do not fail a case.
        const QString errors = reader.errors().join(u'\n');
        EXPECT_TRUE(errors.contains(QStringLiteral("") + c.error))
            << errors.toStdString();
    }

    // A file that cannot be opened gives a single report, without "no vCard found" on top of it.
    VBVCardReader reader;
    EXPECT_FALSE(reader.readFile(pimDataPath(QStringLiteral("missing.vcf"))));
    ASSERT_EQ(reader.errors().size(), 1);
    EXPECT_TRUE(reader.errors()[0].startsWith(QStringLiteral("cannot open ")));
}

} // namespace
