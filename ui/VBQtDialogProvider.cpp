#include "VBQtDialogProvider.h"

#include "VBFileWrite.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace {

constexpr qint32 cdlOFNNoReadOnlyReturn = 0x8000;
constexpr qint32 cdlOFNFileMustExist = 0x1000;

// A print dialog that refuses a file to print to that the program could not write, by its name
// and why, before Qt's own check of it opens it for writing: as root, one behind a link that
// another account may change is refused, and never made.
class VBCheckedPrintDialog : public QPrintDialog
{
public:
    using QPrintDialog::QPrintDialog;

    void accept() override
    {
        // Qt's dialog enables the file's name only when it prints to a file.
        const auto *fileName = findChild<QLineEdit *>(QStringLiteral("filename"));
        if (fileName && fileName->isEnabled() && !fileName->text().isEmpty()) {
            const QString file = QFileInfo(fileName->text()).absoluteFilePath();
            if (const QString why = VBFileWrite::WhyNotWritable(file); !why.isEmpty()) {
                QMessageBox::warning(this, windowTitle(),
                                     QStringLiteral("Cannot write the file %1: %2.")
                                         .arg(QDir::toNativeSeparators(file), why));
                return;
            }
        }
        QPrintDialog::accept();
    }
};

} // namespace

QStringList VBQtDialogProvider::NameFilters(const QString &filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts.at(i);
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the parentheses at the end of the text.
        const QString tail = QStringLiteral("(%1)").arg(patterns);
        out << (description.endsWith(tail) ? description : description + QLatin1Char(' ') + tail);
    }
    return out;
}

bool VBQtDialogProvider::GetFileName(QWidget *parent, const FileRequest &request, QString *fileName)
{
    QFileDialog dialog(parent, request.Title, request.InitDir);
    dialog.setAcceptMode(request.IsSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(!request.IsSave && (request.Flags & cdlOFNFileMustExist)
                           ? QFileDialog::ExistingFile
                           : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = NameFilters(request.Filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.DefaultExt.isEmpty())
        dialog.setDefaultSuffix(request.DefaultExt);
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        const QString chosen = dialog.selectedFiles().constFirst();
        const QFileInfo info(chosen);
        if (request.IsSave && (request.Flags & cdlOFNNoReadOnlyReturn) && info.exists() &&
            !info.isWritable()) {
            QMessageBox::warning(&dialog, dialog.windowTitle(),
                                 chosen + QStringLiteral("\nThis file is set to read-only.\nTry "
                                                         "again with a different file name."));
            continue;
        }
        *fileName = chosen;
        return true;
    }
}

bool VBQtDialogProvider::ChooseFont(QWidget *parent, QFont *font, qint32 flags)
{
    Q_UNUSED(flags); // Qt lists one set of fonts and always shows the effects
    QFontDialog dialog(*font, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *font = dialog.selectedFont();
    return true;
}

bool VBQtDialogProvider::ChoosePrinter(QWidget *parent, QString *printerName)
{
    QPrinter printer;
    if (!printerName->isEmpty())
        printer.setPrinterName(*printerName);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *printerName = printer.printerName();
    return true;
}

bool VBQtDialogProvider::ChoosePrinterPages(QWidget *parent, PrinterRequest *request)
{
    constexpr qint32 noPageNumbers = 8;
    constexpr qint32 selectionChosen = 1;
    constexpr qint32 pageNumbersChosen = 2;
    QPrinter printer;
    if (!request->PrinterName.isEmpty())
        printer.setPrinterName(request->PrinterName);
    printer.setCopyCount(qMax(1, request->Copies));
    const QString offered = request->OfferedFileName;
    if (!offered.isEmpty()) {
        printer.setDocName(QFileInfo(offered).completeBaseName());
        // Without a printer the dialog only prints to a file: this one.
        if (request->PrinterName.isEmpty())
            printer.setOutputFileName(offered);
    }
    VBCheckedPrintDialog dialog(&printer, parent);
    // Beside a printer the dialog offers a file in the folder the program runs in.
    if (auto *fileName = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
        fileName && !offered.isEmpty())
        fileName->setText(offered);
    dialog.setMinMax(qMax(1, request->Min), qMax(1, request->Max));
    if (request->FromPage > 0 && request->ToPage >= request->FromPage)
        printer.setFromTo(request->FromPage, request->ToPage);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile |
                                                       QAbstractPrintDialog::PrintSelection |
                                                       QAbstractPrintDialog::PrintShowPageSize;
    if (!(request->Flags & noPageNumbers))
        options |= QAbstractPrintDialog::PrintPageRange;
    dialog.setOptions(options);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request->PrinterName = printer.printerName();
    request->OutputFileName =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    request->Flags &= ~(selectionChosen | pageNumbersChosen);
    if (printer.printRange() == QPrinter::Selection)
        request->Flags |= selectionChosen;
    if (printer.printRange() == QPrinter::PageRange) {
        request->Flags |= pageNumbersChosen;
        request->FromPage = printer.fromPage();
        request->ToPage = printer.toPage();
    }
    // The program prints each copy itself, so the count is passed back whatever the printer.
    request->Copies = printer.copyCount();
    return true;
}
