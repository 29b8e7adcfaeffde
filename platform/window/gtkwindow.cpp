// The window that is the screen: opening and closing it, the clock, the wait for input (GTK's
// main loop run until input came or the timeout passed), composing on GTK's draw, resizing,
// closing, the pointer, the caret's blink and the urgency hint while a caption flashes, and the
// signals that end a session (SIGINT, SIGTERM, SIGHUP: the program is asked to end it; a hang-up
// ends it even when it refuses, as the desktop is going).
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <glib-unix.h>
#include <signal.h>

#include "window.h"
#include "gtkint.h"

GTKBE gtkbe;

namespace {

constexpr guint BLINK_MS = 530;

DWORD now(void*) { return (DWORD)((g_get_monotonic_time() - gtkbe.startus) / 1000); }

void screensize(void*, int* cx, int* cy) {
    *cx = gtkbe.cx;
    *cy = gtkbe.cy;
}

gboolean timedout(gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
}

void wait(void*, DWORD timeout) {
    gtkbe.inputseen = false;
    gprimaryidle();
    // What is queued already is delivered without blocking.
    while (gtkbe.open && !gtkbe.inputseen && g_main_context_iteration(nullptr, FALSE)) {
    }
    if (gtkbe.inputseen || timeout == 0 || !gtkbe.open) return;
    bool over = false;
    guint source = timeout == INFINITE_WAIT ? 0 : g_timeout_add(timeout, timedout, &over);
    while (gtkbe.open && !gtkbe.inputseen && !over) g_main_context_iteration(nullptr, TRUE);
    if (source && !over) g_source_remove(source);
}

void beep(void*) {
    if (gtkbe.window) gdk_window_beep(gtk_widget_get_window(gtkbe.window));
}

bool anyflashed(void) {
    for (HWND h : gtkbe.order)
        if (platformflashed(h)) return true;
    return false;
}

// Closed while a modal box was up: once the boxes have gone, the main window closes.
void closewhenback(void) {
    if (!gtkbe.closewanted || !IsWindow(gtkbe.mainwnd) || !IsWindowEnabled(gtkbe.mainwnd)) return;
    gtkbe.closewanted = false;
    PostMessage(gtkbe.mainwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void flush(void*) {
    gdesktopsync();
    closewhenback();
    bool flashing = anyflashed();
    if (flashing != gtkbe.flashing) {
        gtkbe.flashing = flashing;
        gtk_window_set_urgency_hint(GTK_WINDOW(gtkbe.window), flashing);
    }
    if (!gtkbe.changed) return;
    gtkbe.changed = false;
    gtk_widget_queue_draw(gtkbe.area);
    // The main window's title is the window's.
    if (IsWindow(gtkbe.mainwnd)) {
        char title[256];
        GetWindowText(gtkbe.mainwnd, title, sizeof title);
        if (title[0]) gtk_window_set_title(GTK_WINDOW(gtkbe.window), title);
    }
    gprobewrite();
}

void cursor(void*, int shape) {
    gtkbe.cursor = shape;
    GdkWindow* w = gtkbe.area ? gtk_widget_get_window(gtkbe.area) : nullptr;
    if (!w) return;
    const char* name = shape == BKC_NONE    ? "none"
                       : shape == BKC_IBEAM ? "text"
                       : shape == BKC_WAIT  ? "wait"
                       : shape == BKC_CROSS ? "crosshair"
                                            : "default";
    GdkCursor* c = gdk_cursor_new_from_name(gdk_window_get_display(w), name);
    gdk_window_set_cursor(w, c);
    if (c) g_object_unref(c);
}

gboolean draw(GtkWidget*, cairo_t* cr, gpointer) {
    gcompose(cr);
    return TRUE;
}

// The scale factor changes when the window moves to a screen of another density: the images
// are made anew at the new resolution and the core paints everything again.
void rescale(void) {
    int s = std::max(1, gtk_widget_get_scale_factor(gtkbe.area));
    if (s == gtkbe.scale) return;
    gtkbe.scale = s;
    for (GSURF& sf : gtkbe.surfs) {
        if (sf.img) cairo_surface_destroy(sf.img);
        sf.img = nullptr;
        sf.cx = sf.cy = 0;
    }
    platformredrawall();
}

void sizeallocate(GtkWidget*, GdkRectangle* a, gpointer) {
    rescale();
    int cx = std::max(a->width, 320), cy = std::max(a->height, 240);
    if (cx == gtkbe.cx && cy == gtkbe.cy) return;
    gtkbe.cx = cx;
    gtkbe.cy = cy;
    platformresize(cx, cy);
    gtkbe.inputseen = true;
}

void scalechanged(GObject*, GParamSpec*, gpointer) { rescale(); }

// Closing the window is closing the main window, as its system menu would (the program asks
// there what it asks before it ends). While a dialog or message box has the main window
// disabled, the box in front is cancelled as Escape would (a box without a way to cancel
// waits for its answer), and the main window closes once the boxes are gone.
gboolean deleteevent(GtkWidget*, GdkEvent*, gpointer) {
    HWND main = gtkbe.mainwnd;
    if (!IsWindow(main)) return TRUE;
    if (IsWindowEnabled(main)) {
        PostMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
        gtkbe.closewanted = true;
        platformkeypress(VK_ESCAPE, 0);
    }
    gtkbe.inputseen = true;
    return TRUE;
}

// The window that has the keyboard shows it: elsewhere captions are drawn inactive and the
// caret is not shown.
void activechanged(GObject*, GParamSpec*, gpointer) {
    bool focused = gtk_window_is_active(GTK_WINDOW(gtkbe.window));
    if (focused == gtkbe.focused) return;
    gtkbe.focused = focused;
    platformredrawall();
    gtkbe.inputseen = true;
}

// The window went without gtkclose (the display closed it): the session ends.
void destroyed(GtkWidget*, gpointer) {
    gtkbe.window = nullptr;
    gtkbe.area = nullptr;
    if (!gtkbe.open) return;
    gtkbe.open = false;
    gtkbe.inputseen = true;
    platformendsession();
}

// The sources stay for the life of the process: removing them would put back the default
// action, and a signal that comes late (a second one, or one passed on to the whole group)
// would then kill a program that is already ending.
bool signalsinstalled = false;
bool sessionended = false;
const int endsignals[3] = {SIGINT, SIGTERM, SIGHUP};

gboolean endsignal(gpointer which) {
    int sig = endsignals[GPOINTER_TO_INT(which)];
    if (!gtkbe.open || sessionended) return G_SOURCE_CONTINUE;
    gtkbe.inputseen = true;
    if (platformendsession()) {
        sessionended = true;
        return G_SOURCE_CONTINUE;
    }
    if (sig == SIGHUP) {
        gtkclose();
        std::exit(128 + SIGHUP);
    }
    if (gtkbe.window) gdk_window_beep(gtk_widget_get_window(gtkbe.window));
    return G_SOURCE_CONTINUE;
}

gboolean blink(gpointer) {
    gtkbe.caretlit = !gtkbe.caretlit;
    if (gtkbe.caretsurf && gtkbe.area) gtk_widget_queue_draw(gtkbe.area);
    return G_SOURCE_CONTINUE;
}

}  // namespace

BOOL gtkdisplayavailable(void) {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

BOOL gtkopen(LPCSTR title, BACKEND* be) {
    if (gtkbe.open) return FALSE;
    if (!gtkdisplayavailable()) {
        std::fprintf(stderr, "No display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n");
        return FALSE;
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "Cannot open the display \"%s\".\n",
                     std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : std::getenv("DISPLAY"));
        return FALSE;
    }
    gtkbe = GTKBE{};
    gtkbe.startus = g_get_monotonic_time();
    gtkbe.managed = gwindowmanaged();
    gfontsinit();

    int cx, cy;
    gdefaultsize(&cx, &cy);
    gtkbe.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(gtkbe.window), title && *title ? title : GetProgramName());
    gtk_window_set_default_size(GTK_WINDOW(gtkbe.window), cx, cy);
    gtkbe.area = gtk_drawing_area_new();
    gtk_widget_set_size_request(gtkbe.area, 320, 240);
    gtk_widget_set_can_focus(gtkbe.area, TRUE);
    gtk_container_add(GTK_CONTAINER(gtkbe.window), gtkbe.area);
    g_signal_connect(gtkbe.area, "draw", G_CALLBACK(draw), nullptr);
    g_signal_connect(gtkbe.area, "size-allocate", G_CALLBACK(sizeallocate), nullptr);
    g_signal_connect(gtkbe.area, "notify::scale-factor", G_CALLBACK(scalechanged), nullptr);
    g_signal_connect(gtkbe.window, "delete-event", G_CALLBACK(deleteevent), nullptr);
    g_signal_connect(gtkbe.window, "destroy", G_CALLBACK(destroyed), nullptr);
    g_signal_connect(gtkbe.window, "notify::is-active", G_CALLBACK(activechanged), nullptr);
    gdesktopconnect(gtkbe.window);
    gclipboardconnect();
    ginputconnect(gtkbe.area);
    gtk_widget_show_all(gtkbe.window);
    gtk_widget_grab_focus(gtkbe.area);
    gtkbe.open = true;
    gtkbe.scale = std::max(1, gtk_widget_get_scale_factor(gtkbe.area));
    // The first size comes before the program starts, so that its main window fills the window.
    gtkbe.cx = cx;
    gtkbe.cy = cy;
    for (int guard = 0; guard < 200 && !gtk_widget_get_realized(gtkbe.area); guard++)
        g_main_context_iteration(nullptr, FALSE);
    GtkAllocation a;
    gtk_widget_get_allocation(gtkbe.area, &a);
    if (a.width > 1 && a.height > 1) gtkbe.cx = std::max(a.width, 320), gtkbe.cy = std::max(a.height, 240);
    gtkbe.blinktimer = g_timeout_add(BLINK_MS, blink, nullptr);
    sessionended = false;
    if (!signalsinstalled)
        for (int i = 0; i < 3; i++) g_unix_signal_add(endsignals[i], endsignal, GINT_TO_POINTER(i));
    signalsinstalled = true;

    *be = BACKEND{};
    be->screensize = screensize;
    be->now = now;
    be->wait = wait;
    be->metric = gmetric;
    be->mapfont = gmapfont;
    be->textwidth = gtextwidth;
    be->surfaces = gsurfaces;
    be->surfacegone = gsurfacegone;
    be->fill = gfill;
    be->text = gtext;
    be->line = gline;
    be->face = gface;
    be->flush = flush;
    be->caret = gcaret;
    be->cursor = cursor;
    be->beep = beep;
    be->clipboard = gclipboard;
    return TRUE;
}

void gtkclose(void) {
    if (gtkbe.blinktimer) g_source_remove(gtkbe.blinktimer);
    gtkbe.blinktimer = 0;
    gtkbe.open = false;
    // The input method goes after the window: destroying it still hands the context a focus-out.
    if (gtkbe.window) gtk_widget_destroy(gtkbe.window);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (gtkbe.im) g_object_unref(gtkbe.im);
    gtkbe.im = nullptr;
    gsurfacesfree();
    gfontsfree();
}
