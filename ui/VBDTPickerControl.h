#pragma once

#include <QDate>
#include <QDateEdit>

// The date picker control: a date field with a calendar pop-up whose text is typed whole, as
// in a text box, and read when the user leaves it or presses Return. A typed date may follow
// the shown format ("01-Sep-26"), the region's short format with the month as a number
// ("9/1/2026") or the ISO form ("2026-09-01"), with a month named or numbered as the format has
// it; parts left off at the end of the first two come from the date shown before. A year of one
// or two digits falls in the hundred years from 80 years before this year to 19 after it ("97"
// is 1997 and "26" 2026 in 2026). A text that is no date, or a date outside the field's range,
// is not taken: Return leaves it in the box to be mended, leaving the field or Escape brings
// the date back. Whenever typing ends or is not taken, the field tells what became of the
// text, so that nobody is left to guess why a date stayed.
class VBDTPickerControl : public QDateEdit
{
    Q_OBJECT

public:
    explicit VBDTPickerControl(QWidget *parent = nullptr);

signals:
    // Typing ended, or Return found a text the field does not take: sNotice says why the text
    // was not taken (no date, or a date outside the field's range) and which forms the field
    // reads, or is empty when it was taken.
    void TypedTextRead(const QString &sNotice);

public:
    // Wide enough for every month's date in the field's region, which Qt's own hint, taken from
    // the first and last dates the field holds, is not where names differ in length ("Sept.").
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool bIsNext) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;

private:
    void BeginTyping();
    // What a text says in one format: its date, or why it is none.
    struct Reading
    {
        QDate date;
        QString sWhy;
        // The text has the format's parts (numbers and names where the format has them).
        bool isShaped = false;
    };

    enum class Ending { Escape, Return, Leave };
    // Reads the typed text; false when typing goes on, the text kept for the user to mend it.
    // Escape, or leaving with a text the field does not take, brings back the date before typing.
    bool EndTyping(Ending how);
    // The notice for a typed text: empty when the field takes it, its date then in pDate.
    QString Notice(const QString &sText, QDate *pDate) const;
    Reading ReadDate(const QString &sText, const QString &sFormat) const;
    QString Shown(const QDate &date) const;

    bool m_isTyping = false;
    QDate m_dateBeforeTyping;
};
