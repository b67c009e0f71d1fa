#pragma once

#include "BVBDataSources.h"
#include "CVBObj.h"
#include "CVBProps.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "GoldenFile.h"
#include "PinnedTimeZone.h"
#include "ReportRecorder.h"
#include "TestData.h"
#include "TestSupport.h"
#include "TreeDump.h"
#include "VBDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

inline QString FixtureStorePath()
{
    return TestDataDir() + QStringLiteral("/sources/store");
}

// The engine as the program sets it up, with this layer's readers installed, reading the
// fixture store for September 2026 in Berlin time.
class OLSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        qputenv("QUORVEL_STORE", FixtureStorePath().toUtf8());
        InstallDataSources();
        listener->Subscribe(&heard);
        StartEngine();
        if (HasFatalFailure())
            return;
        SetSetting("OLExcludedFolders",
                   VBVariant(QStringLiteral("Work\\Calendar\\Private|Calendar")));
        heard.Clear();
    }
    void TearDown() override
    {
        CVBQuorvelData::SetDataSrcFactory(nullptr);
        listener->Unsubscribe(&heard);
        qunsetenv("QUORVEL_STORE");
    }

    // A fresh engine and load, set to read September 2026 from the store QUORVEL_STORE names,
    // with no folder excluded.
    void StartEngine()
    {
        engine = std::make_shared<CVBQuorvelData>();
        engine->SetVBObjEventListener(listener);
        load = engine->CreateVBQuorvelLoadData(2, dir.filePath(QStringLiteral("Quorvel.ini")),
                                               dir.filePath(QStringLiteral("Cover.rtf")), listener,
                                               true);
        ASSERT_TRUE(load && load->VBQuorvelDataVBProps);
        SetSetting("OLDataSrc", VBVariant(qint32(1)));
        SetSetting("dStart", VBVariant(VBDate::FromParts(2026, 9, 1)));
        SetSetting("dEnd", VBVariant(VBDate::FromParts(2026, 9, 30)));
    }

    void SetSetting(const char *key, const VBVariant &value)
    {
        load->VBQuorvelDataVBProps->SetVBPropValue(VBVariant(QString::fromLatin1(key)), value);
    }
    VBVariant Setting(const char *key) const
    {
        return load->VBQuorvelDataVBProps->VBPropValue(VBVariant(QString::fromLatin1(key)));
    }

    // A load the way the main window runs it.
    bool Load(bool isRecursive = true, bool isRelationsOnly = false)
    {
        load->SetIsLoadRecursive(isRecursive);
        load->IsRelationsOnlyLoaded = isRelationsOnly;
        return engine->LoadMain(*load);
    }

    const CVBPropsRef &Root() const { return load->State().VBPropsRoot; }

    static QString Text(const CVBPropsRef &node, const char *key)
    {
        return node->VBPropValue(VBVariant(QString::fromLatin1(key))).ToString();
    }
    static QStringList Captions(const CVBPropsRef &node)
    {
        QStringList out;
        for (const CVBPropsRef &child : node->Children())
            out << child->Caption();
        return out;
    }
    // The node reached through a path of captions below a node; none when a step is missing.
    static CVBPropsRef At(CVBPropsRef node, const QStringList &captions)
    {
        for (const QString &caption : captions) {
            CVBPropsRef next;
            for (const CVBPropsRef &child : node->Children()) {
                if (child->Caption() == caption)
                    next = child;
            }
            if (!next)
                return nullptr;
            node = next;
        }
        return node;
    }
    // Every node of a type below a node, each once, in tree order.
    static std::vector<CVBPropsRef> All(const CVBPropsRef &node, const QString &type)
    {
        return NodesOfType(node, type);
    }
    static QStringList Values(const std::vector<CVBPropsRef> &nodes, const char *key)
    {
        QStringList out;
        for (const CVBPropsRef &node : nodes)
            out << Text(node, key);
        return out;
    }
    // A value as text; a date as "yyyy-MM-dd HH:mm", whatever the regional settings.
    static QString Shown(const VBVariant &value)
    {
        if (!value.IsDate())
            return value.ToString();
        const VBDate date = value.ToDate();
        return date.Date().toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
               date.Time().toString(QStringLiteral("HH:mm"));
    }
    // The value of a key in each child of a node, shown; "(no node)" without the node.
    static QStringList Column(const CVBPropsRef &node, const char *key)
    {
        QStringList out;
        if (!node)
            return {QStringLiteral("(no node)")};
        for (const CVBPropsRef &child : node->Children())
            out << Shown(child->VBPropValue(VBVariant(QString::fromLatin1(key))));
        return out;
    }

    PinnedTimeZone zone{"Europe/Berlin"};
    QTemporaryDir dir;
    CVBQuorvelDataRef engine = std::make_shared<CVBQuorvelData>();
    CVBObjRef listener = std::make_shared<CVBObj>();
    ReportRecorder heard;
    std::shared_ptr<CVBQuorvelLoadData> load;
};

// A store made on the fly in a temporary folder, with no folder excluded.
class OLMadeStoreTest : public OLSourceTest
{
protected:
    void SetUp() override
    {
        OLSourceTest::SetUp();
        store = dir.filePath(QStringLiteral("store"));
        qputenv("QUORVEL_STORE", store.toUtf8());
        SetSetting("OLExcludedFolders", VBVariant(QString()));
    }

    void Write(const QString &relativePath, const QByteArray &data)
    {
        const QString path = store + u'/' + relativePath;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QString store;
};
