/*
 * Checks that a kind number leads to the right reader class and the right demo files.
 * InstallDataSources must run before the first NewDataSrc call, and each row then compares what
 * the two lookups give. The factory is static state of CVBQuorvelData that outlives the test, so
 * it is set to null at the end.
 */
#include "BVBDataSources.h"
#include "CVBActData.h"
#include "CVBNotesData.h"
#include "CVBOLData.h"
#include "CVBOrgData.h"
#include "CVBQuorvelData.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

// Each kind's record gets the reader of its own program and its own demo data, and a number
// that names no kind gets neither.
TEST(DataSourcesTest, EachKindGetsItsReaderAndDemoData)
{
    InstallDataSources();
    using IsReader = std::function<bool(IVBQuorvelDataSrc *)>;
    const struct
    {
        qint32 kind;
        // A dynamic_cast of a null pointer gives null, so a missing reader fails rows 1 to 4
        // instead of crashing.
        IsReader isReader;
        const char *demoSuffix; // nullptr: no demo files
    } rows[] = {
        {1, [](IVBQuorvelDataSrc *r) { return dynamic_cast<CVBOLData *>(r) != nullptr; }, nullptr},
        {2, [](IVBQuorvelDataSrc *r) { return dynamic_cast<CVBOrgData *>(r) != nullptr; }, ".or6"},
        {3, [](IVBQuorvelDataSrc *r) { return dynamic_cast<CVBActData *>(r) != nullptr; }, ".dbf"},
        {4, [](IVBQuorvelDataSrc *r) { return dynamic_cast<CVBNotesData *>(r) != nullptr; },
         ".nsf"},
        {0, [](IVBQuorvelDataSrc *r) { return r == nullptr; }, nullptr},
        {5, [](IVBQuorvelDataSrc *r) { return r == nullptr; }, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.kind);
        const IVBQuorvelDataSrcRef reader = CVBQuorvelData::NewDataSrc(row.kind);
        EXPECT_TRUE(row.isReader(reader.get()));
        if (reader)
            EXPECT_NE(reader, CVBQuorvelData::NewDataSrc(row.kind)) << "a new reader each time";
        const QStringList demo = DemoDataFiles(row.kind);
        // Reader and demo files are checked apart: kind 1 has a reader but must give an empty
        // list.
        EXPECT_EQ(demo.isEmpty(), row.demoSuffix == nullptr);
        for (const QString &file : demo) {
            EXPECT_TRUE(file.endsWith(QLatin1String(row.demoSuffix))) << file.toStdString();
            EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        }
    }
    CVBQuorvelData::SetDataSrcFactory(nullptr);
}
