#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

// What a save run on a "full disk" told its caller.
struct FullDiskSave
{
    bool isFinished = false; // the child ran the save to its end
    bool isSaved = true;     // the save reported success
    QString message;         // what the save reported
};

// Runs the save in a child process whose files cannot grow past `limit` bytes: writes past it
// fail with EFBIG (the signal that would end the process is ignored), as on a full disk, and
// no root rights are needed. The save gives whether it reported success and its message; the
// caller looks at the files afterwards.
template <class F> FullDiskSave SaveOnAFullDisk(rlim_t limit, F &&save)
{
    FullDiskSave result;
    int channel[2];
    if (::pipe(channel) != 0)
        return result;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        rlimit small{};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = limit;
        std::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
            ::_exit(2);
        const std::pair<bool, QString> said = save();
        const QByteArray out = QByteArray(said.first ? "1" : "0") + said.second.toUtf8();
        // A pipe is no file: the limit does not apply to it.
        for (qsizetype done = 0; done < out.size();) {
            const ssize_t n =
                ::write(channel[1], out.constData() + done, size_t(out.size() - done));
            if (n <= 0)
                ::_exit(3);
            done += n;
        }
        ::_exit(0); // no clean-up of the parent's objects in the child
    }
    ::close(channel[1]);
    QByteArray in;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            in.append(buffer, n);
        else if (errno != EINTR)
            break;
    }
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return result;
    result.isFinished = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !in.isEmpty();
    if (result.isFinished) {
        result.isSaved = in.startsWith('1');
        result.message = QString::fromUtf8(in.mid(1));
    }
    return result;
}

// Every entry of the folder, hidden ones too: a left-over temporary file shows here.
inline QStringList FolderEntries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
