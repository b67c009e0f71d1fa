#pragma once

#include "CVBObj.h"
#include "CVBProps.h"
#include "VBCollection.h"

#include <QString>
#include <memory>

class CVBQuorvelData;
class CVBQuorvelLoadData;

// What the engine asks of a data source: a reader of one calendar program. A reader builds the
// nodes of a load only through the engine's creation routines and reports through VBObj.
class IVBQuorvelDataSrc
{
public:
    virtual ~IVBQuorvelDataSrc() = default;

    // The kind as text once the reader has initialised itself for it; "" before and after it
    // clears itself. The engine replaces a reader whose Tag no longer names the chosen kind.
    virtual QString Tag() const = 0;
    virtual void SetTag(const QString &sTag) = 0;
    // The data files the reader offers for selection; no object when it offers none.
    virtual VBCollectionRef GetDBFiles() = 0;
    // Loads the selected data into nodes under the root; true when the walk was complete.
    virtual bool LoadMain(CVBQuorvelData &rVBQuorvelData, const CVBPropsRef &rVBPropsRoot,
                          CVBQuorvelLoadData &rVBQuorvelLoadData) = 0;
    // The reader's reporter: its status texts, per cents, errors and assertions.
    virtual CVBObjRef VBObj() = 0;
};

using IVBQuorvelDataSrcRef = std::shared_ptr<IVBQuorvelDataSrc>;
