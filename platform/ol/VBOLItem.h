#pragma once

#include "VBDate.h"
#include "VBObject.h"

#include <QString>
#include <QStringList>

#include <memory>

// What every item of the store offers: its texts for billing and the date members that sorting
// and filtering compare.
class VBOLItem : public VBObject
{
public:
    QString Subject() const { return m_subject; }
    QString Body() const { return m_body; }
    QString Categories() const { return m_categories; }
    QString BillingInformation() const { return m_billing; }
    QString Mileage() const { return m_mileage; }

    // The date member of that name ("Start", "DueDate", case ignored); no date stands as
    // VBOL::NoDate(). Raises for a name that is not a date member of the item's kind.
    virtual VBDate DateMember(const QString &name) const = 0;

protected:
    friend struct VBOLItemMaker;

    // Only the item maker makes items. It holds the key to the kinds' constructors, which are
    // public so that std::make_shared places each item and its count in one block.
    class MakerKey
    {
        friend struct VBOLItemMaker;
        MakerKey() = default;
    };

    struct Texts
    {
        QString subject;
        QString body;
        QStringList categories;
        QString billing;
        QString mileage;
    };
    explicit VBOLItem(const Texts &texts);

    // The local date and time as the object model gives it: no date when it is not set.
    static VBDate DateOf(const QDateTime &time);
    [[noreturn]] void RaiseNoMember(const QString &name) const;

private:
    QString m_subject;
    QString m_body;
    QString m_categories;
    QString m_billing;
    QString m_mileage;
};

using VBOLItemRef = std::shared_ptr<VBOLItem>;
