/*
 * Asks whether a report is to be saved as HTML or as a binary file, and remembers whether the
 * choice was confirmed. The caller runs the dialog, then reads IsOK before the format getters. The
 * two radio buttons exclude each other, and a change of the HTML button passes through
 * OptionChanged, which enables or greys the browser box.
 */
#include "FVBPrintPreviewSave.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FVBPrintPreviewSave::FVBPrintPreviewSave(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FVBPrintPreviewSave"));
    setWindowTitle(QString());
    auto *frame = new QGroupBox(QStringLiteral("Select format for saving:"), this);
    OptionHTML = new QRadioButton(QStringLiteral("HTML"), frame);
    CheckShowBrowser = new QCheckBox(QStringLiteral("View in browser"), frame);
    OptionBinary = new QRadioButton(QStringLiteral("Binary"), frame);
    CheckShowBrowser->setChecked(true);
    OptionHTML->setChecked(true);
    auto *inner = new QVBoxLayout(frame);
    inner->addWidget(OptionHTML);
    inner->addWidget(CheckShowBrowser);
    inner->addWidget(OptionBinary);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &FVBPrintPreviewSave::OK);
    connect(buttons, &QDialogButtonBox::rejected, this, &FVBPrintPreviewSave::Cancel);
    connect(OptionHTML, &QRadioButton::toggled, this, &FVBPrintPreviewSave::OptionChanged);
    // The buttons were preset before the signal was connected, so the browser box is brought in
    // line once by hand.
    OptionChanged();
}

bool FVBPrintPreviewSave::IsHTML() const
{
    return OptionHTML->isChecked();
}

void FVBPrintPreviewSave::SetIsHTML(bool b)
{
    // Passing false does nothing while HTML is the selected button, because an exclusive radio
    // button cannot be unchecked directly; SetIsBinary(true) makes that switch.
    OptionHTML->setChecked(b);
}

bool FVBPrintPreviewSave::IsBinary() const
{
    return OptionBinary->isChecked();
}

void FVBPrintPreviewSave::SetIsBinary(bool b)
{
    OptionBinary->setChecked(b);
}

bool FVBPrintPreviewSave::IsBrowserToBeShown() const
{
    // The box keeps its tick while greyed, so true counts only together with IsHTML.
    return CheckShowBrowser->isChecked();
}

void FVBPrintPreviewSave::OK()
{
    m_isOK = true;
    done(QDialog::Accepted);
}

void FVBPrintPreviewSave::Cancel()
{
    m_isOK = false;
    done(QDialog::Rejected);
}

// Only an HTML file can be shown in the browser.
void FVBPrintPreviewSave::OptionChanged()
{
    CheckShowBrowser->setEnabled(OptionHTML->isChecked());
}
