#include "VBRtfReader.h"
#include "VBRtfWriter.h"

#include "DescribeDocument.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

QString dataPath(const QString &name)
{
    return QStringLiteral(QUORVEL_TEST_DATA "/rtf/") + name;
}

QByteArray readData(const QString &name)
{
    QFile file(dataPath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    return file.readAll();
}

// Compares with the file kept in the test data and leaves the actual text in the build
// folder when they differ, so that the two can be compared with a diff tool.
void ExpectSameAsFile(const QByteArray &actual, const QString &name)
{
    const QByteArray expected = readData(name);
    if (actual == expected)
        return;
    QFile out(QDir::current().filePath(name + QStringLiteral(".actual")));
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(actual);
    EXPECT_EQ(actual.toStdString(), expected.toStdString()) << "differs from " << qPrintable(name);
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
    ExpectSameAsFile(description.toUtf8(), name + QStringLiteral(".expected"));

    const QByteArray written = VBRtfWriter::Write(doc);
    ExpectSameAsFile(written, name + QStringLiteral(".written.rtf"));

    QTextDocument back;
    back.setDefaultFont(doc.defaultFont());
    EXPECT_TRUE(VBRtfReader::Read(written, &back, &error)) << qPrintable(error);
    EXPECT_EQ(DescribeDocument(back).toStdString(), description.toStdString());
}

INSTANTIATE_TEST_SUITE_P(VBRtf, RtfGolden, testing::Values("fonts"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
