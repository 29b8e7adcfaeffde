// Program instances and their resource tables: dialog templates, menus and strings by name or
// number; the standard cursors and icons.
#include <algorithm>
#include <cstring>
#include <string>

#include "core.h"

// Ties a program's resource table to an instance handle and finds dialogs, menus and strings in it
// by linear search, where the first match wins. The table is kept by pointer and not copied, and
// the find functions return pointers into it, so it must outlive their use. An unknown instance is
// treated like an empty table. Standard cursors and icons are handles made from fixed small
// numbers and need no table.
HINSTANCE CreateProgramInstance(LPCSTR module, const RESOURCES* res) {
    auto* r = new InstRec{module ? module : "", res};
    WORD h = handlenew(core.instances, r);
    if (!h) {
        // Without a handle nothing could reach the record again, so it is freed here.
        delete r;
        return nullptr;
    }
    return handlemake<HINSTANCE>(h);
}

static const RESOURCES* resourcesof(HINSTANCE inst) {
    InstRec* r = (InstRec*)handleget(core.instances, inst);
    return r ? r->res : nullptr;
}

static bool namematches(LPCSTR want, LPCSTR name, int number) {
    // A numeric request carries its number in the pointer itself and must not be read as text. An
    // entry with number 0 can be found only by name.
    if (IS_INTRESOURCE(want)) return number != 0 && (UINT_PTR)want == (UINT_PTR)number;
    return name && lstrcmpi(want, name) == 0;
}

const DLGTEMPLATEDEF* finddialogdef(HINSTANCE inst, LPCSTR name) {
    const RESOURCES* r = resourcesof(inst);
    if (!r || !name) return nullptr;
    for (int i = 0; i < r->ndialogs; i++)
        if (namematches(name, r->dialogs[i].name, r->dialogs[i].number)) return &r->dialogs[i];
    return nullptr;
}

const MENUDEF* findmenudef(HINSTANCE inst, LPCSTR name) {
    const RESOURCES* r = resourcesof(inst);
    if (!r || !name) return nullptr;
    // Passing 0 as the number means that menus are found by name alone.
    for (int i = 0; i < r->nmenus; i++)
        if (namematches(name, r->menus[i].name, 0)) return &r->menus[i];
    return nullptr;
}

int LoadString(HINSTANCE inst, UINT id, LPSTR buf, int max) {
    if (!buf || max <= 0) return 0;
    // Emptied first, so that a string that is not found leaves an empty text.
    buf[0] = 0;
    const RESOURCES* r = resourcesof(inst);
    if (!r) return 0;
    for (int i = 0; i < r->nstrings; i++) {
        if (r->strings[i].id != id || !r->strings[i].text) continue;
        // Leaves room for the final zero: ten characters into a buffer of 8 copy 7 and return 7.
        int n = std::min((int)strlen(r->strings[i].text), max - 1);
        memcpy(buf, r->strings[i].text, (size_t)n);
        buf[n] = 0;
        return n;
    }
    return 0;
}

// Standard pointers are the handles 1..4 (BkCursor + 0), known to every instance.
HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name) {
    // With an instance given, a cursor asked for by text name is refused; the standard ones are
    // known by number.
    if (inst && !IS_INTRESOURCE(name)) return nullptr;
    if (name == IDC_ARROW) return handlemake<HCURSOR>(BKC_ARROW);
    if (name == IDC_IBEAM) return handlemake<HCURSOR>(BKC_IBEAM);
    if (name == IDC_WAIT) return handlemake<HCURSOR>(BKC_WAIT);
    if (name == IDC_CROSS) return handlemake<HCURSOR>(BKC_CROSS);
    return nullptr;
}

HICON LoadIcon(HINSTANCE, LPCSTR name) {
    // Icons are never drawn from resources here; any request gives one icon handle.
    return name ? handlemake<HICON>(1) : nullptr;
}
