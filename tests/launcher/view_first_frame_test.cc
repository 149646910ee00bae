// The view's "first-frame" (at which the launcher shows the window) waits while the app holds it
// back, and comes once.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "veltaro/engine/project.h"
#include "veltaro/engine/view.h"

namespace {

struct FirstFrames {
  VeltaroView* view = nullptr;
  int emitted = 0;

  FirstFrames() {
    VeltaroProject* project = veltaro_project_new();
    view = veltaro_view_new(project);
    g_object_unref(project);
    g_object_ref_sink(view);
    g_signal_connect(view, "first-frame",
                     G_CALLBACK(+[](VeltaroView*, gpointer data) { ++*static_cast<int*>(data); }),
                     &emitted);
  }
  ~FirstFrames() {
    gtk_widget_destroy(GTK_WIDGET(view));
    g_object_unref(view);
  }
  // Runs the main loop until nothing is left to do.
  int settled() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return emitted;
  }
};

TEST(ViewFirstFrame, AHeldFrameWaitsForItsReleaseAndComesOnce) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  FirstFrames f;
  veltaro_view_hold_first_frame(f.view);
  veltaro_view_set_root(f.view, gtk_label_new("splash"));
  veltaro_view_set_root(f.view, gtk_label_new("home"));
  EXPECT_EQ(f.settled(), 0) << "shown while held";
  veltaro_view_release_first_frame(f.view);
  EXPECT_EQ(f.settled(), 1);
  // A second release, a later hold and root do nothing more.
  veltaro_view_release_first_frame(f.view);
  veltaro_view_hold_first_frame(f.view);
  veltaro_view_set_root(f.view, gtk_label_new("login"));
  EXPECT_EQ(f.settled(), 1);
}

TEST(ViewFirstFrame, AReleaseBeforeAnyRootWaitsForTheRoot) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  FirstFrames f;
  veltaro_view_hold_first_frame(f.view);
  veltaro_view_release_first_frame(f.view);
  EXPECT_EQ(f.settled(), 0) << "nothing to show yet";
  veltaro_view_set_root(f.view, gtk_label_new("home"));
  EXPECT_EQ(f.settled(), 1);
}

}  // namespace
