#pragma once

#include <QString>

class QFont;
class QWidget;

// What shows the common dialogs: the system's own through Qt by default; tests install one that
// answers as scripted. Each dialog returns false when the user cancels.
class VBCommonDialogProvider
{
public:
    struct FileRequest
    {
        bool IsSave = false;
        QString Title;
        QString InitDir;
        QString FileName;   // the name offered
        QString Filter;     // "description|pattern|description|pattern..."
        QString DefaultExt; // without the dot
        qint32 Flags = 0;   // the dialog's flag bits
    };

    virtual ~VBCommonDialogProvider() = default;

    virtual bool GetFileName(QWidget *parent, const FileRequest &request, QString *fileName) = 0;
    virtual bool ChooseFont(QWidget *parent, QFont *font, qint32 flags) = 0;
    // printerName holds the current printer on entry and the chosen one after OK.
    virtual bool ChoosePrinter(QWidget *parent, QString *printerName) = 0;

    // The printer dialog of a document's pages: the range offered, the copies and the flag
    // bits on entry; the chosen printer, range, copies and returned flags after OK.
    struct PrinterRequest
    {
        QString PrinterName;
        qint32 Flags = 0;
        int Min = 0;
        int Max = 0;
        int FromPage = 0;
        int ToPage = 0;
        int Copies = 1;
        QString OfferedFileName; // the PDF file offered in place of a printer, "" for none
        QString OutputFileName;  // after OK: the PDF file chosen in place of a printer
    };
    virtual bool ChoosePrinterPages(QWidget *parent, PrinterRequest *request)
    {
        return ChoosePrinter(parent, &request->PrinterName);
    }
};
