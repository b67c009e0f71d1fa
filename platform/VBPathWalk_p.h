#pragma once

#include <QString>
#include <QStringList>

#include <sys/stat.h>

// A path walked one name at a time from "/", as the system resolves it, with each folder held
// open on the way: what is then made or replaced at its end is made where it was checked, and a
// link changed meanwhile cannot send it elsewhere. Root follows no link that lies in a folder
// another account may change: that account could make it lead anywhere, at any moment.
namespace VBPathWalk {

// A folder reached, held open (O_PATH) while this lives.
class Folder
{
public:
    Folder() = default;
    ~Folder();
    Folder(Folder &&other) noexcept;
    Folder &operator=(Folder &&other) noexcept;
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    int Fd = -1;
    // The folder as walked, with the links on the way followed.
    QString Path;
    // The names below it that do not exist, when the walk was not to make them.
    QStringList Missing;
    // Why the walk stopped short, in the system's words or the program's; "" when it did not.
    QString Fault;
    // For root: the first folder on the way, that folder included, whose entries an account
    // other than root may change, as OpenToOthers tells it; "" when there is none.
    QString OpenToOthers;
    // That folder, as walked.
    QString OpenToOthersAt;
};

// Walks to the folder `path`, an absolute one. With bMake, the missing folders are made
// (mode 0777 less the umask), each that root makes in a folder of another account given to that
// account; without, the walk ends at the last folder there and names the rest in Missing.
Folder Walk(const QString &path, bool bMake);

// The folder as root tells it when an account other than root may change which entry it holds
// under a name owned by entryOwner: "a folder of alice" (its owner), "a folder that every
// account may write" (in a sticky folder only an entry's owner and the folder's may); "" when
// only root may. Meaningful for root only.
QString OpenToOthers(const struct stat &folder, uid_t entryOwner);

// An account as the user knows it: its login name, else its number.
QString AccountName(uid_t uid);

// Where a link leads, by the link's own folder; "" when it cannot be read.
QString LinkTarget(const Folder &folder, const QString &sName);

} // namespace VBPathWalk
