#pragma once

#include <QDate>
#include <QDateEdit>

// The date picker control: a date field with a calendar pop-up whose text is typed whole, as
// in a text box, and read when the user leaves it or presses Return. A typed date may follow
// the shown format ("01-Sep-26") or the regional short format ("9/1/2026"), with a month named
// or numbered as the format has it; parts left off at the end come from the date shown before.
// A year of one or two digits falls in the hundred years from 80 years before this year to 19
// after it ("97" is 1997 and "26" 2026 in 2026). Escape, or a text that is no date, brings the
// date back; a date outside the field's range is moved to its nearer end. Whenever typing ends,
// the field tells what became of the text, so that nobody is left to guess why a date stayed.
class VBDTPickerControl : public QDateEdit
{
    Q_OBJECT

public:
    explicit VBDTPickerControl(QWidget *parent = nullptr);

signals:
    // Typing ended: sNotice says why the typed text was not taken as typed (no date, or a date
    // moved into the field's range), or is empty when it was.
    void TypedTextRead(const QString &sNotice);

protected:
    void keyPressEvent(QKeyEvent *event) override;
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

    // Reads the typed text; a text that is no date brings back the date before typing.
    void EndTyping(bool bIsTaken);
    // The notice for a typed text: empty when it is the date it shows.
    QString TakeTyped(const QString &sText);
    Reading ReadDate(const QString &sText, const QString &sFormat) const;
    QString Shown(const QDate &date) const;

    bool m_isTyping = false;
    QDate m_dateBeforeTyping;
};
