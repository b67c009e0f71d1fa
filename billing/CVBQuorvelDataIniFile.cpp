// The settings bag in the settings file: loaded at start-up, saved at exit.

#include "CVBFileINIVBProps.h"
#include "CVBQuorvelData.h"

namespace {

// Counts what the storage reports while it saves; a section it could not write is only an
// assertion there.
class SaveWatch : public CVBObjEvents
{
public:
    explicit SaveWatch(CVBObjRef reporter)
        : m_reporter(std::move(reporter))
    {
        m_reporter->Subscribe(this);
    }
    ~SaveWatch() override { m_reporter->Unsubscribe(this); }
    SaveWatch(const SaveWatch &) = delete;
    SaveWatch &operator=(const SaveWatch &) = delete;

    void OnAssert(const VBObject *, const QString &, const std::optional<QString> &) override
    {
        ++Failures;
    }

    int Failures = 0;

private:
    CVBObjRef m_reporter;
};

} // namespace

bool CVBQuorvelData::IniFileLoadOrSave(const QString &sFileName, bool bIsLoad,
                                       const QString &sFileNameCover, const CVBPropsRef &rVBProps)
{
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        // Without stored names the report settings live in the settings file itself and the
        // cover is the default document.
        VBNeed(node.VBPropInfo(VBVariant(VBPROP_KEY_FILENAME_REPORT()))).ValueDefault =
            VBVariant(sFileName);
        VBNeed(node.VBPropInfo(VBVariant(VBPROP_KEY_FILENAME_RTF_COVER()))).ValueDefault =
            VBVariant(sFileNameCover);

        CVBFileINIVBProps storage;
        const CVBFileINIRef &file = storage.VBFileINI();
        file->VBObj()->VBObjEventListener = VBObjEventListener();
        file->FileName = sFileName;
        if (bIsLoad)
            return storage.LoadVBProps(rVBProps, CVBProps::ModeValuesAndColumns);

        SaveWatch watch(file->VBObj());
        if (!storage.SaveVBProps(rVBProps, CVBProps::ModeValuesAndColumns))
            return false; // the storage has reported the error itself
        if (watch.Failures == 0)
            return true;
        // The user's settings would be lost without a word: say so.
        VBObj()->RaiseSWErr(
            this, method.Name(),
            QStringLiteral("The settings could not be saved to \"%1\".").arg(sFileName));
        return false;
    });
}
