// The surfaces of the screen: one backing image per top-level window of the core, kept until the
// core draws over it, and composed bottom to top whenever GTK asks for the screen.
#include <algorithm>

#include "gtkint.h"

namespace {

cairo_surface_t* newimage(int cx, int cy) {
    int s = std::max(1, gtkbe.scale);
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, cx) * s, std::max(1, cy) * s);
    cairo_surface_set_device_scale(img, s, s);
    // A surface the core has not painted yet shows as the usual window colour, not as black.
    cairo_t* cr = cairo_create(img);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    return img;
}

// Gives a surface an image of its current size, keeping what was drawn where it still fits.
void fit(GSURF* s) {
    int cx = std::max(1, (int)(s->rc.right - s->rc.left)), cy = std::max(1, (int)(s->rc.bottom - s->rc.top));
    if (s->img && cx == s->cx && cy == s->cy) return;
    cairo_surface_t* img = newimage(cx, cy);
    if (s->img) {
        cairo_t* cr = cairo_create(img);
        cairo_set_source_surface(cr, s->img, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s->img);
    }
    s->img = img;
    s->cx = cx;
    s->cy = cy;
}

}  // namespace

GSURF* gsurf(HWND surface, bool create) {
    for (GSURF& s : gtkbe.surfs)
        if (s.hwnd == surface) return &s;
    if (!create || !surface) return nullptr;
    GSURF s;
    s.hwnd = surface;
    GetWindowRect(surface, &s.rc);
    gtkbe.surfs.push_back(s);
    return &gtkbe.surfs.back();
}

cairo_t* gbegin(const BKTARGET* t) {
    GSURF* s = gsurf(t->surface, true);
    if (!s) return nullptr;
    fit(s);
    cairo_t* cr = cairo_create(s->img);
    cairo_rectangle(cr, t->clip.left, t->clip.top, t->clip.right - t->clip.left, t->clip.bottom - t->clip.top);
    cairo_clip(cr);
    gtkbe.changed = true;
    return cr;
}

// A window larger than the screen (the core has moved it to the top-left corner) makes the
// window grow, as far as the monitor allows, so that its buttons can be reached.
void growtoshow(const BKSURFACE* list, int n) {
    int cx = gtkbe.cx, cy = gtkbe.cy;
    for (int i = 0; i < n; i++)
        if (list[i].hwnd != gtkbe.mainwnd)
            cx = std::max(cx, (int)list[i].rc.right), cy = std::max(cy, (int)list[i].rc.bottom);
    GdkWindow* w = gtkbe.window ? gtk_widget_get_window(gtkbe.window) : nullptr;
    if ((cx == gtkbe.cx && cy == gtkbe.cy) || !w) return;
    GdkRectangle wa{0, 0, cx, cy};
    if (GdkMonitor* m = gdk_display_get_monitor_at_window(gdk_display_get_default(), w))
        gdk_monitor_get_workarea(m, &wa);
    gtk_window_resize(GTK_WINDOW(gtkbe.window), std::min(cx, (int)wa.width), std::min(cy, (int)wa.height));
}

void gsurfaces(void*, const BKSURFACE* list, int n) {
    gtkbe.order.clear();
    for (GSURF& s : gtkbe.surfs) s.visible = false;
    if (n > 0 && !IsWindow(gtkbe.mainwnd)) gtkbe.mainwnd = list[n - 1].hwnd;
    for (int i = 0; i < n; i++) {
        GSURF* s = gsurf(list[i].hwnd, true);
        s->rc = list[i].rc;
        s->visible = true;
        fit(s);
        gtkbe.order.push_back(list[i].hwnd);
    }
    growtoshow(list, n);
    gtkbe.changed = true;
}

void gsurfacegone(void*, HWND surface) {
    for (size_t i = 0; i < gtkbe.surfs.size(); i++)
        if (gtkbe.surfs[i].hwnd == surface) {
            if (gtkbe.surfs[i].img) cairo_surface_destroy(gtkbe.surfs[i].img);
            gtkbe.surfs.erase(gtkbe.surfs.begin() + (long)i);
            break;
        }
    gtkbe.order.erase(std::remove(gtkbe.order.begin(), gtkbe.order.end(), surface), gtkbe.order.end());
    if (gtkbe.caretsurf == surface) gtkbe.caretsurf = nullptr;
    gtkbe.changed = true;
}

void gsurfacesfree(void) {
    for (GSURF& s : gtkbe.surfs)
        if (s.img) cairo_surface_destroy(s.img);
    gtkbe.surfs.clear();
    gtkbe.order.clear();
    gtkbe.caretsurf = nullptr;
}

void gcompose(cairo_t* cr) {
    // The desktop behind the windows.
    cairo_set_source_rgb(cr, 0x80 / 255.0, 0x80 / 255.0, 0x80 / 255.0);
    cairo_paint(cr);
    for (auto it = gtkbe.order.rbegin(); it != gtkbe.order.rend(); ++it) {
        const GSURF* s = gsurf(*it, false);
        if (!s || !s->img) continue;
        cairo_save(cr);
        cairo_rectangle(cr, s->rc.left, s->rc.top, s->cx, s->cy);
        cairo_clip(cr);
        cairo_set_source_surface(cr, s->img, s->rc.left, s->rc.top);
        cairo_paint(cr);
        // The caret belongs to its surface: a window above it covers it.
        if (s->hwnd == gtkbe.caretsurf && gtkbe.caretlit && gtkbe.focused) {
            const RECT& c = gtkbe.caret;
            cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_rectangle(cr, s->rc.left + c.left, s->rc.top + c.top, c.right - c.left, c.bottom - c.top);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
}
