// A desktop notification through the freedesktop notification service on the session bus. When
// there is no session bus, or nobody serves notifications, nothing shows and nothing waits: the
// call is sent without waiting for its answer, which only says which notice to replace next.
#include <gio/gio.h>

#include <cstdlib>
#include <string>

#include "window.h"

static GDBusConnection* bus;
static guint32 lastid;  // the notice shown last, replaced by the next one

// The session bus, when the environment names one or the user's runtime directory holds its
// socket; never one started for the occasion.
static GDBusConnection* sessionbus(void) {
    if (bus) return bus;
    const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    bool there = (address && *address) ||
                 (runtime && *runtime && g_file_test((std::string(runtime) + "/bus").c_str(), G_FILE_TEST_EXISTS));
    if (!there) return nullptr;
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus) g_dbus_connection_set_exit_on_close(bus, FALSE);
    return bus;
}

static void answered(GObject* source, GAsyncResult* result, gpointer) {
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
    if (!reply) return;
    g_variant_get(reply, "(u)", &lastid);
    g_variant_unref(reply);
}

BOOL gtknotify(LPCSTR app, LPCSTR icon, LPCSTR summary, LPCSTR body) {
    GDBusConnection* c = sessionbus();
    if (!c) return FALSE;
    // Services may read the body as markup: what it quotes (a user ID, say) stays text.
    gchar* text = g_markup_escape_text(body, -1);
    GVariantBuilder actions, hints;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_dbus_connection_call(c, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                           "org.freedesktop.Notifications", "Notify",
                           g_variant_new("(susssasa{sv}i)", app, lastid, icon, summary, text, &actions, &hints, -1),
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, answered, nullptr);
    g_free(text);
    return TRUE;
}

unsigned gtknotifylast(void) { return lastid; }
