// The desktop notes page over the embedded cloud: the first note written through the editor
// (refused saves, the stock picker, Enter and Ctrl+Enter), editing with the unsaved-changes
// question, the done toggle, the 350 ms double click, filters and list keys, deletion; and a
// store that refuses, whose failures are reported while the note stays.
#include <gtest/gtest.h>

#include <gtkmm/entry.h>
#include <gtkmm/textview.h>

#include "app/core/errors/message_exception.h"
#include "app/core/platform/box_store.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/desk_notes/pages/notes_page.h"
#include "app/features/notes/notifiers/notes_notifier.h"
#include "app/features/notes/repositories/notes_repository.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/toolkit_complaints.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class ListedStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    auto list = std::make_shared<std::vector<StockModel>>();
    auto add = [&](const char* symbol, const char* name) {
      StockModel s;
      s.symbol = symbol;
      s.companyName = name;
      s.ltp = 500;
      list->push_back(s);
    };
    add("NABIL", "Nabil Bank Limited");
    add("HDL", "Himalayan Distillery");
    return AppState<StockListPtr>::success(list);
  }
};

// The notes store, refusing deletions, toggles or saves while told to.
class RefusingNotes : public NotesRepository {
 public:
  using NotesRepository::NotesRepository;
  bool refuse = false;
  void saveNote(const NoteModel& note, std::function<void(Outcome<void>)> done) override {
    if (refuse) return fail(done, "write refused");
    NotesRepository::saveNote(note, std::move(done));
  }
  void deleteNote(const std::string& id, std::function<void(Outcome<void>)> done) override {
    if (refuse) return fail(done, "delete refused");
    NotesRepository::deleteNote(id, std::move(done));
  }
  void toggleCompletion(const std::string& id, std::function<void(Outcome<void>)> done) override {
    if (refuse) return fail(done, "update refused");
    NotesRepository::toggleCompletion(id, std::move(done));
  }

 private:
  static void fail(std::function<void(Outcome<void>)> done, const char* text) {
    postToMainLoop([done, text] {
      done(Outcome<void>::failure(std::make_exception_ptr(MessageException(text))));
    });
  }
};

class DesktopNotesPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BoxCacheService::resetForTesting();
    AppSnackBar::clearQueue();
    bool opened = false;
    BoxCacheService::init([&] { opened = true; }, &boxes);
    ASSERT_TRUE(test::pumpUntil([&] { return opened; }, 10000));
    ASSERT_TRUE(cloud.signUp("mina@example.com").ok());
    repo = std::make_shared<RefusingNotes>(cloud.services);
  }
  void TearDown() override {
    AppSnackBar::clearQueue();
    BoxCacheService::resetForTesting();
  }

  void mount(test::UiTester& t) {
    t.mountPage(
        std::make_unique<NotesPage>(),
        {cloudServicesProvider.overrideWithValue(cloud.services),
         notesRepositoryProvider.overrideWithValue(std::static_pointer_cast<NotesRepository>(repo)),
         stockProvider.overrideWith([] { return std::make_unique<ListedStocks>(); })});
  }

  // Stores a note straight in the cloud, `minutesAgo` old, and reloads the list.
  void seed(test::UiTester& t, const std::string& id, const std::string& symbol,
            const std::string& title, bool done, int minutesAgo) {
    const DateTime when{DateTime::now().microsecondsSinceEpoch - minutesAgo * 60LL * 1000000};
    NoteModel n = NoteModel::create(symbol, symbol + " Ltd", title, title + " text", done, when);
    n.id = id;
    std::optional<Outcome<void>> stored;
    repo->saveNote(n, [&](Outcome<void> r) { stored.emplace(r); });
    ASSERT_TRUE(t.pumpUntil([&] { return stored.has_value(); }, 20000));
    ASSERT_TRUE(stored->ok());
    std::optional<bool> loaded;
    t.container().notifier(notesProvider).refresh([&] { loaded = true; });
    ASSERT_TRUE(t.pumpUntil([&] { return loaded.has_value(); }, 20000));
  }

  const std::vector<NoteModel>& stored(test::UiTester& t) {
    static const std::vector<NoteModel> none;
    const auto* notes = t.container().read(notesProvider).value();
    return notes ? *notes : none;
  }

  static void typeBody(test::UiTester& t, const std::string& text) {
    auto* view = dynamic_cast<Gtk::TextView*>(t.find("note-body"));
    ASSERT_NE(view, nullptr);
    view->get_buffer()->set_text(text);
    t.pump();
  }

  static bool focused(test::UiTester& t, const std::string& name) {
    Gtk::Widget* w = t.find(name);
    return w != nullptr && w->has_focus();
  }

  test::TempDir dir;
  BoxStore boxes{dir.path() + "/boxes"};
  test::CloudEnv cloud{dir.path() + "/cloud"};
  std::shared_ptr<RefusingNotes> repo;
};

TEST_F(DesktopNotesPageTest, CreateEditToggleFilterAndDelete) {
  test::AnimationsOff still;
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("notes-none") != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("No notes"));
  EXPECT_NE(t.find("notes-filters"), nullptr);  // the side pane at 1280
  t.screenshot("desk-notes-empty-1280-dark");

  // A save with nothing filled in: every message, and the stock picker opens first.
  ASSERT_TRUE(t.tap("notes-new"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("note-editor") != nullptr; }));
  EXPECT_TRUE(t.hasText("Create"));
  ASSERT_TRUE(t.tap("note-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-search") != nullptr; }));
  EXPECT_TRUE(t.hasText("Please select a stock"));
  EXPECT_TRUE(t.hasText("Please enter a title"));
  EXPECT_TRUE(t.hasText("Please enter a description"));
  ASSERT_TRUE(t.enter("picker-search", "HDL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-HDL") != nullptr; }));
  ASSERT_TRUE(t.tap("picker-HDL"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Please select a stock"); }));
  EXPECT_TRUE(t.hasText("Himalayan Distillery"));
  // The title is still blank, so it takes the focus; its message goes as it is typed.
  ASSERT_TRUE(t.pumpUntil([&] { return focused(t, "note-title"); }));
  ASSERT_TRUE(t.enter("note-title", "Entry plan"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Please enter a title"); }));
  EXPECT_TRUE(focused(t, "note-title"));
  EXPECT_TRUE(t.hasText("Please enter a description"));
  t.screenshot("desk-notes-editor-1280-dark");
  // Enter in the title with no note text moves on to the note text and writes nothing.
  t.key(GDK_KEY_Return);
  ASSERT_TRUE(t.pumpUntil([&] { return focused(t, "note-body"); }));
  EXPECT_TRUE(stored(t).empty());
  typeBody(t, "Buy below 1400\nsecond line");
  t.key(GDK_KEY_Return, GDK_CONTROL_MASK);
  ASSERT_TRUE(t.pumpUntil([&] { return stored(t).size() == 1 && t.find("note-editor") == nullptr; },
                          20000));
  EXPECT_TRUE(t.hasText("Note created successfully"));
  const NoteModel first = stored(t).front();
  EXPECT_EQ(first.stockSymbol, "HDL");
  EXPECT_EQ(first.stockName, "Himalayan Distillery");
  EXPECT_EQ(first.title, "Entry plan");
  EXPECT_EQ(first.description, "Buy below 1400\nsecond line");
  EXPECT_FALSE(first.isCompleted);
  EXPECT_NE(t.find("note-view:" + first.id), nullptr);
  EXPECT_TRUE(t.hasText("Buy below 1400"));  // the row's first line

  seed(t, "older", "NABIL", "Dividend", true, 90);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("note-row:older") != nullptr; }));
  EXPECT_NE(t.find("note-view:" + first.id), nullptr);  // still the current note
  t.screenshot("desk-notes-1280-dark");

  // Changes then Escape ask first; closing the question keeps the editor and its text.
  ASSERT_TRUE(t.tap("note-edit"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit note"); }));
  ASSERT_TRUE(t.enter("note-title", "Entry plan, revised"));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Drop your changes?"); }));
  EXPECT_TRUE(t.hasText("This note is not saved"));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Drop your changes?"); }));
  ASSERT_NE(t.find("note-editor"), nullptr);
  auto* title = dynamic_cast<Gtk::Entry*>(t.find("note-title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->get_text(), "Entry plan, revised");
  // A click on another row asks too; yes shows the clicked note.
  ASSERT_TRUE(t.tap("note-row:older"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Drop changes"); }));
  ASSERT_TRUE(t.tap("Drop changes"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("note-view:older") != nullptr; }));
  EXPECT_EQ(stored(t)[0].title, "Entry plan");
  // Ctrl+E edits the current note; Ctrl+S saves it.
  t.advance(std::chrono::milliseconds(400));
  t.key(GDK_KEY_e, GDK_CONTROL_MASK);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit note"); }));
  ASSERT_TRUE(t.enter("note-title", "  Dividend booked "));
  t.key(GDK_KEY_s, GDK_CONTROL_MASK);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Note updated successfully"); }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("note-view:older") != nullptr; }));
  // The edit is the newest change now: first in the list.
  ASSERT_TRUE(t.pumpUntil([&] { return stored(t).size() == 2 && stored(t)[0].id == "older"; }));
  EXPECT_EQ(stored(t)[0].title, "Dividend booked");

  // The row's tick marks the first note done; it moves to the top after the reload.
  ASSERT_TRUE(t.tap("note-tick:" + first.id));
  ASSERT_TRUE(
      t.pumpUntil([&] { return stored(t)[0].id == first.id && stored(t)[0].isCompleted; }, 20000));

  // Two clicks on one row 349 ms apart open the editor; 350 ms apart they only select.
  t.advance(std::chrono::milliseconds(400));
  ASSERT_TRUE(t.tap("note-row:older"));
  t.advance(std::chrono::milliseconds(350));
  ASSERT_TRUE(t.tap("note-row:older"));
  t.pump();
  EXPECT_EQ(t.find("note-editor"), nullptr);
  t.advance(std::chrono::milliseconds(349));
  ASSERT_TRUE(t.tap("note-row:older"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("note-editor") != nullptr; }));
  t.key(GDK_KEY_Escape);  // no changes: closes without a question
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("note-editor") == nullptr; }));
  EXPECT_FALSE(t.hasText("Drop your changes?"));

  // List keys: Up on the first note stays, Down moves on, Down on the last stays.
  t.advance(std::chrono::milliseconds(400));
  ASSERT_TRUE(t.tap("note-row:" + first.id));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("note-view:" + first.id) != nullptr; }));
  t.key(GDK_KEY_Up);
  EXPECT_NE(t.find("note-view:" + first.id), nullptr);
  // A move with the arrows changes the rows' highlight in place and builds the note pane alone:
  // the rows and the side pane stay.
  auto* firstRow = dynamic_cast<DeskHover*>(t.find("note-row:" + first.id));
  auto* olderRow = dynamic_cast<DeskHover*>(t.find("note-row:older"));
  Gtk::Widget* filters = t.find("notes-filters");
  ASSERT_NE(firstRow, nullptr);
  ASSERT_NE(olderRow, nullptr);
  ASSERT_NE(filters, nullptr);
  t.key(GDK_KEY_Down);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("note-view:older") != nullptr; }));
  EXPECT_EQ(t.find("note-row:" + first.id), firstRow);
  EXPECT_EQ(t.find("note-row:older"), olderRow);
  EXPECT_EQ(t.find("notes-filters"), filters);
  EXPECT_FALSE(firstRow->options().selected);
  EXPECT_TRUE(olderRow->options().selected);
  t.key(GDK_KEY_Down);
  EXPECT_NE(t.find("note-view:older"), nullptr);

  // Filters: the side pane's stock, then a search that finds nothing and "Show all".
  ASSERT_TRUE(t.tap("notes-stock:NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("note-row:" + first.id) == nullptr; }));
  EXPECT_NE(t.find("note-row:older"), nullptr);
  EXPECT_NE(t.find("notes-stock-clear"), nullptr);
  ASSERT_TRUE(t.enter("notes-search", "zzz"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No notes match"); }));
  ASSERT_TRUE(t.tap("Show all"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.find("note-row:" + first.id) != nullptr && t.find("note-row:older") != nullptr;
  }));
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("notes-search"))->get_text(), "");
  EXPECT_EQ(t.find("notes-stock-clear"), nullptr);

  // Deleting the current note: the message once it is gone, the next note current.
  t.advance(std::chrono::milliseconds(400));
  ASSERT_TRUE(t.tap("note-row:" + first.id));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("note-view:" + first.id) != nullptr; }));
  ASSERT_TRUE(t.tap("note-delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete \"Entry plan\"?"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Your note has been deleted"); }, 20000));
  EXPECT_EQ(stored(t).size(), 1u);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("note-view:older") != nullptr; }));

  // The phone page below 960, built in the middle of the resize, is placed as its looks ask.
  test::ToolkitComplaints toolkit;
  t.resize(900, 860);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-notes") == nullptr; }));
  t.settle();
  EXPECT_TRUE(toolkit.messages().empty()) << toolkit.text();
  t.screenshot("desk-notes-900-dark");
}

// Typed with real key presses: Tab from the title lands in the note text, and after the stock
// picker closes the keys still reach the editor (the focus is on its next field, Ctrl+S saves).
TEST_F(DesktopNotesPageTest, TabAndShortcutsReachTheEditorFields) {
  test::AnimationsOff still;
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("notes-none") != nullptr; }, 20000));
  t.key(GDK_KEY_n, GDK_CONTROL_MASK);
  ASSERT_TRUE(t.pumpUntil([&] { return focused(t, "note-title"); }));
  for (char c : std::string("Plan")) t.key(gdk_unicode_to_keyval(static_cast<guint32>(c)));
  t.key(GDK_KEY_Tab);
  ASSERT_TRUE(t.pumpUntil([&] { return focused(t, "note-body"); }));
  for (char c : std::string("Buy")) t.key(gdk_unicode_to_keyval(static_cast<guint32>(c)));
  auto* body = dynamic_cast<Gtk::TextView*>(t.find("note-body"));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->get_buffer()->get_text(), "Buy");
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("note-title"))->get_text(), "Plan");
  // The stock last: the picker closes with the focus back in the form, and Ctrl+S saves.
  ASSERT_TRUE(t.tap("note-stock"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-search") != nullptr; }));
  ASSERT_TRUE(t.enter("picker-search", "HDL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-HDL") != nullptr; }));
  ASSERT_TRUE(t.tap("picker-HDL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("picker-search") == nullptr; }));
  t.pump();
  EXPECT_TRUE(focused(t, "note-body"));
  t.key(GDK_KEY_s, GDK_CONTROL_MASK);
  ASSERT_TRUE(t.pumpUntil([&] { return stored(t).size() == 1; }, 20000));
  EXPECT_EQ(stored(t).front().title, "Plan");
  EXPECT_EQ(stored(t).front().description, "Buy");
  EXPECT_EQ(stored(t).front().stockSymbol, "HDL");
}

TEST_F(DesktopNotesPageTest, RefusedChangesAreReportedAndNarrowLayout) {
  test::AnimationsOff still;
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("notes-none") != nullptr; }, 20000));
  seed(t, "a", "NABIL", "Open idea", false, 5);
  seed(t, "b", "HDL", "Closed idea", true, 60 * 30);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("note-view:a") != nullptr; }));
  EXPECT_TRUE(t.hasText("Mark as done"));  // a wide note pane shows the labelled buttons
  t.screenshot("desk-notes-1280-light");

  repo->refuse = true;
  // A refused toggle says so; the note stays open.
  ASSERT_TRUE(t.tap("note-toggle"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText(
        "Error updating note: Exception: Failed to toggle note completion: update refused");
  }));
  EXPECT_FALSE(stored(t)[0].isCompleted);
  // A refused deletion says so, and the note stays selected and listed.
  ASSERT_TRUE(t.tap("note-delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete \"Open idea\"?"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText("Error deleting note: Exception: Failed to delete note: delete refused");
  }));
  EXPECT_FALSE(t.hasText("Your note has been deleted"));
  EXPECT_NE(t.find("note-view:a"), nullptr);
  EXPECT_EQ(stored(t).size(), 2u);
  // A refused save keeps the editor with its text, its buttons enabled again.
  ASSERT_TRUE(t.tap("note-edit"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("note-editor") != nullptr; }));
  ASSERT_TRUE(t.enter("note-title", "Open idea 2"));
  ASSERT_TRUE(t.tap("note-save"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText("Error saving note: Exception: Failed to update note: write refused");
  }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Save"); }));
  EXPECT_NE(t.find("note-editor"), nullptr);
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("note-title"))->get_text(), "Open idea 2");
  repo->refuse = false;
  ASSERT_TRUE(t.tap("note-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Note updated successfully"); }, 20000));

  // A stock filter carries into a new note (with the name of its note), which counts as a
  // change: cancelling asks.
  ASSERT_TRUE(t.tap("notes-stock:NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("note-row:b") == nullptr; }));
  t.key(GDK_KEY_n, GDK_CONTROL_MASK);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New note"); }));
  EXPECT_TRUE(t.hasText("NABIL Ltd"));
  ASSERT_TRUE(t.tap("note-cancel"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Drop your changes?"); }));
  ASSERT_TRUE(t.tap("Drop changes"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("note-editor") == nullptr; }));

  // Just under 1100 px the filters move into the list's header as menus.
  t.resize(1099, 860);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("notes-status-menu") != nullptr; }));
  EXPECT_EQ(t.find("notes-filters"), nullptr);
  EXPECT_NE(t.find("notes-stock-menu"), nullptr);
  t.screenshot("desk-notes-1099-light");
  t.resize(1100, 860);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("notes-filters") != nullptr; }));
  EXPECT_EQ(t.find("notes-status-menu"), nullptr);
  EXPECT_NE(t.find("notes-list-title"), nullptr);

  t.resize(900, 860);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-notes") == nullptr; }));
  t.screenshot("desk-notes-900-light");
}

}  // namespace
}  // namespace veltaro
