/*
 * Plays the system's printers from plain public fields that a test sets and reads directly.
 * Queries about a printer or its fonts go through Need, which raises the no-printer error when the
 * list is empty.
 */
#pragma once

#include "VBError.h"
#include "VBPrinterPlatform.h"

#include <QStringList>
#include <QWidget>

// A printer list as a test sets it up; it stands in for the system's while it lives and
// records what it was asked to print.
class ScriptedPrinter : public VBPrinterPlatform
{
public:
    ScriptedPrinter() { VBPrinterPlatform::SetCurrent(this); }
    ~ScriptedPrinter() override { VBPrinterPlatform::SetCurrent(nullptr); }

    int PrinterCount() override { return static_cast<int>(printers.size()); }
    QString DeviceName() override { return Need(); }
    QString DriverName() override
    {
        // Called for its error alone; the name is dropped.
        Need();
        return driver;
    }
    qint16 Orientation() override
    {
        Need();
        return orientation;
    }
    void SetOrientation(qint16 n) override
    {
        Need();
        orientation = n;
    }
    int FontCount() override
    {
        Need();
        return static_cast<int>(fonts.size());
    }
    QString Font(int index) override
    {
        Need();
        return fonts.at(index);
    }
    // Taken unchecked: the name need not be in `printers`.
    void SetCurrentPrinter(const QString &name) override { current = name; }
    // Keeps the bare pointer, good only for comparing once the widget is gone.
    void PrintWidget(QWidget *w) override { printed << w; }

    QStringList printers;
    QString current;
    QString driver = QStringLiteral("Generic PostScript");
    qint16 orientation = 1;
    QStringList fonts;
    QList<QWidget *> printed;

private:
    // Falls back to the first printer until one is chosen. RaiseNoPrinter must not return, as
    // first() needs a non-empty list.
    QString Need()
    {
        if (printers.isEmpty())
            RaiseNoPrinter();
        return current.isEmpty() ? printers.first() : current;
    }
};
