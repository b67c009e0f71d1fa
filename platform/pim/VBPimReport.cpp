#include "VBPimReport.h"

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
