/*
 * Makes the load context's two helper services when first asked for, renews options and state for
 * the two kinds of load, and clears the column-set registry at the end.
 */
#include "CVBQuorvelLoadData.h"

#include "CVBPropInfos.h"

CVBQuorvelLoadData::CVBQuorvelLoadData() = default;

// Sets and bags hold each other, so without this step neither would be freed.
CVBQuorvelLoadData::~CVBQuorvelLoadData()
{
    // The context owns the registry: its sets hold the format bags that hold the sets.
    CVBPropInfos::RegistryClear(VBPropInfosColl);
}

const CVBStringRef &CVBQuorvelLoadData::VBStringTemp() const
{
    if (!m_vbStringTemp)
        m_vbStringTemp = std::make_shared<CVBString>();
    return m_vbStringTemp;
}

const std::shared_ptr<CVBCollection> &CVBQuorvelLoadData::VBCollectionTemp() const
{
    if (!m_vbCollectionTemp)
        m_vbCollectionTemp = std::make_shared<CVBCollection>();
    return m_vbCollectionTemp;
}

void CVBQuorvelLoadData::InitForFullLoad()
{
    m_options.Init();
    m_state.Init(true);
}

void CVBQuorvelLoadData::InitForRelationsOnlyLoad()
{
    m_options.Init();
    m_state.Init(false);
}
