#include "VBICalItem.h"

#include <optional>
#include <type_traits>

namespace {

// Whether an ASCII name, in any case, is the held one; nullopt when either is not ASCII, which
// Qt's case folding decides. Most names of one length part at their first letters.
std::optional<bool> isAsciiNamed(const QString &held, QLatin1StringView name)
{
    const QChar *h = held.constData();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t a = h[i].unicode();
        const auto b = static_cast<unsigned char>(name[i].toLatin1());
        if (a >= 0x80 || b >= 0x80)
            return std::nullopt;
        auto lower = [](char16_t c) {
            return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        };
        if (lower(a) != lower(b))
            return false;
    }
    return true;
}

} // namespace

QString VBICalItem::xProperty(QAnyStringView name) const
{
    for (const auto &[propertyName, value] : xProperties) {
        if (propertyName.size() != name.size())
            continue;
        const std::optional<bool> isNamed = name.visit([&](auto view) -> std::optional<bool> {
            if constexpr (std::is_same_v<decltype(view), QLatin1StringView>)
                return isAsciiNamed(propertyName, view);
            return std::nullopt;
        });
        if (isNamed ? *isNamed
                    : QAnyStringView::compare(propertyName, name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}
