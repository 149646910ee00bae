#pragma once

#include <gtest/gtest.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/widget.h>

#include "tests/support/ui/ui_tester.h"

namespace veltaro::test {

// Drags a row made by `swipeToDelete` 60 % of its width towards its leading edge and lets go.
inline void swipeAway(UiTester& t, Gtk::Widget* row) {
  ASSERT_NE(row, nullptr);
  auto* gesture = static_cast<Glib::RefPtr<Gtk::GestureDrag>*>(row->get_data("veltaro-swipe"));
  ASSERT_NE(gesture, nullptr);
  const double width = row->get_allocated_width();
  g_signal_emit_by_name((*gesture)->gobj(), "drag-update", -0.6 * width, 0.0);
  g_signal_emit_by_name((*gesture)->gobj(), "drag-end", -0.6 * width, 0.0);
  t.pump();
}

}  // namespace veltaro::test
