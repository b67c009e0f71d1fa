/*
 * Compares the text that gtest prints for Qt strings, byte arrays, lists and VB values with the
 * exact form expected.
 */
#include "Printers.h"

#include <gtest/gtest.h>

#include <string>

// Failure messages show values as text; control characters and stray bytes are written out.
TEST(TestPrinters, ShowValuesAsText)
{
    using ::testing::PrintToString;
    // The explicit 11 keeps what follows the embedded null; without it the string would end after
    // seven units.
    EXPECT_EQ(PrintToString(QString::fromStdU16String(std::u16string(u"Grüße\r\n\0\"x\"", 11))),
              "\"Grüße\\r\\n\\x00\\\"x\\\"\"");
    EXPECT_EQ(PrintToString(QByteArray("ab\r\n")), "\"ab\\r\\n\" (4 bytes)");
    // The literal is split because \xff would otherwise take the a as another hex digit.
    EXPECT_EQ(PrintToString(QByteArray("\xff"
                                       "a")),
              "\"\\xffa\" (2 bytes)");
    EXPECT_EQ(PrintToString(QStringList{"a", "b"}), "{\"a\", \"b\"}");
    EXPECT_EQ(PrintToString(VBVariant()), "Empty");
    EXPECT_EQ(PrintToString(VBVariant::Null()), "Null");
    EXPECT_EQ(PrintToString(VBVariant("7")), "\"7\"");
    EXPECT_EQ(PrintToString(VBVariant(qint32(7))), "7 (Long)");
    EXPECT_EQ(PrintToString(VBVariant(VBCurrency::FromLong(12))), "12 (Currency)");
    // 09:05 is 545 of 1440 minutes, about 0.378 of a day, so six significant digits give 45358.4.
    EXPECT_EQ(PrintToString(VBVariant(VBDate::FromParts(2024, 3, 7, 9, 5))),
              "2024-03-07 09:05:00 (serial 45358.4)");
    EXPECT_EQ(Row("one", 2, QString("three")), "\"one\", 2, \"three\"");
}
