#pragma once

#include "VBError.h"
#include "VBObject.h"
#include "VBVariant.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// What a subscriber of a reporter hears. Every handler does nothing unless overridden.
class CVBObjEvents
{
public:
    virtual ~CVBObjEvents() = default;
    virtual void OnDebugStop() {}
    virtual void OnErr(const VBErr *rErr, const VBObject *rObj, const QString &sMethod)
    {
        Q_UNUSED(rErr);
        Q_UNUSED(rObj);
        Q_UNUSED(sMethod);
    }
    virtual void OnAssert(const VBObject *rObj, const QString &sMethod,
                          const std::optional<QString> &sDescription)
    {
        Q_UNUSED(rObj);
        Q_UNUSED(sMethod);
        Q_UNUSED(sDescription);
    }
    virtual void OnStatusChange(const QString &sStatus) { Q_UNUSED(sStatus); }
    virtual void OnNotice(const VBObject *rObj, const QString &sMethod, const QString &sNotice)
    {
        Q_UNUSED(rObj);
        Q_UNUSED(sMethod);
        Q_UNUSED(sNotice);
    }
    virtual void OnStatusPerCentChange(qint16 nPerCent) { Q_UNUSED(nPerCent); }
};

// The reporter every object owns. A report is heard by this reporter's own subscribers first,
// then passed to its listener, and so on up to the root, which has no listener.
class CVBObj : public VBObject
{
public:
    ~CVBObj() override;

    QString TypeName() const override { return QStringLiteral("CVBObj"); }

    // The next reporter of the chain; none ends it.
    std::shared_ptr<CVBObj> VBObjEventListener;

    // Subscribers are not owned; one must unsubscribe before it goes.
    void Subscribe(CVBObjEvents *subscriber);
    void Unsubscribe(CVBObjEvents *subscriber);
    // Whether a report would reach anyone: a subscriber here or further along the chain.
    bool IsHeard() const;

    bool RaiseSWErr(const VBObject *rObj, const QString &sMethod, const QString &sMsg);
    // What the user should know of that did not stop the work: a file or a link left out or
    // read in part, a time taken by another rule than the file gives. The main window gathers
    // the notices of a load and shows them together when it ends; errors keep the error box.
    void Notice(const VBObject *rObj, const QString &sMethod, const QString &sNotice);
    std::shared_ptr<CVBObj> VBObj();
    void VBDoEvents();
    VBObjectRef VBCreateObject(const QString &sClass);
    void Status(const QString &sStatus);
    void StatusPerCent(qint16 nPerCent);
    // Raises Type mismatch for a value that is no number; the caller's trap reports it.
    static VBRaises<bool> IsBitMasked(const VBVariant &vMask, const VBVariant &vMaskedValue);
    VBVariant MaskBit(bool bBool, const VBVariant &vMask, const VBVariant &vMaskedValue);
    void DisplayAssert(const VBObject *rObj, const QString &sMethod,
                       const std::optional<QString> &sDescription = std::nullopt);
    void HandleAssert(const VBObject *rObj, const QString &sMethod,
                      const std::optional<QString> &sDescription = std::nullopt);
    // The developer's text of an error: description, number, source, object and routine.
    static QString BuildErrMsg(const VBErr *rErr, const VBObject *rObj, const QString &sMethod);
    // The user's text of an error: a message meant for the user as it is; a file the system
    // refused as its description names the file and the reason; any other error, a fault of
    // the program, says that the program could not finish the step, why, and what it did
    // instead, with no number and no name from the code.
    static QString BuildUserMsg(const VBErr *rErr);
    void HandleErr(const VBErr *rErr, const VBObject *rObj, const QString &sMethod);
    // Shows the user's text in a box; the developer's text goes to the error output.
    void DisplayErr(const VBErr *rErr, const VBObject *rObj, const QString &sMethod);

    static constexpr qint32 SWErrNumber = vbErrApplication;

private:
    template <class F> void Deliver(F &&raise);

    std::vector<CVBObjEvents *> m_subscribers;
};

using CVBObjRef = std::shared_ptr<CVBObj>;
