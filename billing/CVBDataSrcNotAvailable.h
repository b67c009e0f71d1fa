#pragma once

#include "CVBQuorvelDataSrc.h"
#include "IVBQuorvelDataSrc.h"

#include <QString>

// The reader of a data-source kind whose reader is not part of the program: it offers no files
// and fails every load with a report that names the data source, so the load ends cleanly with
// the empty root. It never initialises, so its Tag stays "" and the engine asks the reader
// factory again at the next load.
class CVBDataSrcNotAvailable : public IVBQuorvelDataSrc
{
public:
    explicit CVBDataSrcNotAvailable(qint32 nDataSrc);

    QString Tag() const override;
    void SetTag(const QString &sTag) override;
    VBCollectionRef GetDBFiles() override;
    bool LoadMain(CVBQuorvelData &rVBQuorvelData, const CVBPropsRef &rVBPropsRoot,
                  CVBQuorvelLoadData &rVBQuorvelLoadData) override;
    CVBObjRef VBObj() override;

    // The name of a data-source kind as the options show it.
    static QString DataSrcName(qint32 nDataSrc);

private:
    CVBQuorvelDataSrc &Src();

    qint32 m_dataSrc;
    CVBQuorvelDataSrcRef m_src;
};
