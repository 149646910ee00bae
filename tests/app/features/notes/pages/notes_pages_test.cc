// Trade notes against the embedded cloud: written in the editor, listed, completed, deleted.
#include <gtest/gtest.h>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/router/app_routes.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/row_swipe.h"
#include "app/features/desk_alerts/pages/trading_journal_page.h"
#include "app/features/desk_notes/pages/notes_page.h"
#include "app/features/notes/notifiers/notes_notifier.h"
#include "app/features/notes/pages/create_edit_note_page.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Three testers share one cloud environment: the empty list, the editor, then a newly mounted list
// that has to show what the editor stored. Each of the first two is closed by its block before the
// next one opens.
TEST(NotesPagesTest, ANoteIsWrittenCompletedAndDeleted) {
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  ASSERT_TRUE(env.signUp("notes@example.com").ok());
  std::vector<Override> overrides = {cloudServicesProvider.overrideWithValue(env.services)};
  // The message queue is shared by the whole process, and a message left by another test could
  // satisfy the waits on currentMessage() below.
  AppSnackBar::clearQueue();

  {
    test::UiTester t({.width = 420, .height = 860, .dark = true});
    t.mountPage(std::make_unique<NotesPage>(), overrides);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No Trade Notes Yet"); }, 20000));
  }
  {
    test::UiTester t({.width = 420, .height = 860, .dark = true});
    auto editorPage = std::make_unique<CreateEditNotePage>(nullptr);
    // Taken before the page is moved into the tester, which owns it from then on; the pointer is
    // good only inside this block.
    CreateEditNotePage* editor = editorPage.get();
    t.mountPage(std::move(editorPage), overrides);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New Reason"); }));
    // Saving the untouched form reports the title and the description together, each with a
    // message of its own.
    ASSERT_TRUE(t.tap("save-note"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Please enter a title"); }));
    EXPECT_TRUE(t.hasText("Please enter a description"));
    editor->titleController()->setText("  Breakout watch ");
    editor->descriptionController()->setText("Above 1300 on volume");
    ASSERT_TRUE(t.tap("save-note"));
    // The stock is asked for in the snack bar and only after both texts have been accepted, so the
    // fields are filled in first.
    ASSERT_TRUE(
        t.pumpUntil([] { return AppSnackBar::currentMessage() == "Please select a stock"; }));
    editor->setStock(models::StockModel("NABIL", "Nabil Bank"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Nabil Bank"); }));
    // Widening the window swaps the phone form for the desktop one while the page lives on, so the
    // texts and the stock set above must carry over.
    t.resize(1280, 860);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New Note"); }));
    // The desktop form refuses an empty title under its field, and keeps the text it holds.
    editor->titleController()->setText(" ");
    ASSERT_TRUE(t.tap("save-note"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Please enter a title"); }));
    // The description typed in the phone form still counts, so only the title is refused.
    EXPECT_FALSE(t.hasText("Please enter a description"));
    t.settle();
    t.screenshot("note-editor-1280-dark-refused");
    ASSERT_TRUE(t.enter("note-title", "  Breakout watch "));
    // Typing into the field reaches the same controller that the phone form used, with the
    // surrounding blanks still in place.
    EXPECT_EQ(editor->titleController()->text(), "  Breakout watch ");
    t.settle();
    t.screenshot("note-editor-1280-dark");
    ASSERT_TRUE(t.tap("save-note"));
    ASSERT_TRUE(t.pumpUntil(
        [] { return AppSnackBar::currentMessage() == "Note created successfully"; }, 20000));
  }
  test::UiTester t({.width = 420, .height = 860, .dark = true});
  t.mountPage(std::make_unique<NotesPage>(), overrides);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Breakout watch"); }, 20000));
  EXPECT_TRUE(t.hasText("NABIL - Nabil Bank"));
  EXPECT_TRUE(t.hasText("Active"));
  // The test wrote a single note, so the front of the list is that note; its id names the widgets
  // looked up below.
  const NoteModel note = t.container().read(notesProvider).value()->front();
  ASSERT_TRUE(t.tap("note-chip-" + note.id));
  // Tapping the chip flips the stored flag, and the new label is awaited because the change goes
  // through the cloud.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Completed"); }, 20000));
  // Pictures only, with no checks. The loop ends dark and 900 wide, and the details below are
  // opened in that state.
  for (bool dark : {false, true}) {
    t.setDark(dark);
    for (int width : {1280, 900}) {
      t.resize(width, 860);
      t.settle();
      t.screenshot("notes-" + std::to_string(width) + (dark ? "-dark" : "-light"));
    }
  }
  ASSERT_TRUE(t.tap("note-" + note.id));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Note Details"); }));
  EXPECT_TRUE(t.hasText("Last Updated"));
  ASSERT_TRUE(t.tap("note-close"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Note Details"); }));

  auto* swipe = dynamic_cast<RowSwipe*>(t.find("swipe-" + note.id));
  // The cast gives null both when no widget has the name and when it is of another type, so this
  // guards every use of swipe below.
  ASSERT_NE(swipe, nullptr);
  // Towards the start: the editor opens on this note and the row stays.
  swipe->dragBy(-110, 2);
  t.pump();
  t.screenshot("notes-420-dark-swipe-edit");
  EXPECT_EQ(swipe->release(-110, 2), RowSwipeOutcome::toStart);
  // Only the beginning of the location is compared, since what identifies the note follows the
  // route's own path.
  ASSERT_TRUE(t.pumpUntil(
      [&] { return router().location().rfind(CreateEditNoteRoute{}.location(), 0) == 0; }));
  // Leaves the editor again so that the next gestures start from the list.
  router().pop();
  // Not far enough: nothing happens.
  EXPECT_EQ(swipe->release(60, 0), RowSwipeOutcome::none);
  EXPECT_FALSE(t.hasText("Delete Note"));
  // Towards the end: the warning, then the deletion.
  swipe->dragBy(100, 0);
  // The same gesture at 60 did nothing, so the distance that counts lies above 60 and at most at
  // 100.
  EXPECT_EQ(swipe->release(100, 0), RowSwipeOutcome::toEnd);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete Note"); }));
  // The swipe itself deletes nothing; the note goes only after this confirmation.
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil(
      [] { return AppSnackBar::currentMessage() == "Your note has been deleted"; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No Trade Notes Yet"); }, 20000));
}

// The notes and journal lists share their phone frame: signed out, each asks for a sign-in (the
// notes with a way to it), under its own title and add button.
TEST(NotesPagesTest, SignedOutTheNotesAndTheJournalAskForASignIn) {
  // No signUp() here, unlike in the test above: the missing user is what both pages have to react
  // to.
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  std::vector<Override> overrides = {cloudServicesProvider.overrideWithValue(env.services)};
  struct Case {
    // A factory rather than a page, because the cases are copied into the vector and a unique_ptr
    // can't be.
    std::function<std::unique_ptr<ui::Page>()> page;
    std::string line, title, addButton;
    bool signInButton;
  };
  const std::vector<Case> cases = {
      {[] { return std::make_unique<NotesPage>(); }, "Please log in to access your notes.",
       "Trade Notes", "add-note", true},
      {[] { return std::make_unique<TradingJournalPage>(); },
       "Please log in to access your trading journal.", "Smart Trade Journal", "add-journal",
       false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    test::UiTester t({.width = 420, .height = 860});
    t.mountPage(c.page(), overrides);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Authentication Required"); }, 20000));
    EXPECT_TRUE(t.hasText(c.line));
    // Compares both ways: the button must be there for the notes and must be absent for the
    // journal.
    EXPECT_EQ(t.hasText("Log In"), c.signInButton);
    // Being signed out is shown as a state of its own, not as a failed load with a retry.
    EXPECT_FALSE(t.hasText("Try Again"));
    EXPECT_TRUE(t.hasText(c.title));
    EXPECT_NE(t.find(c.addButton), nullptr);
  }
}

}  // namespace
}  // namespace veltaro
