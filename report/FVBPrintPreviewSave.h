#pragma once

#include <QDialog>

class QCheckBox;
class QRadioButton;

// The Save command's choice: HTML (optionally shown in the browser afterwards) or the engine's
// own page file.
class FVBPrintPreviewSave : public QDialog
{
    Q_OBJECT

public:
    explicit FVBPrintPreviewSave(QWidget *parent = nullptr);

    bool IsOK() const { return m_isOK; }
    bool IsHTML() const;
    void SetIsHTML(bool b);
    bool IsBinary() const;
    void SetIsBinary(bool b);
    bool IsBrowserToBeShown() const;

    QRadioButton *OptionHTML = nullptr;
    QRadioButton *OptionBinary = nullptr;
    QCheckBox *CheckShowBrowser = nullptr;

    void OK();
    void Cancel();

private:
    void OptionChanged();

    bool m_isOK = false;
};
