/*
 * Keeps each choice in three collections, one for each direction of look-up, and creates them on
 * first use. After Add(1, "A", "First"), Index("A") gives 1, Value(1) gives "A" and Caption(1)
 * gives "First".
 */
#include "CVBEnum.h"

namespace {

VBCollection &Made(VBCollectionRef &slot)
{
    if (!slot)
        slot = std::make_shared<VBCollection>();
    return *slot;
}

} // namespace

VBCollection &CVBEnum::IndexByValue() const
{
    return Made(m_indexByValue);
}

VBCollection &CVBEnum::ValueByIndex() const
{
    return Made(m_valueByIndex);
}

VBCollection &CVBEnum::CaptionByIndex() const
{
    return Made(m_captionByIndex);
}

void CVBEnum::Add(const VBVariant &vIndex, const QString &sValue, const QString &sCaption)
{
    Trap([&] {
        IndexByValue().Add(vIndex, sValue);
        // The index is turned into text to serve as a key. The look-ups below convert it in the
        // same way, since a number would be taken as a position in the collection.
        ValueByIndex().Add(VBVariant(sValue), vIndex.ToString());
        CaptionByIndex().Add(VBVariant(sCaption), vIndex.ToString());
    });
}

qint16 CVBEnum::Count() const
{
    return Trap(qint16(0), [&] { return static_cast<qint16>(ValueByIndex().Count()); });
}

VBVariant CVBEnum::Index(const VBVariant &vValue) const
{
    return Trap(VBVariant(), [&] { return IndexByValue().Item(VBVariant(vValue.ToString())); });
}

VBVariant CVBEnum::Value(const VBVariant &vIndex) const
{
    // A blank index means that nothing is chosen, so it yields an empty result without a look-up
    // that could fail.
    if (vIndex.IsBlank())
        return VBVariant();
    return Trap(VBVariant(), [&] { return ValueByIndex().Item(VBVariant(vIndex.ToString())); });
}

QString CVBEnum::Caption(const VBVariant &vIndex) const
{
    if (vIndex.IsBlank())
        return QString();
    return Trap(QString(),
                [&] { return CaptionByIndex().Item(VBVariant(vIndex.ToString())).ToString(); });
}
