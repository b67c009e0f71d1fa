#pragma once

#include "CVBCollection.h"
#include "CVBObj.h"
#include "CVBProps.h"
#include "CVBQuorvelLoadOptions.h"
#include "CVBQuorvelLoadState.h"
#include "CVBString.h"
#include "IVBQuorvelDataSrc.h"
#include "VBCollection.h"
#include "VBObject.h"

#include <QString>
#include <memory>

// The load context: what the main window keeps for the whole run (settings bag, format bags,
// column-set registry, data source, listener, load kind) together with the options fixed for one
// load and the state a load changes, each its own member with its own Init. The engine renews
// options and state before every load; the data source and the engine read them during the load.
// It owns its lists, its two services and the column-set registry.
class CVBQuorvelLoadData : public VBObject
{
    // Declared first, so that they are freed after the run's members: the tree goes last.
    CVBQuorvelLoadOptions m_options;
    CVBQuorvelLoadState m_state;

public:
    CVBQuorvelLoadData();
    ~CVBQuorvelLoadData() override;

    QString TypeName() const override { return QStringLiteral("CVBQuorvelLoadData"); }

    IVBQuorvelDataSrcRef VBQuorvelDataSrc;
    CVBPropsRef VBQuorvelDataVBProps;
    // Text and collection services shared by the engine and the source; made on first use.
    const CVBStringRef &VBStringTemp() const;
    const std::shared_ptr<CVBCollection> &VBCollectionTemp() const;
    VBCollectionRef VBPropInfosColl = std::make_shared<VBCollection>();
    VBCollectionRef VBPropsFormatColl = std::make_shared<VBCollection>();
    CVBObjRef VBObjEventListener;
    bool IsRelationsOnlyLoaded = false;
    bool IsAggregateFoldersLoaded = true;

    bool IsLoadRecursive() const { return m_isLoadRecursive; }
    void SetIsLoadRecursive(bool bIsLoadRecursive) { m_isLoadRecursive = bIsLoadRecursive; }

    CVBQuorvelLoadOptions &Options() { return m_options; }
    const CVBQuorvelLoadOptions &Options() const { return m_options; }
    CVBQuorvelLoadState &State() { return m_state; }
    const CVBQuorvelLoadState &State() const { return m_state; }

    // Fresh options and a fresh state, without a root: a load that builds a new tree.
    void InitForFullLoad();
    // Fresh options and a fresh state that keep the root whose items the load relates anew.
    void InitForRelationsOnlyLoad();

private:
    mutable CVBStringRef m_vbStringTemp;
    mutable std::shared_ptr<CVBCollection> m_vbCollectionTemp;
    bool m_isLoadRecursive = false;
};

using CVBQuorvelLoadDataRef = std::shared_ptr<CVBQuorvelLoadData>;
