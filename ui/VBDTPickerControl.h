#pragma once

#include <QDate>
#include <QDateEdit>

// The date picker control: a date field with a calendar pop-up whose text is typed whole, as
// in a text box, and read when the user leaves it or presses Return. A typed date may follow
// the shown format ("01-Sep-26") or the regional short format ("9/1/2026"), with a month named
// or numbered as the format has it; parts left off at the end come from the date shown before.
// A year of one or two digits falls in the hundred years from 80 years before this year to 19
// after it ("97" is 1997 and "26" 2026 in 2026). Escape, or a text that is no date, brings the
// date back; a date outside the field's range is moved to its nearer end.
class VBDTPickerControl : public QDateEdit
{
    Q_OBJECT

public:
    explicit VBDTPickerControl(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;

private:
    void BeginTyping();
    // Reads the typed text; a text that is no date brings back the date before typing.
    void EndTyping(bool bIsTaken);
    // The date the text stands for in one format; invalid when it stands for none.
    QDate ReadDate(const QString &sText, const QString &sFormat) const;

    bool m_isTyping = false;
    QDate m_dateBeforeTyping;
};
