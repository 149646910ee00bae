// The keyboard focus inside the view: Tab moves among the app's controls in their order and,
// past the last one, starts over at the first.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "veltaro/engine/project.h"
#include "veltaro/engine/view.h"

namespace {

TEST(ViewFocus, TabMovesAmongTheAppsControls) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // Without a title bar of the window's own drawing, whose close button would join the chain.
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  VeltaroProject* project = veltaro_project_new();
  VeltaroView* view = veltaro_view_new(project);
  g_object_unref(project);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // A sign-in form as the app hands it to the view.
  GtkWidget* form = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  GtkWidget* email = gtk_entry_new();
  GtkWidget* password = gtk_entry_new();
  GtkWidget* submit = gtk_button_new_with_label("Login");
  for (GtkWidget* w : {email, password, submit}) gtk_box_pack_start(GTK_BOX(form), w, 0, 0, 0);
  veltaro_view_set_root(view, form);
  // Shown, laid out and mapped at once; the window goes before the view would load a module.
  gtk_widget_show_all(window);
  // The window has the keyboard, as a person's window has when they type into it.
  GdkEvent* focusIn = gdk_event_new(GDK_FOCUS_CHANGE);
  focusIn->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  focusIn->focus_change.in = TRUE;
  gtk_widget_send_focus_change(window, focusIn);
  gdk_event_free(focusIn);
  gtk_widget_grab_focus(email);

  struct Move {
    GtkDirectionType direction;
    GtkWidget* to;
    const char* what;
  };
  const Move moves[] = {
      {GTK_DIR_TAB_FORWARD, password, "e-mail to password"},
      {GTK_DIR_TAB_FORWARD, submit, "password to the button"},
      {GTK_DIR_TAB_FORWARD, email, "past the last control to the first"},
      {GTK_DIR_TAB_BACKWARD, submit, "back from the first to the last"},
  };
  for (const Move& move : moves) {
    g_signal_emit_by_name(window, "move-focus", move.direction);
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(window)), move.to) << move.what;
  }
  gtk_widget_destroy(window);
}

}  // namespace
