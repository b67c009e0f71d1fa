#pragma once

#include "BVBVersionInfo.h"
#include "CVBQuorvelData.h"
#include "FVBMDIOLBill.h"
#include "SubMain.h"
#include "TestSupport.h"
#include "VBAppInfo.h"
#include "VBDoEvents.h"

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The program started the way it starts for a user, from an executable "tool" in a folder of
// its own, with boxes answered as scripted.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        InitVersionInfo();
        app.Path = dir.path();
        app.EXEName = QStringLiteral("tool");
        app.Title = QStringLiteral("Quorvel");
        app.Major = 1;
        app.Minor = 0;
        app.Revision = 5;
    }
    void TearDown() override
    {
        VBDoEvents::SetHook(nullptr);
        CVBQuorvelData::SetDataSrcFactory(nullptr);
        qunsetenv("QUORVEL_STORE");
    }

    std::unique_ptr<FVBMDIOLBill> Start(const std::function<void(int)> &onStepDone = {})
    {
        return Main(app, onStepDone);
    }
    QString IniFile() const { return dir.filePath(QStringLiteral("tool.ini")); }
    QByteArray IniBytes() const
    {
        QFile f(IniFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QAction *LoadButton(FVBMDIOLBill &w)
    {
        return w.findChild<QAction *>(QStringLiteral("RefreshData"));
    }
    // A mouse click, so that a disabled button would not take it.
    static void ClickLoadButton(FVBMDIOLBill &w)
    {
        auto *bar = w.findChild<QToolBar *>(QStringLiteral("ToolbarReload"));
        QTest::mouseClick(bar->widgetForAction(LoadButton(w)), Qt::LeftButton);
    }
    static void SetDateRange(FVBMDIOLBill &w, QDate start, QDate end)
    {
        auto *startPicker = w.findChild<QDateEdit *>(QStringLiteral("DTPickerStart"));
        auto *endPicker = w.findChild<QDateEdit *>(QStringLiteral("DTPickerEnd"));
        // Each picker only allows its side of the other, so the order depends on the move.
        if (start > endPicker->date()) {
            endPicker->setDate(end);
            startPicker->setDate(start);
        } else {
            startPicker->setDate(start);
            endPicker->setDate(end);
        }
    }
    VBVariant Setting(FVBMDIOLBill &w, const char *key) const
    {
        return w.VBQuorvelLoadData()->VBQuorvelDataVBProps->VBPropValue(
            VBVariant(QString::fromLatin1(key)));
    }

    QTemporaryDir dir;
    VBAppInfo app;
    ScriptedMsgBox boxes;
};
