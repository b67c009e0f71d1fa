#pragma once

#include <QObject>
#include <QString>

class QWidget;
class VBCommonDialogProvider;

// The common dialog control of a form: the properties of the open, save, font and printer
// dialogs, and the dialogs themselves, shown through the installed provider. A cancel raises
// Cancel was selected (32755) when CancelError is set and otherwise returns quietly; after an
// open or save FileName and FileTitle hold the choice, and Flags has 0x400 when its extension
// differs from DefaultExt.
class VBCommonDialogControl : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 cdlCancel = 32755;

    // The form is the dialogs' parent window and owns the control.
    explicit VBCommonDialogControl(QWidget *form = nullptr);

    bool CancelError = false;
    qint32 Flags = 0;
    QString DialogTitle;
    QString FileName;
    QString FileTitle;
    QString Filter;
    QString DefaultExt;
    QString InitDir;
    QString FontName;
    double FontSize = 8.25;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontStrikethru = false;
    bool FontUnderline = false;
    // The printer dialog's page range and copies; after OK Flags holds the returned bits.
    int Min = 0;
    int Max = 0;
    int FromPage = 0;
    int ToPage = 0;
    int Copies = 1;
    QString PrintFileOffered; // the PDF file the printer dialog offers in place of a printer
    QString PrintFileName;    // the PDF file chosen in place of a printer, "" for none

    // 1 open, 2 save, 4 font, 5 printer; any other number raises Invalid procedure call (5).
    void SetAction(int nAction);
    void ShowOpen();
    void ShowSave();
    void ShowFont();
    // After OK the chosen printer becomes the program's current printer.
    void ShowPrinter();

    static VBCommonDialogProvider &Provider();
    // Not owned; nullptr restores the system's dialogs.
    static void SetProvider(VBCommonDialogProvider *provider);

private:
    void ShowFile(bool isSave);
    void Canceled() const;
    QWidget *ParentWindow() const;
};
