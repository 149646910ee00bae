#pragma once

#include <memory>

#include "app/core/models/note_model.h"
#include "app/core/state/async.h"
#include "app/core/ui/page.h"

namespace veltaro {

class DesktopNotesPage;

// The user's trade notes, newest change first: flip a note between active and completed, open
// it, edit, delete or write a new one.
class NotesPage : public ui::Page {
 public:
  NotesPage();
  ~NotesPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  // The desktop layout's list-and-detail page.
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  Gtk::Widget* item(const NoteModel& note);
  void open(const NoteModel& note);
  void toggle(const std::string& id);
  void remove(const NoteModel& note);
  void failed(const Outcome<void>& result);

  ProviderContainer* container_ = nullptr;
  std::unique_ptr<DesktopNotesPage> desk_;
};

// The editor: opens the note editor for `note` (none: a new note).
void openNoteEditor(const NoteModel* note);

}  // namespace veltaro
