#include "CVBQuorvelData.h"

#include "CVBQuorvelAmounts.h"

namespace {

CVBQuorvelData::DataSrcFactory &Factory()
{
    static CVBQuorvelData::DataSrcFactory factory;
    return factory;
}

} // namespace

CVBQuorvelData::CVBQuorvelData()
    : m_amounts(std::make_unique<CVBQuorvelAmounts>(*this))
{
    Trap(QStringLiteral("Class_Initialize"), [&] {
        m_relationKeys = {VBNodeKey::AllRelCont,    VBNodeKey::CatForCont,
                          VBNodeKey::CompForCont,   VBNodeKey::DeptForCont,
                          VBNodeKey::OfficeForCont, VBNodeKey::AllFieldsForCont};
        StrSummaryCaption = QStringLiteral(" TOTAL");
        StrCaptionCaption = QStringLiteral("Name");
        StrLoading = QStringLiteral("Loading");
        StrFiltering = QStringLiteral("Filtering");
    });
}

CVBQuorvelData::~CVBQuorvelData() = default;

const std::shared_ptr<CVBDateSpan> &CVBQuorvelData::VBDateSpan() const
{
    if (!m_dateSpan)
        m_dateSpan = std::make_shared<CVBDateSpan>();
    return m_dateSpan;
}

CVBObjRef CVBQuorvelData::VBObjEventListener() const
{
    return VBObj()->VBObjEventListener;
}

void CVBQuorvelData::SetVBObjEventListener(const CVBObjRef &rListener)
{
    VBObj()->VBObjEventListener = rListener;
}

void CVBQuorvelData::HandleErr(const VBErr *rErr, const VBObject *rObj,
                               const QString &sMethod) const
{
    VBObj()->HandleErr(rErr, rObj, sMethod);
}

void CVBQuorvelData::SetDataSrcFactory(DataSrcFactory factory)
{
    Factory() = std::move(factory);
}

IVBQuorvelDataSrcRef CVBQuorvelData::NewDataSrc(qint32 nDataSrc)
{
    const DataSrcFactory &factory = Factory();
    return factory ? factory(nDataSrc) : nullptr;
}
