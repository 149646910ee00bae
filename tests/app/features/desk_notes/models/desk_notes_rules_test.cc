/*
 * Checks the rules behind a notes list and its editor as plain function calls, with no window or
 * store. Two helpers build the input: a wall-clock time becomes a DateTime, which then stamps a
 * note. The list tests sort the notes first and hand the sorted list to the filter, whose result
 * feeds the choice of the current note. The editor tests take a draft through its messages, the
 * next save step, the check for changes and the note to store. The current time is passed in as an
 * argument, so the expected texts hold on whatever day the tests run.
 */
#include "app/features/desk_notes/models/desk_notes_rules.h"
#include "app/core/utils/market_time.h"

#include <gtest/gtest.h>

#include <ctime>

namespace veltaro {
namespace {

// A wall-clock time in Nepal.
DateTime at(int year, int month, int day, int hour = 10, int minute = 0) {
  // Braces zero the fields left unset, seconds among them. tm counts years from 1900 and months
  // from 0, so March 2026 goes in as 126 and 2. The result is widened to 64 bits before it is
  // multiplied into microseconds.
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  return DateTime::fromMicros(static_cast<std::int64_t>(MarketTime::fromFields(tm)) * 1000000);
}

NoteModel note(const std::string& id, const std::string& symbol, bool done, DateTime updated,
               const std::string& title = "t", const std::string& body = "b",
               const std::string& name = "") {
  NoteModel n;
  n.id = id;
  n.stockSymbol = symbol;
  n.stockName = name;
  n.title = title;
  n.description = body;
  n.isCompleted = done;
  // Both times start out equal; a test that needs them apart overwrites createdAt afterwards.
  n.createdAt = updated;
  n.updatedAt = updated;
  return n;
}

std::vector<std::string> ids(const std::vector<NoteModel>& notes) {
  std::vector<std::string> out;
  for (const NoteModel& n : notes) out.push_back(n.id);
  return out;
}

TEST(DeskNotesList, OrderFilterAndCurrent) {
  // The input is out of order on purpose: the updates fall on March 1, 5, 3 and 4, so newest first
  // gives b, d, c, a.
  const std::vector<NoteModel> notes = deskNotesSorted({
      note("a", "NABIL", false, at(2026, 3, 1), "Buy zone", "wait\nfor 500"),
      note("b", "UPPER", true, at(2026, 3, 5), "Exit", "", "Upper Tamakoshi Hydropower"),
      note("c", "nabil", false, at(2026, 3, 3), "Lower case symbol"),
      note("d", "NABIL", true, at(2026, 3, 4), "Dividend"),
  });
  EXPECT_EQ(ids(notes), (std::vector<std::string>{"b", "d", "c", "a"}));

  struct Case {
    DeskNotesQuery query;
    std::vector<std::string> shown;
  };
  // Fields left out of a query do not filter, and those given must all match. "hydro" occurs only
  // in b's stock name and "FOR 500" only in the second line of a's text, so the search covers
  // both.
  const Case cases[] = {
      {{}, {"b", "d", "c", "a"}},
      {{.filter = DeskNoteFilter::open}, {"c", "a"}},
      {{.filter = DeskNoteFilter::done}, {"b", "d"}},
      // The stock filter is exact; the search finds any case, blanks around it ignored.
      {{.symbol = "NABIL"}, {"d", "a"}},
      {{.text = "  nabil "}, {"d", "c", "a"}},
      {{.text = "hydro"}, {"b"}},
      {{.text = "FOR 500"}, {"a"}},
      {{.filter = DeskNoteFilter::done, .text = "div", .symbol = "NABIL"}, {"d"}},
      {{.text = "zzz"}, {}},
  };
  for (const Case& c : cases) {
    // The expected ids keep the sorted order, so filtering must not reorder the notes.
    EXPECT_EQ(ids(deskNotesVisible(notes, c.query)), c.shown) << c.query.text;
  }

  // A selection that is filtered out or gone falls back to the first visible note.
  const auto open = deskNotesVisible(notes, {.filter = DeskNoteFilter::open});
  // The open notes are c and a, in that order. Note b is done and so not among them, which makes c
  // the answer for it.
  EXPECT_EQ(deskNoteCurrent(open, "a")->id, "a");
  EXPECT_EQ(deskNoteCurrent(open, "b")->id, "c");
  EXPECT_EQ(deskNoteCurrent(open, std::nullopt)->id, "c");
  // An empty list has no first note to fall back to: the result is null and must be checked before
  // it is used.
  EXPECT_EQ(deskNoteCurrent({}, "a"), nullptr);
}

TEST(DeskNotesList, SidePaneCountsAndStocks) {
  const std::vector<NoteModel> notes = {
      note("1", "UPPER", false, at(2026, 1, 1)), note("2", "NABIL", true, at(2026, 1, 2)),
      note("3", "HDL", false, at(2026, 1, 3)),   note("4", "NABIL", false, at(2026, 1, 4)),
      note("5", "ADBL", true, at(2026, 1, 5)),
  };
  // NABIL has one done and one open note, so the status counts run over notes, not stocks.
  const DeskNoteCounts c = deskNoteCounts(notes);
  EXPECT_EQ(c.all, 5);
  EXPECT_EQ(c.done, 2);
  EXPECT_EQ(c.open, 3);
  // Most notes first; equal counts by symbol.
  EXPECT_EQ(deskNoteStockRows(notes),
            (std::vector<DeskNoteStockRow>{{"NABIL", 2}, {"ADBL", 1}, {"HDL", 1}, {"UPPER", 1}}));
  // Symbols come once each in alphabetical order, whatever their counts.
  EXPECT_EQ(deskNoteSymbols(notes), (std::vector<std::string>{"ADBL", "HDL", "NABIL", "UPPER"}));
  // Choosing a stock sets the filter or replaces the one set; choosing the same stock again clears
  // it.
  EXPECT_EQ(deskNoteToggleSymbol(std::nullopt, "HDL"), "HDL");
  EXPECT_EQ(deskNoteToggleSymbol("NABIL", "HDL"), "HDL");
  EXPECT_EQ(deskNoteToggleSymbol("HDL", "HDL"), std::nullopt);
}

TEST(DeskNotesList, RowTexts) {
  // Lines holding only blanks are skipped, and the line found is trimmed at both ends.
  EXPECT_EQ(deskNoteFirstLine("\n  \n  first line \nsecond"), "first line");
  EXPECT_EQ(deskNoteFirstLine("one"), "one");
  EXPECT_EQ(deskNoteFirstLine(" \n\t\n"), "");
  EXPECT_EQ(deskNoteFirstLine(""), "");

  const DateTime now = at(2026, 12, 19, 15, 30);
  struct Case {
    DateTime time;
    std::string plain;
    std::string withTime;
  };
  // Days are calendar days, not spans of 24 hours: 23:59 on the 18th is under 16 hours before now,
  // yet reads "Yesterday". The year appears only when it differs from the current one.
  const Case cases[] = {
      {at(2026, 12, 19, 9, 5), "9:05 AM", "Today, 9:05 AM"},
      {at(2026, 12, 19, 0, 0), "12:00 AM", "Today, 12:00 AM"},
      {at(2026, 12, 18, 23, 59), "Yesterday", "Yesterday, 11:59 PM"},
      {at(2026, 12, 17, 12, 0), "Dec 17", "Dec 17, 12:00 PM"},
      {at(2025, 12, 18, 14, 0), "Dec 18, 2025", "Dec 18, 2025, 2:00 PM"},
      // A date ahead of today is shown as a date.
      {at(2026, 12, 20, 8, 0), "Dec 20", "Dec 20, 8:00 AM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(deskNoteWhen(c.time, now), c.plain);
    EXPECT_EQ(deskNoteWhen(c.time, now, true), c.withTime);
  }
  NoteModel n = note("x", "HDL", false, at(2026, 12, 19, 9, 5));
  // An earlier creation date shows that the stamp uses the long form for the update and the short
  // form for the creation.
  n.createdAt = at(2026, 3, 2);
  EXPECT_EQ(deskNoteStamp(n, now), "Updated Today, 9:05 AM  \u00B7  Created Mar 2");
  EXPECT_EQ(deskNoteDeleteMessage("Exit plan"), "Delete \"Exit plan\"?");
}

TEST(DeskNotesList, KeysAndLayout) {
  // The index stays within 0 to count - 1. For an empty list it is still 0, which is no valid row.
  EXPECT_EQ(deskNoteMove(0, -1, 3), 0u);
  EXPECT_EQ(deskNoteMove(2, 1, 3), 2u);
  EXPECT_EQ(deskNoteMove(0, 1, 3), 1u);
  EXPECT_EQ(deskNoteMove(0, 1, 0), 0u);
  // Rows of 84: above the offset jumps to the top, below the view aligns the bottom.
  EXPECT_EQ(deskNoteRevealOffset(1, 200, 400), 84.0);
  // Row 6 spans 504 to 588 while the view ends at 500, so the offset becomes 588 - 400 = 188. Row
  // 3, at 252 to 336, is already in view and needs no scroll.
  EXPECT_EQ(deskNoteRevealOffset(6, 100, 400), 6 * 84.0 + 84 - 400);
  EXPECT_EQ(deskNoteRevealOffset(3, 100, 400), std::nullopt);
  // The samples fit 40 percent of the width held between 300 and 380: 240 is raised to 300, 360
  // stands, 480 is cut to 380.
  EXPECT_EQ(deskNotesListWidth(600), 300);
  EXPECT_EQ(deskNotesListWidth(900), 360);
  EXPECT_EQ(deskNotesListWidth(1200), 380);
}

TEST(DeskNoteEditor, Validation) {
  struct Case {
    DeskNoteDraft draft;
    DeskNoteErrors errors;
    DeskNoteSaveStep step;
  };
  const DeskNoteErrors none;
  // When several fields are missing, the step goes to the stock first, then the title, then the
  // text.
  const Case cases[] = {
      // Everything missing: every message, the stock picker first.
      {{},
       {"Please enter a title", "Please enter a description", true},
       DeskNoteSaveStep::pickStock},
      {{.title = "  ", .body = "x", .symbol = "HDL"},
       {"Please enter a title", {}, false},
       DeskNoteSaveStep::focusTitle},
      {{.title = "Entry", .body = " \n ", .symbol = "HDL"},
       {{}, "Please enter a description", false},
       DeskNoteSaveStep::focusBody},
      {{.title = "", .body = "", .symbol = "HDL"},
       {"Please enter a title", "Please enter a description", false},
       DeskNoteSaveStep::focusTitle},
      {{.title = "Entry", .body = "Text"}, {{}, {}, true}, DeskNoteSaveStep::pickStock},
      {{.title = "Entry", .body = "Text", .symbol = "HDL"}, none, DeskNoteSaveStep::save},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(deskNoteErrors(c.draft, true), c.errors) << c.draft.title << "|" << c.draft.body;
    // With the flag off even an empty draft gets no messages, while the save step depends on the
    // draft alone.
    EXPECT_EQ(deskNoteErrors(c.draft, false), none);
    EXPECT_EQ(deskNoteSaveStep(c.draft), c.step) << c.draft.title << "|" << c.draft.body;
  }
}

TEST(DeskNoteEditor, ChangesAndTheNoteSaved) {
  // A new note: any text or a stock (also one taken from the page's filter) is a change.
  EXPECT_FALSE(deskNoteDirty({.title = "  ", .body = "\n"}, nullptr));
  EXPECT_TRUE(deskNoteDirty({.title = "x"}, nullptr));
  EXPECT_TRUE(deskNoteDirty({.body = "x"}, nullptr));
  EXPECT_TRUE(deskNoteDirty({.symbol = "HDL"}, nullptr));

  const NoteModel stored =
      note("n1", "HDL", false, at(2026, 2, 1), "Entry", "Text", "Himalayan Distillery");
  const DeskNoteDraft same{.title = " Entry ", .body = "Text\n", .symbol = "HDL", .name = "x"};
  EXPECT_FALSE(deskNoteDirty(same, &stored));  // trimmed texts; the name is not compared
  // Each change starts again from the matching draft, so one field alone must make it dirty.
  DeskNoteDraft d = same;
  d.done = true;
  EXPECT_TRUE(deskNoteDirty(d, &stored));
  d = same;
  d.symbol = "NABIL";
  EXPECT_TRUE(deskNoteDirty(d, &stored));
  d = same;
  d.title = "Exit";
  EXPECT_TRUE(deskNoteDirty(d, &stored));

  // A month after the stored note's times, so a kept time and a new one can't be confused.
  const DateTime now = at(2026, 3, 1);
  // An edit keeps the id and the creation time; no name stores the symbol as the name.
  const NoteModel edited = deskNoteToSave(
      {.title = " Exit ", .body = " Sold ", .symbol = "NABIL", .done = true}, &stored, now);
  EXPECT_EQ(edited.id, "n1");
  EXPECT_EQ(edited.createdAt, stored.createdAt);
  EXPECT_EQ(edited.updatedAt, now);
  EXPECT_EQ(edited.title, "Exit");
  EXPECT_EQ(edited.description, "Sold");
  EXPECT_EQ(edited.stockSymbol, "NABIL");
  // The stored name belongs to HDL and must not be carried over to the new symbol.
  EXPECT_EQ(edited.stockName, "NABIL");
  EXPECT_TRUE(edited.isCompleted);
  const NoteModel fresh = deskNoteToSave(
      {.title = "A", .body = "B", .symbol = "HDL", .name = "Himalayan"}, nullptr, now);
  // A new id can't be predicted, so it is only checked to be present and different from the stored
  // one.
  EXPECT_FALSE(fresh.id.empty());
  EXPECT_NE(fresh.id, "n1");
  EXPECT_EQ(fresh.stockName, "Himalayan");
  EXPECT_EQ(fresh.createdAt, now);
  EXPECT_EQ(fresh.updatedAt, now);
}

TEST(DeskNoteEditor, NameTakenOverWithTheStockFilter) {
  StockModel listed;
  listed.symbol = "HDL";
  listed.companyName = "Himalayan Distillery Ltd";
  // The security name differs from the company name and has blanks around it, so the result shows
  // which one is preferred and that it is trimmed.
  listed.securityName = " Himalayan Distillery ";
  const std::vector<NoteModel> notes = {
      note("1", "NABIL", false, at(2026, 1, 1), "t", "b", "Nabil Bank")};
  // A name from the notes comes first, then the listed stock's, and last the symbol itself.
  EXPECT_EQ(deskNoteNameFor("NABIL", notes, {listed}), "Nabil Bank");
  EXPECT_EQ(deskNoteNameFor("HDL", notes, {listed}), "Himalayan Distillery");
  EXPECT_EQ(deskNoteNameFor("ZZZ", notes, {listed}), "ZZZ");
}

}  // namespace
}  // namespace veltaro
