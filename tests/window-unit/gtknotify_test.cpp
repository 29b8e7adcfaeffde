// The desktop notice: a Notify call to the freedesktop notification service on the session bus,
// here a private bus of the test's own with the test itself serving the name.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "window.h"

namespace {

// GDBus checks incoming calls against this signature before the handler runs, so the argument
// types here, the format string in notifycalled and the "(u)" of its answer have to change
// together.
const char* const NotifyXml =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
    "<arg type='u' direction='out'/></method></interface></node>";

struct Call {
    std::string app, summary, body;
    guint32 replaces;
};
// Filled by notifycalled while until() runs the main loop. It sits outside the test because the
// conditions given to until() cannot capture locals.
std::vector<Call> Calls;

void notifycalled(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params,
                  GDBusMethodInvocation* invocation, gpointer) {
    const gchar *app, *icon, *summary, *body;
    guint32 replaces;
    // The & formats borrow strings that belong to params, so they are copied into Calls before the
    // call is answered. The three nulls skip the actions, the hints and the timeout.
    g_variant_get(params, "(&su&s&s&sasa{sv}i)", &app, &replaces, &icon, &summary, &body, nullptr, nullptr, nullptr);
    Calls.push_back({app, summary, body, replaces});
    // The size is read after the push, so the first call is answered with 41 and the second with
    // 42.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 40u + static_cast<guint32>(Calls.size())));
}

// A session bus of the test's own, ended with the test.
class PrivateBus {
   public:
    PrivateBus() {
        char templ[] = "/tmp/larknotify.XXXXXX";
        if (!mkdtemp(templ)) return;
        // Set only once the directory exists, so the destructor removes nothing when mkdtemp
        // failed.
        dir_ = templ;
        std::string command =
            "dbus-daemon --session --fork --print-address=1 --print-pid=1 --address=unix:path=" + dir_ + "/bus";
        FILE* p = popen(command.c_str(), "r");
        if (!p) return;
        char line[512];
        // The address is read first and the pid second. If the daemon prints nothing, the address
        // stays empty, which the test checks before going on.
        if (fgets(line, sizeof line, p)) address_ = std::string(line, strcspn(line, "\n"));
        if (fgets(line, sizeof line, p)) pid_ = atoi(line);
        pclose(p);
    }
    ~PrivateBus() {
        // The guard matters: kill with -1 would signal every process the user may signal, and with
        // 0 the test's own process group.
        if (pid_ > 0) kill(pid_, SIGTERM);
        if (!dir_.empty()) {
            // The socket goes first because rmdir removes only an empty directory.
            remove((dir_ + "/bus").c_str());
            rmdir(dir_.c_str());
        }
    }
    const std::string& address() const { return address_; }
    const std::string& dir() const { return dir_; }

   private:
    std::string dir_, address_;
    int pid_ = -1;
};

// Runs the main loop until the condition holds or ten seconds have passed.
bool until(bool (*condition)(void)) {
    // The loop below polls without blocking, so this deadline is noticed even when no event ever
    // arrives.
    gint64 end = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (!condition() && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, FALSE);
    return condition();
}

}  // namespace

TEST(GtkNotify, NoSessionBusShowsNothingElseTheServiceIsToldAndEachNoticeReplacesTheLast) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";

    // Both variables have to change: without an address GDBus falls back to the socket named bus
    // in XDG_RUNTIME_DIR, which could be the desktop's real one.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", (bus.dir() + "/none").c_str(), 1);  // no socket there
    EXPECT_FALSE(gtknotify("Larkpost", "mail-unread", "Larkpost: new mail", "New mail from alice"));

    GError* error = nullptr;
    GDBusConnection* service = g_dbus_connection_new_for_address_sync(
        bus.address().c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    ASSERT_NE(service, nullptr) << (error ? error->message : "");
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(NotifyXml, nullptr);
    GDBusInterfaceVTable vtable = {notifycalled, nullptr, nullptr, {}};
    ASSERT_GT(g_dbus_connection_register_object(service, "/org/freedesktop/Notifications", node->interfaces[0], &vtable,
                                                nullptr, nullptr, nullptr),
              0u);
    // Static so that both captureless lambdas can reach it, and reset separately because the
    // initializer would not run again if the test were repeated in one process.
    static bool owned;
    owned = false;
    // The name is claimed after the object is registered, so whoever finds the name also finds the
    // object.
    guint name = g_bus_own_name_on_connection(
        service, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer) { owned = true; }, nullptr, nullptr, nullptr);
    ASSERT_TRUE(until([] { return owned; }));

    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    Calls.clear();
    ASSERT_TRUE(gtknotify("Larkpost", "mail-unread", "Larkpost: new mail", "New mail from alice"));
    ASSERT_TRUE(until([] { return Calls.size() == 1; }));
    EXPECT_EQ(Calls[0].app, "Larkpost");
    EXPECT_EQ(Calls[0].summary, "Larkpost: new mail");
    EXPECT_EQ(Calls[0].body, "New mail from alice");
    EXPECT_EQ(Calls[0].replaces, 0u);
    // The answer (41) names the notice the next one replaces.
    ASSERT_TRUE(until([] { return gtknotifylast() == 41; }));
    ASSERT_TRUE(gtknotify("Larkpost", "mail-unread", "Larkpost: new mail", "2 new mails, the last from <b>&co"));
    ASSERT_TRUE(until([] { return Calls.size() == 2; }));
    EXPECT_EQ(Calls[1].replaces, 41u);
    EXPECT_EQ(Calls[1].body, "2 new mails, the last from &lt;b&gt;&amp;co");  // text, not markup

    // The service lets go of the bus here, before the destructor of the local bus ends the daemon.
    g_bus_unown_name(name);
    g_dbus_node_info_unref(node);
    g_object_unref(service);
}
