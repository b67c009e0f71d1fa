/*
 * Declares a helper that holds no data of its own: each operation works on the collections passed
 * to it.
 */
#pragma once

#include "VBCollection.h"
#include "VBReportingObject.h"

// Operations on the shared keyed collections: clear, key test, merge, filter by identity.
class CVBCollection : public VBReportingObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBCollection"); }

    // Takes the reference itself, because a caller without a collection gets a new one put there.
    void ClearCollection(VBCollectionRef &rColl) const;
    // The three tests are static because they report nothing and so need no object.
    static bool IsCollZeroBased(const VBCollectionRef &rColl);
    static bool IsCollKeyMatch(const VBCollectionRef &rColl, const VBVariant &sKey);
    static bool IsIndexInColl(const VBCollectionRef &rColl, const VBVariant &vIndex);
    void LoadFromCollToColl(const VBCollectionRef &rCollFrom, const VBCollectionRef &rCollTo,
                            bool bIsDupsOK) const;
    void FilterCollsForUnique(const VBCollectionRef &rCollSearched,
                              const VBCollectionRef &rCollSought,
                              const VBCollectionRef &rCollToAddTo) const;
};
