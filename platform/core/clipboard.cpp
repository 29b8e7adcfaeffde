// The text clipboard.
#include <algorithm>
#include <cstring>

#include "core.h"

BOOL IsClipboardFormatAvailable(UINT format) { return format == CF_TEXT && core.hasclipboard; }

BOOL SetClipboardText(LPCSTR text, int len) {
    if (!text) return FALSE;
    // A negative len means that the text ends at its zero byte.
    core.clipboard.assign(text, len < 0 ? strlen(text) : (size_t)len);
    core.hasclipboard = true;
    if (core.be.clipboard) core.be.clipboard(core.be.ctx, core.clipboard.c_str());
    return TRUE;
}

BOOL EmptyClipboard(void) {
    bool had = core.hasclipboard;
    core.clipboard.clear();
    core.hasclipboard = false;
    return had;
}

int GetClipboardText(LPSTR buf, int max) {
    if (!core.hasclipboard) return 0;
    if (!buf) return (int)core.clipboard.size();
    if (max <= 0) return 0;
    // max counts the closing zero, so longer text is cut: "hello" with max 4 is stored as "hel"
    // and 3 is returned. Only a null buf yields the full length regardless of max.
    int n = std::min((int)core.clipboard.size(), max - 1);
    memcpy(buf, core.clipboard.data(), (size_t)n);
    buf[n] = 0;
    return n;
}
