#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QStringList>
#include <QTabBar>
#include <QWidget>
#include <map>

// The Alt keys a window answers as it is now: the mnemonic ("&File") of every control, tab and
// menu of the window that is on screen, by the key it names (a greyed one counts: it answers
// once it is enabled). A key named twice is a clash: Qt then only moves the focus from one to
// the other, or opens whichever it finds first.
inline std::map<QString, QStringList> AltKeys(QWidget *window)
{
    std::map<QString, QStringList> keys;
    const auto add = [&](const QString &text, const QWidget *owner) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            keys[key.toString(QKeySequence::PortableText)]
                << QStringLiteral("%1 \"%2\"")
                       .arg(owner->objectName().isEmpty()
                                ? QString::fromLatin1(owner->metaObject()->className())
                                : owner->objectName(),
                            text);
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window || !w->isVisible())
            continue;
        if (const auto *button = qobject_cast<QAbstractButton *>(w)) {
            add(button->text(), w);
        } else if (const auto *label = qobject_cast<QLabel *>(w); label && label->buddy()) {
            add(label->text(), w);
        } else if (const auto *frame = qobject_cast<QGroupBox *>(w)) {
            add(frame->title(), w);
        } else if (const auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    add(tabs->tabText(i), w);
        } else if (const auto *bar = qobject_cast<QMenuBar *>(w)) {
            for (const QAction *menu : bar->actions())
                if (menu->isVisible())
                    add(menu->text(), w);
        }
    }
    return keys;
}

// The keys of AltKeys named more than once, each with its owners: "Alt+O: CommandOK "&OK", ...".
inline QStringList AltKeyClashes(QWidget *window)
{
    QStringList clashes;
    for (const auto &[key, owners] : AltKeys(window))
        if (owners.size() > 1)
            clashes << key + QStringLiteral(": ") + owners.join(QStringLiteral(", "));
    return clashes;
}
