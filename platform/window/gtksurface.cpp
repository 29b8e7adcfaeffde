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

void gsurfaces(void*, const BKSURFACE* list, int n) {
    gtkbe.order.clear();
    for (GSURF& s : gtkbe.surfs) s.visible = false;
    for (int i = 0; i < n; i++) {
        GSURF* s = gsurf(list[i].hwnd, true);
        s->rc = list[i].rc;
        s->visible = true;
        fit(s);
        gtkbe.order.push_back(list[i].hwnd);
    }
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
        if (s->hwnd == gtkbe.caretsurf && gtkbe.caretlit) {
            const RECT& c = gtkbe.caret;
            cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_rectangle(cr, s->rc.left + c.left, s->rc.top + c.top, c.right - c.left, c.bottom - c.top);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
}
