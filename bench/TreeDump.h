#pragma once

// The trees of a load written as text, so that two builds can be shown to give the same results.

#include "CVBPropInfos.h"
#include "CVBProps.h"
#include "CVBQuorvelLoadData.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <unordered_map>
#include <vector>

// Writes a tree as text: every bag once, in walk order, with its flags, properties and the
// columns of its set; a bag met again is written as a reference to its first place. Run-time ids
// differ from run to run and are left out.
class TreeDump
{
public:
    // The folder of the run's files differs from run to run and is written as "<dir>".
    TreeDump(const QString &path, const QString &runFolder)
        : m_file(path)
        , m_runFolder(runFolder)
    {
        if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            m_out.setDevice(&m_file);
    }

    void WriteList(const char *name, const VBCollectionRef &list)
    {
        if (m_out.device() && list) {
            QStringList texts;
            for (const VBVariant &v : *list)
                texts << v.ToString();
            m_out << name << ": " << texts.join('|') << "\n";
        }
    }

    // A load's category and contact lists and its settings bag.
    void WriteLoadLists(const CVBQuorvelLoadData &load)
    {
        WriteList("categories", load.State().CollCategories);
        WriteList("categories loaded", load.State().CollCategoriesFromLoadedEntries);
        WriteList("contacts", load.State().CollContacts);
        WriteList("contacts loaded", load.State().CollContactsFromLoadedEntries);
        Write(load.VBQuorvelDataVBProps);
    }

    void Write(const CVBPropsRef &root)
    {
        if (!m_out.device())
            return;
        std::vector<std::pair<CVBPropsRef, int>> stack{{root, 0}};
        while (!stack.empty()) {
            auto [bag, depth] = stack.back();
            stack.pop_back();
            const QString indent(depth * 2, QLatin1Char(' '));
            const auto seen = m_bags.find(bag.get());
            if (seen != m_bags.end()) {
                m_out << indent << "@" << seen->second << "\n";
                continue;
            }
            const int number = int(m_bags.size());
            m_bags.emplace(bag.get(), number);
            m_out << indent << "#" << number << " " << bag->TypeNameObjRuntime() << " "
                  << bag->ImageKey << " " << Set(*bag) << " added=" << bag->IsAdded
                  << " summary=" << bag->IsSummary << " visible=" << bag->IsVisible
                  << bag->IsVisiblePrint << " group=" << bag->GroupPropKey << "|"
                  << bag->GroupPropValue << "|" << bag->IsGroupsGroup << bag->IsAllGroup
                  << " deleted=" << bag->IsDeleted() << "\n";
            for (const CVBProp &p : bag->Props())
                m_out << indent << "  " << p.Key << "=" << Text(p.Value) << (p.IsDirty ? " *" : "")
                      << "\n";
            if (const CVBPropsRef &summary = bag->VBPropsCollRelatedVBPropsSummary())
                stack.emplace_back(summary, depth + 1);
            const VBCollectionRef &children = bag->CollRelatedVBProps();
            for (int i = children->Count(); i >= 1; --i) {
                const CVBPropsRef child = children->At(i).ToObjectAs<CVBProps>();
                if (child)
                    stack.emplace_back(child, depth + 1);
            }
            m_out << indent << "  children=" << children->Count() << " keys=" << Keys(*children)
                  << "\n";
        }
        m_out.flush();
    }

private:
    QString Text(const VBVariant &v)
    {
        if (v.IsObject()) {
            const auto bag = v.ToObjectAs<CVBProps>();
            return bag ? QStringLiteral("<bag>") : QStringLiteral("<") + v.TypeName() + ">";
        }
        if (v.IsNull())
            return QStringLiteral("<null>");
        return QString::number(v.VarType()) + ":" +
               v.ToString().replace(m_runFolder, QStringLiteral("<dir>"));
    }
    // Which children have keys, and the keys that are not run-time ids.
    static QString Keys(const VBCollection &children)
    {
        QStringList keys;
        for (int i = 1; i <= children.Count(); ++i) {
            const std::optional<QString> key = children.KeyAt(i);
            const auto bag = children.At(i).ToObjectAs<CVBProps>();
            if (!key)
                keys << "-";
            else if (bag && *key == bag->KeyRuntime())
                keys << "rt";
            else
                keys << *key;
        }
        return keys.join(',');
    }
    QString Set(const CVBProps &bag)
    {
        const CVBPropInfos *set = bag.VBPropInfos().get();
        const auto seen = m_sets.find(set);
        if (seen != m_sets.end())
            return QStringLiteral("set") + QString::number(seen->second);
        const int number = int(m_sets.size());
        m_sets.emplace(set, number);
        QString text = QStringLiteral("set") + QString::number(number) + "{" +
                       set->TypeNameObjRuntime() + " caption=" + Text(set->IndexForCaptionProp);
        for (const CVBPropInfoRef &c : set->Columns())
            text += " " + c->Key + ":" + c->Label() + ":" + QString::number(c->VarType()) + ":" +
                    Text(c->ValueDefault) + ":" + QString::number(c->SummaryType) +
                    (c->IsVisible() ? "v" : "") + (c->IsGroupProp ? "g" : "");
        return text + "}";
    }

    QFile m_file;
    QString m_runFolder;
    QTextStream m_out;
    std::unordered_map<const CVBProps *, int> m_bags;
    std::unordered_map<const CVBPropInfos *, int> m_sets;
};
