// Input from the window: keys (the same as the terminal's: cursor and editing keys, function
// keys, Ctrl and Alt with letters), text through GTK's input method (dead keys, compose, other
// scripts), mouse buttons, motion and the wheel. Double-clicks are found by the core from the
// presses' times and places, so GTK's own double-click events are not passed on.
#include <cstring>

#include <gdk/gdkkeysyms.h>

#include "gtkint.h"

namespace {

// The state GDK sends with an event is the one just before it, so the press of Shift itself does
// not yet carry KM_SHIFT. Mouse events use the same mapping as keys.
UINT modsof(guint state) {
    return (state & GDK_SHIFT_MASK ? KM_SHIFT : 0) | (state & GDK_CONTROL_MASK ? KM_CTRL : 0) |
           (state & GDK_MOD1_MASK ? KM_ALT : 0);
}

// Called after an event has been handed to the core, not when it merely reaches GTK: bare
// modifiers, the middle button and part-notches of the wheel leave the flag as it was.
void delivered(void) { gtkbe.inputseen = true; }

// The keys without a character of their own.
UINT vkof(guint keyval) {
    switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: return VK_RETURN;
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_ISO_Left_Tab: return VK_TAB;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete: return VK_DELETE;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert: return VK_INSERT;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home: return VK_HOME;
    case GDK_KEY_End:
    case GDK_KEY_KP_End: return VK_END;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up: return VK_PRIOR;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down: return VK_NEXT;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left: return VK_LEFT;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right: return VK_RIGHT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: return VK_UP;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: return VK_DOWN;
    }
    // The function keys' values run in sequence on both sides, so F3 gives VK_F1 + 2.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return VK_F1 + (keyval - GDK_KEY_F1);
    // Zero tells keypress that the key is to be tried as a command or as text.
    return 0;
}

bool ismodifier(guint keyval) {
    switch (keyval) {
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
    case GDK_KEY_Super_L:
    case GDK_KEY_Super_R:
    case GDK_KEY_ISO_Level3_Shift:
    case GDK_KEY_Caps_Lock:
    case GDK_KEY_Num_Lock: return true;
    }
    return false;
}

// Shift+Insert must have exactly Shift held, while Ctrl+V also counts with Shift down. Alt rules
// both out.
bool ispaste(UINT vk, guint keyval, UINT mods) {
    return (vk == VK_INSERT && mods == KM_SHIFT) ||
           ((keyval == GDK_KEY_v || keyval == GDK_KEY_V) && (mods & KM_CTRL) && !(mods & KM_ALT));
}

// Alt pressed and let go with nothing between opens the menu bar, as F10 does.
bool altalone = false;

bool isalt(guint keyval) { return keyval == GDK_KEY_Alt_L || keyval == GDK_KEY_Alt_R; }

gboolean keypress(GtkWidget*, GdkEventKey* ev, gpointer) {
    altalone = isalt(ev->keyval) && !(ev->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK));
    if (ismodifier(ev->keyval)) return TRUE;
    UINT mods = modsof(ev->state);
    UINT vk = vkof(ev->keyval);
    if (ev->keyval == GDK_KEY_ISO_Left_Tab) mods |= KM_SHIFT;
    if (ispaste(vk, ev->keyval, mods)) gclipboardtake();
    if (vk) {
        gtk_im_context_reset(gtkbe.im);
        platformkeypress(vk, mods);
        delivered();
        return TRUE;
    }
    // With Ctrl or Alt a key is a command (Ctrl+letter, Alt+mnemonic, Alt+Space), never text.
    if (mods & (KM_CTRL | KM_ALT)) {
        guint lower = gdk_keyval_to_lower(ev->keyval);
        uint32_t cp = gdk_keyval_to_unicode(lower);
        if (!cp) {
            // A layout whose letters are not Latin: the key's place on a Latin layout decides.
            guint* vals = nullptr;
            gint n = 0;
            if (gdk_keymap_get_entries_for_keycode(gdk_keymap_get_for_display(gdk_display_get_default()),
                                                   ev->hardware_keycode, nullptr, &vals, &n) &&
                n > 0)
                cp = gdk_keyval_to_unicode(gdk_keyval_to_lower(vals[0]));
            g_free(vals);
        }
        if (!cp) return FALSE;
        if ((mods & KM_CTRL) && !(mods & KM_ALT) && cp >= 'a' && cp <= 'z')
            platformkeypress('A' + (cp - 'a'), mods);
        else if ((mods & KM_CTRL) && !(mods & KM_ALT) && cp >= '0' && cp <= '9')
            platformkeypress(cp, mods);
        else
            platformchar(cp, mods & ~KM_SHIFT);
        delivered();
        return TRUE;
    }
    if (gtk_im_context_filter_keypress(gtkbe.im, ev)) return TRUE;
    uint32_t cp = gdk_keyval_to_unicode(ev->keyval);
    if (cp >= 0x20 && cp != 0x7F) {
        platformchar(cp, 0);
        delivered();
    }
    return TRUE;
}

gboolean keyrelease(GtkWidget*, GdkEventKey* ev, gpointer) {
    if (altalone && isalt(ev->keyval)) {
        altalone = false;
        platformkeypress(VK_F10, 0);
        delivered();
        return TRUE;
    }
    // Input methods may follow releases as well as presses, so the others are passed on.
    gtk_im_context_filter_keypress(gtkbe.im, ev);
    return TRUE;
}

void commit(GtkIMContext*, const gchar* text, gpointer) {
    platformtext(text);
    delivered();
}

// Coordinates lose their fraction: 12.9 becomes 12.
void mouse(int event, double x, double y, guint state, int wheel) {
    platformmouse(event, (int)x, (int)y, modsof(state), wheel);
    delivered();
}

// Buttons 1 and 3 are the left and right ones; the middle one pastes the PRIMARY selection.
int buttonevent(guint button, bool down) {
    if (button == 1) return down ? BKM_LDOWN : BKM_LUP;
    if (button == 3) return down ? BKM_RDOWN : BKM_RUP;
    return -1;
}

gboolean buttonpress(GtkWidget* w, GdkEventButton* ev, gpointer) {
    altalone = false;
    gtk_widget_grab_focus(w);
    int event = buttonevent(ev->button, true);
    if (ev->type == GDK_BUTTON_PRESS && event >= 0) mouse(event, ev->x, ev->y, ev->state, 0);
    // A click of the left button puts the caret where the text goes.
    if (ev->type == GDK_BUTTON_PRESS && ev->button == 2 && gprimarypaste((int)ev->x, (int)ev->y)) {
        mouse(BKM_LDOWN, ev->x, ev->y, 0, 0);
        mouse(BKM_LUP, ev->x, ev->y, 0, 0);
    }
    return TRUE;
}

gboolean buttonrelease(GtkWidget*, GdkEventButton* ev, gpointer) {
    int event = buttonevent(ev->button, false);
    if (event >= 0) mouse(event, ev->x, ev->y, ev->state, 0);
    return TRUE;
}

gboolean motion(GtkWidget*, GdkEventMotion* ev, gpointer) {
    mouse(BKM_MOVE, ev->x, ev->y, ev->state, 0);
    return TRUE;
}

gboolean scroll(GtkWidget*, GdkEventScroll* ev, gpointer) {
    int notches = 0;
    if (ev->direction == GDK_SCROLL_UP)
        notches = 1;
    else if (ev->direction == GDK_SCROLL_DOWN)
        notches = -1;
    else if (ev->direction == GDK_SCROLL_SMOOTH) {
        // Touchpads scroll in fractions; whole notches are passed on as they add up.
        static double pending = 0;
        pending -= ev->delta_y;
        notches = (int)pending;
        pending -= notches;
    }
    if (notches) mouse(BKM_WHEEL, ev->x, ev->y, ev->state, notches);
    return TRUE;
}

void focusin(GtkWidget*, GdkEvent*, gpointer) { gtk_im_context_focus_in(gtkbe.im); }
void focusout(GtkWidget*, GdkEvent*, gpointer) { gtk_im_context_focus_out(gtkbe.im); }

}  // namespace

// Must run before the area is realized, or the realize handler misses its moment and the input
// method gets no window.
void ginputconnect(GtkWidget* area) {
    gtk_widget_add_events(area, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_BUTTON_PRESS_MASK |
                                    GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK |
                                    GDK_SMOOTH_SCROLL_MASK | GDK_FOCUS_CHANGE_MASK);
    // Made before the handlers are connected, since they use it without a null test.
    gtkbe.im = gtk_im_multicontext_new();
    g_signal_connect(gtkbe.im, "commit", G_CALLBACK(commit), nullptr);
    g_signal_connect(area, "realize", G_CALLBACK(+[](GtkWidget* w, gpointer) {
                         gtk_im_context_set_client_window(gtkbe.im, gtk_widget_get_window(w));
                     }),
                     nullptr);
    g_signal_connect(area, "key-press-event", G_CALLBACK(keypress), nullptr);
    g_signal_connect(area, "key-release-event", G_CALLBACK(keyrelease), nullptr);
    g_signal_connect(area, "button-press-event", G_CALLBACK(buttonpress), nullptr);
    g_signal_connect(area, "button-release-event", G_CALLBACK(buttonrelease), nullptr);
    g_signal_connect(area, "motion-notify-event", G_CALLBACK(motion), nullptr);
    g_signal_connect(area, "scroll-event", G_CALLBACK(scroll), nullptr);
    g_signal_connect(area, "focus-in-event", G_CALLBACK(focusin), nullptr);
    g_signal_connect(area, "focus-out-event", G_CALLBACK(focusout), nullptr);
}
