// The clipboard through GTK's. What the program copies goes on the desktop's clipboard; whenever
// another program puts something there, its text becomes the core's (nothing, when it is no
// text), so that Paste offers and pastes what the desktop holds. The X PRIMARY selection is
// served both ways: text selected in an edit is offered as it, and the middle button pastes it
// into the edit under the pointer.
#include <cstring>
#include <vector>

#include "gtkint.h"

namespace {

bool taking = false;  // the core's clipboard is being set from GTK's: not handed back

void take(const gchar* text) {
    if (text && gtkbe.clipowned == text) return;
    taking = true;
    if (text)
        SetClipboardText(text, -1);
    else
        EmptyClipboard();
    taking = false;
    gtkbe.clipowned = text ? text : "";
    gtkbe.inputseen = true;  // a menu that is open may grey or offer Paste anew
}

void received(GtkClipboard*, const gchar* text, gpointer) {
    if (gtkbe.window) take(text);
}

void ownerchanged(GtkClipboard* cb, GdkEvent*, gpointer) { gtk_clipboard_request_text(cb, received, nullptr); }

bool isedit(HWND hwnd) {
    char cls[16] = "";
    return hwnd && GetClassName(hwnd, cls, sizeof cls) && !lstrcmpi(cls, "EDIT");
}

// The selection of the edit with the focus, when there is one, it may be read and it is not the
// one read last (the text under a selection changes only once it has collapsed).
bool editselection(std::string* out) {
    static HWND lastedit = nullptr;
    static DWORD lastsel = 0;
    HWND focus = GetFocus();
    if (!isedit(focus) || (GetWindowLong(focus, GWL_STYLE) & ES_PASSWORD)) return false;
    DWORD sel = (DWORD)SendMessage(focus, EM_GETSEL, 0, 0);
    int start = LOWORD(sel), end = HIWORD(sel);
    if (start >= end) lastedit = nullptr;
    if (start >= end || (focus == lastedit && sel == lastsel)) return false;
    lastedit = focus;
    lastsel = sel;
    std::vector<char> text((size_t)GetWindowTextLength(focus) + 1);
    int n = GetWindowText(focus, text.data(), (int)text.size());
    if (end > n) return false;
    out->assign(text.data() + start, (size_t)(end - start));
    return true;
}

}  // namespace

void gclipboardconnect(void) {
    static bool connected = false;  // the clipboard is GTK's, for the life of the process
    if (!connected)
        g_signal_connect(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "owner-change", G_CALLBACK(ownerchanged), nullptr);
    connected = true;
}

void gclipboard(void*, LPCSTR text) {
    if (taking || !gtkbe.window) return;
    gtkbe.clipowned = text ? text : "";
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), gtkbe.clipowned.c_str(), -1);
}

void gclipboardtake(void) {
    if (!gtkbe.window) return;
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    if (text) take(text);
    g_free(text);
}

void gprimaryidle(void) {
    if (!gtkbe.window) return;
    std::string sel;
    if (editselection(&sel) && sel != gtkbe.primaryowned) {
        gtkbe.primaryowned = sel;
        gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_PRIMARY), sel.c_str(), -1);
    }
    if (!gtkbe.primarypending) return;
    gtkbe.primarypending = false;
    HWND focus = GetFocus();
    if (isedit(focus) && !(GetWindowLong(focus, GWL_STYLE) & ES_READONLY) && IsWindowEnabled(focus)) {
        SendMessage(focus, EM_REPLACESEL, 0, (LPARAM)gtkbe.primarypaste.c_str());
        gtkbe.inputseen = true;  // the edit paints what it took
    }
    gtkbe.primarypaste.clear();
}

bool gprimarypaste(int x, int y) {
    if (!isedit(WindowFromPoint(POINT{x, y}))) return false;
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_PRIMARY));
    if (!text) return false;
    gtkbe.primarypaste = text;
    gtkbe.primarypending = true;
    g_free(text);
    return true;
}
