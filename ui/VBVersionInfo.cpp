/*
 * Holds the version texts in one shared Info, which the setters write and the getters read.
 */
#include "VBVersionInfo.h"

#include <QCoreApplication>
#include <optional>

namespace {

struct Info
{
    // Unset differs from empty: a name set to "" is returned as "", and only one never set falls
    // back to the application's.
    std::optional<QString> productName;
    std::optional<QString> companyName;
    QString comments;
    QString legalCopyright;
    QString legalTrademarks;
};

Info &TheInfo()
{
    // Built at the first call, so it is ready even for code that runs during static
    // initialisation.
    static Info info;
    return info;
}

} // namespace

namespace VBVersionInfo {

QString ProductName()
{
    // The fallback is read at each call, so an application name set later still shows.
    return TheInfo().productName.value_or(QCoreApplication::applicationName());
}

QString CompanyName()
{
    return TheInfo().companyName.value_or(QCoreApplication::organizationName());
}

QString Comments()
{
    return TheInfo().comments;
}

QString LegalCopyright()
{
    return TheInfo().legalCopyright;
}

QString LegalTrademarks()
{
    return TheInfo().legalTrademarks;
}

void SetProductName(const QString &s)
{
    TheInfo().productName = s;
}

void SetCompanyName(const QString &s)
{
    TheInfo().companyName = s;
}

void SetComments(const QString &s)
{
    TheInfo().comments = s;
}

void SetLegalCopyright(const QString &s)
{
    TheInfo().legalCopyright = s;
}

void SetLegalTrademarks(const QString &s)
{
    TheInfo().legalTrademarks = s;
}

} // namespace VBVersionInfo
