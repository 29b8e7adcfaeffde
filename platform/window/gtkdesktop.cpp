// How the window meets the desktop. Under a window manager (or on Wayland) the desktop frames the
// main window: the window manager's caption, boxes and border are the main window's, so the
// main window's minimized and maximized states are the window's, both ways. On a bare X server
// nobody frames or iconifies the window: the main window keeps its own caption and frame inside
// it and has no minimize box. Also here: the size the window opens at, and its icon.
#include <algorithm>
#include <cstring>

#include "gtkint.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace {

GdkPixbuf* icon = nullptr;  // given before the window opens

void post(UINT cmd) {
    if (IsWindow(gtkbe.mainwnd)) PostMessage(gtkbe.mainwnd, WM_SYSCOMMAND, cmd, 0);
    gtkbe.inputseen = true;
}

// The window manager (or the user through it) changed the window: the main window follows.
gboolean statechanged(GtkWidget*, GdkEventWindowState* ev, gpointer) {
    bool iconic = ev->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
    bool zoomed = (ev->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) && gtkbe.managed;
    gtkbe.xiconic = gtkbe.askediconic = iconic;
    gtkbe.xzoomed = gtkbe.askedzoomed = zoomed;
    HWND main = gtkbe.mainwnd;
    if (!IsWindow(main)) return FALSE;
    if (iconic != (bool)IsIconic(main))
        post(iconic ? SC_MINIMIZE : zoomed ? SC_MAXIMIZE : SC_RESTORE);
    else if (!iconic && zoomed != (bool)IsZoomed(main))
        post(zoomed ? SC_MAXIMIZE : SC_RESTORE);
    return FALSE;
}

}  // namespace

bool gwindowmanaged(void) {
#ifdef GDK_WINDOWING_X11
    GdkDisplay* d = gdk_display_get_default();
    if (GDK_IS_X11_DISPLAY(d))
        return std::strcmp(gdk_x11_screen_get_window_manager_name(gdk_display_get_default_screen(d)), "unknown") != 0;
#endif
    return true;  // a Wayland compositor frames every window
}

void gdefaultsize(int* cx, int* cy) {
    *cx = 800;
    *cy = 600;
    GdkDisplay* d = gdk_display_get_default();
    GdkMonitor* m = gdk_display_get_primary_monitor(d);
    if (!m && gdk_display_get_n_monitors(d) > 0) m = gdk_display_get_monitor(d, 0);
    if (!m) return;
    // In logical pixels, so a scale of 2 halves it; a window manager's title bar and border need
    // room too.
    GdkRectangle wa;
    gdk_monitor_get_workarea(m, &wa);
    int framex = gtkbe.managed ? 16 : 0, framey = gtkbe.managed ? 64 : 0;
    *cx = std::max(320, std::min(*cx, wa.width - framex));
    *cy = std::max(240, std::min(*cy, wa.height - framey));
}

void gdesktopconnect(GtkWidget* window) {
    g_signal_connect(window, "window-state-event", G_CALLBACK(statechanged), nullptr);
    if (icon) gtk_window_set_icon(GTK_WINDOW(window), icon);
}

void gdesktopsync(void) {
    HWND main = gtkbe.mainwnd;
    if (!IsWindow(main) || !gtkbe.window) return;
    GtkWindow* w = GTK_WINDOW(gtkbe.window);
    bool iconic = IsIconic(main), zoomed = IsZoomed(main) && gtkbe.managed;
    if (iconic != gtkbe.xiconic && iconic != gtkbe.askediconic) {
        if (iconic)
            gtk_window_iconify(w);
        else
            gtk_window_deiconify(w);
        gtkbe.askediconic = iconic;
    }
    if (!iconic && gtkbe.managed && zoomed != gtkbe.xzoomed && zoomed != gtkbe.askedzoomed) {
        if (zoomed)
            gtk_window_maximize(w);
        else
            gtk_window_unmaximize(w);
        gtkbe.askedzoomed = zoomed;
    }
}

void gtkicon(LPCSTR svg) {
    if (icon) g_object_unref(icon);
    icon = nullptr;
    if (!svg) return;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(svg), std::strlen(svg), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
        icon = gdk_pixbuf_loader_get_pixbuf(loader);
        if (icon) g_object_ref(icon);
    } else {
        gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
}
