// What the programs' dialog templates share: the styles of their controls, and a template made
// from its array of items. Positions and sizes are dialog units.
#pragma once

#include <cstddef>

#include "platform.h"

namespace dialogstyle {

constexpr DWORD window = WS_POPUP | WS_CAPTION | WS_VISIBLE;  // a record or list window: no system menu
constexpr DWORD label = SS_LEFT;
constexpr DWORD button = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD defbutton = BS_DEFPUSHBUTTON | WS_TABSTOP;
// A one-line field takes only what fits its width: no sideways scrolling.
constexpr DWORD field = ES_LEFT | WS_BORDER | WS_TABSTOP;
constexpr DWORD text = ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER | WS_VSCROLL | WS_TABSTOP;
// Lists are tab stops so that a keyboard reaches them.
constexpr DWORD list = LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP;
// Shown for reading only: no tab stops, and read-only, so that the Edit menu cannot change them
// either.
constexpr DWORD shownfield = ES_LEFT | WS_BORDER | ES_READONLY;
constexpr DWORD showntext = ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER | WS_VSCROLL | ES_READONLY;

}  // namespace dialogstyle

// A template, found by name (letter case ignored) or by its number (0: by name only).
template <size_t N>
constexpr DLGTEMPLATEDEF dialogtemplate(LPCSTR name, int number, DWORD style, int x, int y, int cx, int cy,
                                        LPCSTR caption, const DLGITEMDEF (&items)[N]) {
    return {name, number, style, x, y, cx, cy, caption, items, static_cast<int>(N)};
}
