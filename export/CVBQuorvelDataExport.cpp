#include "CVBQuorvelDataExport.h"

#include "CVBEnum.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelDataExportDefs.h"

bool CVBQuorvelDataExport::VBPropInfosSetDefault(const CVBPropsRef &rVBProps, const QString &sKey)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        const VBVariant key(sKey);
        CVBPropInfo &column = VBNeed(node.VBPropInfo(key));
        VBNeed(node.VBPropInfos())
            .SetVBPropDefaultValue(node, key, vbInteger, VBVariant(qint16(2)));
        column.SetIsVisibleAllowed(true);
        const QString label = QStringLiteral("Export Format");
        column.SetLabel(label);
        column.LabelDefault = label;
        auto formats = std::make_shared<CVBEnum>();
        for (qint16 format = 1; format <= 3; ++format) {
            const QString caption = CVBQuorvelDataExportDefs::FormatCaption(format);
            formats->Add(VBVariant(format), caption, caption);
        }
        column.VBEnum = formats;
        return true;
    });
}
