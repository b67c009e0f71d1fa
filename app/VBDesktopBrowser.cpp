#include "VBDesktopBrowser.h"

#include <QFile>
#include <memory>
#include <vector>

// GIO reads the desktop entries and the user's choices among them (mimeapps.list) as the desktop
// itself does. One of its headers names a member after Qt's "signals" keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfo = std::unique_ptr<GAppInfo, GObjectUnref>;

// A desktop entry of the category WebBrowser that shows a window of its own.
bool IsWindowedWebBrowser(GAppInfo *app)
{
    if (!G_IS_DESKTOP_APP_INFO(app))
        return false;
    GDesktopAppInfo *entry = G_DESKTOP_APP_INFO(app);
    const char *categories = g_desktop_app_info_get_categories(entry);
    return categories && QByteArray(categories).split(';').contains("WebBrowser") &&
           !g_desktop_app_info_get_boolean(entry, "Terminal");
}

// The browsers in the order they are tried; each taken over from GIO.
std::vector<AppInfo> Browsers()
{
    std::vector<AppInfo> found;
    const auto add = [&](GAppInfo *app) {
        AppInfo owned(app);
        if (!app || !IsWindowedWebBrowser(app))
            return;
        for (const AppInfo &known : found)
            if (g_app_info_equal(known.get(), app))
                return;
        found.push_back(std::move(owned));
    };
    add(g_app_info_get_default_for_type("text/html", FALSE));
    add(g_app_info_get_default_for_uri_scheme("http"));
    GList *all = g_app_info_get_all_for_type("text/html");
    for (GList *item = all; item; item = item->next)
        add(G_APP_INFO(item->data));
    g_list_free(all);
    return found;
}

} // namespace

bool VBDesktopBrowser::OpenFile(const QString &filePath)
{
    std::unique_ptr<char, decltype(&g_free)> uri(
        g_filename_to_uri(QFile::encodeName(filePath).constData(), nullptr, nullptr), &g_free);
    if (!uri)
        return false;
    GList uris = {uri.get(), nullptr, nullptr};
    // A browser that cannot be started (its program is gone) leaves the next one to try.
    for (const AppInfo &browser : Browsers()) {
        GError *error = nullptr;
        if (g_app_info_launch_uris(browser.get(), &uris, nullptr, &error))
            return true;
        g_clear_error(&error);
    }
    return false;
}
