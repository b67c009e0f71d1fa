#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

// HOME set to a folder of the test's own, with a documents folder in it, while it lives.
class OwnHome
{
public:
    OwnHome()
        : m_home(qgetenv("HOME"))
        , m_config(qgetenv("XDG_CONFIG_HOME"))
        , m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("Documents"));
        qputenv("HOME", m_dir.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~OwnHome()
    {
        qputenv("HOME", m_home);
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_config);
    }
    OwnHome(const OwnHome &) = delete;
    OwnHome &operator=(const OwnHome &) = delete;

    QString Home() const { return m_dir.path(); }
    QString Documents() const { return m_dir.filePath(QStringLiteral("Documents")); }

private:
    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_config;
    bool m_hadConfig;
};
