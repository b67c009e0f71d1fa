#pragma once

#include "CVBPropInfos.h"
#include "CVBProps.h"
#include "CVBPropsExportGroup.h"
#include "CVBPropsExportParseInfo.h"
#include "VBReportingObject.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class CVBPrintReport;
class CVBString;
class VBExportText;

// The generic writer of a property tree to text. Its settings live on the column descriptions
// and column sets, so every record of one type is written alike. The whole text is built in
// memory and reaches the file only when it is complete.
class CVBPropsExport : public VBReportingObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBPropsExport"); }

    // Brings a column set's export settings to a format's starting point.
    void SetDefaultsVBPropInfos(const CVBPropInfosRef &rVBPropInfos, bool bIsExported,
                                bool bIsExportedIfPrinted, bool bIsLabelExportTag);
    void ClearVBPropsExportGroup(CVBPropsExportGroup &rVBPropsExportGroup);

    // Writes the tree under rVBProps to sFileName; true when the text was built and written.
    // The file is replaced only on success: a failure leaves an existing file as it was and is
    // reported, naming the file. bIsRecursive is not used by the writer.
    bool Export(const CVBPropsRef &rVBProps, const QString &sFileName, bool bIsRecursive,
                const std::shared_ptr<CVBPrintReport> &rVBPrintReport, bool bIsExportPrintFormat,
                bool bIsVBPropsExported, bool bIsChildrenExportedShallow,
                bool bIsChildrenExportedDeep, bool bIsChildrenHeaderExported);
    // The text Export would write, or nothing when building it failed.
    std::optional<QString> BuildExportText(const CVBPropsRef &rVBProps,
                                           const std::shared_ptr<CVBPrintReport> &rVBPrintReport,
                                           bool bIsExportPrintFormat, bool bIsVBPropsExported,
                                           bool bIsChildrenExportedShallow,
                                           bool bIsChildrenExportedDeep,
                                           bool bIsChildrenHeaderExported);

    // Whether Export with these flags would write a mark-up text as one document, the tree
    // built as Export builds it and thrown away; a text of several top elements is refused.
    bool IsOneDocument(const CVBPropsRef &rVBProps, bool bIsVBPropsExported,
                       bool bIsChildrenExportedShallow, bool bIsChildrenExportedDeep,
                       bool bIsChildrenHeaderExported);
    // Why such a text is refused.
    static QString SeveralDocumentsText();

    // Appends the record of rVBProps to sStr; false on failure. A blank first column takes
    // sBlankFirst, as the totals row of a printed table shows its label there.
    bool BuildPropsString(const CVBPropsRef &rVBProps, QString &sStr, CVBString &rVBStringTemp,
                          qint16 nTabs, const QString &sBlankFirst = QString());
    // The header line of the bag's record kind, without line end.
    QString BuildHeaderLine(const CVBPropsRef &rVBProps);

private:
    // One column's output: values with their element names.
    struct ColumnText
    {
        QStringList values;
        QStringList labels;
        bool bIsOK = true;
        bool bIsExported = false;
    };

    bool ExportVBPropsRecursive(const CVBPropsRef &rVBProps, qint16 nTabs, CVBString &rTemp,
                                bool bIsVBPropsExported, bool bIsShallow, bool bIsDeep,
                                bool bIsHeader, VBExportText &rText);
    bool BuildPropsText(const CVBProps &rVBProps, VBExportText &rText, CVBString &rTemp,
                        qint16 nTabs, const QString &sBlankFirst = QString());
    bool BuildGroupStringRecursive(const CVBProps &rVBProps, const CVBPropsExportGroup &rGroup,
                                   VBExportText &rText, CVBString &rTemp, qint16 nTabs);
    bool BuildPropString(const CVBProps &rVBProps, ColumnText &rOut, CVBString &rTemp,
                         const VBVariant &vColumn, const CVBPropsExportParseInfo *rParseInfo);
    void AppendColumn(const CVBPropsExportInfo &rKind, const ColumnText &rColumn,
                      VBExportText &rText, qint16 nTabs) const;
    bool ExportVBPropsReport(const CVBPropsRef &rVBProps, const CVBPrintReport &rVBPrintReport,
                             qint16 nTabs, CVBString &rTemp, VBExportText &rText);
    // The text framed above and below by the character, as many as the text has characters.
    static QString BuildBanner(const QString &sText, QChar cFrame);
    static QString ValueText(const VBVariant &vValue, bool bIsMarkup);
    QString FormatText(const QString &sText, const QString &sFormat);
    QString NewRandomNumber(CVBString &rTemp, qint16 nLen);
    bool WriteFile(const QString &sFileName, const QString &sText);

    void SetDefaultsVBPropInfo(CVBPropInfo &rVBPropInfo, bool bIsExported,
                               bool bIsExportedIfPrinted, bool bIsLabelExportTag);
    static void ClearVBPropsExportInfo(CVBPropsExportInfo &rInfo);
    static void ClearVBPropExportInfo(CVBPropExportInfo &rInfo);

    // Random numbers handed out during one export, so that no two records share one.
    QSet<QString> m_setRandomNumbersUsed;
    // Formatted texts of one export, by format and text.
    QHash<QString, QString> m_hashFormatted;
};
