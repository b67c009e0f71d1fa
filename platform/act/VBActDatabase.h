#pragma once

#include "VBActTable.h"
#include "VBObject.h"

#include <QString>
#include <QStringList>

#include <memory>

struct VBActFileSet;

// The stand-in for the contact manager's database object ("ACTOLE.DATABASE") over a set of
// dBASE files: the chosen table holds the contacts, sibling tables the activities, the groups,
// the links between them and, for a shared database, its users (see data/act/README.md). Its
// members are virtual, as the reader calls them by name on whatever component is installed.
class VBActDatabase : public VBObject
{
public:
    QString TypeName() const override { return QStringLiteral("Database"); }

    // Open once the files are read and, for a shared database, a user has been validated.
    virtual bool IsOpen() const;
    virtual void Close();
    // Reads the file set, keeping what can be read of a damaged one (see Faults); raises,
    // naming the file, when the contact table or the users file cannot be read at all, and the
    // object stays closed.
    virtual void Open(const QString &fileName);
    // What was wrong with each file of the open set that was read in part or left out, one
    // text per file naming it; empty when every file read whole.
    virtual QStringList Faults() const;
    // True when the file set has a user file.
    virtual bool IsMultiUser() const;
    // Checks the user name (any case) and password against the user file's salted hashes; the
    // outcome is read from Error.
    virtual void ValidateUser(QString &userName, QString &password);
    virtual bool Error() const { return m_isError; }

    // The tables of the open database; each call gives a fresh cursor. Raise when not open.
    VBActTableRef Group() const;
    VBActTableRef CONTACT() const;
    VBActTableRef ACTIVITY() const;

private:
    const VBActFileSet &NeedOpen() const;

    std::shared_ptr<const VBActFileSet> m_fileSet;
    bool m_isValidated = false;
    bool m_isError = false;
};

using VBActDatabaseRef = std::shared_ptr<VBActDatabase>;

// The demo database: demo.dbf in the demo folder "act" the program ships (VBDemoDataFolder),
// else the one of the source tree. The file the data settings offer for kind 3 until the user picks
// one.
QString VBActDemoDatabase();

// Makes "ACTOLE.DATABASE" creatable by class name (VBComponents). Call it once at start-up.
void RegisterActStandIn();
