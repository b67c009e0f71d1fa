/*
 * Opens a set of contact files and guards its tables. Open reads the set; if it has a users'
 * table, ValidateUser must then accept a password before NeedOpen lets Group, CONTACT and ACTIVITY
 * build their table objects. Close forgets both the set and the validation.
 */
#include "VBActDatabase.h"

#include "VBActFileSet_p.h"
#include "VBComponents.h"
#include "VBDataFolder.h"
#include "VBPbkdf2.h"
#include "VBText.h"

bool VBActDatabase::IsOpen() const
{
    return m_fileSet && (m_isValidated || !m_fileSet->Users);
}

void VBActDatabase::Close()
{
    m_fileSet.reset();
    m_isValidated = false;
    m_isError = false;
}

void VBActDatabase::Open(const QString &fileName)
{
    // Closing first means that a failed read leaves nothing of the former set, and that a
    // validation never carries over to the next one.
    Close();
    m_fileSet = VBActFileSet::Read(fileName);
}

QStringList VBActDatabase::Faults() const
{
    return m_fileSet ? m_fileSet->Faults : QStringList();
}

bool VBActDatabase::IsMultiUser() const
{
    return m_fileSet && m_fileSet->Users.has_value();
}

void VBActDatabase::ValidateUser(QString &userName, QString &password)
{
    // Set before any check, so every early return below reports a failure: no users' table, a
    // missing column, an unknown name or an unusable row.
    m_isError = true;
    m_isValidated = false;
    if (!IsMultiUser())
        return;
    // IsMultiUser saw the users' table there.
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
    const VBDbfTable &users = *m_fileSet->Users;
    const int nameColumn = users.FieldIndex(QStringLiteral("USERNAME"));
    const int saltColumn = users.FieldIndex(QStringLiteral("SALT"));
    const int hashColumn = users.FieldIndex(QStringLiteral("HASH"));
    const int roundsColumn = users.FieldIndex(QStringLiteral("ROUNDS"));
    if (nameColumn < 0 || saltColumn < 0 || hashColumn < 0 || roundsColumn < 0)
        return;
    for (int r = 0; r < users.RowCount(); ++r) {
        if (!VBText::EqualsNoCase(users.Value(r, nameColumn).ToString().trimmed(),
                                  userName.trimmed()))
            continue;
        const QByteArray salt =
            QByteArray::fromHex(users.Value(r, saltColumn).ToString().trimmed().toLatin1());
        const QByteArray hash =
            QByteArray::fromHex(users.Value(r, hashColumn).ToString().trimmed().toLatin1());
        const VBVariant rounds = users.Value(r, roundsColumn);
        // The first row with the name decides; later rows of the same name are not tried.
        if (hash.isEmpty() || rounds.IsEmpty() || rounds.ToLong() < 1)
            return;
        QByteArray typed = password.toUtf8();
        // The key is made as long as the stored hash, so the two can be compared whole.
        const QByteArray made = VBPbkdf2::Sha256(typed, salt, rounds.ToLong(), int(hash.size()));
        // Overwrites the UTF-8 copy of the password once the key is made.
        typed.fill('\0');
        m_isValidated = VBPbkdf2::EqualConstantTime(made, hash);
        m_isError = !m_isValidated;
        return;
    }
}

const VBActFileSet &VBActDatabase::NeedOpen() const
{
    if (!IsOpen())
        VBRaise(vbErrApplication, TypeName(), QStringLiteral("The database is not open"));
    return *m_fileSet;
}

VBActTableRef VBActDatabase::Group() const
{
    // NeedOpen raises before a table object is made, so a null or not yet validated set never gets
    // into one.
    return std::make_shared<VBActTable>(m_fileSet, NeedOpen().Groups);
}

VBActTableRef VBActDatabase::CONTACT() const
{
    return std::make_shared<VBActTable>(m_fileSet, NeedOpen().Contacts);
}

VBActTableRef VBActDatabase::ACTIVITY() const
{
    return std::make_shared<VBActTable>(m_fileSet, NeedOpen().Activities);
}

QString VBActDemoDatabase()
{
    return VBDemoDataFolder(QStringLiteral("act")) + QStringLiteral("/demo.dbf");
}

void RegisterActStandIn()
{
    // Each creation gives a new object with its own file set and validation.
    VBComponents::Register(QStringLiteral("ACTOLE.DATABASE"),
                           [] { return std::make_shared<VBActDatabase>(); });
}
