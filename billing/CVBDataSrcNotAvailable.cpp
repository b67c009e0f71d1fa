/*
 * Answers for a source without a reader by turning each load into a reported failure. The tag and
 * the error object live in one inner object that Src() makes on first need. Tag() looks at the
 * pointer without making it, so asking for the tag changes nothing.
 */
#include "CVBDataSrcNotAvailable.h"

#include "VBDataSrcKinds.h"

CVBDataSrcNotAvailable::CVBDataSrcNotAvailable(qint32 nDataSrc)
    : m_dataSrc(nDataSrc)
{
}

CVBQuorvelDataSrc &CVBDataSrcNotAvailable::Src()
{
    if (!m_src)
        m_src = std::make_shared<CVBQuorvelDataSrc>();
    return *m_src;
}

QString CVBDataSrcNotAvailable::Tag() const
{
    return m_src ? m_src->Tag : QString();
}

void CVBDataSrcNotAvailable::SetTag(const QString &sTag)
{
    Src().Tag = sTag;
}

VBCollectionRef CVBDataSrcNotAvailable::GetDBFiles()
{
    return nullptr;
}

bool CVBDataSrcNotAvailable::LoadMain(CVBQuorvelData &rVBQuorvelData,
                                      const CVBPropsRef &rVBPropsRoot,
                                      CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    Q_UNUSED(rVBQuorvelData);
    Q_UNUSED(rVBPropsRoot);
    Q_UNUSED(rVBQuorvelLoadData);
    // Src() makes m_src if needed, so the report below passes an object and not null as its
    // source.
    Src().Tag.clear();
    VBObj()->RaiseSWErr(m_src.get(), QStringLiteral("IVBQuorvelDataSrc_LoadMain"),
                        QStringLiteral("The data source %1 is not available: this program has no "
                                       "reader for it. Nothing was loaded; choose another data "
                                       "source under File > Options > General.")
                            .arg(DataSrcName(m_dataSrc)));
    return false;
}

CVBObjRef CVBDataSrcNotAvailable::VBObj()
{
    return Src().VBObj();
}

QString CVBDataSrcNotAvailable::DataSrcName(qint32 nDataSrc)
{
    const VBDataSrcKind *kind = VBDataSrcKinds::Find(nDataSrc);
    // A number missing from the kinds is shown as digits, so the report still tells sources apart.
    return kind ? kind->Name : QString::number(nDataSrc);
}
