#pragma once

#include <QCloseEvent>
#include <QDialog>
#include <QPushButton>

// A modal dialog whose Esc key and close box reach its own close handling: Qt's reject() would
// only hide it, and the dialog would not learn that the user closed it.
class VBSheetDialog : public QDialog
{
public:
    using QDialog::QDialog;

    // Closes without asking, as when the program unloads the dialog.
    void UnloadByCode()
    {
        m_isUnloadingByCode = true;
        close();
        m_isUnloadingByCode = false;
    }

protected:
    // A button at its designed place (twips) in its box, which Return does not press.
    static QPushButton *NewCommandButton(QWidget *box, const QString &sCaption,
                                         const QString &sName, int left, int top, int width,
                                         int height = 333);

    // The user asked to close the dialog; false keeps it open.
    virtual bool QueryUnload() { return true; }
    // The dialog closes; it may be shown again later.
    virtual void Unload() {}

    void reject() override { close(); }
    void closeEvent(QCloseEvent *event) override
    {
        if (!m_isUnloadingByCode && !QueryUnload()) {
            event->ignore();
            return;
        }
        Unload();
        event->accept();
    }

private:
    bool m_isUnloadingByCode = false;
};
