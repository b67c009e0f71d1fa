#pragma once

#include <QString>
#include <QXmlStreamWriter>

// The text of one export under construction. Literal text goes in as it is; elements of
// mark-up kinds go through an XML writer, so their names and texts come out escaped. A second
// element at the top level would make the file no well-formed XML document: it is refused.
class VBExportText
{
public:
    explicit VBExportText(QString *body)
        : m_body(body)
        , m_writer(body)
    {
    }

    // The writer never holds a start tag open between calls (OpenTag and Element close it at
    // once) and writes straight into the text, so literal text can go there directly.
    void Raw(const QString &s) { m_body->append(s); }
    void Indent(qint16 nTabs) { Raw(QString(qMax<qint16>(nTabs, 0), u'\t')); }
    void OpenTag(const QString &sName, bool bIsMarkup)
    {
        if (!bIsMarkup) {
            Raw(u'<' + sName + u'>');
            return;
        }
        if (m_nDepth == 0 && ++m_nTopElements > 1)
            IsSeveralTopElements = true;
        ++m_nDepth;
        m_writer.writeStartElement(sName);
        // An element opened alone is never written in its empty form.
        m_writer.writeCharacters(QString());
    }
    void CloseTag(const QString &sName, bool bIsMarkup)
    {
        if (!bIsMarkup) {
            Raw(QStringLiteral("</") + sName + u'>');
            return;
        }
        --m_nDepth;
        m_writer.writeEndElement();
    }
    void Element(const QString &sName, const QString &sText)
    {
        if (m_nDepth == 0 && ++m_nTopElements > 1)
            IsSeveralTopElements = true;
        m_writer.writeStartElement(sName);
        m_writer.writeCharacters(sText);
        m_writer.writeEndElement();
    }
    // Text that goes in front of everything, however much is written after it.
    void PutInFront(const QString &s) { m_sHead = s + m_sHead; }
    QString Whole() const { return m_sHead + *m_body; }

    bool IsHeaderWritten = false;
    bool IsSeveralTopElements = false;

private:
    QString *m_body;
    QXmlStreamWriter m_writer;
    QString m_sHead;
    int m_nDepth = 0;
    int m_nTopElements = 0;
};
