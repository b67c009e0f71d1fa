/*
 * Turns one table of node keys and picture names into the icons of two image lists. Both fill
 * functions walk that table and pass its names through the same lookup, theme first and program's
 * own second, while the program icon and tool pictures go straight to the program's resources.
 */
#include "VBPictures.h"

#include "CVBQuorvelData.h"
#include "VBImageList.h"
#include "VBNodeKeys.h"

#include <initializer_list>

namespace {

// A node's picture and that of its selected form: the icon theme's name ("" where no theme icon
// fits) and the name of the program's own picture.
struct NodePicture
{
    QString key;
    const char *theme;
    const char *own;
    bool isSelectedFormed = true;
    const char *selectedTheme = nullptr; // the same as the picture itself when none
    // Decides whether the selected form differs: a row that sets it must set selectedTheme too, if
    // only to "", because Picture() reads that pointer unchecked. A selectedTheme alone has no
    // effect.
    const char *selectedOwn = nullptr;
};

// Each size is a resource of its own: "summary" at 16 gives ":/pictures/summary-16.png".
QIcon OwnPicture(const char *name, std::initializer_list<int> sizes)
{
    QIcon icon;
    for (const int size : sizes)
        icon.addFile(QStringLiteral(":/pictures/%1-%2.png").arg(QLatin1String(name)).arg(size),
                     QSize(size, size));
    return icon;
}

QIcon Picture(const char *theme, const char *own)
{
    // An empty name skips the theme; a name the theme lacks gives a null icon and falls through to
    // the own picture.
    if (*theme) {
        QIcon themed = QIcon::fromTheme(QLatin1String(theme));
        if (!themed.isNull())
            return themed;
    }
    return OwnPicture(own, {16, 32});
}

std::vector<NodePicture> NodePictures()
{
    using namespace VBNodeKey;
    // Rows that stop early take the defaults: a selected form that looks like the normal one. Only
    // the MAPIFolder row has a different one.
    return {
        {ImageKeySummary, "x-office-spreadsheet", "summary", false},
        {BillItem, "x-office-calendar", "entry", false},
        {CompForCont, "", "company"},
        {SubFolderSummary, "", "folder-summary"},
        {BillAccountFolder, "", "folder-account"},
        {Contacts, "x-office-address-book", "contacts"},
        {AllRelCont, "system-users", "people"},
        {RelatedContacts, "avatar-default", "person"},
        {Categories, "", "categories"},
        {OfficeForCont, "", "office"},
        {NameSpace, "", "store"},
        {Company, "", "company"},
        {DeptForCont, "", "department"},
        {MAPIFolder, "folder", "folder", true, "folder-open", "folder-open"},
        {ImageKeyDefault, "text-x-generic", "document"},
    };
}

} // namespace

namespace VBPictures {

void FillImageListMain(VBImageList &rImageList)
{
    for (const NodePicture &p : NodePictures()) {
        rImageList.Add(p.key, Picture(p.theme, p.own));
        // The MAPIFolder row thus adds two pictures: "folder" under its key and "folder-open"
        // under the key with the suffix.
        if (p.isSelectedFormed)
            rImageList.Add(p.key + CVBQuorvelData::SelectedImageKeySuffix(),
                           p.selectedOwn ? Picture(p.selectedTheme, p.selectedOwn)
                                         : Picture(p.theme, p.own));
    }
}

void FillImageListMainSmall(VBImageList &rImageList)
{
    for (const NodePicture &p : NodePictures()) {
        // These rows go in without a selected form.
        if (p.key == VBNodeKey::ImageKeySummary || p.key == VBNodeKey::SubFolderSummary ||
            p.key == VBNodeKey::MAPIFolder)
            rImageList.Add(p.key, Picture(p.theme, p.own));
    }
}

QIcon ProgramIcon()
{
    return OwnPicture("quorvel", {16, 32, 48, 64, 128, 256});
}

QIcon ToolPicture(const char *name)
{
    return OwnPicture(name, {16, 24, 32, 48});
}

} // namespace VBPictures
