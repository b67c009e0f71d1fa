/*
 * Runs the load engine against contact database files and reads back the resulting tree of nodes.
 * A test starts from the state SetUp leaves, names its files with SetFiles, may change settings or
 * the date window, calls Load, then walks from Root or FileNode with the static helpers.
 * ScriptedLogon is separate: while one exists, it stands in for the logon form and records what
 * each form was given.
 */
#pragma once

#include "BVBDataSources.h"
#include "CVBObj.h"
#include "CVBProps.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "PinnedTimeZone.h"
#include "ReportRecorder.h"
#include "TestData.h"
#include "TestSupport.h"
#include "VBDate.h"
#include "VBLogonForm.h"

#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

inline QString ActFixture(const QString &name)
{
    return TestDataDir() + QStringLiteral("/act/") + name;
}

// A logon form that answers as scripted: each showing takes the next (user, password), or
// cancels when the script says so or has run out. It notes what its boxes held when shown and
// what the password box held when the form was let go.
struct ScriptedLogon
{
    struct Answer
    {
        QString user;
        QString password;
        bool isCanceled = false;
    };
    std::deque<Answer> answers;
    QStringList shownWith; // "user/password" as the boxes stood when shown
    QStringList passwordAtUnload;
    QStringList databases; // the file each showing names

    class Form : public VBLogonForm
    {
    public:
        explicit Form(ScriptedLogon &script)
            : m_script(script)
        {
        }
        // Writes into the script, so the ScriptedLogon must outlive each form its factory has
        // made.
        ~Form() override { m_script.passwordAtUnload << m_password; }
        QString UserName() const override { return m_user; }
        void SetUserName(const QString &s) override { m_user = s; }
        QString Password() const override { return m_password; }
        void SetPassword(const QString &s) override { m_password = s; }
        void SetDatabase(const QString &s) override { m_script.databases << s; }
        bool IsCanceled() const override { return m_isCanceled; }
        void ShowModal() override
        {
            // Noted before the answer overwrites the boxes. If the caller set neither box, the
            // entry reads "left over/left over", which shows that they were not filled or cleared.
            m_script.shownWith << m_user + QStringLiteral("/") + m_password;
            if (m_script.answers.empty()) {
                m_isCanceled = true;
                return;
            }
            // Copied, since pop_front would leave a reference dangling. A canceled answer still
            // puts its user and password into the boxes.
            const Answer a = m_script.answers.front();
            m_script.answers.pop_front();
            m_user = a.user;
            m_password = a.password;
            m_isCanceled = a.isCanceled;
        }

    private:
        ScriptedLogon &m_script;
        QString m_user = QStringLiteral("left over");
        QString m_password = QStringLiteral("left over");
        bool m_isCanceled = false;
    };

    ScriptedLogon()
    {
        // The factory holds this object's address, so the object must stay where it is until the
        // destructor clears the factory.
        VBLogon::SetFactory([this] { return std::make_unique<Form>(*this); });
    }
    ~ScriptedLogon() { VBLogon::SetFactory(nullptr); }
};

// The engine as the program sets it up, with this layer's readers installed, reading contact
// databases (data source 3) for March 2004.
class ActSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        InstallDataSources();
        listener->Subscribe(&heard);
        engine->SetVBObjEventListener(listener);
        load = engine->CreateVBQuorvelLoadData(2, dir.filePath(QStringLiteral("Quorvel.ini")),
                                               dir.filePath(QStringLiteral("Cover.rtf")), listener,
                                               true);
        // Fatal, because the settings below go through load. On failure the test body is skipped,
        // but TearDown still runs, and it does not touch load.
        ASSERT_TRUE(load && load->VBQuorvelDataVBProps);
        SetSetting("OLDataSrc", VBVariant(qint32(3)));
        SetWindow(VBDate::FromParts(2004, 3, 1), VBDate::FromParts(2004, 3, 31));
        // Comes last, so a test sees only the events that follow the setup.
        heard.Clear();
    }
    void TearDown() override
    {
        CVBQuorvelData::SetDataSrcFactory(nullptr);
        // heard is destroyed before listener, which was given its address, so it must be
        // unsubscribed first.
        listener->Unsubscribe(&heard);
    }

    void SetSetting(const char *key, const VBVariant &value)
    {
        load->VBQuorvelDataVBProps->SetVBPropValue(VBVariant(QString::fromLatin1(key)), value);
    }
    void SetWindow(const VBDate &start, const VBDate &end)
    {
        SetSetting("dStart", VBVariant(start));
        SetSetting("dEnd", VBVariant(end));
    }
    void SetFiles(const QStringList &files)
    {
        const VBCollectionRef names = std::make_shared<VBCollection>();
        for (const QString &file : files)
            names->Add(VBVariant(file));
        engine->SetFileNamesColl(load->VBQuorvelDataVBProps, names);
    }
    bool Load(bool isRelationsOnly = false)
    {
        load->SetIsLoadRecursive(true);
        // Set on each call, so a relations-only load does not carry over into the next one.
        load->IsRelationsOnlyLoaded = isRelationsOnly;
        return engine->LoadMain(*load);
    }

    const CVBPropsRef &Root() const { return load->State().VBPropsRoot; }

    // node must not be null, so check what Child or FileNode returned before passing it on.
    static QString Text(const CVBPropsRef &node, const QString &key)
    {
        return node->VBPropValue(VBVariant(key)).ToString();
    }
    static VBVariant Value(const CVBPropsRef &node, const QString &key)
    {
        return node->VBPropValue(VBVariant(key));
    }
    static QStringList Captions(const CVBPropsRef &node)
    {
        QStringList out;
        for (const CVBPropsRef &child : node->Children())
            out << child->Caption();
        return out;
    }
    // Looks at direct children only and returns the first match, or null if there is none.
    static CVBPropsRef Child(const CVBPropsRef &node, const QString &caption)
    {
        for (const CVBPropsRef &child : node->Children())
            if (child->Caption() == caption)
                return child;
        return nullptr;
    }
    // A file's node: the file's name is its caption.
    CVBPropsRef FileNode(const QString &path) const
    {
        // Only the last part of the path counts, so "a/x.dbf" and "b/x.dbf" both find the first
        // node captioned "x.dbf".
        return Child(Root(), QFileInfo(path).fileName());
    }
    // Gives one entry per child in child order, so the indexes line up with those of Captions.
    static QStringList Values(const CVBPropsRef &folder, const QString &key)
    {
        QStringList out;
        for (const CVBPropsRef &child : folder->Children())
            out << Text(child, key);
        return out;
    }

    // Declared first, so it is built before the other members and destroyed after them. Berlin
    // moved to summer time on 28 March 2004, so the default window spans both UTC+1 and UTC+2.
    PinnedTimeZone zone{"Europe/Berlin"};
    QTemporaryDir dir;
    CVBQuorvelDataRef engine = std::make_shared<CVBQuorvelData>();
    CVBObjRef listener = std::make_shared<CVBObj>();
    ReportRecorder heard;
    std::shared_ptr<CVBQuorvelLoadData> load;
};
