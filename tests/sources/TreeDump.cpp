/*
 * Turns a tree of property nodes into text and searches it by node type. DumpTree hands the root
 * to one Dumper, whose Node calls itself for the children and gathers lines that Text joins at the
 * end. NodesOfType makes its own parent-first walk, and CountBillable filters its result. Both
 * walks tell nodes apart by address, so a node held in several places is expanded once.
 */
#include "TreeDump.h"

#include "VBVariant.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

namespace {

QString Quoted(QString text)
{
    // Backslashes must go first, or those the later steps add would be doubled: a tab would end as
    // \\t instead of \t.
    text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\t', QStringLiteral("\\t"));
    return u'"' + text + u'"';
}

bool IsBlank(const VBVariant &v)
{
    return v.IsEmpty() || (v.IsString() && v.ToString().isEmpty());
}

QString ValueText(const VBVariant &v)
{
    // The type is part of the text, so an Integer 5 and a Long 5 differ; a string shows as "5",
    // quoted and without a type.
    switch (v.VarType()) {
    case vbNull:
        return QStringLiteral("Null");
    case vbInteger:
        return v.ToString() + QStringLiteral(" (Integer)");
    case vbLong:
        return v.ToString() + QStringLiteral(" (Long)");
    case vbSingle:
        return v.ToString() + QStringLiteral(" (Single)");
    case vbDouble:
        return v.ToString() + QStringLiteral(" (Double)");
    case vbCurrency:
        return v.ToString() + QStringLiteral(" (Currency)");
    case vbDate: {
        const VBDate d = v.ToDate();
        QString text = d.Date().toString(QStringLiteral("yyyy-MM-dd"));
        // Midnight is left out: "2026-09-01 (Date)", but "2026-09-01 09:30 (Date)". Seconds do not
        // show.
        if (d.Time() != QTime(0, 0))
            text += d.Time().toString(QStringLiteral(" HH:mm"));
        return text + QStringLiteral(" (Date)");
    }
    case vbBoolean:
        return v.ToBool() ? QStringLiteral("True") : QStringLiteral("False");
    case vbObject:
        return QStringLiteral("<object>");
    default:
        return Quoted(v.ToString());
    }
}

class Dumper
{
public:
    void Node(const CVBProps &node, const QString &heldKey, int depth)
    {
        const QString indent(depth * 2, u' ');
        const QString held = heldKey.isEmpty() ? QString() : QStringLiteral(" {%1}").arg(heldKey);
        if (const auto found = m_numbers.constFind(&node); found != m_numbers.constEnd()) {
            m_lines << indent + QStringLiteral("= #%1 %2").arg(*found).arg(Quoted(node.Caption())) +
                           held;
            return;
        }
        // Numbered before the children are visited, so numbers rise from 1 down the text and a
        // child leading back here becomes a reference instead of endless recursion.
        const int number = int(m_numbers.size()) + 1;
        m_numbers.insert(&node, number);
        m_lines << indent +
                       QStringLiteral("#%1 %2 [%3] %4")
                           .arg(number)
                           .arg(node.TypeNameObjRuntime(), node.ImageKey, Quoted(node.Caption())) +
                       held;
        for (const CVBProp &p : node.Props()) {
            if (!IsBlank(p.Value))
                m_lines << indent + QStringLiteral("    ") + p.Key + QStringLiteral(" = ") +
                               ValueText(p.Value);
        }
        const VBCollectionRef &children = node.CollRelatedVBProps();
        if (!children)
            return;
        // The collection counts from 1. A child without a key passes an empty one, which leaves
        // out the braces.
        for (int i = 1; i <= children->Count(); ++i) {
            const VBVariant &child = children->At(i);
            const QString key = children->KeyAt(i).value_or(QString());
            if (const CVBPropsRef bag = child.IsObject() ? child.ToObjectAs<CVBProps>() : nullptr)
                Node(*bag, key, depth + 1);
            else
                m_lines << indent + QStringLiteral("  value ") + ValueText(child);
        }
    }

    QString Text() const { return m_lines.join(u'\n') + u'\n'; }

private:
    // Bare addresses that own nothing: the tree must outlive the Dumper.
    QHash<const CVBProps *, int> m_numbers;
    QStringList m_lines;
};

} // namespace

QString DumpTree(const CVBPropsRef &rRoot)
{
    if (!rRoot)
        return QStringLiteral("(no tree)\n");
    Dumper dumper;
    dumper.Node(*rRoot, QString(), 0);
    return dumper.Text();
}

std::vector<CVBPropsRef> NodesOfType(const CVBPropsRef &rRoot, const QString &sType)
{
    std::vector<CVBPropsRef> out;
    QSet<const CVBProps *> seen;
    std::function<void(const CVBPropsRef &)> walk = [&](const CVBPropsRef &n) {
        for (const CVBPropsRef &child : n->Children()) {
            // The root is not marked beforehand, so it can be in the result only if a node below
            // leads back to it.
            if (seen.contains(child.get()))
                continue;
            seen.insert(child.get());
            if (child->TypeNameObjRuntime() == sType)
                out.push_back(child);
            walk(child);
        }
    };
    walk(rRoot);
    return out;
}

int CountBillable(const CVBPropsRef &rRoot)
{
    int count = 0;
    // Adds the comparison as 0 or 1: sub totals of 12.5, 0 and -3 count 1.
    for (const CVBPropsRef &item : NodesOfType(rRoot, QStringLiteral("OLBillItem")))
        count += item->VBPropValue(VBVariant(QStringLiteral("BillSubTotal"))).ToDouble() > 0;
    return count;
}
