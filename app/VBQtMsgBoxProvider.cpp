#include "VBQtMsgBoxProvider.h"

#include "VBPasteGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {

// The style's default-button values: the first, second or third button.
constexpr int vbDefaultButton2 = 256;
constexpr int vbDefaultButton3 = 512;

struct Button
{
    int result;
    QMessageBox::StandardButton standard;
};

std::vector<Button> ButtonsOf(int style)
{
    switch (style & 7) {
    case vbOKCancel:
        return {{vbOK, QMessageBox::Ok}, {vbCancel, QMessageBox::Cancel}};
    case vbAbortRetryIgnore:
        return {{vbAbort, QMessageBox::Abort},
                {vbRetry, QMessageBox::Retry},
                {vbIgnore, QMessageBox::Ignore}};
    case vbYesNoCancel:
        return {
            {vbYes, QMessageBox::Yes}, {vbNo, QMessageBox::No}, {vbCancel, QMessageBox::Cancel}};
    case vbYesNo:
        return {{vbYes, QMessageBox::Yes}, {vbNo, QMessageBox::No}};
    case vbRetryCancel:
        return {{vbRetry, QMessageBox::Retry}, {vbCancel, QMessageBox::Cancel}};
    default:
        return {{vbOK, QMessageBox::Ok}};
    }
}

QMessageBox::Icon IconOf(int style)
{
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Escape answers Cancel where the box has it, and OK in an OK box; other boxes leave it to Qt.
int EscapeResult(int style)
{
    switch (style & 7) {
    case vbOKOnly:
        return vbOK;
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel:
        return vbCancel;
    default:
        return 0;
    }
}

} // namespace

int VBQtMsgBoxProvider::Show(const QString &prompt, int style, const QString &title)
{
    const std::vector<Button> buttons = ButtonsOf(style);
    QMessageBox box(IconOf(style), title, prompt, QMessageBox::NoButton);
    std::vector<QPushButton *> pushButtons;
    pushButtons.reserve(buttons.size());
    for (const Button &b : buttons)
        pushButtons.push_back(box.addButton(b.standard));

    std::size_t defaultIndex = 0;
    if ((style & 0xF00) == vbDefaultButton2)
        defaultIndex = 1;
    else if ((style & 0xF00) == vbDefaultButton3)
        defaultIndex = 2;
    if (defaultIndex >= pushButtons.size())
        defaultIndex = 0;
    box.setDefaultButton(pushButtons[defaultIndex]);

    const int escape = EscapeResult(style);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].result == escape)
            box.setEscapeButton(pushButtons[i]);
    }

    // A short prompt would make the box narrower than its own title with the window's
    // buttons beside it, and the window manager cuts the title: room for both, at the least.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const QFontMetrics metrics(titleFont);
        const int width = metrics.horizontalAdvance(title) + 8 * metrics.height();
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == pushButtons[i])
            return buttons[i].result;
    }
    // Closed without a button: the escape answer, or the default where there is none.
    return escape != 0 ? escape : buttons[defaultIndex].result;
}

void VBQtMsgBoxProvider::ShowList(const QString &prompt, const QStringList &lines,
                                  const QString &title)
{
    QDialog form(QApplication::activeWindow());
    form.setObjectName(QStringLiteral("FormList"));
    form.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&form);
    auto *label = new QLabel(prompt, &form);
    label->setWordWrap(true);
    layout->addWidget(label);
    // An entry of several lines stands apart from the next by an empty line.
    const bool isSpaced = std::any_of(lines.begin(), lines.end(),
                                      [](const QString &line) { return line.contains(u'\n'); });
    const QString shown = lines.join(isSpaced ? QStringLiteral("\n\n") : QStringLiteral("\n"));
    auto *text = new VBPasteGuarded<QPlainTextEdit>(shown, &form);
    text->setObjectName(QStringLiteral("TextList"));
    text->setReadOnly(true);
    // Every line wraps to the box, at a word where it can: nothing lies out of sight to the
    // right.
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics metrics(text->font());
    text->setMinimumSize(metrics.averageCharWidth() * 80,
                         metrics.lineSpacing() * int(std::min<qsizetype>(lines.size() + 2, 12)));
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &form);
    QPushButton *copy = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("CommandCopy"));
    QObject::connect(copy, &QPushButton::clicked, &form,
                     [shown] { QApplication::clipboard()->setText(shown + u'\n'); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &form, &QDialog::accept);
    layout->addWidget(buttons);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    form.exec();
}
