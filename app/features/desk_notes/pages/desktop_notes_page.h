// The trade notes in the desktop layout: a header with search and "New note", the status and
// stock filters (a side pane from 1100 px, else menus over the list), the list of notes and the
// pane of the current note, which reads it or edits it. Up and Down move through the list;
// Ctrl+N, Ctrl+F and Ctrl+E start a note, search and edit. Nothing is stored but the notes.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/note_model.h"
#include "app/core/root/unsaved_work.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/desk_notes/models/desk_notes_rules.h"
#include "app/features/market/widgets/market_page_parts.h"

typedef struct _GdkEventKey GdkEventKey;

namespace veltaro {

class TextController;

class DesktopNotesPage {
 public:
  DesktopNotesPage();
  ~DesktopNotesPage();
  DesktopNotesPage(const DesktopNotesPage&) = delete;
  DesktopNotesPage& operator=(const DesktopNotesPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  // The shell's refresh key: the notes load again.
  void refresh();

 private:
  struct View;  // what one build works out from the notes
  enum class Field { none, title, body };

  View view(ui::BuildContext& c);
  Gtk::Widget* header(ui::BuildContext& c, bool wide);
  Gtk::Widget* side(ui::BuildContext& ctx);
  Gtk::Widget* panes(ui::BuildContext& c, bool wide);
  Gtk::Widget* listPane(const View& v, bool wide);
  Gtk::Widget* noteRow(const NoteModel& note, bool highlighted);
  Gtk::Widget* errorView(std::exception_ptr error);
  Gtk::Widget* notePane(const View& v);
  Gtk::Widget* noteView(const NoteModel& note);
  Gtk::Widget* editor();

  void changed();
  // The selection moved with the editor closed: the rows' highlight changes in place and only
  // the note pane is built again.
  void selectionMoved();
  void setFilter(DeskNoteFilter filter);
  void tapSymbol(const std::string& symbol);
  void clearFilters();
  void onRowTap(const NoteModel& note);
  void select(const NoteModel& note);
  bool onKey(GdkEventKey* event);

  DeskNoteDraft draft() const;
  const NoteModel* editingNote() const { return editingNote_ ? &*editingNote_ : nullptr; }
  void canLeaveEditor(std::function<void()> onYes);
  void startNew();
  void startEdit(const NoteModel& note);
  void cancelEdit();
  void editorChanged();
  // `stored` (when given) hears whether the note was stored.
  void save(std::function<void(bool)> stored = {});
  void pickStock();
  void remove(const NoteModel& note);
  void toggleDone(const NoteModel& note);
  void focusPage();
  void focusField(Field field);
  Gtk::Widget* anchor() const;

  // View state.
  DeskNoteFilter filter_ = DeskNoteFilter::all;
  std::string query_;
  std::optional<std::string> symbol_;
  std::optional<std::string> selectedId_;
  bool editing_ = false;
  std::optional<NoteModel> editingNote_;
  std::optional<std::string> draftSymbol_;
  std::optional<std::string> draftName_;
  bool draftDone_ = false;
  bool saving_ = false;
  bool submitted_ = false;
  DeskNoteErrors shownErrors_;
  std::optional<std::vector<NoteModel>> lastNotes_;
  std::optional<std::string> lastTapId_;
  std::optional<TimerSource::TimePoint> lastTapAt_;
  std::vector<NoteModel> shownNotes_;  // the visible list of the last build

  // The editor's texts (its inputs are built anew with copies).
  std::shared_ptr<TextController> title_;
  std::shared_ptr<TextController> body_;
  // The field to focus once the editor is built again (with the caret where it was).
  Field pendingFocus_ = Field::none;
  int pendingCaret_ = -1;

  ui::Observable<int> revision_{0};
  ui::Observable<bool> wide_{true};
  ProviderContainer* container_ = nullptr;
  std::optional<ui::BuildContext> pageCtx_;
  WeakWidgetRef pageFocus_;
  WeakWidgetRef searchInput_;
  WeakWidgetRef titleInput_;
  WeakWidgetRef bodyInput_;
  WeakWidgetRef listScroller_;
  // The box holding the note pane, and what the last build of the panes worked out.
  WeakWidgetRef notePane_;
  std::shared_ptr<View> shownView_;
  // Quitting asks about the note being typed.
  UnsavedWork::Entry unsaved_;
  Lifetime lifetime_;
};

}  // namespace veltaro
