#include "VBNotesFormula_p.h"

#include <QRegularExpression>

VBNotesFormula VBNotesFormula::Parse(const QString &formula)
{
    static const QRegularExpression form(
        QString::fromLatin1(R"re(^\s*([A-Za-z_$][A-Za-z0-9_$]*)\s*=\s*"([^"]*)"\s*$)re"));
    const QRegularExpressionMatch match = form.match(formula);
    if (!match.hasMatch())
        VBRaise(vbErrApplication, QStringLiteral("NotesDatabase"),
                QStringLiteral("The search formula \"%1\" is not supported: only an item "
                               "compared with a text, as in Form = \"Appointment\", is")
                    .arg(formula));
    return {match.captured(1), match.captured(2)};
}
