#include "CVBDataSrcNotAvailable.h"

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
    Src().Tag.clear();
    VBObj()->RaiseSWErr(m_src.get(), QStringLiteral("IVBQuorvelDataSrc_LoadMain"),
                        QStringLiteral("The data source ") + DataSrcName(m_dataSrc) +
                            QStringLiteral(" is not available."));
    return false;
}

CVBObjRef CVBDataSrcNotAvailable::VBObj()
{
    return Src().VBObj();
}

QString CVBDataSrcNotAvailable::DataSrcName(qint32 nDataSrc)
{
    switch (nDataSrc) {
    case 1:
        return QStringLiteral("Microsoft Outlook");
    case 2:
        return QStringLiteral("Lotus Organizer");
    case 3:
        return QStringLiteral("Symantec Act!");
    case 4:
        return QStringLiteral("Lotus Notes");
    default:
        return QString::number(nDataSrc);
    }
}
