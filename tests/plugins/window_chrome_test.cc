#include "veltaro/plugins/window_chrome_plugin.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

// Xlib's macros clash with gtest's names, so it comes after gtest.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "tests/plugins/plugin_channel.h"

namespace veltaro::test {
namespace {

// A window holding a stand-in for the app's view, with the plug-in registered for that view.
class WindowChromeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) GTEST_SKIP() << "not an X11 display";
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_default_size(window_, 320, 200);
    view_ = gtk_label_new("view");
    gtk_container_add(GTK_CONTAINER(window_), view_);
    app_ = veltaro_messenger_pair_new();
    VeltaroPluginRegistrar* registrar =
        veltaro_plugin_registrar_new("test", veltaro_messenger_get_peer(app_), view_);
    veltaro_window_chrome_plugin_register_with_registrar(registrar);
    g_object_unref(registrar);
  }
  void TearDown() override {
    if (window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(window_));
    if (app_ != nullptr) veltaro_messenger_unref(app_);
  }

  PluginReply call(const char* method) {
    std::optional<PluginReply> reply;
    veltaro_messenger_invoke_method(
        app_, VELTARO_WINDOW_CHROME_CHANNEL, method, nullptr,
        [](const VeltaroReply* r, gpointer data) {
          *static_cast<std::optional<PluginReply>*>(data) =
              PluginReply{r->kind, nlohmann::json::parse(r->result_json, nullptr, false),
                          r->error_code, r->error_message};
        },
        &reply);
    EXPECT_TRUE(pumpUntil([&] { return reply.has_value(); })) << method;
    return reply.value_or(PluginReply{VELTARO_REPLY_ERROR, nullptr, "timeout", "no reply"});
  }
  GdkWindowState state() {
    return gdk_window_get_state(gtk_widget_get_window(GTK_WIDGET(window_)));
  }
  // Whether the X server shows the window (mapped and viewable).
  bool viewable() {
    GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(window_));
    if (w == nullptr) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(GDK_WINDOW_XDISPLAY(w), GDK_WINDOW_XID(w), &attributes)) return false;
    return attributes.map_state == IsViewable;
  }

  GtkWindow* window_ = nullptr;
  GtkWidget* view_ = nullptr;
  VeltaroMessenger* app_ = nullptr;
};

TEST_F(WindowChromeTest, FocusBringsAHiddenOrMinimisedWindowForward) {
  // A window not shown yet (or hidden to the tray) comes up.
  EXPECT_EQ(call("focus").kind, VELTARO_REPLY_SUCCESS);
  ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(window_)) && viewable(); }));

  // Minimised: the window manager unmaps it (there is none on the test display, so the test
  // does what it would).
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window_));
  XUnmapWindow(GDK_WINDOW_XDISPLAY(gdkWindow), GDK_WINDOW_XID(gdkWindow));
  ASSERT_TRUE(pumpUntil([&] { return (state() & GDK_WINDOW_STATE_ICONIFIED) != 0; }));
  ASSERT_FALSE(viewable());

  const PluginReply reply = call("focus");
  EXPECT_EQ(reply.kind, VELTARO_REPLY_SUCCESS);
  EXPECT_TRUE(reply.result.is_null());
  EXPECT_TRUE(pumpUntil([&] { return (state() & GDK_WINDOW_STATE_ICONIFIED) == 0 && viewable(); }));
}

TEST_F(WindowChromeTest, TheOtherRequestsAnswerAndUnknownOnesAreRefused) {
  gtk_widget_show_all(GTK_WIDGET(window_));
  ASSERT_TRUE(pumpUntil([&] { return viewable(); }));
  for (const char* method : {"zoom", "startDrag", "hideSplash"}) {
    EXPECT_EQ(call(method).kind, VELTARO_REPLY_SUCCESS) << method;
  }
  const PluginReply unknown = call("close");
  EXPECT_EQ(unknown.kind, VELTARO_REPLY_ERROR);
  EXPECT_EQ(unknown.code, VELTARO_ERROR_NOT_IMPLEMENTED);

  // Once the view is gone there is no window to act on.
  gtk_widget_destroy(GTK_WIDGET(window_));
  window_ = nullptr;
  const PluginReply gone = call("focus");
  EXPECT_EQ(gone.kind, VELTARO_REPLY_ERROR);
  EXPECT_EQ(gone.code, "no-window");
}

}  // namespace
}  // namespace veltaro::test
