/*
 * Turns a bag of property values, and if asked its children, into delimited or marked-up text and
 * writes that to a file. The whole text is built in memory before the disk is touched.
 * ExportVBPropsRecursive handles one bag, BuildPropsText its groups and columns, BuildPropString
 * the values of one column, and AppendColumn their layout. The VBExportText passed down gathers
 * the output and carries what must be remembered between records. A failure is reported by the
 * innermost trap around it, and the false it returns is passed up until the text is dropped.
 */
#include "CVBPropsExport.h"

#include "CVBPropExportInfo.h"
#include "CVBPropsExportInfo.h"
#include "CVBString.h"
#include "VBExportText_p.h"
#include "VBFileWrite.h"
#include "VBFormat.h"
#include "VBIniText.h"

#include <QDir>
#include <cmath>

// The set and its columns are cleared before the flags are applied, so tags, formats and headers
// from earlier settings are lost. A caller makes its own choices after this call, not before it.
void CVBPropsExport::SetDefaultsVBPropInfos(const CVBPropInfosRef &rVBPropInfos, bool bIsExported,
                                            bool bIsExportedIfPrinted, bool bIsLabelExportTag)
{
    Trap(QStringLiteral("ExportSetDefaults"), [&] {
        CVBPropInfos &set = VBNeed(rVBPropInfos);
        ClearVBPropsExportInfo(*set.VBPropsExportInfo());
        for (const CVBPropInfoRef &column : set.Columns())
            SetDefaultsVBPropInfo(*column, bIsExported, bIsExportedIfPrinted, bIsLabelExportTag);
    });
}

void CVBPropsExport::SetDefaultsVBPropInfo(CVBPropInfo &rVBPropInfo, bool bIsExported,
                                           bool bIsExportedIfPrinted, bool bIsLabelExportTag)
{
    CVBPropExportInfo &info = *rVBPropInfo.VBPropExportInfo();
    ClearVBPropExportInfo(info);
    info.Tag = bIsLabelExportTag ? rVBPropInfo.Label() : QString();
    // When bIsExportedIfPrinted is set, bIsExported is not looked at: a column is exported exactly
    // when it is visible in print.
    info.SetIsExported(bIsExportedIfPrinted ? rVBPropInfo.IsVisiblePrint() : bIsExported);
}

// The result is a tab-separated layout without markup. The two delimiters are set back rather than
// emptied: ParseDelim splits one value into tokens, while PropsDelimiter follows each value
// written, and without it the columns would run together.
void CVBPropsExport::ClearVBPropsExportInfo(CVBPropsExportInfo &rInfo)
{
    rInfo.ResetGroups();
    rInfo.IsMarkup = false;
    rInfo.ParseDelim = QStringLiteral("\t");
    rInfo.PropsDelimiter = QStringLiteral("\t");
    rInfo.RandomNumberSize = 0;
    rInfo.Header.clear();
    rInfo.HeaderPrefix.clear();
    rInfo.LabelForProps.clear();
    rInfo.Tag.clear();
}

// Leaves the column out of the export until SetIsExported turns it on. With these switches off, a
// column turned on again gives its caption as one unformatted value.
void CVBPropsExport::ClearVBPropExportInfo(CVBPropExportInfo &rInfo)
{
    rInfo.SetIsExported(false);
    rInfo.Tag.clear();
    rInfo.FormatExpression.clear();
    rInfo.ExpandedToColumnsSuffix.clear();
    rInfo.ConcatPropKey.clear();
    rInfo.ConcatDelim.clear();
    rInfo.IsParsed = false;
    rInfo.IsExpandedToColumns = false;
    rInfo.IsConcatPropAtFront = false;
    rInfo.IsValueVsCaption = false;
    rInfo.IsRandomNumber = false;
    rInfo.IsNonBlankRqd = false;
    rInfo.ExpandedToColumnsCount = 0;
}

void CVBPropsExport::ClearVBPropsExportGroup(CVBPropsExportGroup &rVBPropsExportGroup)
{
    rVBPropsExportGroup.ClearAll();
}

namespace {

// Ends lines the same way on every platform, and is also the separator at which BuildPropString
// splits a value that is expanded to columns.
const QString CRLF = QStringLiteral("\r\n");

// A tab or line break inside a value would split a row or start a new one: each becomes a blank
// (a CR LF pair one blank).
QString RowSafe(const QString &sValue)
{
    // A value with nothing to replace is returned as it is, without building a second text.
    bool isClean = true;
    for (const QChar c : sValue)
        if (c == u'\t' || c == u'\r' || c == u'\n') {
            isClean = false;
            break;
        }
    if (isClean)
        return sValue;
    QString out;
    out.reserve(sValue.size());
    for (qsizetype i = 0; i < sValue.size(); ++i) {
        const QChar c = sValue.at(i);
        // The CR of a pair is dropped and its LF then becomes the blank: "12 Main\r\nTown" gives
        // "12 Main Town". A CR on its own is not skipped and becomes a blank itself.
        if (c == u'\r' && i + 1 < sValue.size() && sValue.at(i + 1) == u'\n')
            continue;
        out += c == u'\t' || c == u'\r' || c == u'\n' ? QChar(u' ') : c;
    }
    return out;
}

CVBPropsExportInfo &KindOf(const CVBProps &rVBProps)
{
    return VBNeed(VBNeed(rVBProps.VBPropInfos()).VBPropsExportInfo());
}

} // namespace

// Having no text means a failure already reported, so the result is false and the target is not
// touched. An empty text still counts as a text and is written.
bool CVBPropsExport::Export(const CVBPropsRef &rVBProps, const QString &sFileName,
                            bool bIsRecursive,
                            const std::shared_ptr<CVBPrintReport> &rVBPrintReport,
                            bool bIsExportPrintFormat, bool bIsVBPropsExported,
                            bool bIsChildrenExportedShallow, bool bIsChildrenExportedDeep,
                            bool bIsChildrenHeaderExported)
{
    Q_UNUSED(bIsRecursive);
    return Trap(false, [&] {
        const std::optional<QString> text = BuildExportText(
            rVBProps, rVBPrintReport, bIsExportPrintFormat, bIsVBPropsExported,
            bIsChildrenExportedShallow, bIsChildrenExportedDeep, bIsChildrenHeaderExported);
        return text && WriteFile(sFileName, *text);
    });
}

std::optional<QString> CVBPropsExport::BuildExportText(
    const CVBPropsRef &rVBProps, const std::shared_ptr<CVBPrintReport> &rVBPrintReport,
    bool bIsExportPrintFormat, bool bIsVBPropsExported, bool bIsChildrenExportedShallow,
    bool bIsChildrenExportedDeep, bool bIsChildrenHeaderExported)
{
    using Text = std::optional<QString>;
    return Trap(QStringLiteral("Export"), Text(), [&]() -> Text {
        // Random numbers have to differ within one export, not between exports, so the set starts
        // empty. Dropping the formatted texts too keeps that cache from growing from one export to
        // the next.
        m_setRandomNumbersUsed.clear();
        m_hashFormatted.clear();
        QString body;
        VBExportText text(&body);
        CVBString temp;
        if (bIsExportPrintFormat) {
            // The report is used in this branch alone, so rVBPrintReport matters only when
            // bIsExportPrintFormat is true.
            if (!ExportVBPropsReport(rVBProps, VBNeed(rVBPrintReport), 0, temp, text))
                return std::nullopt;
        } else if (!ExportVBPropsRecursive(rVBProps, 0, temp, bIsVBPropsExported,
                                           bIsChildrenExportedShallow, bIsChildrenExportedDeep,
                                           bIsChildrenHeaderExported, text)) {
            return std::nullopt;
        }
        // This is known only once the text is built. The error is raised into this method's own
        // trap, which reports it and returns no text, so Export writes no file.
        if (text.IsSeveralTopElements)
            VBRaise(vbErrApplication, TypeName(), SeveralDocumentsText());
        return text.Whole();
    });
}

QString CVBPropsExport::SeveralDocumentsText()
{
    return QStringLiteral("The records would be written as several XML documents in one file; "
                          "export a single group instead.");
}

// A trial run: the records are built as for an export and the text is thrown away, for the flag
// alone. The flags must be those of the export it asks about, since they decide which records
// become elements. A failed trial is reported and answers true. Random numbers drawn here stay in
// the used set until BuildExportText clears it.
bool CVBPropsExport::IsOneDocument(const CVBPropsRef &rVBProps, bool bIsVBPropsExported,
                                   bool bIsChildrenExportedShallow, bool bIsChildrenExportedDeep,
                                   bool bIsChildrenHeaderExported)
{
    return Trap(true, [&] {
        QString body;
        VBExportText text(&body);
        CVBString temp;
        ExportVBPropsRecursive(rVBProps, 0, temp, bIsVBPropsExported, bIsChildrenExportedShallow,
                               bIsChildrenExportedDeep, bIsChildrenHeaderExported, text);
        return !text.IsSeveralTopElements;
    });
}

bool CVBPropsExport::WriteFile(const QString &sFileName, const QString &sText)
{
    // Written beside the target and put in its place only when complete, so that a failure
    // never leaves a truncated or emptied file behind.
    QString reason;
    if (VBFileWrite::Whole(sFileName, sText.toUtf8(), &reason))
        return true;
    // A failed write comes back as false with a reason, not as an exception, so it has to be
    // reported by hand.
    VBObj()->RaiseSWErr(this, QStringLiteral("Export"),
                        QStringLiteral("The export could not be written to \"%1\": %2. Nothing "
                                       "was exported; a file of that name is as it was.")
                            .arg(QDir::toNativeSeparators(sFileName), reason));
    return false;
}

// Writes one bag and, as the flags ask, its children and a line of titles. bIsShallow stands for
// the next level, bIsDeep for all levels below. rTemp and rText are shared by the whole recursion.
bool CVBPropsExport::ExportVBPropsRecursive(const CVBPropsRef &rVBProps, qint16 nTabs,
                                            CVBString &rTemp, bool bIsVBPropsExported,
                                            bool bIsShallow, bool bIsDeep, bool bIsHeader,
                                            VBExportText &rText)
{
    return Trap(false, [&] {
        const CVBProps &bag = VBNeed(rVBProps);
        const CVBPropsExportInfo &kind = KindOf(bag);
        bool isChildrenDone = false;
        const VBCollectionRef &children = bag.CollRelatedVBProps();
        auto writeChildren = [&] {
            if (!children)
                return true;
            // Children get bIsDeep for both flags. With shallow true and deep false they are
            // called with false and false, so grandchildren are left out; with deep true the walk
            // goes on to the last level.
            for (const VBVariant &child : *children)
                if (!ExportVBPropsRecursive(child.ToObjectAs<CVBProps>(), nTabs + 1, rTemp, true,
                                            bIsDeep, bIsDeep, false, rText))
                    return false;
            return true;
        };
        if (bIsVBPropsExported) {
            const bool isElement = kind.IsMarkup && !kind.Tag.isEmpty();
            // The flag lives in rText and outlasts this call: the first marked-up bag with a
            // header supplies it, and later bags and children do not repeat it.
            if (kind.IsMarkup && !kind.Header.isEmpty() && !rText.IsHeaderWritten) {
                rText.IsHeaderWritten = true;
                rText.PutInFront(kind.Header);
            }
            if (isElement) {
                rText.Raw(CRLF);
                rText.Indent(nTabs);
                rText.OpenTag(kind.Tag, true);
                rText.Raw(CRLF);
            }
            if (!BuildPropsText(bag, rText, rTemp, nTabs))
                return false;
            // The children have to be written before the closing tag below, so that their elements
            // nest inside the parent's.
            if (bIsShallow || bIsDeep) {
                isChildrenDone = true;
                if (!writeChildren())
                    return false;
            }
            if (isElement) {
                rText.Raw(CRLF);
                rText.Indent(nTabs);
                rText.CloseTag(kind.Tag, true);
                rText.Raw(CRLF);
            } else {
                rText.Raw(CRLF);
            }
        }
        if (bIsHeader && children && children->Count() > 0) {
            // The titles come from the first child, counted from 1, so they fit the other rows
            // only if the children share its export settings.
            rText.Raw(BuildHeaderLine(children->At(1).ToObjectAs<CVBProps>()));
            rText.Raw(CRLF);
        }
        // Children are still unwritten here when the bag itself is not exported; the title line is
        // then already out and their rows follow it. isChildrenDone keeps them from being written
        // twice.
        if (!isChildrenDone && (bIsShallow || bIsDeep) && !writeChildren())
            return false;
        return true;
    });
}

// Builds into a text of its own and appends it at the end, so a failed build leaves sStr as it
// was.
bool CVBPropsExport::BuildPropsString(const CVBPropsRef &rVBProps, QString &sStr,
                                      CVBString &rVBStringTemp, qint16 nTabs,
                                      const QString &sBlankFirst)
{
    return Trap(false, [&] {
        QString body;
        VBExportText text(&body);
        if (!BuildPropsText(VBNeed(rVBProps), text, rVBStringTemp, nTabs, sBlankFirst))
            return false;
        sStr += text.Whole();
        return true;
    });
}

// Groups come first, with the columns they name, then the other exported columns in the order of
// the set. sBlankFirst, when given, replaces the value of the first exported column if that is
// blank.
bool CVBPropsExport::BuildPropsText(const CVBProps &rVBProps, VBExportText &rText, CVBString &rTemp,
                                    qint16 nTabs, const QString &sBlankFirst)
{
    return Trap(QStringLiteral("BuildPropsString"), false, [&] {
        const CVBPropInfos &set = VBNeed(rVBProps.VBPropInfos());
        const CVBPropsExportInfo &kind = VBNeed(set.VBPropsExportInfo());
        const VBCollectionRef &groups = kind.VBPropsExportGroups();
        for (const VBVariant &group : *groups)
            if (!BuildGroupStringRecursive(rVBProps,
                                           VBNeed(group.ToObjectAs<CVBPropsExportGroup>()), rText,
                                           rTemp, nTabs + 1))
                return false;
        bool isFirst = true;
        for (int position = 1; position <= set.VBPropInfosCount(); ++position) {
            ColumnText column;
            if (!BuildPropString(rVBProps, column, rTemp, VBVariant(qint16(position)), nullptr))
                return false;
            // A blank column that must not be blank ends the row: with plain columns A, B and C
            // and B blank, A alone is written. The build still counts as a success.
            if (!column.bIsOK)
                break;
            if (!column.bIsExported)
                continue;
            // The label goes out together with the first exported column, so a bag that exports no
            // column gets no label.
            if (isFirst) {
                isFirst = false;
                rText.Raw(kind.LabelForProps);
                if (!sBlankFirst.isEmpty() && column.values.join(QString()).trimmed().isEmpty()) {
                    // A parsed column has no values here, because no parse info is passed. It
                    // needs an entry before index 0 can be set.
                    if (column.values.isEmpty())
                        column.values << QString();
                    column.values[0] = sBlankFirst;
                }
            }
            // Positions count from 1 in VBPropInfo but from 0 in Columns(), hence the minus one.
            const QString key = set.Columns().at(position - 1)->Key;
            bool isInGroup = false;
            // A column that a group names was dealt with in the group's block above; adding it
            // here would write it a second time.
            for (const VBVariant &group : *groups)
                if (VBNeed(group.ToObjectAs<CVBPropsExportGroup>())
                        .FindForPropGroupKey(key, true)) {
                    isInGroup = true;
                    break;
                }
            if (!isInGroup)
                AppendColumn(kind, column, rText, nTabs + 1);
        }
        return true;
    });
}

// The delimiter follows each value, the last one included: "a" and "b" with a tab give "a\tb\t".
// BuildHeaderLine ends its titles in the same way.
void CVBPropsExport::AppendColumn(const CVBPropsExportInfo &rKind, const ColumnText &rColumn,
                                  VBExportText &rText, qint16 nTabs) const
{
    for (qsizetype i = 0; i < rColumn.values.size(); ++i) {
        if (rKind.IsMarkup) {
            rText.Indent(nTabs);
            // There may be fewer labels than values, as when sBlankFirst filled a column that had
            // none. value(i) then gives an empty label, where at(i) would be out of range.
            rText.Element(rColumn.labels.value(i), rColumn.values.at(i));
        } else {
            rText.Raw(RowSafe(rColumn.values.at(i)));
        }
        rText.Raw(rKind.PropsDelimiter);
    }
}

// A value written as a value, not as it is shown: the files that take values read them the same
// in every region. QuickBooks reads numbers with a point; an XML reader reads an amount as an
// XML decimal, which keeps the cents of money ("1320.00", "-6380.00", "8.375"), and a date as
// an XML date (the day, as the descriptions show it: "2026-10-14").
QString CVBPropsExport::ValueText(const VBVariant &vValue, bool bIsMarkup)
{
    if (bIsMarkup && vValue.VarType() == vbCurrency) {
        QString text = vValue.ToCurrency().ToInvariantText();
        // An amount gets at least two decimals and loses none. "1320" has no point and becomes
        // "1320.00"; in "7.5" the point is second from the end, so one zero is added; "8.375"
        // stays as it is.
        const qsizetype point = text.indexOf(u'.');
        if (point < 0)
            text += QStringLiteral(".00");
        else if (text.size() - point == 2)
            text += u'0';
        return text;
    }
    if (bIsMarkup && vValue.VarType() == vbDate)
        return vValue.ToDate().Date().toString(Qt::ISODate);
    // Also reached in markup, for values that are neither amounts nor dates. Numbers take the form
    // that is the same in every region, other values their ordinary text.
    return vValue.IsNumberKind() ? VBIniText(vValue) : vValue.ToString();
}

QString CVBPropsExport::FormatText(const QString &sText, const QString &sFormat)
{
    // Reading a text as a date is slow and the same dates come back item after item.
    const QString key = sFormat + QChar(0) + sText;
    // The null character in the key keeps format and text apart: without it, format "0" with text
    // "12" and format "01" with text "2" would share one entry.
    auto found = m_hashFormatted.constFind(key);
    if (found == m_hashFormatted.cend())
        found = m_hashFormatted.insert(key, VBFormat::Format(VBVariant(sText), sFormat));
    return *found;
}

QString CVBPropsExport::NewRandomNumber(CVBString &rTemp, qint16 nLen)
{
    // ClearVBPropsExportInfo sets the length to 0, so until a length is chosen each record gets
    // the same "0".
    if (nLen <= 0)
        return QStringLiteral("0");
    // Numbers name records (the accounting program's item names), so none is handed out twice
    // while unused ones remain.
    const double possible = 9 * std::pow(10.0, nLen - 1);
    // With nLen 2, possible is 90. Until 90 different numbers have been used, a repeat is drawn
    // again; from then on repeats are accepted, as the loop might otherwise never end.
    for (;;) {
        QString number = rTemp.getRandomNumberOfLen(nLen);
        if (m_setRandomNumbersUsed.size() >= possible || !m_setRandomNumbersUsed.contains(number)) {
            m_setRandomNumbersUsed.insert(number);
            return number;
        }
    }
}

// The text goes through fixed steps: value or caption, blank test, format, random number, joined
// column, then the split into values. vColumn may be a position or a key. The result is false only
// for a failure; a column that is left out or blank shows in the flags of rOut.
bool CVBPropsExport::BuildPropString(const CVBProps &rVBProps, ColumnText &rOut, CVBString &rTemp,
                                     const VBVariant &vColumn,
                                     const CVBPropsExportParseInfo *rParseInfo)
{
    return Trap(false, [&] {
        rOut = ColumnText();
        const CVBPropInfos &set = VBNeed(rVBProps.VBPropInfos());
        const CVBPropInfo &column = VBNeed(set.VBPropInfo(vColumn));
        const CVBPropExportInfo &info = VBNeed(column.VBPropExportInfo());
        // rOut was just reset, so a column that is not exported comes back without values and the
        // caller can pass over it.
        if (!info.IsExported())
            return true;
        rOut.bIsExported = true;
        const VBVariant key(column.Key);
        const CVBPropsExportInfo &kind = VBNeed(set.VBPropsExportInfo());
        QString text = info.IsValueVsCaption ? ValueText(rVBProps.VBPropValue(key), kind.IsMarkup)
                                             : rVBProps.VBPropCaption(key);
        // Tested before the format and the random number, so that the column's own content decides
        // and not what those steps would make of a blank.
        if (info.IsNonBlankRqd && CVBString::IsBlank(VBVariant(text))) {
            rOut.bIsOK = false;
            return true;
        }
        if (!info.FormatExpression.isEmpty())
            text = FormatText(text, info.FormatExpression);
        // The number takes the place of the text, formatted or not. A joined column is still added
        // to it below.
        if (info.IsRandomNumber)
            text = NewRandomNumber(rTemp, VBNeed(set.VBPropsExportInfo()).RandomNumberSize);
        if (!info.ConcatPropKey.isEmpty()) {
            const VBVariant joinedKey(info.ConcatPropKey);
            const CVBPropInfo &joinedColumn = VBNeed(set.VBPropInfo(joinedKey));
            // The joined column brings its own choice of value or caption and its own format.
            // Whether it is exported itself is not asked, so a column left out of the file can
            // still supply text to this one.
            const CVBPropExportInfo &joinedInfo = VBNeed(joinedColumn.VBPropExportInfo());
            QString joined = joinedInfo.IsValueVsCaption
                                 ? ValueText(rVBProps.VBPropValue(joinedKey), kind.IsMarkup)
                                 : rVBProps.VBPropCaption(joinedKey);
            const QString &joinedFormat = joinedInfo.FormatExpression;
            if (!joinedFormat.isEmpty())
                joined = FormatText(joined, joinedFormat);
            // With text "Ann", joined text "Smith" and delimiter ":", the result is "Smith:Ann" in
            // front and "Ann:Smith" behind. An empty joined text adds no delimiter either. The
            // non-blank rule covers the joined text only when it stands in front.
            if (info.IsConcatPropAtFront) {
                if (info.IsNonBlankRqd && CVBString::IsBlank(VBVariant(joined))) {
                    rOut.bIsOK = false;
                    return true;
                }
                if (!joined.isEmpty())
                    text = joined + info.ConcatDelim + text;
            } else if (!joined.isEmpty()) {
                text = text + info.ConcatDelim + joined;
            }
        }
        // Tested before IsParsed, so a column marked both ways is expanded and its parse infos are
        // not used.
        if (info.IsExpandedToColumns) {
            const int count = qMax<int>(info.ExpandedToColumnsCount, 0);
            if (count > 0) {
                const VBCollectionRef lines = rTemp.ParseIntoTokensEx(CRLF, count, text, false);
                for (const VBVariant &line : *lines)
                    rOut.values << line.ToString();
            }
            // Later columns must keep their place whatever the value holds: with a count of 5 and
            // two lines found, three blanks are added, to fit the five titles that BuildHeaderLine
            // gives such a column.
            while (rOut.values.size() < count)
                rOut.values << QString();
            for (int i = 0; i < rOut.values.size(); ++i)
                rOut.labels << QString();
        } else if (!info.IsParsed) {
            rOut.values << text;
            rOut.labels << info.Tag;
        } else if (rParseInfo) {
            const VBCollectionRef tokens =
                rTemp.ParseIntoTokensEx(kind.ParseDelim, 256, text, false);
            const VBCollection &numbers = VBNeed(rParseInfo->ParseTokenIndexes());
            const VBCollection &labels = VBNeed(rParseInfo->ParseTokenLabels());
            // The order is that of the tokens, not of the listed numbers: numbers 3 and 1 with
            // labels C and A, on tokens x, y and z, give x under A and then z under C. Numbers and
            // labels are paired by place, so each number needs its label. A number beyond the last
            // token gives nothing.
            for (int t = 1; t <= tokens->Count(); ++t)
                for (int p = 1; p <= numbers.Count(); ++p)
                    if (numbers.At(p).ToLong() == t) {
                        rOut.values << tokens->At(t).ToString();
                        rOut.labels << labels.At(p).ToString();
                    }
        }
        return true;
    });
}

// Writes one group as a block: opening tag, fixed lines, inner groups one tab deeper, the group's
// own columns, closing tag. A failure inside leaves the block unfinished, which is why callers
// must pass the false on and not use the text.
bool CVBPropsExport::BuildGroupStringRecursive(const CVBProps &rVBProps,
                                               const CVBPropsExportGroup &rGroup,
                                               VBExportText &rText, CVBString &rTemp, qint16 nTabs)
{
    return Trap(false, [&] {
        const CVBPropInfos &set = VBNeed(rVBProps.VBPropInfos());
        const CVBPropsExportInfo &kind = VBNeed(set.VBPropsExportInfo());
        rText.Indent(nTabs);
        rText.OpenTag(rGroup.Tag, kind.IsMarkup);
        rText.Raw(CRLF);
        for (const VBVariant &line : *rGroup.MoreStrings()) {
            rText.Indent(nTabs + 1);
            rText.Raw(line.ToString());
            rText.Raw(CRLF);
        }
        for (const VBVariant &child : *rGroup.Children())
            if (!BuildGroupStringRecursive(rVBProps,
                                           VBNeed(child.ToObjectAs<CVBPropsExportGroup>()), rText,
                                           rTemp, nTabs + 1))
                return false;
        const VBCollection &parseInfos = VBNeed(rGroup.VBPropsExportParseInfos());
        for (const VBVariant &keys : *rGroup.PropGroupKeyColls())
            for (const VBVariant &key : VBNeed(keys.ToObjectAs<VBCollection>())) {
                const CVBPropInfo &column = VBNeed(set.VBPropInfo(key));
                auto write = [&](const CVBPropsExportParseInfo *parseInfo) {
                    ColumnText out;
                    if (!BuildPropString(rVBProps, out, rTemp, VBVariant(column.Key), parseInfo))
                        return false;
                    AppendColumn(kind, out, rText, nTabs + 1);
                    rText.Raw(CRLF);
                    return true;
                };
                // Without parse infos a column is written once. A column marked as parsed then
                // yields no values, since BuildPropString has no token numbers to pick by.
                if (parseInfos.Count() == 0) {
                    if (!write(nullptr))
                        return false;
                    continue;
                }
                // A column is written once for each parse info that names its key, each time with
                // that info's tokens and labels. In a group that has parse infos, a column none of
                // them names is left out.
                for (const VBVariant &item : parseInfos) {
                    const auto &parseInfo = VBNeed(item.ToObjectAs<CVBPropsExportParseInfo>());
                    if (parseInfo.VBPropInfoKey == column.Key && !write(&parseInfo))
                        return false;
                }
            }
        rText.Indent(nTabs);
        rText.CloseTag(rGroup.Tag, kind.IsMarkup);
        rText.Raw(CRLF);
        return true;
    });
}

// Passes over the columns that are not exported, as the rows do. The prefix and the header go out
// with the first exported column, so a set that exports nothing gives an empty line.
QString CVBPropsExport::BuildHeaderLine(const CVBPropsRef &rVBProps)
{
    QString line;
    Trap([&] {
        const CVBPropInfos &set = VBNeed(VBNeed(rVBProps).VBPropInfos());
        const CVBPropsExportInfo &kind = VBNeed(set.VBPropsExportInfo());
        bool isFirst = true;
        for (const CVBPropInfoRef &column : set.Columns()) {
            const CVBPropExportInfo &info = VBNeed(column->VBPropExportInfo());
            if (!info.IsExported())
                continue;
            if (isFirst) {
                isFirst = false;
                line += kind.HeaderPrefix + kind.Header;
            }
            // In markup the labels stand around the values themselves, so no titles are added
            // after the prefix and header.
            if (kind.IsMarkup)
                continue;
            if (info.IsExpandedToColumns) {
                // The suffix is the number of the first title: tag "ADDR" with suffix 1 and count
                // 5 gives ADDR1 to ADDR5, with suffix 2 ADDR2 to ADDR6. A suffix that is not a
                // whole number cannot be counted from and raises a type mismatch.
                bool isNumber = false;
                const int first = info.ExpandedToColumnsSuffix.toInt(&isNumber);
                if (!isNumber)
                    VBRaise(vbErrTypeMismatch);
                for (int i = 1; i <= info.ExpandedToColumnsCount; ++i)
                    line += info.Tag + QString::number(i + first - 1) + kind.PropsDelimiter;
            } else {
                line += info.Tag + kind.PropsDelimiter;
            }
        }
    });
    return line;
}
