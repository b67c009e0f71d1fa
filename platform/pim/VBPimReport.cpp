/*
 * Caps a reader's message list and puts the fault of a failed file read into that same list.
 */
#include "VBPimReport.h"

#include "VBFileRead.h"

void VBPimReport::add(const QString &text)
{
    // A binary file would otherwise give one message per line.
    if (m_messages.size() > MaxMessages)
        return;
    // With 100 messages held, the notice becomes the 101st, so later calls return above.
    if (m_messages.size() == MaxMessages)
        m_messages.append(QStringLiteral("further messages left out"));
    else
        m_messages.append(text);
}

std::optional<QByteArray> VBPimReport::readFile(const QString &path)
{
    QString fault;
    std::optional<QByteArray> data = VBFileRead::Whole(path, &fault);
    if (!data)
        add(fault);
    return data;
}
