#pragma once

#include "CVBProps.h"
#include "VBCollection.h"
#include "VBDate.h"
#include "VBFontInfo.h"
#include "VBIniBaseline.h"
#include "VBReportingObject.h"

#include <QString>
#include <functional>
#include <memory>

// The report definition: every print option of a report, an invoice and an envelope is a value
// of the definition's own bag, so that the options are read, labelled and stored like any other
// bag's values. Fifteen on/off options share one 32-bit value, "RPBitMask". Beside the bag it
// keeps the cover documents, the contact text of the current print and the column-format bags
// stored with it in the report format file.
class CVBFileINIVBProps;

class CVBPrintReport : public VBReportingObject
{
public:
    // Chooses the font name for both fonts at construction: the name when the current printer
    // has it, else the fallback. The window side passes the printer's answer; without one the
    // fallback is taken, as on a machine with no printer.
    using FontNameChooser =
        std::function<QString(const QString &sFontName, const QString &sFallback)>;

    explicit CVBPrintReport(const FontNameChooser &chooseFontName = {});
    ~CVBPrintReport() override;

    QString TypeName() const override { return QStringLiteral("CVBPrintReport"); }

    // Steering of one rendering, set by the main window and the preview.
    QString FileNameHTMLOutput;
    QString FileExtensionDefault;
    QString FileDescriptionDefault;
    bool IsReportVsEnvelopeToBePrinted = false;
    QString ContactInfo;

    const CVBPropsRef &VBProps() const { return m_vbProps; }

    // Key names.
    static QString constVBPropKeyBitMask() { return QStringLiteral("RPBitMask"); }
    static QString constVBPropKeyFileNameRTFCover() { return QStringLiteral("RPFileNameRTFCover"); }
    static QString constVBPropKeyFileNameHTMLCover()
    {
        return QStringLiteral("RPFileNameHTMLCover");
    }
    static QString constVBPropKeyFileNamePicture() { return QStringLiteral("RPFileNamePicture"); }
    static QString constVBPropKeyIniFileName() { return QStringLiteral("RPIniFileName"); }
    static QString constVBPropKeyMarginTopPictureTwips()
    {
        return QStringLiteral("RPMarginTopPicture");
    }
    static QString constVBPropKeyMarginLeftPictureTwips()
    {
        return QStringLiteral("RPMarginLeftPicture");
    }
    static QString VBPropKeyLabelSummaryTable() { return QStringLiteral("RPLblSumTab"); }
    static QString VBPropKeyLabelDetailTable() { return QStringLiteral("RPLblDetTab"); }
    static QString VBPropKeyLabelTotal() { return QStringLiteral("RPLblTotal"); }
    static QString VBPropKeyReportNumber() { return QStringLiteral("RPRptNum"); }
    static QString VBPropKeyDate() { return QStringLiteral("dDate"); }
    static QString VBPropKeyDateRange() { return QStringLiteral("RPDateRange"); }
    static QString IniFileSectionPrefixLegacy() { return QStringLiteral("FVBMDIOLBill"); }

    // The option bits.
    static constexpr qint32 BitIsPortrait = 1;
    static constexpr qint32 BitIsTableSummaryPreceedingDetail = 2;
    static constexpr qint32 BitIsCoverPrinted = 4;
    static constexpr qint32 BitIsCoverWithSummary = 8;
    static constexpr qint32 BitIsCoverSeparatePage = 16;
    static constexpr qint32 BitIsTableWithGridLines = 32;
    static constexpr qint32 BitIsCoverWithContactInfo = 64;
    static constexpr qint32 BitIsCoverWithDate = 128;
    static constexpr qint32 BitIsTableDetailPrinted = 256;
    static constexpr qint32 BitIsTableSummaryFollowingDetail = 512;
    static constexpr qint32 BitIsPortraitEnvelope = 1024;
    static constexpr qint32 BitIsCoverWithDateRange = 2048;
    static constexpr qint32 BitIsCoverWithHTML = 4096;
    static constexpr qint32 BitIsPicturePrinted = 8192;
    static constexpr qint32 BitIsCoverWithReportNumber = 16384;
    static qint32 BitMaskIsCoverWithHTML() { return BitIsCoverWithHTML; }
    static qint32 BitMaskIsPicturePrinted() { return BitIsPicturePrinted; }

    bool IsPortrait() const { return Flag(BitIsPortrait); }
    void SetIsPortrait(bool b) { SetFlag(BitIsPortrait, b); }
    bool IsTableSummaryPreceedingDetail() const { return Flag(BitIsTableSummaryPreceedingDetail); }
    void SetIsTableSummaryPreceedingDetail(bool b)
    {
        SetFlag(BitIsTableSummaryPreceedingDetail, b);
    }
    bool IsCoverPrinted() const { return Flag(BitIsCoverPrinted); }
    void SetIsCoverPrinted(bool b) { SetFlag(BitIsCoverPrinted, b); }
    bool IsCoverWithSummary() const { return Flag(BitIsCoverWithSummary); }
    void SetIsCoverWithSummary(bool b) { SetFlag(BitIsCoverWithSummary, b); }
    bool IsCoverSeparatePage() const { return Flag(BitIsCoverSeparatePage); }
    void SetIsCoverSeparatePage(bool b) { SetFlag(BitIsCoverSeparatePage, b); }
    bool IsTableWithGridLines() const { return Flag(BitIsTableWithGridLines); }
    void SetIsTableWithGridLines(bool b) { SetFlag(BitIsTableWithGridLines, b); }
    bool IsCoverWithContactInfo() const { return Flag(BitIsCoverWithContactInfo); }
    void SetIsCoverWithContactInfo(bool b) { SetFlag(BitIsCoverWithContactInfo, b); }
    bool IsCoverWithDate() const { return Flag(BitIsCoverWithDate); }
    void SetIsCoverWithDate(bool b) { SetFlag(BitIsCoverWithDate, b); }
    bool IsTableDetailPrinted() const { return Flag(BitIsTableDetailPrinted); }
    void SetIsTableDetailPrinted(bool b) { SetFlag(BitIsTableDetailPrinted, b); }
    bool IsTableSummaryFollowingDetail() const { return Flag(BitIsTableSummaryFollowingDetail); }
    void SetIsTableSummaryFollowingDetail(bool b) { SetFlag(BitIsTableSummaryFollowingDetail, b); }
    bool IsPortraitEnvelope() const { return Flag(BitIsPortraitEnvelope); }
    void SetIsPortraitEnvelope(bool b) { SetFlag(BitIsPortraitEnvelope, b); }
    bool IsCoverWithDateRange() const { return Flag(BitIsCoverWithDateRange); }
    void SetIsCoverWithDateRange(bool b) { SetFlag(BitIsCoverWithDateRange, b); }
    bool IsCoverWithReportNumber() const { return Flag(BitIsCoverWithReportNumber); }
    void SetIsCoverWithReportNumber(bool b) { SetFlag(BitIsCoverWithReportNumber, b); }

    // Margins in twips.
    VBVariant MarginTopTwips() const { return Value("RPMarginTop"); }
    void SetMarginTopTwips(const VBVariant &v) { SetValue("RPMarginTop", v); }
    VBVariant MarginBottomTwips() const { return Value("RPMarginBot"); }
    void SetMarginBottomTwips(const VBVariant &v) { SetValue("RPMarginBot", v); }
    VBVariant MarginLeftTwips() const { return Value("RPMarginLeft"); }
    void SetMarginLeftTwips(const VBVariant &v) { SetValue("RPMarginLeft", v); }
    VBVariant MarginRightTwips() const { return Value("RPMarginRight"); }
    void SetMarginRightTwips(const VBVariant &v) { SetValue("RPMarginRight", v); }
    VBVariant MarginTopEnvelopeTwips() const { return Value("RPMarginTopEnvelope"); }
    void SetMarginTopEnvelopeTwips(const VBVariant &v) { SetValue("RPMarginTopEnvelope", v); }
    VBVariant MarginLeftEnvelopeTwips() const { return Value("RPMarginLeftEnvelope"); }
    void SetMarginLeftEnvelopeTwips(const VBVariant &v) { SetValue("RPMarginLeftEnvelope", v); }
    // The envelope's other two margins have no key.
    static qint32 MarginBottomEnvelopeTwips() { return 0; }
    static qint32 MarginRightEnvelopeTwips() { return 0; }

    // Bounds the print-options sheet fills its margin lists from; the setters do not check them.
    static constexpr qint32 MarginTopAndBottomMinTwips = 770;
    static constexpr qint32 MarginTopAndBottomMaxTwips = 4620;
    static constexpr qint32 MarginLeftAndRightMinTwips = 770;
    static constexpr qint32 MarginLeftAndRightMaxTwips = 4620;
    static constexpr qint32 MarginTopEnvelopeMinTwips = 770;
    static constexpr qint32 MarginTopEnvelopeMaxTwips = 12320;
    static constexpr qint32 MarginLeftEnvelopeMinTwips = 770;
    static constexpr qint32 MarginLeftEnvelopeMaxTwips = 12320;

    // Page header and footer texts.
    VBVariant TextHeaderLeft() const { return Value("RPHeaderLeft"); }
    void SetTextHeaderLeft(const VBVariant &v) { SetValue("RPHeaderLeft", v); }
    VBVariant TextHeaderCenter() const { return Value("RPHeaderCenter"); }
    void SetTextHeaderCenter(const VBVariant &v) { SetValue("RPHeaderCenter", v); }
    VBVariant TextHeaderRight() const { return Value("RPHeaderRight"); }
    void SetTextHeaderRight(const VBVariant &v) { SetValue("RPHeaderRight", v); }
    VBVariant TextFooterLeft() const { return Value("RPFooterLeft"); }
    void SetTextFooterLeft(const VBVariant &v) { SetValue("RPFooterLeft", v); }
    VBVariant TextFooterCenter() const { return Value("RPFooterCenter"); }
    void SetTextFooterCenter(const VBVariant &v) { SetValue("RPFooterCenter", v); }
    VBVariant TextFooterRight() const { return Value("RPFooterRight"); }
    void SetTextFooterRight(const VBVariant &v) { SetValue("RPFooterRight", v); }

    VBVariant TablesAlign() const { return Value("RPTblAlign"); }
    void SetTablesAlign(const VBVariant &v) { SetValue("RPTblAlign", v); }

    // Fonts built from and stored into the body keys and the header-and-footer keys. The stored
    // weight decides whether a font read back is bold; the strikethrough is never stored.
    VBFontInfo FontBody() const;
    void SetFontBody(const VBFontInfo &font);
    VBFontInfo FontHeaderAndFooter() const;
    void SetFontHeaderAndFooter(const VBFontInfo &font);
    VBFontInfo FontDefault() const { return FontBody(); }

    // The column-format bags stored with the definition: the caller's own bags, not copies.
    const VBCollectionRef &CollVBPropsFormat() const;
    // Holds the members of the given collection in their order, duplicates included.
    void SetCollVBPropsFormat(const VBCollectionRef &rColl);

    // The extension text of a file key's dialogs; "" for any other key.
    static QString FileExtension(const QString &sKey);

    // Cover documents.
    const QString &CoverPageRTF() const { return m_coverPageRTF; }
    const QString &CoverPageText() const { return m_coverPageText; }
    const QString &CoverPageHTML() const { return m_coverPageHTML; }
    const QString &CoverPageTxtDefault() const { return m_coverPageTxtDefault; }
    const VBObjectRef &CoverPicture() const { return m_coverPicture; }
    // Keeps the three and reads the HTML cover file named in its key anew.
    bool SetCoverPage(const QString &sRTF, const QString &sText, const VBObjectRef &rCoverPicture);

    // Loads (bIsLoad) or saves the definition and every format bag in the format file sFileName,
    // after making the two names the defaults of the cover and format file keys; afterwards the
    // format file key names sFileName. False when a step failed; a failed save is also reported
    // as an error naming the file, so that the user learns the layout was not kept.
    bool IniFileLoadOrSave(bool bIsLoad, const QString &sFileName,
                           const QString &sFileNameForRFTCoverDefault,
                           const QString &sReportIniFileNameDefault);
    // The settings file and the cover beside it: the files of the format file and cover keys
    // that the user did not choose, kept as "" so that they are found beside the settings file
    // wherever it is.
    void SetFilesBeside(const QString &sSettingsFileName, const QString &sCoverFileName);
    // Saves to the format file in use (the default name of the last load or save), with the
    // cover default of that call: what the main window does at exit.
    bool IniFileSaveToCurrent();

    // The data of one print: the contact text, the date and the formatted date range.
    bool LoadMoreData(const QString &sContactInfo, const VBDate &dDate,
                      const QString &sDateRangeFormated);
    // The cover's contact block, and with bIsInvoiceNumAndDatesIncluded and bIsNewLinesAdded
    // the line of report number, date and date range that the option bits ask for.
    QString CoverPageEtc(bool bIsInvoiceNumAndDatesIncluded, bool bIsNewLinesAdded) const;
    QString DateFormated() const;
    QString DateRangeFormated() const;
    void SetDateRangeFormated(const QString &sDateRange);
    // The caption of the table that prints the bag: its caption and the summary or itemised
    // label, by the bag's own kind or, with bIsChildrenSearchedForSummary, its first child's.
    QString BuildTableCaption(const CVBPropsRef &rVBProps,
                              bool bIsChildrenSearchedForSummary) const;

private:
    // Tells each option just read that cannot be used, with its line, and puts what is used
    // instead in the definition.
    void TellOptionsUnused(const CVBFileINIVBProps &rStorage);
    bool Flag(qint32 nBit) const;
    void SetFlag(qint32 nBit, bool bIsSet);
    qint32 BitMask() const;
    void SetBitMask(qint32 nMask);
    void BitMaskSetDefault();
    bool VBPropsAddDefault();
    bool VBPropInfosSetDefault(const QString &sFontName);
    VBVariant Value(const char *sKey) const;
    void SetValue(const char *sKey, const VBVariant &v);
    QString BuildSummaryTableCaption(const CVBProps &rVBProps) const;
    QString BuildDetailTableCaption(const CVBProps &rVBProps) const;
    QString BuildCaption(const CVBProps &rVBProps, const QString &sLabelKey) const;
    VBFontInfo FontFromKeys(const QString &sSuffix) const;
    void FontToKeys(const QString &sSuffix, const VBFontInfo &font);

    CVBPropsRef m_vbProps;
    VBCollectionRef m_propInfosColl;
    mutable VBCollectionRef m_collVBPropsFormat;
    QString m_coverPageRTF;
    QString m_coverPageText;
    QString m_coverPageHTML;
    QString m_coverPageTxtDefault;
    VBObjectRef m_coverPicture;
    // What this copy of the program last read or wrote of the report's sections.
    VBIniBaselineRef m_iniBaseline = std::make_shared<VBIniBaseline>();
    QString m_settingsFileBeside;
    QString m_coverFileBeside;
};

using CVBPrintReportRef = std::shared_ptr<CVBPrintReport>;
