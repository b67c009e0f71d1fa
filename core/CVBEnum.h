/*
 * Declares the list and its look-ups; entries are added one by one and there is no way to remove
 * one.
 */
#pragma once

#include "VBCollection.h"
#include "VBReportingObject.h"

// A two-way list of (index, value text, caption): the fixed choices of a setting.
class CVBEnum : public VBReportingObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBEnum"); }

    void Add(const VBVariant &vIndex, const QString &sValue, const QString &sCaption);
    qint16 Count() const;
    VBVariant Index(const VBVariant &vValue) const;
    VBVariant Value(const VBVariant &vIndex) const;
    QString Caption(const VBVariant &vIndex) const;

private:
    VBCollection &IndexByValue() const;
    VBCollection &ValueByIndex() const;
    VBCollection &CaptionByIndex() const;

    // Mutable because even a const look-up may be the first use and then has to create the
    // collection; reach them through the accessors above, which guarantee that it exists.
    mutable VBCollectionRef m_indexByValue;
    mutable VBCollectionRef m_valueByIndex;
    mutable VBCollectionRef m_captionByIndex;
};

using CVBEnumRef = std::shared_ptr<CVBEnum>;
