/*
 * Puts a message on the X display through XCB and waits until the user closes it. ShowRefusalBox
 * connects, opens a font, wraps the text with RefusalBoxLines and derives every size from the
 * resulting lines and the font's measures. It then describes the window to the window manager,
 * maps it and handles events until one of them closes it. The helpers share nothing but the
 * connection they are given, and the server's replies are freed by Reply.
 */
#include "VBRefusalBox.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

// With a font 7 pixels wide, a full line of 76 characters makes the window 76 * 7 + 2 * 16 = 564
// pixels wide.
constexpr int kColumns = 76;
constexpr int kMargin = 16;
constexpr int kButtonWidth = 88;
constexpr int kButtonPadding = 6;
// The X protocol's most characters in one text request.
constexpr int kMostPerRequest = 255;

// The keys that close the box: Return, keypad Enter, Escape, space.
constexpr xcb_keysym_t kClosingKeys[] = {0xff0d, 0xff8d, 0xff1b, 0x20};

// The X window manager's hints, as ICCCM lays them out.
constexpr uint32_t kInputHint = 1;
constexpr uint32_t kPositionHint = 4;
constexpr uint32_t kMinSizeHint = 16;
constexpr uint32_t kMaxSizeHint = 32;

// XCB hands out replies, errors and events allocated with malloc, so they must go back through
// free, not delete.
struct Free
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

// The measures are in pixels. A Width of 0 means that no usable font was opened, which
// ShowRefusalBox tests before it lays anything out.
struct Font
{
    xcb_font_t Id = 0;
    // Whether it draws Unicode (ISO 10646); else Latin-1 only.
    bool IsUnicode = false;
    int Width = 0;
    int Ascent = 0;
    int Descent = 0;
};

// The 0 asks the server to create an atom it does not know yet. Each call waits for the server's
// answer; without one the result is XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The server's fixed font, in its Unicode form where the server has it: every X server has
// "fixed", and a fixed font is measured by one width.
Font OpenFont(xcb_connection_t *connection)
{
    Font font;
    font.Id = xcb_generate_id(connection);
    for (const char *name : {"-misc-fixed-medium-r-normal--13-*-*-*-c-*-iso10646-1", "fixed"}) {
        // The checked request brings a failure back here, where the next name can be tried,
        // instead of leaving it in the event queue.
        const xcb_void_cookie_t opened =
            xcb_open_font_checked(connection, font.Id, uint16_t(std::strlen(name)), name);
        if (const Reply<xcb_generic_error_t> error(xcb_request_check(connection, opened)); error)
            continue;
        font.IsUnicode = std::strstr(name, "iso10646") != nullptr;
        const Reply<xcb_query_font_reply_t> metrics(
            xcb_query_font_reply(connection, xcb_query_font(connection, font.Id), nullptr));
        if (metrics) {
            font.Width = metrics->max_bounds.character_width;
            font.Ascent = metrics->font_ascent;
            font.Descent = metrics->font_descent;
        }
        if (font.Width > 0)
            return font;
        // Closing the font frees its id on the server, so the next name can be opened under the
        // same one.
        xcb_close_font(connection, font.Id);
    }
    return {};
}

// Makes one two-byte character, high byte first, of each UTF-16 unit. U+20AC becomes 0x20 0xAC in
// a Unicode font and a question mark in a Latin-1 font.
std::vector<xcb_char2b_t> Characters(const QString &sLine, const Font &font)
{
    std::vector<xcb_char2b_t> characters;
    for (const QChar c : sLine) {
        const char16_t code = font.IsUnicode || c.unicode() < 0x100 ? c.unicode() : u'?';
        characters.push_back({uint8_t(code >> 8), uint8_t(code & 0xff)});
    }
    return characters;
}

// y is the baseline, not the top of the line. Longer text goes out in runs placed by the fixed
// width: 300 characters at 7 pixels make one run of 255 and one of 45, which starts 255 * 7 = 1785
// pixels further right.
void DrawText(xcb_connection_t *connection, xcb_window_t window, xcb_gcontext_t gc,
              const Font &font, int x, int y, const QString &sText)
{
    const std::vector<xcb_char2b_t> characters = Characters(sText, font);
    for (size_t first = 0; first < characters.size(); first += kMostPerRequest) {
        const size_t count = std::min<size_t>(kMostPerRequest, characters.size() - first);
        xcb_image_text_16(connection, uint8_t(count), window, gc,
                          int16_t(x + int(first) * font.Width), int16_t(y),
                          characters.data() + first);
    }
}

// Format 8 means that the length counts bytes, so a value may contain NULs.
void SetText(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
             xcb_atom_t type, const QByteArray &value)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        uint32_t(value.size()), value.constData());
}

// Format 32 means that the length counts whole numbers, not bytes.
void SetNumbers(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                xcb_atom_t type, const std::vector<uint32_t> &values)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 32,
                        uint32_t(values.size()), values.data());
}

// The first key symbol of each key code, from the first key code on.
struct Keys
{
    xcb_keycode_t First = 0;
    std::vector<xcb_keysym_t> Symbols;
    bool Closes(xcb_keycode_t code) const
    {
        // A code below First wraps round to a huge index, which is why the next line also compares
        // the code itself. With First 8, code 36 looks at entry 28.
        const size_t at = size_t(code - First);
        return code >= First && at < Symbols.size() &&
               std::find(std::begin(kClosingKeys), std::end(kClosingKeys), Symbols[at]) !=
                   std::end(kClosingKeys);
    }
};

Keys ReadKeys(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    Keys keys;
    keys.First = setup->min_keycode;
    // Key codes lie between 8 and 255, so the count is at most 248 and fits the byte the request
    // takes.
    const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr));
    // With no symbols read, no key closes the box, but the button and the window manager still do.
    if (!mapping || mapping->keysyms_per_keycode == 0)
        return keys;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    // The server sends a row of symbols for each code, and the first one is the key without
    // modifiers. With 7 symbols to a code, entry 28 is read at 28 * 7 = 196.
    for (int code = 0; code < count; ++code)
        keys.Symbols.push_back(symbols[ptrdiff_t(code) * mapping->keysyms_per_keycode]);
    return keys;
}

// The grey is given on the 16-bit scale that X uses for each colour channel. White stands in when
// the server grants no colour.
uint32_t Colour(xcb_connection_t *connection, const xcb_screen_t *screen, uint16_t grey)
{
    const Reply<xcb_alloc_color_reply_t> colour(xcb_alloc_color_reply(
        connection, xcb_alloc_color(connection, screen->default_colormap, grey, grey, grey),
        nullptr));
    return colour ? colour->pixel : screen->white_pixel;
}

} // namespace

// Wraps greedily, word by word. For 10 columns, "  alpha beta gamma" gives "  alpha", then "
// beta" and "    gamma": adding beta to the first line would need 7 + 1 + 4 = 12 characters.
QStringList RefusalBoxLines(const QString &sText, int nColumns)
{
    QStringList lines;
    QString text = sText;
    // Otherwise the split would add an empty line after a closing line break. An empty line within
    // the text is kept.
    if (text.endsWith(u'\n'))
        text.chop(1);
    for (const QString &paragraph : text.split(u'\n')) {
        qsizetype indent = 0;
        while (indent < paragraph.size() && paragraph.at(indent) == u' ')
            ++indent;
        QString line = paragraph.left(indent);
        bool hasWord = false;
        // Skipping empty parts turns a run of spaces between words into one; the leading ones were
        // counted above.
        for (const QString &word : paragraph.mid(indent).split(u' ', Qt::SkipEmptyParts)) {
            // The first word of a line is placed whatever its length. Without hasWord, a word too
            // long for the line would first push out a line of nothing but indent.
            if (hasWord && line.size() + 1 + word.size() > nColumns) {
                lines << line;
                line = QString(indent > 0 ? indent + 2 : 0, u' ');
                hasWord = false;
            }
            line += (hasWord ? QStringLiteral(" ") : QString()) + word;
            hasWord = true;
        }
        lines << line;
    }
    return lines;
}

bool ShowRefusalBox(const QString &sTitle, const QString &sText)
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, and that too must be disconnected. The
    // guard does it on every return.
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> closer(connection,
                                                                                 xcb_disconnect);
    if (xcb_connection_has_error(connection))
        return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The connection reports the number of the preferred screen, but the screens can only be
    // walked one after another.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t *screen = screens.data;
    const Font font = OpenFont(connection);
    if (!screen || font.Width == 0)
        return false;

    const QStringList lines = RefusalBoxLines(sText, kColumns);
    int longest = 0;
    for (const QString &line : lines)
        longest = std::max(longest, int(line.size()));
    const int lineHeight = font.Ascent + font.Descent + 2;
    const int buttonHeight = font.Ascent + font.Descent + 2 * kButtonPadding;
    // The button sets the least width, so a short text cannot make the window narrower than it.
    const int width = std::max(longest * font.Width, kButtonWidth) + 2 * kMargin;
    // The three margins lie above the text, between text and button, and below the button. Four
    // lines with ascent 11 and descent 2 give 4 * 15 + 25 + 48 = 133 pixels, with the button at
    // 133 - 16 - 25 = 92.
    const int height = int(lines.size()) * lineHeight + buttonHeight + 3 * kMargin;
    const int buttonX = (width - kButtonWidth) / 2;
    const int buttonY = height - kMargin - buttonHeight;

    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t background = Colour(connection, screen, 0xefef);
    // The values must stand in the order of their mask bits, background before events. An event
    // not selected here, such as a key press, would not reach the loop below.
    const uint32_t windowValues[] = {background, XCB_EVENT_MASK_EXPOSURE |
                                                     XCB_EVENT_MASK_KEY_PRESS |
                                                     XCB_EVENT_MASK_BUTTON_RELEASE};
    // A box larger than the screen starts at its left or top edge rather than outside it.
    const int x = std::max(0, (screen->width_in_pixels - width) / 2);
    const int y = std::max(0, (screen->height_in_pixels - height) / 2);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(x),
                      int16_t(y), uint16_t(width), uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, windowValues);
    const QByteArray title = sTitle.toUtf8();
    // The title is set twice: as Latin-1 for window managers that know only the old property, and
    // as UTF-8 for the others.
    SetText(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, sTitle.toLatin1());
    SetText(connection, window, Atom(connection, "_NET_WM_NAME"), Atom(connection, "UTF8_STRING"),
            title);
    // WM_CLASS holds two strings, instance and class, each ended by a NUL. For the title Quorvel
    // that is 7 + 1 + 7 + 1 = 16 bytes.
    SetText(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
            title.toLower() + '\0' + title + '\0');
    SetNumbers(connection, window, Atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
               {Atom(connection, "_NET_WM_WINDOW_TYPE_DIALOG")});
    SetNumbers(connection, window, Atom(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL,
               {uint32_t(::getpid())});
    // A window manager that finds this protocol listed sends a message when the user closes the
    // window, instead of cutting the connection.
    const xcb_atom_t closeAtom = Atom(connection, "WM_DELETE_WINDOW");
    SetNumbers(connection, window, Atom(connection, "WM_PROTOCOLS"), XCB_ATOM_ATOM, {closeAtom});
    // The first number says that the input field is valid, and the 1 after it asks for the
    // keyboard focus, without which the closing keys would not arrive.
    SetNumbers(connection, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
               {kInputHint, 1, 0, 0, 0, 0, 0, 0, 0});
    // Of a fixed size, in the middle of the screen.
    std::vector<uint32_t> sizeHints(18, 0);
    sizeHints[0] = kPositionHint | kMinSizeHint | kMaxSizeHint;
    sizeHints[1] = uint32_t(x);
    sizeHints[2] = uint32_t(y);
    // Equal least and greatest sizes keep the window from being resized, so the layout is computed
    // only once.
    sizeHints[5] = sizeHints[7] = uint32_t(width);
    sizeHints[6] = sizeHints[8] = uint32_t(height);
    SetNumbers(connection, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, sizeHints);

    const xcb_gcontext_t gc = xcb_generate_id(connection);
    const uint32_t gcValues[] = {screen->black_pixel, background, font.Id};
    xcb_create_gc(connection, gc, window, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT,
                  gcValues);
    const Keys keys = ReadKeys(connection);
    // Mapped only now, so that the window manager finds all the properties when it first sees the
    // window.
    xcb_map_window(connection, window);
    xcb_flush(connection);

    const auto draw = [&] {
        for (int i = 0; i < lines.size(); ++i)
            DrawText(connection, window, gc, font, kMargin, kMargin + i * lineHeight + font.Ascent,
                     lines.at(i));
        // The inner frame starts 2 pixels further in on both axes, so it is 4 pixels smaller each
        // way.
        const xcb_rectangle_t frames[] = {
            {int16_t(buttonX), int16_t(buttonY), uint16_t(kButtonWidth), uint16_t(buttonHeight)},
            {int16_t(buttonX + 2), int16_t(buttonY + 2), uint16_t(kButtonWidth - 4),
             uint16_t(buttonHeight - 4)}};
        xcb_poly_rectangle(connection, window, gc, 2, frames);
        const QString ok = QStringLiteral("OK");
        DrawText(connection, window, gc, font,
                 buttonX + (kButtonWidth - int(ok.size()) * font.Width) / 2,
                 buttonY + kButtonPadding + font.Ascent, ok);
        xcb_flush(connection);
    };
    for (;;) {
        const Reply<xcb_generic_event_t> event(xcb_wait_for_event(connection));
        // No event means that the connection broke. The box then counts as shown, and the function
        // still returns true.
        if (!event)
            break;
        // The top bit marks an event sent by another client, as the window manager's close message
        // is: 33 arrives as 161 and would match nothing unmasked.
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_EXPOSE) {
            // The server sends one event for each uncovered area and counts down to 0. Drawing at
            // the last one paints the whole box once.
            if (reinterpret_cast<const xcb_expose_event_t *>(event.get())->count == 0)
                draw();
        } else if (type == XCB_KEY_PRESS) {
            if (keys.Closes(reinterpret_cast<const xcb_key_press_event_t *>(event.get())->detail))
                break;
        } else if (type == XCB_BUTTON_RELEASE) {
            const auto *release = reinterpret_cast<const xcb_button_release_event_t *>(event.get());
            // Only the release of the first mouse button counts, and the right and lower edges are
            // exclusive, as in the button's width and height.
            if (release->detail == 1 && release->event_x >= buttonX &&
                release->event_x < buttonX + kButtonWidth && release->event_y >= buttonY &&
                release->event_y < buttonY + buttonHeight)
                break;
        } else if (type == XCB_CLIENT_MESSAGE) {
            if (reinterpret_cast<const xcb_client_message_event_t *>(event.get())->data.data32[0] ==
                closeAtom)
                break;
        }
    }
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
    return true;
}
