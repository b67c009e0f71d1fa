#pragma once

#include "VBNotesDatabase.h"
#include "VBNotesDbDirectory.h"

#include <QList>
#include <QString>
#include <memory>

// The stand-in for the Notes session: a local data folder stands for the server's directory.
// Its databases are the files ending in ".nsf" in it and its sub-folders (hidden ones left
// out), known by their path below the folder with "/" between the names; the file "names.nsf"
// directly in it is the user's private address book. The folder is the one
// QUORVEL_NOTES_DATA names, else data/notes beside the program's folder, else the source
// tree's demo folder.
class VBNotesSession : public VBObject
{
public:
    QString TypeName() const override { return QStringLiteral("NotesSession"); }

    static QString FindDataFolder();
    static QString DataFolderVariable() { return QStringLiteral("QUORVEL_NOTES_DATA"); }
    static QString AddressBookFileName() { return QStringLiteral("names.nsf"); }

    // Finds the data folder; raises when it does not exist.
    void Initialize();
    // "" : the local data folder.
    QString ServerName() const;
    VBNotesDbDirectoryRef GetDbDirectory(const QString &server);
    // The private address book when the folder has one.
    QList<VBNotesDatabaseRef> AddressBooks();
    // A database object for the file (a path below the data folder, or absolute); it is read
    // only when opened.
    VBNotesDatabaseRef GetDatabase(const QString &server, const QString &file);

    const QString &DataFolder() const { return m_dataFolder; }

private:
    void NeedInitialized() const;
    void NeedLocal(const QString &server) const;

    QString m_dataFolder;
};

using VBNotesSessionRef = std::shared_ptr<VBNotesSession>;

// Makes "Lotus.NotesSession" a component that can be created by name.
void RegisterNotesStandIn();
