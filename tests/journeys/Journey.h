#pragma once

// Journeys: the whole program, composed as main() composes it (StartQuorvel), with its real
// windows, message boxes and dialogs and the demo data, driven as a user drives it on a real X
// server with a window manager (run-journeys.sh starts Xvfb and openbox for each journey).
//
// Adding a journey:
//   - write TEST_F(Journey, Jn_WhatTheUserDoes) in a file of this folder (one file a journey);
//     CTest runs it in a process of its own on a display of its own, labelled "journeys";
//   - Start() opens the program on the demo store (another store: SetStore() first); Exit()
//     leaves it through File > Exit, so that it saves as it does for the user; Start() again is
//     the next start, on the same settings file;
//   - act through the input helpers (Click, ClickButton, ChooseMenu, Key, Wheel, TypeDate);
//     a modal dialog or box is acted on by a handler given to WhenModal() before the click that
//     opens it; a modal nobody expected fails the journey and is closed;
//   - call Shot("what-it-shows") after every step: the screen goes to
//     <build>/tests/journeys/shots/<journey>/<nn>-<what-it-shows>.png (look at them).

#include "FVBMDIOLBill.h"
#include "Printers.h"

#include <QDate>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class FVBPrintPreview;
class QAbstractButton;
class QAction;
class QComboBox;
class QLineEdit;
class QMenuBar;
class QPrintDialog;
class QTimer;
class QTreeWidget;
class VBFlexGridControl;
class QWidget;

class Journey : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The program, composed as main() composes it, on this journey's settings file; fails the
    // journey when no main window comes up.
    FVBMDIOLBill &Start();
    // File > Exit, as the user leaves; waits until the window closed and is gone.
    void Exit();
    // Forgets a main window that the user closed (its close box, File > Exit), so that Start()
    // opens the program again.
    void ForgetClosedWindow();
    // Whether the program runs: its main window is there and not closed.
    bool IsRunning() const { return m_window && m_window->isVisible(); }
    FVBMDIOLBill &Window() const;
    FVBExplorVBProps &Explorer() const;

    // Writes the screen as the next numbered shot of this journey.
    void Shot(const QString &sWhat);

    // Input, delivered to the widgets as the window system would.
    void Click(QWidget *widget, QPoint at = QPoint(), Qt::MouseButton button = Qt::LeftButton);
    // The button of a tool bar's action, by the action's object name, under `root`.
    void ClickButton(QWidget *root, const QString &sKey);
    // Types a date range into the main window's date fields and clicks Load; waits for the end.
    void LoadRange(const QDate &from, const QDate &to);
    // The demo data's months.
    void LoadDemoRange() { LoadRange(QDate(2026, 9, 1), QDate(2026, 12, 31)); }
    // Clicks a node of a tree, found by its path of texts from the top; parents are opened by
    // the keyboard, as the user opens them. False when there is no such node.
    bool ClickNode(QTreeWidget *tree, const QStringList &path);
    // Chooses the group of a contact's bill items in the summary's current view.
    void ChooseContactGroup(const QString &sContact);
    // Clicks Preview for the group chosen; the preview once it shows the document.
    FVBPrintPreview &OpenPreview();
    // File > Print... of the preview; `onDialog` acts on the print dialog.
    void Print(FVBPrintPreview &preview, const std::function<void(QPrintDialog &)> &onDialog);
    // Chooses printing to a PDF file in the print dialog and types the file's name.
    void ChoosePdfFile(QPrintDialog &dialog, const QString &sFile);
    // Prints the preview's document to a PDF file through the print dialog; whether it came.
    bool PrintToPdf(FVBPrintPreview &preview, const QString &sFile);
    // The part of the page the preview shows, as on the screen.
    static QImage PageShown(FVBPrintPreview &preview);
    // Whether two pictures show the same page: compared at a quarter of their size, where the
    // smoothing of the letters' edges no longer counts but a moved line or a larger font does.
    static bool IsSamePage(const QImage &a, const QImage &b);
    // A grid column by its title; -1 when none has it.
    static int GridColumn(VBFlexGridControl *grid, const QString &sTitle);
    // Clicks a column title of a grid with the given button.
    void ClickTitle(VBFlexGridControl *grid, int nCol, Qt::MouseButton button = Qt::LeftButton);
    // Drags the right border of a column title by nPixels.
    void DragTitleBorder(VBFlexGridControl *grid, int nCol, int nPixels);
    // Opens a menu of a menu bar and picks an entry by their texts (with their '&').
    void ChooseMenu(QMenuBar *bar, const QString &sMenu, const QString &sEntry);
    // Clicks a tab of a property sheet's tab strip.
    void ClickTab(QWidget *sheet, int nTab);
    // How many tabs the sheet's tab strip holds (0 when it has none).
    static int TabCount(QWidget *sheet);
    // Picks an entry of a combo box from its list, as the user does.
    void ChooseInCombo(QComboBox *combo, const QString &sEntry);
    // Picks an entry of the popup menu that is open.
    void ChoosePopupEntry(const QString &sEntry);
    void Key(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Notches of the wheel over the widget's middle (negative: towards the user, scrolling down).
    void Wheel(QWidget *widget, int nNotches);
    // Replaces a field's text as the user does: selects all of it and types.
    void TypeText(QLineEdit *edit, const QString &sText);
    // Clicks the button of a dialog's button box that accepts it (OK, Print).
    void ClickAccept(QWidget *dialog);
    // Acts on a file dialog as the user does: types the path into its name field and accepts.
    void ChooseFile(QWidget *dialog, const QString &sPath);
    // Types a date into a date field, section by section, as the user does.
    void TypeDate(QWidget *dateEdit, const QDate &date);

    // Runs `handle` on the next modal widget once it is on screen. Give it before the click that
    // opens the modal: the click returns once `handle` closed it.
    void WhenModal(std::function<void(QWidget *)> handle);
    // Whether a modal that no handler takes fails the journey (it does unless turned off).
    void SetModalWatch(bool isOn);
    // Whether every modal given to WhenModal was met.
    bool AreModalsMet() const { return m_handlers.empty(); }
    // The longest a step waits for the state it needs: a busy machine may take long to reach
    // it, and only a state that never comes costs the whole time.
    static constexpr int kDeadlineMs = 60000;
    // Waits for a condition while events run; false when it did not hold in time.
    static bool WaitUntil(const std::function<bool()> &condition, int nMilliseconds = kDeadlineMs);
    // Lets the display settle: pending events, paints and the window manager's work.
    static void Settle(int nMilliseconds = 200);

    // Runs a script of the system's python3 (with its Debian modules) on a file: what it
    // printed; a script that fails fails the journey.
    static QString Python(const char *script, const QString &sFile);
    // A window's frame on the screen as the X server holds it, in its pixels: the client
    // window's place on the root window (xwininfo) widened by the frame the window manager drew
    // around it (_NET_FRAME_EXTENTS), never what the program believes its frame to be; empty
    // while the manager has not framed the window yet.
    static QRect FrameOnScreen(QWidget &window);
    // The screen's area that the window manager leaves to windows (_NET_WORKAREA), in the X
    // server's pixels; the whole screen where the manager names none.
    static QRect WorkArea();
    // What the window manager lets the user do with a window (its _NET_WM_ALLOWED_ACTIONS,
    // without the prefix: "MOVE", "MAXIMIZE_HORZ" ...), once the manager has said it; empty when
    // it did not within 5 s.
    static QStringList AllowedActions(QWidget *window);

    // The journey's folder, its settings file, and the store the next start reads.
    QString Folder() const { return m_folder->path(); }
    QString SettingsFile() const;
    QString IniValue(const QString &sSection, const QString &sKey) const;
    void SetStore(const QString &sRoot);

private:
    void WatchModals();

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_previousDir;
    QString m_shotsDir;
    int m_shot = 0;
    std::unique_ptr<FVBMDIOLBill> m_window;
    std::vector<std::function<void(QWidget *)>> m_handlers;
    // The modals whose handlers run, and the last one no handler took, since when.
    QList<QPointer<QWidget>> m_inHand;
    QPointer<QWidget> m_unexpected;
    QElapsedTimer m_unexpectedSince;
    QTimer *m_watch = nullptr;
};
