#pragma once

// The rules of the desktop notes page, free of any display: the status filter, the order and
// the filtering of the list, the note shown, the side pane's counts and stock rows, the row
// texts, list keys and double clicks, and the editor's change check, messages and save step.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/note_model.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// From this width of the page's body on, the side pane shows and the filters leave the list's
// header.
constexpr double kDeskNotesSideFrom = 1100;
constexpr double kDeskNoteRowHeight = 84;
constexpr double kDeskNoteTopGap = 6;
// A second click on the same row within this opens the editor.
constexpr auto kDeskNoteDoubleTap = std::chrono::milliseconds(350);

enum class DeskNoteFilter { all, open, done };

const std::vector<DeskNoteFilter>& deskNoteFilters();
// "All notes", "Open", "Done".
std::string deskNoteFilterLabel(DeskNoteFilter filter);

// Newest change first; notes changed at the same instant keep their order.
std::vector<NoteModel> deskNotesSorted(std::vector<NoteModel> notes);

struct DeskNotesQuery {
  DeskNoteFilter filter = DeskNoteFilter::all;
  std::string text;                   // as typed
  std::optional<std::string> symbol;  // compared exactly
};

// The notes of `sorted` that pass the status, the stock and the text (trimmed, any case, in
// title, note text, symbol or stock name), in order.
std::vector<NoteModel> deskNotesVisible(const std::vector<NoteModel>& sorted,
                                        const DeskNotesQuery& query);

// The selected note when it is visible, else the first visible one; null when none shows.
const NoteModel* deskNoteCurrent(const std::vector<NoteModel>& visible,
                                 const std::optional<std::string>& selectedId);

struct DeskNoteCounts {
  long long all = 0;
  long long open = 0;
  long long done = 0;
};
DeskNoteCounts deskNoteCounts(const std::vector<NoteModel>& notes);

struct DeskNoteStockRow {
  std::string symbol;
  long long count = 0;
  bool operator==(const DeskNoteStockRow&) const = default;
};
// One row per distinct symbol, most notes first, then by symbol.
std::vector<DeskNoteStockRow> deskNoteStockRows(const std::vector<NoteModel>& notes);
// The distinct symbols in ascending order (the narrow layout's stock menu).
std::vector<std::string> deskNoteSymbols(const std::vector<NoteModel>& notes);
// A tapped stock becomes the filter, or clears it when it already is.
std::optional<std::string> deskNoteToggleSymbol(const std::optional<std::string>& current,
                                                const std::string& tapped);

// The first line of `text` that is not blank, trimmed; "" when there is none.
std::string deskNoteFirstLine(const std::string& text);
// When a note changed, told against `now` by local calendar days: the time today, "Yesterday",
// else the date ("Mar 5", with the year when it is not this year's). `withTime` adds the time:
// "Today, 2:15 PM", "Yesterday, 2:15 PM", "Mar 5, 2:15 PM".
std::string deskNoteWhen(DateTime time, DateTime now, bool withTime = false);
// "Updated <when, with time>  ·  Created <when>".
std::string deskNoteStamp(const NoteModel& note, DateTime now);

// The list pane's width in the notes area.
double deskNotesListWidth(double width);
// One step up (-1) or down (+1) from `index`, kept inside the list.
std::size_t deskNoteMove(std::size_t index, int step, std::size_t count);
// The offset that brings row `position` into view, or none when it is in view.
std::optional<double> deskNoteRevealOffset(std::size_t position, double offset, double viewport);

struct DeskNoteDraft {
  std::string title;
  std::string body;
  std::optional<std::string> symbol;
  std::optional<std::string> name;
  bool done = false;
};

// Whether the editor holds changes: for a new note (`editing` null) any title, text or stock;
// for a note, a title, text, stock or done flag that differs from it.
bool deskNoteDirty(const DeskNoteDraft& draft, const NoteModel* editing);

struct DeskNoteErrors {
  std::optional<std::string> title;
  std::optional<std::string> body;
  bool stockMissing = false;
  bool operator==(const DeskNoteErrors&) const = default;
};
// The messages shown once a save was refused (`submitted`); none before.
DeskNoteErrors deskNoteErrors(const DeskNoteDraft& draft, bool submitted);

enum class DeskNoteSaveStep { save, pickStock, focusBody, focusTitle };
// What a save does with the draft: writes it, or points at the first thing to fix.
DeskNoteSaveStep deskNoteSaveStep(const DeskNoteDraft& draft);

// The note a save writes: a new one (`editing` null) or a copy of `editing` with its id and
// creation time; trimmed texts, and the symbol as the name when there is no name.
NoteModel deskNoteToSave(const DeskNoteDraft& draft, const NoteModel* editing, DateTime now);

// The stock name a new note takes over with the page's stock filter: that of a note of the
// stock, else the listed stock's display name, else the symbol.
std::string deskNoteNameFor(const std::string& symbol, const std::vector<NoteModel>& notes,
                            const std::vector<StockModel>& stocks);

// Delete "<title>"?
std::string deskNoteDeleteMessage(const std::string& title);

}  // namespace veltaro
