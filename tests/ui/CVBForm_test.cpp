/*
 * Drives CVBForm with real widgets and checks what it does to them: colours and pointers from an
 * appearance record, centring, unloading, enabling, printing and splash labels. A test normally
 * hands a window to LoadForm first, then makes the call under test and reads the outcome from
 * palettes, positions, widget attributes or the VBForms list. Refusals are read from a
 * ReportRecorder attached to VBObj(), as entries such as "assert:Center". The printing tests set
 * up a scripted message box and printer before they call PrintForm, so the answers given and the
 * widgets printed can be compared as plain data.
 */
#include "CVBForm.h"
#include "ScriptedPrinter.h"
#include "UiTestSupport.h"
#include "VBApp.h"
#include "VBForms.h"
#include "VBVersionInfo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Reads the palette instead of rendered pixels, so a form need not be shown, and a colour
// inherited from a parent counts like one set on the widget itself.
QColor Back(const QWidget *w, QPalette::ColorRole role = QPalette::Window)
{
    return w->palette().color(role);
}

// A form with a control of every kind the appearance record touches.
struct AppearanceForm
{
    // The controls belong to form through Qt's parent chain and are deleted with it, so the raw
    // pointers need no clean-up and must not outlive this struct.
    AppearanceForm()
    {
        frame = new QGroupBox(&form);
        label = new QLabel(frame); // inside a frame: still a control of the form
        check = new QCheckBox(&form);
        button = new QPushButton(&form);
        edit = new QLineEdit(&form);
        locked = new QLineEdit(&form);
        // Being read-only is what gives this box the locked pair of colours, light gray and dark
        // gray, where edit gets cyan and black.
        locked->setReadOnly(true);
        combo = new QComboBox(&form);
    }

    QWidget form;
    QGroupBox *frame;
    QLabel *label;
    QCheckBox *check;
    QPushButton *button;
    QLineEdit *edit;
    QLineEdit *locked;
    QComboBox *combo;
};

// The six colours all differ, so a record field applied to the wrong role or the wrong kind of
// control makes a comparison fail.
CVBFormAppearanceRef ColourfulRecord()
{
    auto record = std::make_shared<CVBFormAppearance>();
    record->IsBackAndForeColorForControlContainersAndLabelsSet = true;
    record->BackColorForControlContainersAndLabels = Qt::darkBlue;
    record->ForeColorForControlContainersAndLabels = Qt::yellow;
    record->IsBackAndForeColorForTextBoxSet = true;
    record->BackColorForTextBox = Qt::cyan;
    record->ForeColorForTextBox = Qt::black;
    record->BackColorForTextBoxLocked = Qt::lightGray;
    record->ForeColorForTextBoxLocked = Qt::darkGray;
    return record;
}

TEST(CVBFormTest, LoadFormKeepsTheCaptionAndRefusesNoForm)
{
    CVBForm vbForm;
    ReportRecorder log(vbForm.VBObj());
    QWidget form;
    form.setWindowTitle("Options");
    EXPECT_TRUE(vbForm.LoadForm(&form, nullptr));
    EXPECT_EQ(vbForm.Form(), &form);
    // Changing the title after the load shows that CaptionAtLoad holds the text as it was then and
    // does not ask the window again.
    form.setWindowTitle("Options - changed");
    EXPECT_EQ(vbForm.CaptionAtLoad(), QStringLiteral("Options"));

    // A null form is refused with a report, yet the call still has an effect: Form() becomes null,
    // while the caption of the form loaded before stays.
    EXPECT_FALSE(vbForm.LoadForm(nullptr, ColourfulRecord()));
    EXPECT_EQ(vbForm.Form(), nullptr);
    EXPECT_EQ(vbForm.CaptionAtLoad(), QStringLiteral("Options"));
    EXPECT_EQ(log.entries, QStringList({"assert:LoadForm"}));
}

TEST(CVBFormTest, NoRecordAppliesNothingAndReadsBackAsDefaults)
{
    AppearanceForm f;
    const QColor before = Back(f.label);
    CVBForm vbForm;
    EXPECT_TRUE(vbForm.LoadForm(&f.form, ColourfulRecord()));
    // Null replaces the record given to LoadForm but undoes nothing: the label keeps the dark blue
    // it already has, as the last check shows.
    EXPECT_TRUE(vbForm.LoadVBFormAppearance(nullptr));
    const CVBFormAppearanceRef record = vbForm.VBFormAppearance();
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->IsMousePointerHand);
    EXPECT_FALSE(record->IsBackAndForeColorForControlContainersAndLabelsSet);
    EXPECT_FALSE(record->IsBackAndForeColorForTextBoxSet);
    // The same object must come back on the second call, not another record with equal defaults.
    EXPECT_EQ(vbForm.VBFormAppearance(), record); // kept
    EXPECT_NE(before, Back(f.label));             // the first record was applied
}

TEST(CVBFormTest, TheRecordColoursContainersLabelsAndTextBoxes)
{
    AppearanceForm f;
    CVBForm vbForm;
    EXPECT_TRUE(vbForm.LoadForm(&f.form, ColourfulRecord()));

    // The casts give the braced list one element type; with mixed pointer types the loop would not
    // compile.
    for (QWidget *w : {&f.form, static_cast<QWidget *>(f.frame), static_cast<QWidget *>(f.label),
                       static_cast<QWidget *>(f.check)}) {
        EXPECT_EQ(Back(w), QColor(Qt::darkBlue)) << w->metaObject()->className();
        EXPECT_EQ(Back(w, QPalette::WindowText), QColor(Qt::yellow));
    }
    EXPECT_EQ(Back(f.edit, QPalette::Base), QColor(Qt::cyan));
    EXPECT_EQ(Back(f.edit, QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(Back(f.locked, QPalette::Base), QColor(Qt::lightGray));
    EXPECT_EQ(Back(f.locked, QPalette::Text), QColor(Qt::darkGray));
    // A combo box counts as a text box here and takes the unlocked pair.
    EXPECT_EQ(Back(f.combo, QPalette::Base), QColor(Qt::cyan));
    EXPECT_NE(Back(f.button, QPalette::Base), QColor(Qt::cyan)); // not a text box
}

TEST(CVBFormTest, TheHandPointerNeedsAPicture)
{
    AppearanceForm f;
    auto record = std::make_shared<CVBFormAppearance>();
    record->IsMousePointerHand = true;
    CVBForm vbForm;
    EXPECT_TRUE(vbForm.LoadForm(&f.form, record));
    // Qt sets WA_SetCursor only when a widget is given a cursor of its own, so this tells "no
    // cursor assigned" apart from an arrow that is merely inherited.
    EXPECT_FALSE(f.button->testAttribute(Qt::WA_SetCursor));

    // The record is shared, so it is completed in place and applied a second time; the flag and
    // the picture together now give the button, check box and combo box the hand.
    record->StdPictureMousePointerHand = QCursor(Qt::PointingHandCursor);
    EXPECT_TRUE(vbForm.LoadVBFormAppearance(record));
    for (QWidget *w : {static_cast<QWidget *>(f.button), static_cast<QWidget *>(f.check),
                       static_cast<QWidget *>(f.combo)})
        EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor) << w->metaObject()->className();
    EXPECT_NE(f.edit->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_NE(f.label->cursor().shape(), Qt::PointingHandCursor);
}

// A main window around a QMdiArea takes the record's background only. An ordinary form takes both
// colours, as TheRecordColoursContainersLabelsAndTextBoxes shows.
TEST(CVBFormTest, TheMDIFrameKeepsItsForeColour)
{
    QMainWindow frame;
    frame.setCentralWidget(new QMdiArea);
    const QColor fore = Back(&frame, QPalette::WindowText);
    CVBForm vbForm;
    EXPECT_TRUE(vbForm.LoadForm(&frame, ColourfulRecord()));
    EXPECT_EQ(Back(&frame), QColor(Qt::darkBlue));
    EXPECT_EQ(Back(&frame, QPalette::WindowText), fore);
}

TEST(CVBFormTest, CenterUsesTheScreenOrAParentForm)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget window;
    window.resize(400, 300);
    CVBForm vbForm;
    ReportRecorder log(vbForm.VBObj());
    vbForm.LoadForm(&window, nullptr);
    vbForm.Center();
    // The whole screen counts, not the area left free by panels. On a screen of 1920 by 1080 the
    // window would land at (760, 390).
    EXPECT_EQ(window.pos(), QPoint((screen.width() - 400) / 2, (screen.height() - 300) / 2));

    QWidget parent;
    parent.setGeometry(100, 50, 600, 500);
    vbForm.Center(&parent);
    // The parent is 600 by 500 and the window 400 by 300, which leaves a margin of 100 on either
    // side and above and below; added to the parent's corner (100, 50) that gives (200, 150).
    EXPECT_EQ(window.pos(), QPoint(100 + 100, 50 + 100));

    QLineEdit textBox(&parent);
    // Moving the window away first proves that the next position comes from the new call. A text
    // box is no form to centre in, so Center reports it and falls back to the screen.
    window.move(0, 0);
    vbForm.Center(&textBox);
    EXPECT_EQ(window.pos(), QPoint((screen.width() - 400) / 2, (screen.height() - 300) / 2));
    EXPECT_EQ(log.entries, QStringList({"assert:Center"}));
}

TEST(CVBFormTest, AnMDIChildCentresInTheFrame)
{
    QMainWindow frame;
    auto *area = new QMdiArea;
    frame.setCentralWidget(area);
    frame.resize(800, 600);
    auto *child = new QWidget;
    QMdiSubWindow *sub = area->addSubWindow(child);
    // The child lives inside a QMdiSubWindow, and it is this wrapper that Center has to move, so
    // its size enters the sum, not the child's.
    sub->resize(200, 100);
    CVBForm vbForm;
    vbForm.LoadForm(child, nullptr);
    vbForm.Center(&frame);
    // A subwindow's position is relative to the viewport of the area, so neither the screen nor
    // the frame's outer size of 800 by 600 is used. With a viewport of 796 by 596 the result would
    // be (298, 248).
    const QSize client = area->viewport()->size();
    EXPECT_EQ(sub->pos(), QPoint((client.width() - 200) / 2, (client.height() - 100) / 2));
}

// A form whose unload handler refuses to close.
class StubbornForm : public QWidget
{
protected:
    // An ignored close event makes QWidget::close() return false and leaves the window as it is.
    void closeEvent(QCloseEvent *e) override { e->ignore(); }
};

TEST(CVBFormTest, UnloadingTheOtherForms)
{
    QMainWindow frame;
    auto *area = new QMdiArea;
    frame.setCentralWidget(area);
    CVBForm frameForm;
    frameForm.LoadForm(&frame, nullptr);

    auto *childA = new QWidget;
    auto *childB = new QWidget;
    area->addSubWindow(childA);
    area->addSubWindow(childB);
    QWidget dialog;
    StubbornForm stubborn;
    CVBForm a, b, d, s;
    a.LoadForm(childA, nullptr);
    d.LoadForm(&dialog, nullptr);
    // The dialog is registered between the two children, so the list reads frame, childA, dialog,
    // childB, stubborn. Taking out both children must not skip one or disturb the order of the
    // rest.
    b.LoadForm(childB, nullptr);
    s.LoadForm(&stubborn, nullptr);
    // LoadForm is what enters a form in VBForms. The list is shared by the whole program, so a
    // form left registered elsewhere would upset this count and the indexes below.
    ASSERT_EQ(VBForms::Count(), 5);

    frameForm.UnloadAllMDIChildren();
    EXPECT_EQ(VBForms::Count(), 3);
    EXPECT_EQ(VBForms::Item(0), &frame);
    EXPECT_EQ(VBForms::Item(1), &dialog);

    // The dialog goes, but a form that refuses to close stays registered. Callers therefore cannot
    // count on being the only form left afterwards.
    frameForm.UnloadAllExceptMe();
    EXPECT_EQ(VBForms::Count(), 2); // the stubborn form refused
    EXPECT_EQ(VBForms::Item(0), &frame);
    EXPECT_EQ(VBForms::Item(1), &stubborn);
}

TEST(CVBFormTest, AllControlsAreEnabledOrDisabledTogether)
{
    AppearanceForm f;
    CVBForm vbForm;
    vbForm.LoadForm(&f.form, nullptr);
    vbForm.SetIsAllControlsEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(f.label), static_cast<QWidget *>(f.frame),
                       static_cast<QWidget *>(f.combo), static_cast<QWidget *>(f.button)})
        // Each control is disabled itself, not only through its container.
        EXPECT_TRUE(w->testAttribute(Qt::WA_ForceDisabled)) << w->metaObject()->className();
    vbForm.SetIsAllControlsEnabled(true);
    // A widget is enabled only when its parents are too, so this covers the frame and the form
    // along with the label.
    EXPECT_TRUE(f.label->isEnabled());
    EXPECT_TRUE(f.edit->isEnabled());
}

// The control that had the keyboard when all controls were disabled takes it back when they
// are enabled again, as a user expects after a command; one hidden meanwhile does not.
TEST(CVBFormTest, TheKeyboardComesBackToItsControlWhenTheControlsAreEnabled)
{
    for (const bool isHidden : {false, true}) {
        SCOPED_TRACE(isHidden ? "hidden meanwhile" : "still shown");
        AppearanceForm f;
        CVBForm vbForm;
        vbForm.LoadForm(&f.form, nullptr);
        f.form.show();
        f.form.activateWindow();
        // A widget has the keyboard focus only in the active window, so without this wait the
        // focus checks below could fail for reasons of timing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
        f.edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(f.edit->hasFocus());
        vbForm.SetIsAllControlsEnabled(false);
        // Qt takes the focus from a widget that is disabled, so the control to return to has to be
        // noted before the controls are switched off.
        EXPECT_FALSE(f.edit->hasFocus());
        if (isHidden)
            f.edit->hide();
        vbForm.SetIsAllControlsEnabled(true);
        EXPECT_EQ(f.edit->hasFocus(), !isHidden);
    }
}

TEST(CVBFormTest, PrintFormAsksWithThePrinterName)
{
    ScriptedMsgBox box;
    ScriptedPrinter printer;
    printer.printers = QStringList{"P"};
    QWidget form;
    CVBForm vbForm;
    vbForm.LoadForm(&form, nullptr);

    box.answers = {vbCancel};
    EXPECT_FALSE(vbForm.PrintForm());
    EXPECT_TRUE(printer.printed.isEmpty());
    // Checked as an assertion because the next lines index the first entry, which would be out of
    // range if no box had been shown.
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].Prompt,
              QStringLiteral("Print the Current View?\r\n\r\n(Default Printer - P)"));
    EXPECT_EQ(box.shown[0].Style, vbOKCancel);
    EXPECT_EQ(box.shown[0].Title, VBApp::Title());

    box.answers = {vbOK};
    EXPECT_TRUE(vbForm.PrintForm());
    // The form appears once, for the confirmed call; the cancelled one added nothing.
    EXPECT_EQ(printer.printed, QList<QWidget *>({&form}));
}

TEST(CVBFormTest, PrintFormRefusesTheMDIFrameAndNeedsAPrinter)
{
    ScriptedMsgBox box;
    ScriptedPrinter printer; // no printer installed
    QMainWindow frame;
    frame.setCentralWidget(new QMdiArea);
    CVBForm vbForm;
    ReportRecorder log(vbForm.VBObj());
    vbForm.LoadForm(&frame, nullptr);
    // No printer exists either, yet this call logs only the assert: the frame is turned away
    // without error 484 being raised.
    EXPECT_FALSE(vbForm.PrintForm());

    QWidget form;
    vbForm.LoadForm(&form, nullptr);
    EXPECT_FALSE(vbForm.PrintForm());
    // Neither call gets as far as the question, so the user is not asked to confirm a print that
    // cannot happen.
    EXPECT_TRUE(box.shown.empty());
    EXPECT_EQ(log.entries, QStringList({"assert:PrintForm", "err:484:PrintForm"}));
}

TEST(CVBFormTest, SplashLabelsComeFromTheVersionInformation)
{
    // These values belong to the program, not to one object, so they still hold after the test
    // ends.
    VBVersionInfo::SetProductName("Quorvel");
    VBVersionInfo::SetCompanyName("Maker");
    VBVersionInfo::SetComments("Time and billing");
    VBVersionInfo::SetLegalCopyright("(c) Maker");
    VBVersionInfo::SetLegalTrademarks("Quorvel is a mark of Maker");
    QLabel product, company, warning, comments;
    CVBForm vbForm;
    // The labels are told apart by position alone, with the warning before the comments. No
    // LoadForm is needed first.
    vbForm.InitSplashLabels(&product, &company, &warning, &comments);
    // The start-up screen shows the version the build names, as About does.
    EXPECT_EQ(product.text(), QStringLiteral("Quorvel " QUORVEL_PROJECT_VERSION));
    EXPECT_EQ(company.text(), QStringLiteral("Maker"));
    EXPECT_EQ(comments.text(), QStringLiteral("Time and billing"));
    EXPECT_EQ(warning.text(), QStringLiteral("(c) Maker\r\n\r\nQuorvel is a mark of Maker"));
}

} // namespace
