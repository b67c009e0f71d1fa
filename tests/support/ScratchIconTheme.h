#pragma once

#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

// An icon theme of the test's own: each named icon a 16-pixel square of one colour, in a scratch
// folder that is the only place themes are looked for while the object lives. Without icons it
// stands for a machine without a theme: the theme named is nowhere.
class ScratchIconTheme
{
public:
    explicit ScratchIconTheme(const std::map<QString, QColor> &icons = {})
        : m_searchPaths(QIcon::themeSearchPaths())
        , m_name(QIcon::themeName())
        , m_fallback(QIcon::fallbackThemeName())
    {
        const QDir theme(m_dir.filePath(QStringLiteral("scratch")));
        EXPECT_TRUE(theme.mkpath(QStringLiteral("16x16/apps")));
        QFile index(theme.filePath(QStringLiteral("index.theme")));
        EXPECT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=scratch\nDirectories=16x16/apps\n\n"
                    "[16x16/apps]\nSize=16\nType=Fixed\n");
        index.close();
        for (const auto &[name, colour] : icons) {
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(colour);
            EXPECT_TRUE(image.save(theme.filePath(QStringLiteral("16x16/apps/") + name + ".png")));
        }
        QIcon::setThemeSearchPaths({m_dir.path()});
        QIcon::setFallbackThemeName(QString());
        QIcon::setThemeName(icons.empty() ? QStringLiteral("no-such-theme")
                                          : QStringLiteral("scratch"));
    }
    ~ScratchIconTheme()
    {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setFallbackThemeName(m_fallback);
        QIcon::setThemeName(m_name);
    }
    ScratchIconTheme(const ScratchIconTheme &) = delete;
    ScratchIconTheme &operator=(const ScratchIconTheme &) = delete;

    // The colour in the middle of an icon's 16-pixel picture.
    static QColor Colour(const QIcon &icon, QIcon::Mode mode = QIcon::Normal)
    {
        return icon.pixmap(QSize(16, 16), 1.0, mode).toImage().pixelColor(8, 8);
    }

private:
    QTemporaryDir m_dir;
    QStringList m_searchPaths;
    QString m_name;
    QString m_fallback;
};
