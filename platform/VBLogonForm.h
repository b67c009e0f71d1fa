#pragma once

#include <QString>

#include <functional>
#include <memory>

// The small modal dialog in which the user types a user name and a password for a database that
// checks its users. Loading it gives an empty form; it hides itself on OK, on Cancel and when
// closed by its title bar, which counts as Cancel. The windows install a real one; tests install
// one that answers as scripted.
class VBLogonForm
{
public:
    virtual ~VBLogonForm() = default;
    virtual QString UserName() const = 0;
    virtual void SetUserName(const QString &sUserName) = 0;
    virtual QString Password() const = 0;
    virtual void SetPassword(const QString &sPassword) = 0;
    // The file of the database that asks, which the form names so that the user knows which
    // logon is wanted.
    virtual void SetDatabase(const QString &sFile) = 0;
    virtual bool IsCanceled() const = 0;
    // Shows the form modally until it hides itself.
    virtual void ShowModal() = 0;
};

namespace VBLogon {

using Factory = std::function<std::unique_ptr<VBLogonForm>()>;
// An empty factory removes the one installed.
void SetFactory(Factory factory);
// A freshly loaded form; none when no factory is installed.
std::unique_ptr<VBLogonForm> Load();

} // namespace VBLogon
