/*
 * Builds a month of calendar entries for one contact in memory, serves them to the engine through
 * a process-wide data source factory and runs a recursive load on them. The loaded tree is then
 * searched by caption for the folder, whose groupings are searched the same way for the contact's
 * group. A step that finds nothing ends the search without an error, so callers test group before
 * using it. The factory stays installed until the object is destroyed.
 */
#pragma once

// One client's bill items loaded through the scripted data source and grouped by contact: the
// group the benchmarks of the export and the print preview work on. The load and the grouping
// happen once, when the object is made.

#include "CVBPropInfos.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "ScriptedDataSrc.h"
#include "TestSupport.h"
#include "VBDate.h"

#include <QTemporaryDir>

inline const char *const kWork[] = {"Consulting", "Design & build", "Travel <abroad>", "Review"};

struct ClientGroup
{
    // group stays empty when the load or the grouping failed.
    explicit ClientGroup(int items)
    {
        PinUSRegional();
        ScriptedFolder folder{"Clients", {}, {}, {}};
        for (int i = 0; i < items; ++i) {
            ScriptedEntry e;
            e.subject = QStringLiteral("%1 %2").arg(QString::fromLatin1(kWork[i % 4])).arg(i);
            // Days run 1 to 28 and hours 8 to 16, so each entry falls inside the date range set
            // below: i = 30 gives March 3 at 11:00.
            e.date = VBVariant(VBDate::FromParts(2024, 3, 1 + i % 28, 8 + i % 9));
            e.categories = QStringLiteral("Work");
            e.contacts = QStringLiteral("John Smith");
            // The cast comes before the division to keep the half hours: i = 7 gives 3 / 2 = 1.5,
            // and the values run from 0.5 to 2.5.
            e.hours = VBVariant(float(1 + i % 5) / 2);
            e.notes = QStringLiteral("first line\r\nsecond line");
            folder.entries.push_back(e);
        }
        ScriptedContact john;
        john.fullName = QStringLiteral("John Smith");
        john.company = QStringLiteral("Acme & Sons");
        john.street = QStringLiteral("1 Main St");
        john.city = QStringLiteral("Springfield");
        john.billInfo = QStringLiteral("rate 100 h");
        folder.contacts = {john};
        const std::vector<ScriptedFolder> calendar{folder};
        // The lambda holds its own copy of the folders, since the factory outlives this
        // constructor's locals.
        CVBQuorvelData::SetDataSrcFactory([calendar](qint32) {
            auto source = std::make_shared<ScriptedDataSrc>();
            source->folders = calendar;
            return source;
        });
        load = engine->CreateVBQuorvelLoadData(2, dir.filePath("Quorvel.ini"),
                                               dir.filePath("Cover.rtf"), listener, true);
        CVBProps &settings = *load->VBQuorvelDataVBProps;
        settings.SetVBPropValue(VBVariant(VBNodeKey::DataSrc), VBVariant(qint32(1)));
        settings.SetVBPropValue(VBVariant(VBNodeKey::BillAccountTaxPerCentFees), VBVariant(7.0f));
        engine->DateRangeSet(load->VBQuorvelDataVBProps, VBVariant(VBDate::FromParts(2024, 3, 1)),
                             VBVariant(VBDate::FromParts(2024, 3, 31)));
        load->SetIsLoadRecursive(true);
        if (!engine->LoadMain(*load))
            return;

        for (const CVBPropsRef &node : load->State().VBPropsRoot->Children())
            if (node->Caption() == QLatin1String("Clients"))
                folder_ = node;
        if (!folder_)
            return;
        const CVBPropsRef grouped = folder_->VBPropInfos()->LoadChildrenGroups(
            folder_, "All", "By ", true, "(none)", false, true, nullptr, load->VBStringTemp());
        // A null result becomes an empty vector, so the loop is skipped and group stays empty.
        for (const CVBPropsRef &level : grouped ? grouped->Children() : std::vector<CVBPropsRef>())
            if (level->Caption() == QLatin1String("Contact"))
                for (const CVBPropsRef &g : level->Children())
                    if (g->Caption() == QLatin1String("John Smith"))
                        group = g;
    }
    ~ClientGroup() { CVBQuorvelData::SetDataSrcFactory(nullptr); }

    // Declared first and so destroyed last: the folder is removed only after the members below
    // have been released.
    QTemporaryDir dir;
    std::shared_ptr<CVBQuorvelData> engine = std::make_shared<CVBQuorvelData>();
    CVBObjRef listener = std::make_shared<CVBObj>();
    std::shared_ptr<CVBQuorvelLoadData> load;
    CVBPropsRef folder_, group;
};
