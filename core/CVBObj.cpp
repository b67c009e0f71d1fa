/*
 * Carries assertions, errors, notices and status changes from the objects that raise them to
 * subscribers. Reporters form a chain through VBObjEventListener, and Deliver calls the
 * subscribers of this reporter first, then those of the next. The Handle methods pass an event on
 * without showing it; the Display methods show a message box and are separate calls. Subscribers
 * are held as plain pointers, so each must unsubscribe before it is destroyed.
 */
#include "CVBObj.h"

#include "VBApp.h"
#include "VBComponents.h"
#include "VBDoEvents.h"
#include "VBMsgBox.h"
#include "VBTrap.h"

#include <QDebug>
#include <algorithm>

namespace {

QString TypeNameOf(const VBObject *obj)
{
    return obj ? obj->TypeName() : QString();
}

// A chain is never meant to loop back on itself; this bounds the walk if one does.
constexpr int kMaxChainLength = 10000;

// The runtime's errors for a file the system refused or could not find: the user's files and
// folders, the disk or the system are in the way, not the program.
bool IsFileRefusal(qint32 number)
{
    switch (number) {
    case 53: // File not found
    case 57: // Device I/O error
    case 61: // Disk full
    case 70: // Permission denied
    case 71: // Disk not ready
    case 75: // Path/File access error
    case 76: // Path not found
        return true;
    default:
        return false;
    }
}

} // namespace

CVBObj::~CVBObj()
{
    VBObjEventListener.reset();
}

// Null and repeated subscribers are ignored, so an event reaches a subscriber once per reporter,
// and one Unsubscribe is enough.
void CVBObj::Subscribe(CVBObjEvents *subscriber)
{
    if (subscriber &&
        std::find(m_subscribers.begin(), m_subscribers.end(), subscriber) == m_subscribers.end())
        m_subscribers.push_back(subscriber);
}

void CVBObj::Unsubscribe(CVBObjEvents *subscriber)
{
    m_subscribers.erase(std::remove(m_subscribers.begin(), m_subscribers.end(), subscriber),
                        m_subscribers.end());
}

// True as soon as one reporter in the chain has a subscriber; the walk has the same bound as
// Deliver.
bool CVBObj::IsHeard() const
{
    const CVBObj *r = this;
    for (int n = 0; r && n < kMaxChainLength; ++n) {
        if (!r->m_subscribers.empty())
            return true;
        r = r->VBObjEventListener.get();
    }
    return false;
}

template <class F> void CVBObj::Deliver(F &&raise)
{
    // Copies keep the walk safe when a handler subscribes, unsubscribes or relinks meanwhile.
    std::shared_ptr<CVBObj> keepAlive;
    CVBObj *r = this;
    for (int n = 0; r && n < kMaxChainLength; ++n) {
        const std::vector<CVBObjEvents *> subscribers = r->m_subscribers;
        for (CVBObjEvents *s : subscribers) {
            // An earlier handler may have unsubscribed this one, and its pointer may be dead by
            // now. A subscriber added meanwhile is not in the copy and misses this event.
            if (std::find(r->m_subscribers.begin(), r->m_subscribers.end(), s) !=
                r->m_subscribers.end())
                raise(*s);
        }
        // Read after the handlers have run, so a relinked chain is followed at once. The
        // assignment takes hold of the next reporter before it lets go of the present one.
        keepAlive = r->VBObjEventListener;
        r = keepAlive.get();
    }
}

// Always false, so a caller can return it as its own failure result. The error record lives only
// during the call; a subscriber that needs it later must copy it.
bool CVBObj::RaiseSWErr(const VBObject *rObj, const QString &sMethod, const QString &sMsg)
{
    VBErr err;
    err.Number = SWErrNumber;
    err.Description = sMsg;
    err.Source = TypeNameOf(rObj);
    HandleErr(&err, rObj, sMethod);
    return false;
}

void CVBObj::Notice(const VBObject *rObj, const QString &sMethod, const QString &sNotice)
{
    VBTrap(*this, this, VBHere(),
           [&] { Deliver([&](CVBObjEvents &s) { s.OnNotice(rObj, sMethod, sNotice); }); });
}

// Needs a reporter already owned by a shared_ptr; shared_from_this() throws otherwise, as it does
// in a constructor.
std::shared_ptr<CVBObj> CVBObj::VBObj()
{
    return std::static_pointer_cast<CVBObj>(shared_from_this());
}

void CVBObj::VBDoEvents()
{
    VBDoEvents::Run();
}

VBObjectRef CVBObj::VBCreateObject(const QString &sClass)
{
    // The class name is part of the routine name, so a failure report says which class could not
    // be created; the caller then gets a null reference.
    return VBTrap(*this, this, QStringLiteral("VBCreateObject (Class Name=%1)").arg(sClass),
                  VBObjectRef(), [&] { return VBComponents::Create(sClass); });
}

void CVBObj::Status(const QString &sStatus)
{
    VBTrap(*this, this, VBHere(),
           [&] { Deliver([&](CVBObjEvents &s) { s.OnStatusChange(sStatus); }); });
}

void CVBObj::StatusPerCent(qint16 nPerCent)
{
    VBTrap(*this, this, VBHere(),
           [&] { Deliver([&](CVBObjEvents &s) { s.OnStatusPerCentChange(nPerCent); }); });
}

// One shared bit is enough: mask 6 with value 4 is true, mask 6 with value 1 is false.
bool CVBObj::IsBitMasked(const VBVariant &vMask, const VBVariant &vMaskedValue)
{
    return (vMask.ToLong() & vMaskedValue.ToLong()) != 0;
}

// Mask 4 set in 3 gives 7, and cleared from 7 gives 3. A value that does not convert is reported
// and gives 0.
VBVariant CVBObj::MaskBit(bool bBool, const VBVariant &vMask, const VBVariant &vMaskedValue)
{
    return VBTrap(*this, this, VBHere(), VBVariant(qint16(0)), [&] {
        const qint32 mask = vMask.ToLong();
        const qint32 value = vMaskedValue.ToLong();
        return VBVariant(bBool ? (mask | value) : (~mask & value));
    });
}

// Cancel sends OnDebugStop along the chain. Exceptions end here, so an assertion cannot break off
// the code that made it.
void CVBObj::DisplayAssert(const VBObject *rObj, const QString &sMethod,
                           const std::optional<QString> &sDescription)
{
    try {
        const QString text = QStringLiteral("Software Assertion:  \r\n (%1.%2 - %3)")
                                 .arg(TypeNameOf(rObj), sMethod, sDescription.value_or(QString()));
        if (VBMsgBox::Show(text, vbOKCancel, VBApp::Title()) == vbCancel)
            Deliver([](CVBObjEvents &s) { s.OnDebugStop(); });
    } catch (...) {
    }
}

void CVBObj::HandleAssert(const VBObject *rObj, const QString &sMethod,
                          const std::optional<QString> &sDescription)
{
    try {
        Deliver([&](CVBObjEvents &s) { s.OnAssert(rObj, sMethod, sDescription); });
    } catch (...) {
    }
}

QString CVBObj::BuildErrMsg(const VBErr *rErr, const VBObject *rObj, const QString &sMethod)
{
    QString text;
    if (!rErr) {
        text = QStringLiteral("No Error Information");
    } else {
        text = QStringLiteral("Error Description:  %1\r\nErr Number:  %2\r\nErr Source:  %3")
                   .arg(rErr->Description)
                   .arg(rErr->Number)
                   .arg(rErr->Source);
    }
    return text + QStringLiteral("\r\n    (%1.%2)").arg(TypeNameOf(rObj), sMethod);
}

void CVBObj::HandleErr(const VBErr *rErr, const VBObject *rObj, const QString &sMethod)
{
    Deliver([&](CVBObjEvents &s) { s.OnErr(rErr, rObj, sMethod); });
}

// There are three outcomes: a software error's own text, the bare reason for a file refusal, or a
// general message that calls it a program fault. A software error without a description gets the
// general one.
QString CVBObj::BuildUserMsg(const VBErr *rErr)
{
    if (rErr && rErr->Number == SWErrNumber && !rErr->Description.isEmpty())
        return rErr->Description;
    QString why = rErr ? rErr->Description.trimmed() : QString();
    // Closing full stops go, because both messages below add their own.
    while (why.endsWith(u'.'))
        why.chop(1);
    // Its description names the file and the system's reason: that is the whole message.
    if (rErr && IsFileRefusal(rErr->Number) && !why.isEmpty())
        return why + u'.';
    // The two-argument arg() fills both places in one pass, so a "%2" inside the title stays as
    // text.
    return QStringLiteral("%1 could not finish what it was doing%2. It stopped that step and "
                          "went on. This is a fault in the program; its error output has the "
                          "details.")
        .arg(VBApp::Title().isEmpty() ? QStringLiteral("The program") : VBApp::Title(),
             why.isEmpty() ? QString() : QStringLiteral(": ") + why);
}

// The full details go to the error output, with plain line feeds; the user sees only the short
// message.
void CVBObj::DisplayErr(const VBErr *rErr, const VBObject *rObj, const QString &sMethod)
{
    qWarning().noquote()
        << BuildErrMsg(rErr, rObj, sMethod).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    VBMsgBox::Show(BuildUserMsg(rErr), vbOKOnly, VBApp::Title());
}
