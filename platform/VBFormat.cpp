#include "VBFormat.h"

#include "VBRegional.h"
#include "VBText.h"

#include <QHash>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace VBFormat {

namespace {

// Digits of |v| rounded half away from zero to `decimals` places, taken from its shortest
// 15-digit decimal form so that 2.675 rounds as the user wrote it. Result: "1234.57".
QString FixedText(double v, int decimals)
{
    const bool negative = v < 0;
    QString g = QString::number(std::fabs(v), 'e', 14); // d.dddddddddddddde[+-]xx
    const int e = g.indexOf(u'e');
    const int exp = g.mid(e + 1).toInt();
    QString digits = g.left(e).remove(u'.');
    // digits represent 0.d1d2... * 10^(exp+1)
    int intLen = exp + 1;
    if (intLen < 0) {
        digits = QString(-intLen, u'0') + digits;
        intLen = 0;
    }
    while (digits.size() < intLen + decimals + 1)
        digits += u'0';
    QString kept = digits.left(intLen + decimals);
    const bool roundUp = digits[intLen + decimals] >= u'5';
    if (roundUp) {
        int i = kept.size() - 1;
        for (; i >= 0; --i) {
            if (kept[i] == u'9') {
                kept[i] = u'0';
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            kept.prepend(u'1');
            ++intLen;
        }
    }
    QString intPart = kept.left(intLen);
    QString fracPart = kept.mid(intLen);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    QString out = intPart;
    if (decimals > 0)
        out += u'.' + fracPart;
    const bool allZero =
        std::none_of(out.cbegin(), out.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    return (negative && !allZero) ? u'-' + out : out;
}

// Applies the regional separators, with grouping when asked, to a FixedText result.
QString Regionalise(const QString &fixed, bool grouped)
{
    const VBRegional &r = VBRegional::Current();
    QString sign;
    QString body = fixed;
    if (body.startsWith(u'-')) {
        sign = QStringLiteral("-");
        body.remove(0, 1);
    }
    const int dot = body.indexOf(u'.');
    QString intPart = dot < 0 ? body : body.left(dot);
    QString frac = dot < 0 ? QString() : body.mid(dot + 1);
    if (grouped) {
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, r.GroupSep);
    }
    QString out = sign + intPart;
    if (dot >= 0)
        out += r.DecimalSep + frac;
    return out;
}

// A currency amount to two places with the regional separators, without its sign, from its
// exact ten-thousandths: what Regionalise(FixedText(amount, 2)) gives, without the double and
// the text passes, for the amounts whose units have at most 15 digits (their double's 15-digit
// form has exactly those digits). False for bigger amounts.
bool CurrencyDigits(VBCurrency amount, bool grouped, bool *negative, QString *out)
{
    constexpr qint64 limit = 1'000'000'000'000'000;
    const qint64 units = amount.Units();
    if (units <= -limit || units >= limit)
        return false;
    const qint64 magnitude = units < 0 ? -units : units;
    // Hundredths, rounded half away from zero on the third decimal as FixedText does.
    qint64 cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    *negative = units < 0 && cents != 0;
    const VBRegional &r = VBRegional::Current();
    QChar text[40];
    int at = 40;
    text[--at] = QChar(u'0' + int(cents % 10));
    text[--at] = QChar(u'0' + int(cents / 10 % 10));
    text[--at] = r.DecimalSep;
    qint64 whole = cents / 100;
    int digits = 0;
    do {
        if (grouped && digits > 0 && digits % 3 == 0)
            text[--at] = r.GroupSep;
        text[--at] = QChar(u'0' + int(whole % 10));
        whole /= 10;
        ++digits;
    } while (whole > 0);
    *out = QString(text + at, 40 - at);
    return true;
}

QString CurrencyText(double v, const VBVariant &value)
{
    const VBRegional &r = VBRegional::Current();
    bool negative = false;
    QString number;
    if (value.VarType() != vbCurrency ||
        !CurrencyDigits(value.ToCurrency(), true, &negative, &number)) {
        const QString fixed = FixedText(v, 2);
        negative = fixed.startsWith(u'-');
        number = Regionalise(negative ? fixed.mid(1) : fixed, true);
    }
    // The locale's own pattern decides where the symbol and the sign go. It depends only on the
    // locale, the symbol and the separators, so it is worked out once for each of them.
    struct Pattern
    {
        QLocale locale;
        QString symbol;
        QChar decimalSep, groupSep;
        QString before[2], after[2];
    };
    thread_local std::optional<Pattern> cached;
    if (!cached || cached->locale != r.Locale() || cached->symbol != r.CurrencySymbol ||
        cached->decimalSep != r.DecimalSep || cached->groupSep != r.GroupSep) {
        Pattern p{r.Locale(), r.CurrencySymbol, r.DecimalSep, r.GroupSep, {}, {}};
        const QString one = Regionalise(QStringLiteral("1.00"), true);
        for (int n = 0; n < 2; ++n) {
            const QString pattern =
                r.Locale().toCurrencyString(n ? -1.0 : 1.0, r.CurrencySymbol, 2);
            const int at = pattern.indexOf(one);
            if (at < 0) {
                p.before[n] = (n ? QStringLiteral("-") : QString()) + r.CurrencySymbol;
            } else {
                p.before[n] = pattern.left(at);
                p.after[n] = pattern.mid(at + one.size());
            }
        }
        cached = std::move(p);
    }
    return cached->before[negative] + number + cached->after[negative];
}

struct DateKey
{
    qint64 day;
    int msecs;
    QString format;
    bool operator==(const DateKey &) const = default;
};

struct DateKeyHash
{
    size_t operator()(const DateKey &k) const { return qHashMulti(0, k.day, k.msecs, k.format); }
};

// What a locale writes for the fields of a format of numbers, beside the numbers.
struct NumericTexts
{
    bool isAsciiDigits = false;
    // Before and after noon, in capitals ("AP") and in small letters ("ap").
    QString am[2], pm[2];

    explicit NumericTexts(const QLocale &locale)
        : isAsciiDigits(locale.zeroDigit() == u"0")
        , am{locale.amText().toUpper(), locale.amText().toLower()}
        , pm{locale.pmText().toUpper(), locale.pmText().toLower()}
    {
    }
};

// The text the locale writes for the date and time by a format of numeric fields alone (d, dd,
// M, MM, yy, yyyy, h, hh, H, HH, m, mm, s, ss, AP, ap) and characters other than letters and
// quotes, as the regional short date and time formats are: the locale's general formatting
// takes about ten thousand instructions a text. std::nullopt for another format, a locale
// that writes other digits, or a date before the year 1, which the locale writes itself.
std::optional<QString> NumericDateText(const QDate &date, const QTime &time, QStringView format,
                                       const NumericTexts &texts)
{
    if (!texts.isAsciiDigits || !date.isValid() || !time.isValid() || date.year() < 1)
        return std::nullopt;
    const bool isTwelveHour = format.contains(u'A') || format.contains(u'a');
    QVarLengthArray<QChar, 64> out;
    const auto number = [&out](int value, qsizetype width) {
        char digits[12];
        qsizetype count = 0;
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0);
        for (qsizetype i = count; i < width; ++i)
            out.append(u'0');
        while (count > 0)
            out.append(QLatin1Char(digits[--count]));
    };
    const int dayHour = time.hour();
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype repeat = 1;
        while (i + repeat < format.size() && format[i + repeat] == c)
            ++repeat;
        int hour = dayHour;
        switch (c.unicode()) {
        case u'y':
            if (repeat != 2 && repeat != 4)
                return std::nullopt;
            number(repeat == 4 ? date.year() : date.year() % 100, repeat);
            break;
        case u'M':
        case u'd':
        case u'H':
        case u'm':
        case u's':
            if (repeat > 2)
                return std::nullopt;
            number(c == u'M'   ? date.month()
                   : c == u'd' ? date.day()
                   : c == u'H' ? hour
                   : c == u'm' ? time.minute()
                               : time.second(),
                   repeat);
            break;
        case u'h':
            if (repeat > 2)
                return std::nullopt;
            if (isTwelveHour && hour > 12)
                hour -= 12;
            else if (isTwelveHour && hour == 0)
                hour = 12;
            number(hour, repeat);
            break;
        case u'A':
        case u'a': {
            const bool isSmall = c == u'a';
            if (repeat != 1 || i + 1 >= format.size() || format[i + 1] != (isSmall ? u'p' : u'P'))
                return std::nullopt;
            const QString &noon = hour < 12 ? texts.am[isSmall] : texts.pm[isSmall];
            out.append(noon.constData(), noon.size());
            repeat = 2;
            break;
        }
        default:
            if (c.isLetter() || c == u'\'' || c.isSurrogate())
                return std::nullopt;
            for (qsizetype n = 0; n < repeat; ++n)
                out.append(c);
            break;
        }
        i += repeat;
    }
    return QString(out.constData(), out.size());
}

QString DateWith(const VBDate &d, const QString &format)
{
    const VBRegional &r = VBRegional::Current();
    // The same few days and times come back in row after row of a report or an export, so the
    // texts are kept, for the locale they were made in, up to a bound.
    struct Texts
    {
        QLocale locale;
        std::optional<NumericTexts> numeric;
        std::unordered_map<DateKey, QString, DateKeyHash> byKey;
    };
    thread_local Texts texts;
    if (!texts.numeric || texts.locale != r.Locale() || texts.byKey.size() >= 4096) {
        texts.byKey.clear();
        texts.locale = r.Locale();
        texts.numeric.emplace(texts.locale);
    }
    const QDate date = d.Date();
    const QTime time = d.Time();
    auto [at, isNew] = texts.byKey.try_emplace(
        DateKey{date.toJulianDay(), time.isValid() ? time.msecsSinceStartOfDay() : -1, format});
    if (!isNew)
        return at->second;
    if (std::optional<QString> numeric = NumericDateText(date, time, format, *texts.numeric))
        at->second = std::move(*numeric);
    else // The fields as UTC: a local date-time would not exist where the clocks skip an hour.
        at->second = r.Locale().toString(QDateTime(date, time, Qt::UTC), format);
    return at->second;
}

bool IsNamedNumberFormat(const QString &f)
{
    return f == QLatin1String("General Number") || f == QLatin1String("Standard") ||
           f == QLatin1String("Currency") || f == QLatin1String("Percent") ||
           f == QLatin1String("Yes/No");
}

bool IsNamedDateFormat(const QString &f)
{
    return f == QLatin1String("Short Date") || f == QLatin1String("Medium Date") ||
           f == QLatin1String("Long Date") || f == QLatin1String("General Date") ||
           f == QLatin1String("Short Time") || f == QLatin1String("Long Time");
}

int MonthFromWord(const QString &word)
{
    if (word.size() < 3)
        return 0;
    const VBRegional &r = VBRegional::Current();
    static const QStringList english = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    for (const QStringList *names : {&r.MonthNames, &r.MonthShortNames, &english}) {
        for (int i = 0; i < names->size(); ++i) {
            const QString &n = names->at(i);
            QString shortN = n;
            shortN.remove(u'.');
            if (VBText::EqualsNoCase(word, n) || VBText::EqualsNoCase(word, shortN) ||
                (word.size() >= 3 && n.startsWith(word, Qt::CaseInsensitive)))
                return i + 1;
        }
    }
    return 0;
}

bool IsWeekdayWord(const QString &word)
{
    const QLocale &loc = VBRegional::Current().Locale();
    static const QLocale english(QLocale::English);
    for (int i = 1; i <= 7; ++i) {
        for (const QString &n :
             {loc.dayName(i, QLocale::LongFormat), loc.dayName(i, QLocale::ShortFormat),
              english.dayName(i, QLocale::LongFormat), english.dayName(i, QLocale::ShortFormat)}) {
            if (VBText::EqualsNoCase(word, n))
                return true;
        }
    }
    return false;
}

// The year a number of so many digits stands for: two digits or fewer are 1930 to 2029.
int FullYear(int y, qsizetype digits)
{
    if (digits <= 2)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

int FullYear(const QString &token)
{
    return FullYear(token.toInt(), token.size());
}

// A 12-hour clock's hour made the day's hour by the word after it (its dots left out): the
// region's or the English word for before or after noon, or their first letter. False for
// another word or an hour out of 1 to 12.
bool ToDayHour(QStringView word, int *hour)
{
    const VBRegional &r = VBRegional::Current();
    // As the case-insensitive comparison, letter by letter where both are ASCII: a word is
    // read for every time of a reader's dates.
    const auto is = [word](QStringView other) {
        if (word.size() != other.size())
            return false;
        for (qsizetype i = 0; i < word.size(); ++i) {
            const char16_t a = word[i].unicode(), b = other[i].unicode();
            if (a >= 0x80 || b >= 0x80)
                return word.compare(other, Qt::CaseInsensitive) == 0;
            const char16_t lower = a | 0x20;
            const bool isSameLetter = lower == (b | 0x20) && lower >= u'a' && lower <= u'z';
            if (a != b && !isSameLetter)
                return false;
        }
        return true;
    };
    const bool pm = is(r.PMText) || is(u"PM") || is(u"P");
    const bool am = is(r.AMText) || is(u"AM") || is(u"A");
    if ((!pm && !am) || *hour < 1 || *hour > 12)
        return false;
    *hour = *hour % 12 + (pm ? 12 : 0);
    return true;
}

bool MakeTime(int h, int min, int s, QTime *out)
{
    if (h > 23 || min > 59 || s > 59)
        return false;
    *out = QTime(h, min, s);
    return true;
}

bool ParseTime(const QString &text, QTime *out)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2}))?\\s*([A-Za-z.]+)?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    const QString ampm = m.captured(4);
    if (m.captured(2).isEmpty() && ampm.isEmpty())
        return false;
    int h = m.captured(1).toInt();
    const int min = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (!ampm.isEmpty()) {
        QString a = ampm;
        a.remove(u'.');
        if (!ToDayHour(a, &h))
            return false;
    }
    return MakeTime(h, min, s, out);
}

bool MakeDate(int y, int m, int d, QDate *out)
{
    if (y < 100 || y > 9999)
        return false;
    QDate date(y, m, d);
    if (!date.isValid())
        return false;
    *out = date;
    return true;
}

// The patterns that split a date at the region's separators, compiled once for as long as the
// short date format and the decimal separator stay the same.
struct DateSeparators
{
    QString shortDateFormat;
    QChar decimalSep;
    QRegularExpression split;
    QRegularExpression any;
    // The characters that part a date's numbers, as they are.
    QString plain;
};

const DateSeparators &DateSeparatorsOf(const VBRegional &r)
{
    thread_local DateSeparators cached;
    thread_local bool isBuilt = false;
    if (isBuilt && cached.shortDateFormat == r.ShortDateFormat && cached.decimalSep == r.DecimalSep)
        return cached;
    // Numeric dates need a date separator; "10.5" must stay a number where "." is decimal.
    QString seps = QStringLiteral("/\\-");
    cached.plain = QStringLiteral("/-");
    const QString shortSep =
        QString(r.ShortDateFormat).remove(QRegularExpression(QStringLiteral("[dMy]")));
    for (QChar c : shortSep) {
        if (!seps.contains(c) && c != u' ' && c != r.DecimalSep) {
            seps += QRegularExpression::escape(QString(c));
            cached.plain += c;
        }
    }
    cached.shortDateFormat = r.ShortDateFormat;
    cached.decimalSep = r.DecimalSep;
    cached.split = QRegularExpression(QStringLiteral("[\\s,%1]+").arg(seps));
    cached.any = QRegularExpression(QStringLiteral("[%1]").arg(seps));
    isBuilt = true;
    return cached;
}

// A number of a date as written: its value and its digits.
struct DateNumber
{
    int value;
    qsizetype digits;
};

// The date of three numbers parted by date separators. A first number of more than two digits,
// or over 31, is the year, followed by the month and the day; otherwise the year comes last,
// and the region puts the day or the month first.
bool DateOfThree(const DateNumber (&parts)[3], VBRegional::DateOrder order, QDate *out)
{
    int a = parts[0].value, b = parts[1].value;
    if (parts[0].digits > 2 || a > 31)
        return MakeDate(FullYear(a, parts[0].digits), b, parts[2].value, out);
    const int year = FullYear(parts[2].value, parts[2].digits);
    if (order == VBRegional::DateOrder::DMY)
        std::swap(a, b);
    // a is the month now; a month over 12 with a plausible day means the user swapped them.
    if (MakeDate(year, a, b, out))
        return true;
    return MakeDate(year, b, a, out);
}

// The date, the time, or the date and time read: a time alone is one of the first day.
VBDate Joined(const QDate *date, const QTime *time)
{
    VBDate result = date ? VBDate::FromDate(*date) : VBDate(0);
    if (time) {
        const double frac = time->msecsSinceStartOfDay() / 86400000.0;
        result = VBDate(result.Serial() >= 0 ? result.Serial() + frac : result.Serial() - frac);
    }
    return result;
}

// isClockRead is set when the date took its year from the clock.
bool ParseDatePart(const QString &text, QDate *out, bool *isClockRead)
{
    const VBRegional &r = VBRegional::Current();
    const DateSeparators &separators = DateSeparatorsOf(r);
    QStringList tokens = text.split(separators.split, Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return false;
    const bool hasSeparator = text.contains(separators.any);
    QList<QString> numbers;
    int month = 0;
    for (const QString &t : tokens) {
        bool isNum = false;
        t.toInt(&isNum);
        if (isNum && t.size() <= 4 && !t.startsWith(u'+') && !t.startsWith(u'-')) {
            numbers << t;
        } else if (int mo = MonthFromWord(QString(t).remove(u'.')); mo && !month) {
            month = mo;
        } else if (!IsWeekdayWord(QString(t).remove(u'.'))) {
            return false;
        }
    }
    // Only a date without its year needs the clock, which reads the zone.
    const auto thisYear = [isClockRead] {
        *isClockRead = true;
        return VBDate::Today().Date().year();
    };
    if (month) {
        if (numbers.size() == 2) {
            if (numbers[0].size() > 2 || numbers[0].toInt() > 31)
                return MakeDate(FullYear(numbers[0]), month, numbers[1].toInt(), out);
            return MakeDate(FullYear(numbers[1]), month, numbers[0].toInt(), out);
        }
        if (numbers.size() == 1) {
            if (numbers[0].size() <= 2 && numbers[0].toInt() <= 31)
                return MakeDate(thisYear(), month, numbers[0].toInt(), out);
            return MakeDate(FullYear(numbers[0]), month, 1, out);
        }
        return false;
    }
    if (!hasSeparator)
        return false;
    if (numbers.size() == 3) {
        const DateNumber parts[3] = {{numbers[0].toInt(), numbers[0].size()},
                                     {numbers[1].toInt(), numbers[1].size()},
                                     {numbers[2].toInt(), numbers[2].size()}};
        return DateOfThree(parts, r.Order, out);
    }
    if (numbers.size() == 2) {
        int a = numbers[0].toInt(), b = numbers[1].toInt();
        if (numbers[0].size() > 2)
            return MakeDate(FullYear(numbers[0]), b, 1, out);
        if (r.Order == VBRegional::DateOrder::DMY)
            std::swap(a, b);
        const int year = thisYear();
        if (MakeDate(year, a, b, out))
            return true;
        if (MakeDate(year, b, a, out))
            return true;
        if (numbers[1].size() > 2 || b > 31)
            return MakeDate(FullYear(numbers[1]), numbers[0].toInt(), 1, out);
        return false;
    }
    return false;
}

bool ParseDateText(const QString &text, VBDate *out, bool *isClockRead)
{
    QString t = text.simplified();
    if (t.isEmpty())
        return false;
    // ISO forms with a "T" between date and time.
    static const QRegularExpression isoT(QStringLiteral("^(\\d{4}-\\d{1,2}-\\d{1,2})T(.*)$"));
    if (auto m = isoT.match(t); m.hasMatch())
        t = m.captured(1) + u' ' + m.captured(2);
    QTime time;
    QString datePart = t;
    bool hasTime = false;
    static const QRegularExpression timeAtEnd(QStringLiteral(
        "(?:^|\\s)(\\d{1,2}(?::\\d{1,2}){1,2}(?:\\s*[A-Za-z.]+)?|\\d{1,2}\\s*[A-Za-z.]+)$"));
    if (auto m = timeAtEnd.match(t); m.hasMatch()) {
        if (ParseTime(m.captured(1).trimmed(), &time)) {
            hasTime = true;
            datePart = t.left(m.capturedStart(1)).trimmed();
            if (datePart.endsWith(u','))
                datePart.chop(1);
        }
    }
    QDate date;
    if (!datePart.isEmpty()) {
        if (!ParseDatePart(datePart, &date, isClockRead))
            return false;
    } else if (!hasTime) {
        return false;
    }
    *out = Joined(datePart.isEmpty() ? nullptr : &date, hasTime ? &time : nullptr);
    return true;
}

// A number of 1 to maxDigits ASCII digits at *at, which it passes; false for anything else.
bool ReadNumber(QStringView text, qsizetype *at, qsizetype maxDigits, DateNumber *out)
{
    qsizetype i = *at;
    int value = 0;
    while (i < text.size() && i - *at <= maxDigits && text[i] >= u'0' && text[i] <= u'9')
        value = value * 10 + (text[i++].unicode() - u'0');
    if (i == *at || i - *at > maxDigits)
        return false;
    out->digits = i - *at;
    out->value = value;
    *at = i;
    return true;
}

// A time from *at to the text's end: hours and minutes, perhaps seconds, perhaps a word for
// before or after noon after at most one space.
bool ReadPlainTime(QStringView text, qsizetype at, QTime *out)
{
    DateNumber parts[3] = {{0, 0}, {0, 0}, {0, 0}};
    int count = 0;
    for (; count < 3; ++count) {
        if (count > 0) {
            if (at >= text.size() || text[at] != u':')
                break;
            ++at;
        }
        if (!ReadNumber(text, &at, 2, &parts[count]))
            return false;
    }
    if (count < 2)
        return false;
    int hour = parts[0].value;
    if (at < text.size()) {
        if (text[at] == u' ')
            ++at;
        const QStringView word = text.sliced(at);
        if (word.isEmpty() || !std::all_of(word.begin(), word.end(), [](QChar c) {
                return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
            }))
            return false;
        if (!ToDayHour(word, &hour))
            return false;
    }
    return MakeTime(hour, parts[1].value, parts[2].value, out);
}

// The texts the program writes itself, read without the general reading's pattern matches: a
// date of three numbers parted by the date separators, a time, or the date, one space and the
// time, each in ASCII digits. They are read by the very rules of the general reading, which
// gives the same for them; std::nullopt for any other text, or one these rules refuse, which
// is left to it.
std::optional<VBDate> ParsePlainDateText(QStringView text)
{
    const VBRegional &r = VBRegional::Current();
    qsizetype at = 0;
    DateNumber first{};
    if (!ReadNumber(text, &at, 4, &first))
        return std::nullopt;
    QTime time;
    if (at < text.size() && text[at] == u':') {
        if (!ReadPlainTime(text, 0, &time))
            return std::nullopt;
        return Joined(nullptr, &time);
    }
    const QString &separators = DateSeparatorsOf(r).plain;
    DateNumber parts[3] = {first, {0, 0}, {0, 0}};
    for (int i = 1; i < 3; ++i) {
        if (at >= text.size() || text[at] == u':' || !separators.contains(text[at]))
            return std::nullopt;
        ++at;
        if (!ReadNumber(text, &at, 4, &parts[i]))
            return std::nullopt;
    }
    QDate date;
    if (!DateOfThree(parts, r.Order, &date))
        return std::nullopt;
    if (at == text.size())
        return Joined(&date, nullptr);
    if (text[at] != u' ' || !ReadPlainTime(text, at + 1, &time))
        return std::nullopt;
    return Joined(&date, &time);
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// How a separator may group digits besides in groups of three after a first of one to three.
struct GroupingForms
{
    // Groups of two and a last one of three ("12,34,567"), as Indian regions part them by commas.
    bool isIndian = false;
    // A longer first group ("1234.567,25", "1234 567"), as regions that group only from five
    // digits on are written by points, commas and spaces.
    bool isLongFirst = false;
};

// Whether the text is digits parted into groups by the separator.
template <typename IsSeparator>
bool IsGroupedBy(QStringView text, IsSeparator isSeparator, GroupingForms forms)
{
    qsizetype first = -1, middle = 0, group = 0;
    for (const QChar c : text) {
        if (isSeparator(c)) {
            if (group == 0)
                return false;
            if (first < 0)
                first = group;
            else if ((middle != 0 && group != middle) ||
                     (group != 3 && (group != 2 || !forms.isIndian)))
                return false;
            else
                middle = group;
            group = 0;
        } else if (IsAsciiDigit(c)) {
            ++group;
        } else {
            return false;
        }
    }
    return first > 0 && group == 3 && first <= (middle == 2 ? 2 : forms.isLongFirst ? first : 3);
}

QString DigitsOf(QStringView text)
{
    QString digits;
    for (const QChar c : text) {
        if (IsAsciiDigit(c))
            digits += c;
    }
    return digits;
}

bool IsGrouped(QStringView text, QChar separator)
{
    return IsGroupedBy(
        text, [separator](QChar c) { return c == separator; },
        {.isIndian = separator == u',', .isLongFirst = !VBFormat::IsGroupApostrophe(separator)});
}

// A number grouped by marks that part no decimals anywhere ("1'234.50", "1 234,50" with a
// no-break space, "1'234'567"): the point or comma after the groups parts the decimals in every
// region. A mark that does not part groups makes no number.
bool MarkGroupedDigits(QStringView text, const VBRegional &r, QString *plain)
{
    qsizetype end = 0;
    while (end < text.size() && (IsAsciiDigit(text[end]) || VBFormat::IsGroupMark(text[end])))
        ++end;
    const QStringView whole = text.left(end);
    const bool isSpaced = std::none_of(whole.begin(), whole.end(), VBFormat::IsGroupApostrophe);
    if (!IsGroupedBy(whole, VBFormat::IsGroupMark, {.isLongFirst = isSpaced}))
        return false;
    QString number = DigitsOf(whole);
    if (end < text.size()) {
        const QChar sep = text[end];
        const QStringView decimals = text.mid(end + 1);
        if ((sep != u'.' && sep != u',' && sep != r.DecimalSep) ||
            !std::all_of(decimals.begin(), decimals.end(), IsAsciiDigit))
            return false;
        number += u'.' + decimals.toString();
    }
    *plain = std::move(number);
    return true;
}

// The digits and separators of a number, without sign or exponent, as a plain decimal
// ("1234.5"). A figure means what its writer meant, whatever the region: where "." and ","
// both occur the last one parts the decimals; one of them met more than once parts thousands;
// met once, it parts the decimals unless exactly three digits follow a leading number not
// starting with 0 ("1.234", "1,234", and "1000.000" of regions that group from five digits on),
// which both conventions write. Only that form is read by the region, and *isReadByRegion says so.
// Apostrophes and no-break spaces group thousands, in every region.
bool PlainDigits(QStringView text, const VBRegional &r, QString *plain, bool *isReadByRegion)
{
    if (std::any_of(text.begin(), text.end(), VBFormat::IsGroupMark))
        return MarkGroupedDigits(text, r, plain);
    const auto isDecimalSep = [&r](QChar c) {
        return c == u'.' || c == u',' || c == r.DecimalSep;
    };
    const auto isGroupSep = [&r](QChar c) {
        return c == u'.' || c == u',' || c == r.GroupSep;
    };
    qsizetype last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsAsciiDigit(text[i]))
            continue;
        if (!isDecimalSep(text[i]) && !isGroupSep(text[i]))
            return false;
        last = i;
    }
    if (last < 0) {
        if (text.isEmpty())
            return false;
        *plain = text.toString();
        return true;
    }
    const QChar sep = text[last];
    const QStringView leading = text.left(last);
    const QStringView decimals = text.mid(last + 1);
    QChar other;
    for (const QChar c : leading) {
        if (IsAsciiDigit(c) || c == sep)
            continue;
        if (!other.isNull() && c != other)
            return false;
        other = c;
    }
    if (!other.isNull()) {
        // Both kinds: "1,234.5", "1.234,5".
        if (leading.contains(sep) || !isDecimalSep(sep) || !isGroupSep(other) ||
            !IsGrouped(leading, other))
            return false;
        *plain = DigitsOf(leading) + u'.' + decimals.toString();
        return true;
    }
    if (leading.contains(sep)) {
        // "1.234.567", "1,234,567".
        if (!isGroupSep(sep) || !IsGrouped(text, sep))
            return false;
        *plain = DigitsOf(text);
        return true;
    }
    bool isDecimal = true;
    if (sep != u'.' && sep != u',') {
        // A separator of the region's own, which no other convention has.
        isDecimal = sep == r.DecimalSep;
        if ((!isDecimal && !IsGrouped(text, sep)) || (isDecimal && text.size() == 1))
            return false;
    } else if (decimals.size() == 3 && !leading.isEmpty() && leading[0] != u'0') {
        isDecimal = sep == r.DecimalSep || (sep != r.GroupSep && sep == u'.');
        *isReadByRegion = true;
    } else if (leading.isEmpty() && (decimals.isEmpty() || (sep != u'.' && sep != r.DecimalSep))) {
        // ",5" is a decimal only where the comma is.
        return false;
    }
    *plain = isDecimal ? leading.toString() + u'.' + decimals.toString() : DigitsOf(text);
    return true;
}

} // namespace

QString NumberText(double value, int significantDigits)
{
    if (value == 0)
        return QStringLiteral("0");
    // A whole number of at most 15 digits shows as its digits, without the general conversion.
    if (significantDigits >= 15 && std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    QString s = QString::number(value, 'g', significantDigits);
    s.replace(QLatin1String("e+"), QLatin1String("E+"));
    s.replace(QLatin1String("e-"), QLatin1String("E-"));
    s.replace(u'.', VBRegional::Current().DecimalSep);
    return s;
}

QString DateText(const VBDate &date)
{
    const VBRegional &r = VBRegional::Current();
    if (!date.HasDate())
        return DateWith(date, r.LongTimeFormat);
    if (!date.HasTime())
        return DateWith(date, r.ShortDateFormat);
    return DateWith(date, r.ShortDateFormat + u' ' + r.LongTimeFormat);
}

QString Format(const VBVariant &value, const QString &format)
{
    if (value.IsEmpty() || value.IsNull())
        return QString();
    if (format.isEmpty() || (!IsNamedNumberFormat(format) && !IsNamedDateFormat(format)))
        return value.IsObject() ? QString() : value.ToString();
    const VBRegional &r = VBRegional::Current();
    if (IsNamedNumberFormat(format)) {
        if (!value.IsNumeric() && value.VarType() != vbDate)
            return value.ToString();
        const double v = value.ToDouble();
        if (format == QLatin1String("General Number"))
            return value.VarType() == vbCurrency || value.VarType() == vbSingle ? value.ToString()
                                                                                : NumberText(v);
        if (format == QLatin1String("Standard")) {
            bool negative = false;
            QString number;
            if (value.VarType() == vbCurrency &&
                CurrencyDigits(value.ToCurrency(), true, &negative, &number))
                return negative ? u'-' + number : number;
            return Regionalise(FixedText(v, 2), true);
        }
        if (format == QLatin1String("Percent"))
            return Regionalise(FixedText(v * 100, 2), false) + u'%';
        if (format == QLatin1String("Currency"))
            return CurrencyText(v, value);
        return v != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    }
    if (!value.IsDate() && !value.IsNumberKind())
        return value.ToString();
    const VBDate d = value.ToDate();
    if (format == QLatin1String("General Date"))
        return DateText(d);
    if (format == QLatin1String("Short Date"))
        return DateWith(d, r.ShortDateFormat);
    if (format == QLatin1String("Medium Date"))
        return DateWith(d, r.MediumDateFormat);
    if (format == QLatin1String("Long Date"))
        return DateWith(d, r.LongDateFormat);
    if (format == QLatin1String("Short Time"))
        return DateWith(d, r.ShortTimeFormat);
    return DateWith(d, r.LongTimeFormat);
}

bool PlainNumberText(const QString &text, QString *plain, bool *isAmbiguous)
{
    const VBRegional &r = VBRegional::Current();
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool negative = false;
    if (t.startsWith(u'(') && t.endsWith(u')')) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (!r.CurrencySymbol.isEmpty()) {
        if (t.startsWith(r.CurrencySymbol))
            t = t.mid(r.CurrencySymbol.size()).trimmed();
        else if (t.endsWith(r.CurrencySymbol))
            t = t.left(t.size() - r.CurrencySymbol.size()).trimmed();
    }
    if (!t.isEmpty() && (IsMinusSign(t.front()) || t.front() == u'+')) {
        negative = negative != IsMinusSign(t.front());
        t = t.mid(1).trimmed();
    } else if (!t.isEmpty() && (IsMinusSign(t.back()) || t.back() == u'+')) {
        negative = negative != IsMinusSign(t.back());
        t.chop(1);
        t = t.trimmed();
    }
    if (!r.CurrencySymbol.isEmpty() && t.startsWith(r.CurrencySymbol))
        t = t.mid(r.CurrencySymbol.size()).trimmed();
    // An exponent follows the digits: "e", a sign at most, and digits.
    QStringView digits(t);
    QStringView exponent;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] != u'e' && t[i] != u'E')
            continue;
        digits = QStringView(t).left(i);
        exponent = QStringView(t).mid(i + 1);
        const QStringView expDigits =
            exponent.startsWith(u'-') || exponent.startsWith(u'+') ? exponent.mid(1) : exponent;
        if (expDigits.isEmpty() || !std::all_of(expDigits.begin(), expDigits.end(), IsAsciiDigit))
            return false;
        break;
    }
    QString number;
    bool isReadByRegion = false;
    if (!PlainDigits(digits, r, &number, &isReadByRegion))
        return false;
    if (!exponent.isEmpty())
        number += u'e' + exponent.toString();
    if (negative)
        number.prepend(u'-');
    if (plain)
        *plain = std::move(number);
    if (isAmbiguous)
        *isAmbiguous = isReadByRegion;
    return true;
}

bool IsGroupApostrophe(QChar c)
{
    return c == u'\'' || c == u'\u2019' || c == u'\u02BC';
}

bool IsGroupMark(QChar c)
{
    return IsGroupApostrophe(c) || c == u'\u00A0' || c == u'\u202F';
}

bool IsMinusSign(QChar c)
{
    return c == u'-' || c == u'\u2212';
}

bool ParseNumber(const QString &text, double *out)
{
    QString plain;
    if (!PlainNumberText(text, &plain))
        return false;
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

bool ParseDate(const QString &text, VBDate *out)
{
    // Readers meet the same few thousand date texts again and again, each checked by several
    // steps: results are kept per text for the regional settings they were parsed by. A date
    // that took its year from the clock is not. The texts the program writes itself are read
    // without the general parse, which takes several pattern matches.
    struct Kept
    {
        quint64 regional = 0;
        QHash<QString, std::optional<VBDate>> byText;
    };
    thread_local Kept kept;
    constexpr qsizetype kMaxKept = 1 << 16, kMaxKeptLength = 64;
    const quint64 regional = VBRegional::Generation();
    if (kept.regional != regional || kept.byText.size() >= kMaxKept) {
        kept.byText.clear();
        kept.regional = regional;
    }
    if (const auto it = kept.byText.constFind(text); it != kept.byText.cend()) {
        const std::optional<VBDate> &known = *it;
        if (known)
            *out = *known;
        return known.has_value();
    }
    VBDate date;
    bool isClockRead = false;
    bool isDate = true;
    if (const std::optional<VBDate> plain = ParsePlainDateText(text))
        date = *plain;
    else
        isDate = ParseDateText(text, &date, &isClockRead);
    if (!isClockRead && text.size() <= kMaxKeptLength)
        kept.byText.insert(text, isDate ? std::optional(date) : std::nullopt);
    if (isDate)
        *out = date;
    return isDate;
}

bool IsNumeric(const QString &text)
{
    double d;
    return ParseNumber(text, &d);
}

bool IsDate(const QString &text)
{
    VBDate d;
    return ParseDate(text, &d);
}

} // namespace VBFormat
