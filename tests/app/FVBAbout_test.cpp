#include "BVBVersionInfo.h"
#include "CVBApp.h"
#include "FVBAbout.h"

#include <QLabel>
#include <QPlainTextEdit>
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

// The settings file in use shows on a line of its own; a path too long for it keeps its start
// and its file name, whole in the tool tip. Shown again, the box does not grow again.
TEST(FVBAboutTest, NamesTheSettingsFileInUse)
{
    InitVersionInfo();
    FVBAbout box;
    ASSERT_TRUE(box.LoadAppEx(VBAppInfo(), QIcon(), "Version", "12 Harbour Lane"));
    const int height = box.height();
    const QString shortPath = "/home/dana/.config/quorvel/quorvel.ini";
    box.ShowSettingsFile(shortPath);
    const auto *label = box.findChild<QLabel *>("LabelSettingsFile");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Settings: " + shortPath);
    EXPECT_GT(box.height(), height);
    const int grown = box.height();
    const QString longPath = "/home/dana/" + QString(40, u'd') + "/" + QString(40, u'e') +
                             "/.config/quorvel/quorvel.ini";
    box.ShowSettingsFile(longPath);
    EXPECT_EQ(box.height(), grown);
    EXPECT_TRUE(label->text().startsWith("Settings: /home/dana/")) << label->text().toStdString();
    EXPECT_TRUE(label->text().endsWith("quorvel.ini")) << label->text().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_EQ(label->toolTip(), longPath);
}

} // namespace
