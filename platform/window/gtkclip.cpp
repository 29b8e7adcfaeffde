// The clipboard through GTK's: what the program copies goes on the desktop's clipboard, and
// before a paste key the desktop's text becomes the core's when another program put it there.
#include "gtkint.h"

namespace {
bool taking = false;  // the core's clipboard is being set from GTK's: not handed back
}

void gclipboard(void*, LPCSTR text) {
    if (taking || !gtkbe.window) return;
    gtkbe.clipowned = text ? text : "";
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), gtkbe.clipowned.c_str(), -1);
}

void gclipboardtake(void) {
    if (!gtkbe.window) return;
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    if (text && gtkbe.clipowned != text) {
        taking = true;
        SetClipboardText(text, -1);
        taking = false;
        gtkbe.clipowned = text;
    }
    g_free(text);
}
