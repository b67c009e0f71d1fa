// The Organizer reader's set-up and its load: two passes over the sections of every selected
// file.

#include "CVBOrgData.h"

#include "CVBCollection.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "VBDataSrcFileNames.h"

#include <algorithm>
#include <cstring>

namespace {

OrgSectionRec FreshSectionRec()
{
    OrgSectionRec record;
    std::memset(record.displayName, ' ', sizeof record.displayName);
    std::memset(record.openName, ' ', sizeof record.openName);
    record.sectionClass = 0;
    record.reserved = 0;
    return record;
}

} // namespace

CVBOrgData::CVBOrgData()
    : m_nullDateText(OrgDateRecToText(SetOrgDateRecNull()))
{
}

CVBOrgData::~CVBOrgData()
{
    Clear();
}

CVBQuorvelDataSrc &CVBOrgData::Src() const
{
    if (!m_src)
        m_src = std::make_shared<CVBQuorvelDataSrc>();
    return *m_src;
}

QString CVBOrgData::Tag() const
{
    return m_src ? m_src->Tag : QString();
}

void CVBOrgData::SetTag(const QString &sTag)
{
    Src().Tag = sTag;
}

CVBObjRef CVBOrgData::VBObj()
{
    return Src().VBObj();
}

VBCollectionRef CVBOrgData::GetDBFiles()
{
    return nullptr;
}

// --- Set-up -------------------------------------------------------------------------------

bool CVBOrgData::Init(const QString &sKind)
{
    VBObj()->Status(QStringLiteral("Initializing Organizer..."));
    // The API is linked in: there is no installation folder to find.
    const bool result = Trap(VBHere(), false, [&] {
        Clear();
        qint32 zero = 0;
        m_api = OrgAPIInit(0, 0, 0, &zero, "", "PIM", "", 0, &m_apiData);
        if (m_api == 0) {
            VBObj()->RaiseSWErr(
                this, QStringLiteral("Init"),
                QStringLiteral("Error initializing Organizer. Nothing was loaded."));
            return false;
        }
        SetTag(sKind);
        return true;
    });
    VBObj()->Status(QString());
    return result;
}

void CVBOrgData::Clear()
{
    if (m_api != 0)
        OrgAPITerm(m_api);
    m_api = 0;
    m_apiData = 0;
    if (m_src)
        SetTag(QString());
}

qint32 CVBOrgData::OpenFile(qint32 nApi, const QString &sFileName)
{
    return Trap(VBHere(), qint32(0), [&] {
        const qint32 file = OrgAPIFileOpen(nApi, 0, sFileName.toLocal8Bit().constData(), "", 2, 2);
        if (file == 0) {
            OrgAPIGetErrorCode();
            const QString crLf = QStringLiteral("\r\n");
            // What was really wrong comes first, beside the file's name; the fixed advice
            // follows on lines of its own. A notice: the load goes on with the other files.
            VBObj()->Notice(
                this, QStringLiteral("Init"),
                QStringLiteral("Cannot open File '") + sFileName +
                    QStringLiteral("' for read-only access. ") + OrgAPIGetErrorText() + crLf +
                    QStringLiteral("* Verify the file is saved as a multi-user access type (if "
                                   "currently opened by another application).") +
                    crLf +
                    QStringLiteral("* Verify file was saved with the current version of "
                                   "Organizer.") +
                    crLf + QStringLiteral("* Verify Password is correct (if used).") + crLf);
        }
        return file;
    });
}

QList<OrgSectionRec> CVBOrgData::ListSections(qint32 nFile)
{
    // The index starts again for every listing: the component moves it on to the end.
    qint32 index = 1;
    QList<OrgSectionRec> records;
    qint32 more = 1;
    while (more == 1) {
        records << FreshSectionRec();
        more = OrgAPISectionClass(nFile, &records.last(), &index);
    }
    return records;
}

CVBPropsRef CVBOrgData::CreateVBPropsForSection(const OrgSectionRec &rSection,
                                                CVBQuorvelData &rVBQuorvelData,
                                                CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Trap(VBHere(), CVBPropsRef(), [&] {
        return rVBQuorvelData.CreateVBPropsForMAPIFolder(DisplayName(rSection),
                                                         rVBQuorvelLoadData.VBPropInfosColl);
    });
}

// --- The load -----------------------------------------------------------------------------

bool CVBOrgData::LoadMain(CVBQuorvelData &rVBQuorvelData, const CVBPropsRef &rVBPropsRoot,
                          CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    CVBQuorvelLoadData &load = rVBQuorvelLoadData;
    CVBQuorvelData &engine = rVBQuorvelData;
    const bool result = Trap(VBHere(), false, [&] {
        load.Options().DelimCategories = QStringLiteral(",");
        load.Options().DelimContacts = QStringLiteral(",");
        const CVBProps &settings = VBNeed(load.VBQuorvelDataVBProps);
        if (!IsInit() && !Init(settings.VBPropValue(VBVariant(VBNodeKey::DataSrc)).ToString()))
            return false;

        QStringList files;
        if (load.Options().CollFileNames) {
            for (const VBVariant &file : *load.Options().CollFileNames)
                files << file.ToString();
        }
        // One pass over an opened file: its sections are opened, read and closed, then the file.
        const auto pass = [&](qint32 file, const CVBPropsRef &rFileNode, const auto &loadSection) {
            bool isCanceled = false;
            const QList<OrgSectionRec> sections = ListSections(file);
            m_sections = qint32(std::max<qsizetype>(sections.size(), 1));
            m_section = 0;
            for (const OrgSectionRec &record : sections) {
                const qint32 section = OrgAPISectionOpen(file, record.openName);
                // Room for every record, taken only as far as it is filled.
                Items items;
                items.reserve(size_t(std::max(0, OrgAPISectionRecordCount(section))));
                loadSection(section, record, items);
                if (section != 0)
                    OrgAPISectionClose(section);
                if (!load.IsRelationsOnlyLoaded && !items.empty() && rFileNode) {
                    const CVBPropsRef node = CreateVBPropsForSection(record, engine, load);
                    for (const CVBPropsRef &item : items)
                        VBNeed(node).AddChild(item);
                    rFileNode->AddChild(node);
                }
                ++m_section;
                m_perCent.Part(double(m_section) / m_sections);
                if (load.State().IsLoadCanceled) {
                    isCanceled = true;
                    break;
                }
            }
            OrgAPIFileClose(file);
            return !isCanceled;
        };

        // Each file is parsed once, in the first pass, and its parse kept for the second.
        const OrgAPIParseHold hold;
        // The texts held for the load are let go with it.
        const struct TextsDropped
        {
            CVBOrgData &reader;
            ~TextsDropped()
            {
                reader.DropTexts();
                reader.m_types.clear();
                reader.m_typesByField.fill(kTypeUnknown);
                reader.m_typesSection = 0;
            }
        } dropped{*this};
        // Every file is read in two passes, bill items then contacts; the filter's load reads
        // no contacts, and its second pass is over at once.
        m_perCent.Begin(double(files.size()) * (load.IsRelationsOnlyLoaded ? 1 : 2));
        QList<CVBPropsRef> fileNodes;
        // A file that cannot be opened is named once, in the first pass; the second passes it by.
        QList<bool> isOpened;
        for (const QString &file : files) {
            CVBPropsRef fileNode;
            if (!load.IsRelationsOnlyLoaded) {
                fileNode = engine.CreateVBPropsForMAPIFolder(VBDataSrcFileNames::Caption(file),
                                                             load.VBPropInfosColl);
                VBNeed(rVBPropsRoot).AddChild(fileNode);
            }
            fileNodes << fileNode;
            const qint32 handle = OpenFile(m_api, file);
            isOpened << (handle != 0);
            const bool isDone =
                handle == 0 ||
                pass(handle, fileNode,
                     [&](qint32 section, const OrgSectionRec &record, Items &items) {
                         // Read again for every section, as the settings may be changed meanwhile.
                         const VBVariant start = settings.VBPropValue(VBVariant(VBNodeKey::dStart));
                         LoadBillItemsForSection(file, section, record, items, load, engine, start);
                     });
            if (!isDone)
                return false;
            m_perCent.StepsDone();
        }
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString &file = files[i];
            const qint32 handle = isOpened[i] ? OpenFile(m_api, file) : 0;
            const bool isDone =
                handle == 0 ||
                pass(handle, fileNodes[i],
                     [&](qint32 section, const OrgSectionRec &record, Items &items) {
                         if (!load.IsRelationsOnlyLoaded)
                             LoadContactsForSection(file, section, record, items, load, engine);
                     });
            if (!isDone)
                return false;
            m_perCent.StepsDone();
        }
        return true;
    });
    m_perCent.End();
    return result;
}

void CVBOrgData::SectionPerCent(qint32 nRecordsRead, qint32 nRecords)
{
    const double read = nRecords > 0 ? std::min(1.0, double(nRecordsRead) / nRecords) : 0.0;
    m_perCent.Part((m_section + read) / m_sections);
}
