#pragma once

#include "VBCommonDialogControl.h"
#include "VBReportingObject.h"

#include <QFont>
#include <QPointer>
#include <memory>

class CVBFileINI;

// The common dialogs with the program's conventions: the file-type filter from a description
// and an extension, checks of the name chosen to open, a question before a save replaces a
// file, and a cancel as an ordinary result.
class CVBCommDlg : public VBReportingObject
{
public:
    CVBCommDlg();
    ~CVBCommDlg() override;

    QString TypeName() const override { return QStringLiteral("CVBCommDlg"); }

    QString StrConfirmFileReplace;

    VBCommonDialogControl *CommonDialog() const { return m_commonDialog; }
    // Binds the control and switches its cancel error on.
    void SetCommonDialog(VBCommonDialogControl *rCommonDialog);

    // 1 completed, 2 cancelled or no printer or driver, 0 after an error in the dialog.
    qint16 ShowPrinter();
    // The printer dialog of a document, shown with or without a printer installed, since it
    // also prints to a PDF file: 1 completed, 2 cancelled, 0 after an error in the dialog.
    qint16 ShowPrinterPages();
    // The chosen font, or rStdFontInit itself after a cancel.
    QFont ShowFont(const QFont &rStdFontInit, qint32 nFlagPrinterOrScreenOrBoth);
    // The chosen path; "" after a cancel or a name that breaks the rules given. Without
    // sInitDir the dialog opens where files of the kind were last saved or opened, else in
    // documents, and the folder of the file chosen is kept for the next.
    QString ShowOpen(const QString &sFileDescription, const QString &sFileDefaultExt,
                     const QString &sFileTitle, const QString &sInitDir, bool bIsFileDefaultExtRqd);
    // The chosen path; "" after a cancel or when the user will not replace the file. The dialog
    // opens in the folder a file of the extension was last saved to, else in the documents
    // folder, proposing sFileTitle (made fit for a name) with the extension; the folder chosen
    // is kept for the next save of that kind.
    QString ShowSave(const QString &sFileDescription, const QString &sFileDefaultExt,
                     const QString &sFileTitle = QString());

    // The settings file that keeps the folder of the last save of each kind; none: every save
    // opens in the documents folder.
    void SetVBFileINI(const std::shared_ptr<CVBFileINI> &rVBFileINI) { m_fileINI = rVBFileINI; }
    const std::shared_ptr<CVBFileINI> &VBFileINI() const { return m_fileINI; }

private:
    qint16 Action(int nAction);

    QPointer<VBCommonDialogControl> m_commonDialog;
    std::shared_ptr<CVBFileINI> m_fileINI;
};
