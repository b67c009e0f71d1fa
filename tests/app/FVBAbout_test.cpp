#include "BVBVersionInfo.h"
#include "CVBApp.h"
#include "Contrast.h"
#include "FVBAbout.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

QString TextOf(const FVBAbout &box, const char *name)
{
    if (auto *label = box.findChild<QLabel *>(QString::fromLatin1(name)))
        return label->text();
    return box.findChild<QPlainTextEdit *>(QString::fromLatin1(name))->toPlainText();
}

// Filled twice in a row, the box shows the identity freshly each time, with the version label
// before the numbers once, and its fixed colours whatever the appearance record says.
TEST(FVBAboutTest, ShowsTheIdentityWithItsFixedColours)
{
    InitVersionInfo();
    VBAppInfo app;
    app.Title = QStringLiteral("Quorvel");
    app.Major = 1;
    app.Minor = 0;
    app.Revision = 5;
    CVBApp identity;
    identity.StrCompanyAddress = QStringLiteral("12 Harbour Lane");
    identity.StrCompanyEmail = QStringLiteral("help@example.org");
    identity.StrCompanyURL = QStringLiteral("https://example.org");

    FVBAbout box;
    ASSERT_TRUE(box.LoadVBFormAppearance(std::make_shared<CVBFormAppearance>()));
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(box.LoadAppEx(app, QIcon(), identity.StrSWVersionLabel,
                                  identity.StrCompanyContactInfo()));
        EXPECT_EQ(TextOf(box, "LabelMajorMinor"), "Version 1.0.5") << round;
    }
    EXPECT_EQ(box.windowTitle(), "Quorvel");
    EXPECT_EQ(TextOf(box, "LabelProductName"), "Quorvel");
    EXPECT_EQ(TextOf(box, "LabelCompanyName"), "Quorvel Software");
    EXPECT_EQ(TextOf(box, "LabelContactInfo"),
              "12 Harbour Lane\r\nE-MAIL:  help@example.org\r\nNET:  https://example.org");
    EXPECT_EQ(TextOf(box, "TextLegalCopyright"), "Copyright (C) 2026 Quorvel Software");

    const QPalette product = box.findChild<QLabel *>("LabelProductName")->palette();
    EXPECT_EQ(product.color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(product.color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(box.findChild<QLabel *>("LabelCompanyName")->palette().color(QPalette::WindowText),
              QColor(Qt::blue));
}

// The settings file in use shows whole, selectable, above OK: a long path, even one with a folder
// name wider than the box, wraps onto lines that all fit and all show. Shown again, the box
// takes the height the new path needs.
TEST(FVBAboutTest, NamesTheSettingsFileInUseWhole)
{
    InitVersionInfo();
    FVBAbout box;
    ASSERT_TRUE(box.LoadAppEx(VBAppInfo(), QIcon(), "Version", "12 Harbour Lane"));
    const int bare = box.height();
    const auto *ok = box.findChild<QPushButton *>("cmdOK");
    const QString shortPath = "/home/dana/.config/quorvel/quorvel.ini";
    const QString longPath = "/home/dana/" + QString(40, u'd') + "/" + QString(120, u'e') +
                             "/.config/quorvel/quorvel.ini";
    int oneLine = 0;
    for (const QString &path : {shortPath, longPath, shortPath}) {
        SCOPED_TRACE(path.toStdString());
        box.ShowSettingsFile(path);
        const auto *text = box.findChild<QTextEdit *>("TextSettingsFile");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->toPlainText(), "Settings: " + path);
        EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
        // Every line of the laid-out text within the box's width, every line within the
        // widget's height, and the widget above OK, inside the box.
        const QTextDocument *document = text->document();
        EXPECT_LE(document->idealWidth(), text->width());
        EXPECT_LE(document->size().height(), text->height());
        EXPECT_LE(text->geometry().right(), box.width());
        EXPECT_LE(text->geometry().bottom(), ok->y());
        EXPECT_LE(ok->geometry().bottom(), box.height());
        if (path == shortPath) {
            EXPECT_GT(box.height(), bare);
            if (oneLine)
                EXPECT_EQ(box.height(), oneLine);
            oneLine = box.height();
        } else {
            EXPECT_GE(document->size().height(), 3 * text->fontMetrics().lineSpacing());
            EXPECT_GT(box.height(), oneLine);
        }
    }
}

// The company name is blue as designed where blue reads, and readable on a dark desktop, where
// blue on dark grey would not be.
TEST(FVBAboutTest, TheCompanyNameReadsOnALightAndADarkDesktop)
{
    InitVersionInfo();
    const QPalette dark = DarkPalette();
    const struct
    {
        const char *name;
        const QPalette *palette;
    } desktops[] = {{"light", nullptr}, {"dark", &dark}};
    for (const auto &d : desktops) {
        SCOPED_TRACE(d.name);
        FusionDesktop desktop(d.palette);
        FVBAbout box;
        auto record = std::make_shared<CVBFormAppearance>();
        record->IsBackAndForeColorForControlContainersAndLabelsSet = true;
        record->IsBackAndForeColorForTextBoxSet = true;
        ASSERT_TRUE(box.LoadVBFormAppearance(record));
        ASSERT_TRUE(box.LoadAppEx(VBAppInfo(), QIcon(), "Version", "12 Harbour Lane"));
        const auto *label = box.findChild<QLabel *>("LabelCompanyName");
        const QImage shown = box.grab().toImage();
        const QRect area(label->mapTo(&box, QPoint()), label->size());
        const QColor back = CommonColour(shown, area);
        const QColor text = StandOutColour(shown, back, area);
        EXPECT_GE(ContrastRatio(text, back), 4.5)
            << text.name().toStdString() << " on " << back.name().toStdString();
        if (!d.palette)
            EXPECT_EQ(text, QColor(Qt::blue));
    }
}

} // namespace
