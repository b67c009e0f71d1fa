#include "TestData.h"
#include "VBRtfReader.h"
#include "VBRtfWriter.h"

#include "DescribeDocument.h"
#include "GoldenFile.h"

#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

QString dataPath(const QString &name)
{
    return TestDataDir() + QStringLiteral("/rtf/") + name;
}

QByteArray readData(const QString &name)
{
    QFile file(dataPath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    return file.readAll();
}

// Each case is a pair of files: <case>.rtf written the way a word processor writes it, and
// <case>.written.rtf, what a load and a save make of it. <case>.expected describes what the
// load gives, worked out by hand from the input.
class RtfGolden : public testing::TestWithParam<const char *>
{
};

TEST_P(RtfGolden, LoadAndSaveKeepTheDocument)
{
    const QString name = QString::fromLatin1(GetParam());
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    QString error;
    EXPECT_TRUE(VBRtfReader::Read(readData(name + QStringLiteral(".rtf")), &doc, &error))
        << qPrintable(error);
    const QString description = DescribeDocument(doc);
    EXPECT_TRUE(
        MatchesGolden(description, QStringLiteral("rtf/") + name + QStringLiteral(".expected")));

    const QByteArray written = VBRtfWriter::Write(doc);
    EXPECT_TRUE(
        MatchesGolden(written, QStringLiteral("rtf/") + name + QStringLiteral(".written.rtf")));

    QTextDocument back;
    back.setDefaultFont(doc.defaultFont());
    EXPECT_TRUE(VBRtfReader::Read(written, &back, &error)) << qPrintable(error);
    EXPECT_EQ(DescribeDocument(back).toStdString(), description.toStdString());
}

INSTANTIATE_TEST_SUITE_P(VBRtf, RtfGolden,
                         testing::Values("fonts", "hidden", "pictures", "layout", "wordcover"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
