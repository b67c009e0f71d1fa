#include "VBPimReport.h"

#include "VBFileRead.h"

void VBPimReport::add(const QString &routine, const QString &text)
{
    // A binary file would otherwise give one message per line.
    if (m_messages.size() > MaxMessages)
        return;
    if (m_messages.size() == MaxMessages)
        m_messages.append(routine + QStringLiteral(": further messages left out"));
    else
        m_messages.append(routine + QStringLiteral(": ") + text);
}

std::optional<QByteArray> VBPimReport::readFile(const QString &path, const VBRoutine &routine)
{
    QString fault;
    std::optional<QByteArray> data = VBFileRead::Whole(path, &fault);
    if (!data)
        add(routine.Name(), fault);
    return data;
}
