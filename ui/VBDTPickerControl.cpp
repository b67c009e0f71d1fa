#include "VBDTPickerControl.h"

#include "VBDate.h"
#include "VBText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <utility>

namespace {

// The parts of a date that a format shows, in its order.
enum class Part { Day, Month, MonthName, Year };

QList<Part> PartsOf(const QString &format)
{
    QList<Part> parts;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            const qsizetype close = format.indexOf(u'\'', i + 1);
            i = close < 0 ? format.size() : close + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        // A day of three or four letters is the day of the week, which says nothing more.
        if (c == u'd' && run <= 2)
            parts << Part::Day;
        else if (c == u'M')
            parts << (run <= 2 ? Part::Month : Part::MonthName);
        else if (c == u'y')
            parts << Part::Year;
        i += run;
    }
    return parts;
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Runs of digits and runs of letters; whatever stands between them only separates them.
QStringList Words(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        const bool isDigit = IsAsciiDigit(c);
        if (!isDigit && !c.isLetter()) {
            if (!word.isEmpty())
                words << std::exchange(word, QString());
            continue;
        }
        if (!word.isEmpty() && IsAsciiDigit(word.back()) != isDigit)
            words << std::exchange(word, QString());
        word += c;
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

bool IsNumber(const QString &word)
{
    return !word.isEmpty() && IsAsciiDigit(word.front());
}

// The month that a name or the start of its name (three letters at least) gives, in the
// field's language or in English; 0 for none.
int MonthOfName(const QString &word, const QLocale &locale)
{
    if (word.size() < 3)
        return 0;
    for (const QLocale &language : {locale, QLocale::c()}) {
        for (int month = 1; month <= 12; ++month) {
            for (const QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat}) {
                for (QString name :
                     {language.monthName(month, type), language.standaloneMonthName(month, type)}) {
                    name.remove(u'.');
                    if (VBText::EqualsNoCase(name.left(word.size()), word))
                        return month;
                }
            }
        }
    }
    return 0;
}

// A year of one or two digits falls in the hundred years that run from 80 years before this
// year to 19 after it, so that recent past dates and the next years' dates are both reached.
int FullYear(int year, int thisYear)
{
    int full = thisYear - thisYear % 100 + year;
    if (full > thisYear + 19)
        full -= 100;
    else if (full < thisYear - 80)
        full += 100;
    return full;
}

// The region's short date with the month as a number: where the region names the month, its
// parts in the region's order, parted by "/".
QString NumericFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    const QList<Part> parts = PartsOf(format);
    if (!parts.contains(Part::MonthName))
        return format;
    QStringList numeric;
    for (const Part part : parts) {
        if (part == Part::Day)
            numeric << QStringLiteral("d");
        else if (part == Part::Year)
            numeric << QStringLiteral("yyyy");
        else
            numeric << QStringLiteral("M");
    }
    return numeric.join(u'/');
}

QString IsoFormat()
{
    return QStringLiteral("yyyy-MM-dd");
}

// The ISO form is whole: a year of four digits, the month and the day.
bool IsIsoShaped(const QStringList &words)
{
    return words.size() == 3 && IsNumber(words.at(0)) && words.at(0).size() == 4 &&
           IsNumber(words.at(1)) && IsNumber(words.at(2));
}

} // namespace

VBDTPickerControl::VBDTPickerControl(QWidget *parent)
    : QDateEdit(parent)
{
    // The field has no step buttons, only the calendar's arrow. Without this a click on the
    // field beside its text counts as a click on a step button and moves the date back a day.
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    lineEdit()->installEventFilter(this);
}

QSize VBDTPickerControl::sizeHint() const
{
    QSize hint = QDateEdit::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    int widest = metrics.horizontalAdvance(text());
    for (int month = 1; month <= 12; ++month)
        widest = std::max(widest, metrics.horizontalAdvance(textFromDateTime(
                                      QDateTime(QDate(2028, month, 28), QTime(0, 0)))));
    // With its calendar the field lays its text box out as an editable combo box does, beside
    // the arrow, which Qt's hint leaves out.
    int field = 0;
    if (calendarPopup()) {
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.subControls = QStyle::SC_ComboBoxEditField;
        option.rect = QRect(QPoint(), hint);
        field =
            style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
                .width();
    } else {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        option.rect = QRect(QPoint(), hint);
        field = style()
                    ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this)
                    .width();
    }
    // The text box inside keeps 2 pixels at each side and one for the cursor.
    const int needed = widest + 5;
    if (field < needed)
        hint.rwidth() += needed - field;
    return hint;
}

void VBDTPickerControl::keyPressEvent(QKeyEvent *event)
{
    const bool isPlain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const bool isText = isPlain && !event->text().isEmpty() && event->text().front().isPrint();
    const bool isErase = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (!m_isTyping && (isText || isErase) && !isReadOnly())
        BeginTyping();
    if (m_isTyping) {
        switch (event->key()) {
        case Qt::Key_Escape:
            EndTyping(Ending::Escape);
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A text the field does not take stays in the box to be mended.
            if (!EndTyping(Ending::Return)) {
                event->accept();
                return;
            }
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            EndTyping(Ending::Leave);
            break;
        default: {
            // The text box edits on its own: the field's parts would move the cursor from part
            // to part and read each half-typed text as a date. The key goes straight to the box's
            // handler, not through the application: a key the box ignores (Shift, F1, Insert)
            // would otherwise come back to the field, its parent, and be sent again for ever.
            const QSignalBlocker block(lineEdit());
            static_cast<QObject *>(lineEdit())->event(event);
            return;
        }
        }
    }
    // The arrows step from part to part, each selected whole to be changed by Up and Down, and
    // stop at either end, as Tab and Shift+Tab leave the field.
    const bool isStep =
        (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier));
    if (isStep && !m_isTyping) {
        const int part =
            std::clamp(currentSectionIndex() + (event->key() == Qt::Key_Right ? 1 : -1), 0,
                       sectionCount() - 1);
        setCurrentSectionIndex(part);
        setSelectedSection(sectionAt(part));
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

// Reached by Shift+Tab, the date edit would select its last part, and a date typed whole would
// go in after the day and month. The first part is selected whichever way the keyboard comes,
// so that what is typed is the whole date.
void VBDTPickerControl::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    if (event->reason() == Qt::BacktabFocusReason && !m_isTyping) {
        setCurrentSectionIndex(0);
        setSelectedSection(sectionAt(0));
    }
}

void VBDTPickerControl::focusOutEvent(QFocusEvent *event)
{
    EndTyping(Ending::Leave);
    QDateEdit::focusOutEvent(event);
}

// Tab and Shift+Tab reach the field here, not as keys. They leave it as they leave a text box,
// never stepping through its parts as the date edit would: a date typed and tabbed over would
// leave the next one typed into this field. The typed text is read first.
bool VBDTPickerControl::focusNextPrevChild(bool bIsNext)
{
    EndTyping(Ending::Leave);
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): the date edit's own steps between parts.
    return QWidget::focusNextPrevChild(bIsNext);
}

bool VBDTPickerControl::eventFilter(QObject *watched, QEvent *event)
{
    // A click while typing places the cursor in the typed text, as in a text box.
    if (m_isTyping && watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const QSignalBlocker block(lineEdit());
            static_cast<QObject *>(lineEdit())->event(event);
            return true;
        }
        default:
            break;
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

QValidator::State VBDTPickerControl::validate(QString &input, int &pos) const
{
    // While the user types, any text may stand in the box; it is read at the end.
    if (m_isTyping)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void VBDTPickerControl::BeginTyping()
{
    m_isTyping = true;
    m_dateBeforeTyping = date();
    QLineEdit *edit = lineEdit();
    // Tabbed into, the field selects its first part: what the user types then is a whole date.
    if (edit->hasSelectedText() && edit->selectionStart() == 0) {
        const QSignalBlocker block(edit);
        edit->selectAll();
    }
}

bool VBDTPickerControl::EndTyping(Ending how)
{
    if (!m_isTyping)
        return true;
    QString notice;
    QDate taken = m_dateBeforeTyping;
    if (how != Ending::Escape) {
        notice = Notice(lineEdit()->text(), &taken);
        if (!notice.isEmpty() && how == Ending::Return) {
            // Selected, as Return leaves a date: typed over, or mended with the arrow keys.
            {
                const QSignalBlocker block(lineEdit());
                lineEdit()->selectAll();
            }
            emit TypedTextRead(notice);
            return false;
        }
    }
    m_isTyping = false;
    // Setting the date shows it again also when it stays as it was.
    setDate(taken);
    emit TypedTextRead(notice);
    return true;
}

QString VBDTPickerControl::Notice(const QString &sText, QDate *pDate) const
{
    const QString before = Shown(m_dateBeforeTyping);
    const QStringList words = Words(sText);
    if (words.isEmpty())
        return QStringLiteral("No date was typed; the date stays %1.").arg(before);
    const QString numericFormat = NumericFormat(locale());
    Reading reading;
    if (IsIsoShaped(words)) {
        reading = ReadDate(sText, IsoFormat());
    } else {
        reading = ReadDate(sText, displayFormat());
        if (!reading.date.isValid()) {
            // The reason given is the one of the format the text follows.
            Reading regional = ReadDate(sText, numericFormat);
            if (regional.date.isValid() || (regional.isShaped && !reading.isShaped))
                reading = std::move(regional);
        }
    }
    if (!reading.date.isValid()) {
        const QString forms = QStringLiteral("%1, %2 or %3")
                                  .arg(before, locale().toString(m_dateBeforeTyping, numericFormat),
                                       m_dateBeforeTyping.toString(Qt::ISODate));
        const QString why =
            reading.isShaped ? QStringLiteral(" (%1)").arg(reading.sWhy) : QString();
        return QStringLiteral("\"%1\" is not a date%2; type it as %3; the date stays %4.")
            .arg(sText.trimmed(), why, forms, before);
    }
    // A date beyond the field's range is told, never moved into it unseen.
    const bool isLate = reading.date > maximumDate();
    if (isLate || reading.date < minimumDate()) {
        return QStringLiteral("%1 is %2 %3, the %4 date this field takes; the date stays %5.")
            .arg(Shown(reading.date), isLate ? QStringLiteral("after") : QStringLiteral("before"),
                 Shown(isLate ? maximumDate() : minimumDate()),
                 isLate ? QStringLiteral("latest") : QStringLiteral("earliest"), before);
    }
    *pDate = reading.date;
    return {};
}

VBDTPickerControl::Reading VBDTPickerControl::ReadDate(const QString &sText,
                                                       const QString &sFormat) const
{
    const QList<Part> parts = PartsOf(sFormat);
    const QStringList words = Words(sText);
    Reading reading;
    if (words.size() > parts.size())
        return reading;
    int day = m_dateBeforeTyping.day();
    int month = m_dateBeforeTyping.month();
    int year = m_dateBeforeTyping.year();
    QString monthWord;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        const bool isNumber = IsNumber(word);
        switch (parts.at(i)) {
        case Part::Day:
            if (!isNumber || word.size() > 2)
                return reading;
            day = word.toInt();
            break;
        case Part::Month:
            if (!isNumber || word.size() > 2)
                return reading;
            month = word.toInt();
            break;
        case Part::MonthName:
            if (isNumber)
                return reading;
            monthWord = word;
            month = MonthOfName(word, locale());
            break;
        case Part::Year:
            if (!isNumber || word.size() > 4)
                return reading;
            year = word.size() <= 2 ? FullYear(word.toInt(), VBDate::Today().Date().year())
                                    : word.toInt();
            break;
        }
    }
    reading.isShaped = true;
    if (!monthWord.isEmpty() && month == 0)
        reading.sWhy = QStringLiteral("\"%1\" names no month").arg(monthWord);
    else if (month < 1 || month > 12)
        reading.sWhy = QStringLiteral("there is no month %1").arg(month);
    else if (year == 0)
        reading.sWhy = QStringLiteral("there is no year 0");
    else if (day < 1)
        reading.sWhy = QStringLiteral("there is no day %1").arg(day);
    else if (const QDate first(year, month, 1); day > first.daysInMonth())
        reading.sWhy = QStringLiteral("%1 has no day %2")
                           .arg(locale().toString(first, QStringLiteral("MMMM yyyy")))
                           .arg(day);
    else
        reading.date = QDate(year, month, day);
    return reading;
}

QString VBDTPickerControl::Shown(const QDate &date) const
{
    return locale().toString(date, displayFormat());
}
