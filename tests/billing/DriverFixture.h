#pragma once

#include "CVBObj.h"
#include "CVBPropInfos.h"
#include "CVBProps.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "CVBQuorvelLoadDriver.h"
#include "ReportRecorder.h"
#include "ScriptedDataSrc.h"
#include "TestSupport.h"
#include "VBDate.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <vector>

// An engine, its load context as start-up makes it (no settings file yet), and a scripted data
// source that the reader factory hands out for the kinds in `scriptedKinds`.
class DriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        listener->Subscribe(&heard);
        engine->SetVBObjEventListener(listener);
        CVBQuorvelData::SetDataSrcFactory([this](qint32 kind) -> IVBQuorvelDataSrcRef {
            ++created[kind];
            if (!scriptedKinds.contains(kind))
                return nullptr;
            // A new reader for each creation, as the real factory makes them.
            source = std::make_shared<ScriptedDataSrc>(script);
            return source;
        });
        load = engine->CreateVBQuorvelLoadData(2, dir.filePath("Quorvel.ini"),
                                               dir.filePath("Cover.rtf"), listener, true);
        ASSERT_TRUE(load && load->VBQuorvelDataVBProps);
        SetSetting("OLDataSrc", VBVariant(qint32(1)));
        load->SetIsLoadRecursive(true);
    }
    void TearDown() override
    {
        CVBQuorvelData::SetDataSrcFactory(nullptr);
        listener->Unsubscribe(&heard);
    }

    void SetSetting(const char *key, const VBVariant &value)
    {
        load->VBQuorvelDataVBProps->SetVBPropValue(VBVariant(QString::fromLatin1(key)), value);
    }
    VBVariant Setting(const char *key) const
    {
        return load->VBQuorvelDataVBProps->VBPropValue(VBVariant(QString::fromLatin1(key)));
    }
    CVBPropsRef Format(const char *typeKey) const
    {
        return load->VBPropsFormatColl->Item(VBVariant(QString::fromLatin1(typeKey)))
            .ToObjectAs<CVBProps>();
    }

    // Runs a full load (or a relations-only one) the way the main window does.
    bool Load(bool isRelationsOnly = false)
    {
        load->SetIsLoadRecursive(true);
        load->IsRelationsOnlyLoaded = isRelationsOnly;
        return engine->LoadMain(*load);
    }

    static VBVariant Get(const CVBPropsRef &node, const char *key)
    {
        return node->VBPropValue(VBVariant(QString::fromLatin1(key)));
    }
    static QString Text(const CVBPropsRef &node, const char *key)
    {
        return Get(node, key).ToString();
    }
    static QStringList Captions(const CVBPropsRef &node)
    {
        QStringList out;
        for (const CVBPropsRef &child : node->Children())
            out << child->Caption();
        return out;
    }
    static QStringList Subjects(const CVBPropsRef &node)
    {
        QStringList out;
        for (const CVBPropsRef &child : node->Children())
            out << Text(child, "OLSubject");
        return out;
    }
    static CVBPropsRef Child(const CVBPropsRef &node, const QString &caption)
    {
        for (const CVBPropsRef &child : node->Children()) {
            if (child->Caption() == caption)
                return child;
        }
        return nullptr;
    }
    // The first bill item of the tree with the subject.
    static CVBPropsRef Item(const CVBPropsRef &node, const QString &subject)
    {
        for (const CVBPropsRef &child : node->Children()) {
            if (child->TypeNameObjRuntime() == "OLBillItem" && Text(child, "OLSubject") == subject)
                return child;
            if (CVBPropsRef found = Item(child, subject))
                return found;
        }
        return nullptr;
    }
    // The node's bill items grouped every way the explorer offers, as its "All" entry does.
    CVBPropsRef GroupAll(const CVBPropsRef &node) const
    {
        return node->VBPropInfos()->LoadChildrenGroups(node, "All", "By ", true, "(none)", false,
                                                       true, listener, load->VBStringTemp());
    }
    static VBVariant Day(int day, int hour = 9)
    {
        return VBVariant(VBDate::FromParts(2024, 3, day, hour));
    }

    QTemporaryDir dir;
    CVBQuorvelDataRef engine = std::make_shared<CVBQuorvelData>();
    CVBObjRef listener = std::make_shared<CVBObj>();
    ReportRecorder heard;
    std::shared_ptr<CVBQuorvelLoadData> load;
    // The script each new reader plays, and the reader made last.
    ScriptedDataSrc script;
    std::shared_ptr<ScriptedDataSrc> source;
    QList<qint32> scriptedKinds{1, 2, 3, 4};
    std::map<qint32, int> created;
};
