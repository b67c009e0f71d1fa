/*
 * Gives tests an engine with a recorded listener, and a registry shared by the nodes they make.
 * SetUp pins the regional settings, then subscribes the recorder before the engine gets the
 * listener, so that no report of the engine's is missed. TearDown ends the subscription and clears
 * the registry.
 */
#pragma once

#include "CVBObj.h"
#include "CVBPropInfos.h"
#include "CVBProps.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelNodeSchema.h"
#include "ReportRecorder.h"
#include "TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        root->Subscribe(&heard);
        engine->SetVBObjEventListener(root);
    }
    void TearDown() override
    {
        root->Unsubscribe(&heard);
        CVBPropInfos::RegistryClear(registry);
    }

    CVBPropsRef Node(const QString &type)
    {
        auto node = std::make_shared<CVBProps>();
        node->VBPropInfosInit(type, registry);
        return node;
    }

    static QStringList Keys(const CVBProps &node)
    {
        QStringList keys;
        for (const CVBProp &p : node.Props())
            keys << p.Key;
        return keys;
    }

    /* Lists the columns defined in the node's format, where Keys lists the properties the node
       itself holds. */
    static QStringList ColumnKeys(const CVBProps &node)
    {
        QStringList keys;
        for (const CVBPropInfoRef &c : node.VBPropInfos()->Columns())
            keys << c->Key;
        return keys;
    }

    CVBQuorvelDataRef engine = std::make_shared<CVBQuorvelData>();
    CVBObjRef root = std::make_shared<CVBObj>();
    ReportRecorder heard;
    VBCollectionRef registry = std::make_shared<VBCollection>();
};
