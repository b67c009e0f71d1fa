/*
 * Runs FitCheck::Faults over small windows, each filled by a lambda from a table with a single
 * fault or none. For every case the loop makes a fresh window, lets the lambda fill it, shows it,
 * waits until it is exposed and compares the returned lines with the word the case expects. A null
 * word means that no line may come back; otherwise one line containing the word is enough, so
 * further lines do not fail the case.
 */
#include "FitCheck.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The check itself, on small windows built to hold one fault each, or none.
TEST(FitCheck, ReportsEachKindOfFaultAndNothingThatFits)
{
    // Has to be cut at 60 and 80 pixels and yet fit whole in 390, since the cases below use it for
    // both.
    const QString longText = QStringLiteral("A caption far longer than its widget");
    const struct
    {
        const char *name;
        std::function<void(QWidget *)> build;
        const char *fault; // what a fault line names; none when the window fits
    } cases[] = {
        {"a label narrower than its text",
         [&](QWidget *w) { (new QLabel(longText, w))->setGeometry(5, 5, 60, 30); }, "QLabel"},
        {"a check box narrower than its caption",
         [&](QWidget *w) { (new QCheckBox(longText, w))->setGeometry(5, 5, 80, 30); }, "QCheckBox"},
        {"a frame's title cut",
         [&](QWidget *w) { (new QGroupBox(longText, w))->setGeometry(5, 5, 80, 60); }, "title"},
        {"tabs behind the scroll arrows",
         [&](QWidget *w) {
             auto *bar = new QTabBar(w);
             for (int i = 0; i < 6; ++i)
                 bar->addTab(QStringLiteral("Tab number %1").arg(i + 1));
             bar->setGeometry(5, 5, 200, bar->sizeHint().height());
         },
         "tab 6"},
        {"two labels over each other",
         [&](QWidget *w) {
             (new QLabel(QStringLiteral("One"), w))->setGeometry(5, 5, 60, 30);
             (new QLabel(QStringLiteral("Two"), w))->setGeometry(20, 10, 60, 30);
         },
         "overlaps"},
        {"a box squeezed below its layout",
         [&](QWidget *w) {
             auto *box = new QWidget(w);
             auto *layout = new QVBoxLayout(box);
             for (int i = 0; i < 4; ++i)
                 layout->addWidget(new QPushButton(QStringLiteral("Button"), box));
             // The box is a child widget, so its layout forces no minimum size on it and the 40
             // pixels stand, too few for four stacked buttons.
             box->setGeometry(5, 5, 150, 40);
         },
         "squeezed"},
        {"texts in room enough",
         [&](QWidget *w) {
             (new QLabel(longText, w))->setGeometry(5, 5, 390, 30);
             (new QCheckBox(QStringLiteral("Short"), w))->setGeometry(5, 40, 390, 30);
         },
         nullptr},
        {"a cut label under an opaque page in front of it",
         [&](QWidget *w) {
             auto *back = new QWidget(w);
             back->setGeometry(0, 0, 400, 100);
             (new QLabel(longText, back))->setGeometry(5, 5, 60, 30);
             auto *front = new QWidget(w);
             // A plain child widget paints no background of its own; this makes the page opaque.
             // Made after the other page, it also lies in front of it.
             front->setAutoFillBackground(true);
             front->setGeometry(0, 0, 400, 100);
         },
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(400, 100);
        // The widgets are added before the window is shown, so they appear with it; children added
        // to a visible window would stay hidden.
        c.build(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QStringList faults = FitCheck::Faults(&window);
        if (!c.fault) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            continue;
        }
        const bool isNamed = std::any_of(faults.begin(), faults.end(), [&](const QString &f) {
            return f.contains(QLatin1String(c.fault));
        });
        EXPECT_TRUE(isNamed) << faults.join(u'\n').toStdString();
    }
}

} // namespace
