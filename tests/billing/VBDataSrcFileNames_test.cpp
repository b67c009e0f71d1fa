#include "VBDataSrcFileNames.h"

#include <gtest/gtest.h>

namespace {

// A whole path shows as the file's name; any other name as the list holds it.
TEST(VBDataSrcFileNamesTest, WholePathsShowAsTheFilesNames)
{
    struct Case
    {
        const char *name, *files, *caption;
    };
    const Case cases[] = {
        {"a whole path", "/home/dana/data/act/demo.dbf", "demo.dbf"},
        {"a name below a server's folder", "mail/dana.nsf", "mail/dana.nsf"},
        {"a drive path, no whole path here", "c:/data/one.dbf", "c:/data/one.dbf"},
        {"a folder's path", "/home/dana/", "/home/dana/"},
        {"nothing", "", ""},
        {"the placeholder", "(load data)", "(load data)"},
        {"two whole paths", "/srv/notes/mail/dana.nsf,/srv/notes/names.nsf", "dana.nsf,names.nsf"},
        {"mixed, with an empty name", "/x/a.or6,,b.or6", "a.or6,,b.or6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VBDataSrcFileNames::CaptionOfList(QString::fromUtf8(c.files), ","), c.caption);
    }
    EXPECT_EQ(VBDataSrcFileNames::Caption("/srv/notes/names.nsf"), "names.nsf");
}

// The tool tips give the whole paths: all of the list's, or those of one caption.
TEST(VBDataSrcFileNamesTest, ToolTipsGiveTheWholePaths)
{
    const QString files = "/a/dana.nsf,/b/names.nsf,/c/dana.nsf,/a/dana.nsf,";
    EXPECT_EQ(VBDataSrcFileNames::ToolTipOfList(files, ","),
              "/a/dana.nsf\n/b/names.nsf\n/c/dana.nsf");
    EXPECT_EQ(VBDataSrcFileNames::ToolTipOfFile(files, ",", "dana.nsf"),
              "/a/dana.nsf\n/c/dana.nsf");
    EXPECT_EQ(VBDataSrcFileNames::ToolTipOfFile(files, ",", "names.nsf"), "/b/names.nsf");
    EXPECT_EQ(VBDataSrcFileNames::ToolTipOfFile(files, ",", "Summary"), "");
}

} // namespace
