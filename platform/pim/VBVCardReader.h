#pragma once

#include "VBPimReport.h"
#include "VBVCard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads the contacts of a vCard file. A damaged file gives the cards that could be read; each
// fault is reported in errors().
class VBVCardReader
{
public:
    // True when the file was read without a fault.
    bool readFile(const QString &path);
    bool readData(const QByteArray &data);

    const QList<VBVCard> &cards() const { return m_cards; }
    const QStringList &errors() const { return m_report.messages(); }

private:
    bool parse(const QByteArray &data);

    QList<VBVCard> m_cards;
    VBPimReport m_report;
};
