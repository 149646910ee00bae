#pragma once

#include <gtkmm/widget.h>

#include <functional>

#include "app/core/models/note_model.h"

namespace veltaro {

// One note in full; it closes itself before running `onEdit` or `onToggleComplete`.
struct NoteDetailBottomSheet {
  static void show(Gtk::Widget* context, const NoteModel& note, std::function<void()> onEdit,
                   std::function<void()> onToggleComplete);
};

}  // namespace veltaro
