#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// What root's environment names that another account owns or may change: its home and XDG
// folders, its session bus, its X authority, and the files and folders the print system reads.
// `sudo -E` and `su` without "-" hand root such an environment; the libraries under the program
// would then read that account's files and talk to its session, so root does not start there.
// Looked at before anything reads the environment.
namespace VBRootEnvironment {

// How a path of the environment is used: a folder read or written by root, a file or socket
// opened by root, or a folder root makes its temporary files in (a sticky folder of root's, as
// /tmp, is root's own for that: nobody else may replace root's files in it).
enum class Kind { Folder, File, Temporary };

// Why a path is not root's own: the place that lets another account in (the path itself, a folder
// on its way or a link) and what it is ("a folder of bob"); or, where Place is "", a whole
// sentence. Both "" when the path is root's own.
struct Why
{
    QString Place;
    QString Text;
    bool IsOwn() const { return Text.isEmpty(); }
};
using Lookup = std::function<Why(const QString &sPath, Kind kind)>;

// Looks at the path on the disk, as root sees it: a path not there yet counts as its nearest
// folder that is. Meaningful for root only.
Why Examine(const QString &sPath, Kind kind);

// One sentence for each thing env names that is not root's own ("HOME is /home/bob, a folder of
// bob."); none when all is root's own. Empty variables count as unset, as the libraries take them.
QStringList Findings(const QProcessEnvironment &env, const Lookup &lookup = Examine);

// What root is told when it does not start, naming the findings and how to run the program; where
// the X authority is one of them, also how root reaches another account's display.
QString Refusal(const QStringList &findings, const QString &sTitle);

// Whether a box can show on the display of env with nothing of another account's read: a display
// is named and the X authority the connection would read (XAUTHORITY, else HOME's .Xauthority)
// is root's own, or there is none to read.
bool HasOwnDisplay(const QProcessEnvironment &env, const Lookup &lookup = Examine);

} // namespace VBRootEnvironment
