#pragma once

#include <QVarLengthArray>

#include <string>
#include <string_view>

// One unfolded content line of an iCalendar file split into its name, parameters and value,
// for the reader that makes items from the lines directly. It takes only the plain form: a name
// of letters, digits and dashes; parameters each `name=value` or `name="value"` with a single
// value; bytes that are valid UTF-8 without controls but the tab. Anything else is declined, and
// the reader hands the file to libical, which knows the rest.
class VBICalContentLine
{
public:
    struct Parameter
    {
        std::string_view name;  // as written
        std::string_view value; // without its quotes
    };

    // False when the line is not of the plain form; the parts are then not to be used.
    bool split(std::string_view line);

    std::string_view name() const { return m_name; }
    const QVarLengthArray<Parameter, 4> &parameters() const { return m_parameters; }
    std::string_view value() const { return m_value; }

    // Whether text is upper, a name in upper case, in any case.
    static bool isNamed(std::string_view text, std::string_view upper)
    {
        if (text.size() != upper.size())
            return false;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if ((c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) != upper[i])
                return false;
        }
        return true;
    }

    // A TEXT value without its escapes (\\ \; \, \n \N) into out. False for any other escape,
    // which libical mends in a way of its own.
    static bool unescapeText(std::string_view value, std::string &out);
    // The end of the first of a list's values that starts at `from`: the next comma that is not
    // escaped, or the end of the value.
    static size_t listValueEnd(std::string_view value, size_t from);

private:
    std::string_view m_name;
    QVarLengthArray<Parameter, 4> m_parameters;
    std::string_view m_value;
};
