/*
 * Works on collections that several owners may share, so contents are changed in place and the
 * collection objects are kept. The look-up tests answer through a failed access rather than an
 * error. The two copying operations differ in what counts as equal: LoadFromCollToColl compares
 * the items, FilterCollsForUnique compares objects by identity.
 */
#include "CVBCollection.h"

void CVBCollection::ClearCollection(VBCollectionRef &rColl) const
{
    Trap([&] {
        // Only a missing collection is replaced by a new one; an existing one is emptied in place,
        // so its other holders see it empty too.
        if (!rColl) {
            rColl = std::make_shared<VBCollection>();
            return;
        }
        // The item at position 1 is removed as often as there were items at the start, because the
        // rest move up after each removal.
        for (int n = rColl->Count(); n > 0; --n)
            rColl->Remove(VBVariant(qint32(1)));
    });
}

bool CVBCollection::IsCollZeroBased(const VBCollectionRef &rColl)
{
    return IsIndexInColl(rColl, VBVariant(qint32(0)));
}

bool CVBCollection::IsCollKeyMatch(const VBCollectionRef &rColl, const VBVariant &sKey)
{
    try {
        VBNeed(rColl).Item(sKey);
        return true;
    } catch (...) {
        // Whatever the look-up raises counts as "not there", so the test itself reports nothing.
        return false;
    }
}

bool CVBCollection::IsIndexInColl(const VBCollectionRef &rColl, const VBVariant &vIndex)
{
    return IsCollKeyMatch(rColl, vIndex);
}

void CVBCollection::LoadFromCollToColl(const VBCollectionRef &rCollFrom,
                                       const VBCollectionRef &rCollTo, bool bIsDupsOK) const
{
    if (!rCollFrom || !rCollTo)
        return;
    Trap([&] {
        // A snapshot, in case both arguments are the same collection.
        const std::vector<VBVariant> items(rCollFrom->begin(), rCollFrom->end());
        for (const VBVariant &item : items) {
            if (!bIsDupsOK) {
                bool found = false;
                // The target is searched as it grows, so repeats within the source are dropped as
                // well: 1, 1, 2 loaded into a target holding 2 leaves 2, 1.
                for (const VBVariant &existing : *rCollTo) {
                    // Objects and plain values cannot be compared. Meeting such a pair ends the
                    // load, and items added before it stay in the target.
                    if (existing.IsObject() != item.IsObject())
                        VBRaise(vbErrTypeMismatch, TypeName());
                    if (existing == item) {
                        found = true;
                        break;
                    }
                }
                if (found)
                    continue;
            }
            rCollTo->Add(item);
        }
    });
}

void CVBCollection::FilterCollsForUnique(const VBCollectionRef &rCollSearched,
                                         const VBCollectionRef &rCollSought,
                                         const VBCollectionRef &rCollToAddTo) const
{
    Trap([&] {
        VBCollection &to = VBNeed(rCollToAddTo);
        for (const VBVariant &item : VBNeed(rCollSearched)) {
            const VBObjectRef obj = item.ToObject();
            bool sought = false;
            // Without a sought collection nothing is held back. With A, B, C searched and B
            // sought, A and C are added. The searched collection is walked without a snapshot, so
            // the target has to be a different one.
            if (rCollSought) {
                for (const VBVariant &s : *rCollSought) {
                    if (s.IsObject() && s.ToObject() == obj) {
                        sought = true;
                        break;
                    }
                }
            }
            if (!sought)
                to.Add(item);
        }
    });
}
