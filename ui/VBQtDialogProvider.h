#pragma once

#include "VBCommonDialogProvider.h"

#include <QStringList>

// The common dialogs as Qt shows them: the file dialog (which asks no question of its own
// before a file is replaced), the font dialog and the print dialog.
class VBQtDialogProvider : public VBCommonDialogProvider
{
public:
    bool GetFileName(QWidget *parent, const FileRequest &request, QString *fileName) override;
    bool ChooseFont(QWidget *parent, QFont *font, qint32 flags) override;
    bool ChoosePrinter(QWidget *parent, QString *printerName) override;
    bool ChoosePrinterPages(QWidget *parent, PrinterRequest *request) override;

    // "Text (*.txt)|*.txt" as Qt's name filters: {"Text (*.txt)"}.
    static QStringList NameFilters(const QString &filter);
};
