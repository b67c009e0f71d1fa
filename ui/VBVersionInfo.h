#pragma once

#include <QString>

// The texts of the executable's version information that the about box and the splash labels
// show. The program sets them at start-up; the product and company names default to the
// application's and organisation's names, the other texts to "".
namespace VBVersionInfo {

QString ProductName();
QString CompanyName();
QString Comments();
QString LegalCopyright();
QString LegalTrademarks();

void SetProductName(const QString &s);
void SetCompanyName(const QString &s);
void SetComments(const QString &s);
void SetLegalCopyright(const QString &s);
void SetLegalTrademarks(const QString &s);

} // namespace VBVersionInfo
