#include "AppTestSupport.h"
#include "Printers.h"

#include <QMenuBar>

namespace {

// The report definition is read from the format file the data settings name (by default the
// settings file itself) and written back at exit, only when start-up read it.
TEST_F(MainWindowTest, ReportFormatFileIsReadAtStartAndWrittenBackAtExit)
{
    const QString ini = dir.filePath("tool.ini");
    const QString other = dir.filePath("formats.ini");
    const QString cover = dir.filePath("cover.rtf");
    struct Case
    {
        const char *name;
        QByteArray settings;
        bool isLoadDone;
        QString formatFile, coverFile;
        bool isSavedAtExit;
    };
    const Case cases[] = {
        {"no files: the settings file holds the report", "", true, ini, dir.filePath("tool.rtf"),
         true},
        {"a format file and a cover of their own",
         "[CVBQuorvelData|CVBProp]\r\nOLFileNameReport=" + other.toUtf8() +
             "\r\nOLFileNameRTFCover=" + cover.toUtf8() + "\r\n",
         true, other, cover, true},
        {"a format file that could not be read is not written over", "", false, ini,
         dir.filePath("tool.rtf"), false},
    };
    // Stored names count only when their files exist.
    QFile(cover).open(QIODevice::WriteOnly);
    QFile(other).open(QIODevice::WriteOnly);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ini);
        if (!c.settings.isEmpty()) {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.settings);
        }
        isReportLoadDone = c.isLoadDone;
        {
            const auto w = Start();
            ASSERT_TRUE(w);
            EXPECT_EQ(w->VBPrintReport(), report);
            EXPECT_EQ(report->VBProps()->VBPropValue(VBVariant("RPIniFileName")).ToString(),
                      c.formatFile);
            // The column formats of every node type go with the report.
            ASSERT_TRUE(report->formats);
            EXPECT_EQ(report->formats, w->VBQuorvelLoadData()->VBPropsFormatColl);
            w->close();
        }
        QStringList expected = {
            "SetFileDefaults(qvp,Quorvel pages)",
            "SetCollVBPropsFormat",
            QStringLiteral("IniFileLoadOrSave(load,%1,%2,%1)").arg(c.formatFile, c.coverFile),
        };
        if (c.isSavedAtExit)
            expected << "IniFileSaveToCurrent";
        EXPECT_EQ(report->calls, expected);
        EXPECT_EQ(exporter->calls, QStringList{"VBPropInfosSetDefault(OLExpFmt)"});
    }
}

// Without the export's defaults the window is not fully bound: one box, the window enabled and
// up without its menus, and exit leaves the report format file alone.
TEST_F(MainWindowTest, AnUnboundMainWindowSaysSoOnceAndStaysUp)
{
    struct Case
    {
        const char *name;
        bool isExportInstalled;
    };
    for (const Case c : {Case{"the export refuses", true}, Case{"no export installed", false}}) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        isExportDone = false;
        if (!c.isExportInstalled)
            IVBAppServices::InstallExport(nullptr);
        const auto w = Start();
        ASSERT_TRUE(w);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown.front().Prompt,
                  "Quorvel could not set up all of its data and options at start. It opened "
                  "with those it could set up; the others have their defaults.");
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->menuBar()->actions().isEmpty());
        w->close();
        EXPECT_FALSE(report->calls.contains("IniFileSaveToCurrent"))
            << report->calls.join(' ').toStdString();
        EXPECT_FALSE(report->calls.join(' ').contains("IniFileLoadOrSave"));
    }
}

} // namespace
