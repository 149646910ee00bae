/*
 * Decides what the notes page shows and stores, as functions of their arguments with no state kept
 * between calls. For the list, notes go through deskNotesSorted, then deskNotesVisible, then
 * deskNoteCurrent, which picks from the visible ones. For the editor, the change check, the
 * messages, the save step and the saved note trim the draft's title and text in the same way, so a
 * draft of blanks counts as empty throughout. Dates are compared as calendar days, by turning both
 * into day numbers.
 */
#include "app/features/desk_notes/models/desk_notes_rules.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>

#include "app/core/utils/market_time.h"
#include "app/core/utils/text.h"
#include "app/features/market/utils/desk_stock_picker_rules.h"

namespace veltaro {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::tm localTm(DateTime t) {
  // Division drops toward zero, so a time before 1970 with a part second needs one second less:
  // -500000 microseconds divides to 0 and must become second -1.
  const std::time_t secs = static_cast<std::time_t>(
      t.microsecondsSinceEpoch / 1000000 - (t.microsecondsSinceEpoch % 1000000 < 0 ? 1 : 0));
  return MarketTime::fields(secs);
}

// Days from 1970-01-01 of a calendar date.
long long civilDays(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last: January and February belong to the
  // year before.
  y -= m <= 2 ? 1 : 0;
  // An era is 400 years, or 146097 days. Taking 399 off a negative year makes the division round
  // down.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  // Day of the March-based year from 0: March 1 gives 2 / 5 = 0, January 1 gives (153 * 10 + 2) /
  // 5 = 306.
  const long long doy = (153LL * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the count for 1970-01-01 itself: year 1969 gives era 4 and day 135080 in it, 584388
  // + 135080 = 719468, so the result is 0.
  return era * 146097 + doe - 719468;
}

long long dayNumber(const std::tm& tm) {
  return civilDays(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::string clock(const std::tm& tm) {
  // Hours 0 and 12 both read 12: 0:05 is 12:05 AM, 12:05 is 12:05 PM, 13:05 is 1:05 PM.
  const int h = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d %s", h, tm.tm_min, tm.tm_hour < 12 ? "AM" : "PM");
  return buf;
}

// The needle must already be lower case; just the haystack is folded here, and for ASCII letters
// alone.
bool contains(const std::string& haystack, const std::string& lowerNeedle) {
  return asciiLower(haystack).find(lowerNeedle) != std::string::npos;
}

}  // namespace

const std::vector<DeskNoteFilter>& deskNoteFilters() {
  static const std::vector<DeskNoteFilter> all = {DeskNoteFilter::all, DeskNoteFilter::open,
                                                  DeskNoteFilter::done};
  return all;
}

std::string deskNoteFilterLabel(DeskNoteFilter filter) {
  switch (filter) {
    case DeskNoteFilter::open:
      return "Open";
    case DeskNoteFilter::done:
      return "Done";
    case DeskNoteFilter::all:
      break;
  }
  return "All notes";
}

std::vector<NoteModel> deskNotesSorted(std::vector<NoteModel> notes) {
  std::stable_sort(notes.begin(), notes.end(), [](const NoteModel& a, const NoteModel& b) {
    return a.updatedAt.microsecondsSinceEpoch > b.updatedAt.microsecondsSinceEpoch;
  });
  return notes;
}

std::vector<NoteModel> deskNotesVisible(const std::vector<NoteModel>& sorted,
                                        const DeskNotesQuery& query) {
  const std::string q = asciiLower(trimmed(query.text));
  std::vector<NoteModel> out;
  for (const NoteModel& n : sorted) {
    // For `done` the right side is true, so open notes drop out; for `open` it is false, so
    // finished ones do.
    if (query.filter != DeskNoteFilter::all &&
        n.isCompleted != (query.filter == DeskNoteFilter::done)) {
      continue;
    }
    if (query.symbol && n.stockSymbol != *query.symbol) continue;
    if (!q.empty() && !contains(n.title, q) && !contains(n.description, q) &&
        !contains(n.stockSymbol, q) && !contains(n.stockName, q)) {
      continue;
    }
    out.push_back(n);
  }
  return out;
}

// The pointer goes into `visible` and holds no longer than that vector's contents. A selected id
// that the filters hide falls back to the first note.
const NoteModel* deskNoteCurrent(const std::vector<NoteModel>& visible,
                                 const std::optional<std::string>& selectedId) {
  if (visible.empty()) return nullptr;
  if (selectedId) {
    for (const NoteModel& n : visible) {
      if (n.id == *selectedId) return &n;
    }
  }
  return &visible.front();
}

DeskNoteCounts deskNoteCounts(const std::vector<NoteModel>& notes) {
  DeskNoteCounts c;
  c.all = static_cast<long long>(notes.size());
  c.done =
      std::count_if(notes.begin(), notes.end(), [](const NoteModel& n) { return n.isCompleted; });
  c.open = c.all - c.done;
  return c;
}

std::vector<DeskNoteStockRow> deskNoteStockRows(const std::vector<NoteModel>& notes) {
  // The map yields symbols in order and the sort is stable, so equal counts stay alphabetical:
  // AAPL 2, MSFT 3, TSLA 2 becomes MSFT, AAPL, TSLA.
  std::map<std::string, long long> counts;
  for (const NoteModel& n : notes) ++counts[n.stockSymbol];
  std::vector<DeskNoteStockRow> rows;
  for (const auto& [symbol, count] : counts) rows.push_back({symbol, count});
  std::stable_sort(
      rows.begin(), rows.end(),
      [](const DeskNoteStockRow& a, const DeskNoteStockRow& b) { return a.count > b.count; });
  return rows;
}

std::vector<std::string> deskNoteSymbols(const std::vector<NoteModel>& notes) {
  std::vector<std::string> out;
  for (const DeskNoteStockRow& r : deskNoteStockRows(notes)) out.push_back(r.symbol);
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::string> deskNoteToggleSymbol(const std::optional<std::string>& current,
                                                const std::string& tapped) {
  if (current && *current == tapped) return std::nullopt;
  return tapped;
}

std::string deskNoteFirstLine(const std::string& text) {
  std::size_t start = 0;
  // `start` may equal the size after a final newline; that last empty piece is looked at, then end
  // + 1 passes the size and the loop stops.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = trimmed(std::string_view(text).substr(start, end - start));
    if (!piece.empty()) return piece;
    start = end + 1;
  }
  return "";
}

std::string deskNoteWhen(DateTime time, DateTime now, bool withTime) {
  const std::tm at = localTm(time);
  const std::tm today = localTm(now);
  // Day numbers, not elapsed hours: 11:59 PM against 12:01 AM is already one day. A time on a
  // later day gives a negative number and takes the date form.
  const long long days = dayNumber(today) - dayNumber(at);
  const std::string t = clock(at);
  if (days == 0) return withTime ? "Today, " + t : t;
  if (days == 1) return withTime ? "Yesterday, " + t : "Yesterday";
  std::string date = std::string(kMonths[at.tm_mon]) + " " + std::to_string(at.tm_mday);
  if (at.tm_year != today.tm_year) date += ", " + std::to_string(at.tm_year + 1900);
  return withTime ? date + ", " + t : date;
}

std::string deskNoteStamp(const NoteModel& note, DateTime now) {
  return "Updated " + deskNoteWhen(note.updatedAt, now, true) + "  \u00B7  Created " +
         deskNoteWhen(note.createdAt, now);
}

double deskNotesListWidth(double width) {
  // Two fifths of the width within limits: 700 gives 280, raised to 300; 850 gives 340; 1000 gives
  // 400, cut to 380.
  return std::clamp(0.4 * width, 300.0, 380.0);
}

std::size_t deskNoteMove(std::size_t index, int step, std::size_t count) {
  if (count == 0) return 0;
  // Signed, so a step up from 0 becomes -1 and is clamped to 0. An empty list is turned away
  // first, as its upper bound would be -1.
  const long long next = static_cast<long long>(index) + step;
  return static_cast<std::size_t>(
      std::clamp<long long>(next, 0, static_cast<long long>(count) - 1));
}

std::optional<double> deskNoteRevealOffset(std::size_t position, double offset, double viewport) {
  // With rows of 84, row 5 spans 420 to 504. At offset 100 in a viewport of 300 its end lies past
  // 400, so the answer is 504 - 300 = 204.
  const double top = static_cast<double>(position) * kDeskNoteRowHeight;
  if (top < offset) return top;
  if (top + kDeskNoteRowHeight > offset + viewport) return top + kDeskNoteRowHeight - viewport;
  return std::nullopt;
}

bool deskNoteDirty(const DeskNoteDraft& draft, const NoteModel* editing) {
  const std::string title = trimmed(draft.title);
  const std::string body = trimmed(draft.body);
  if (editing == nullptr) return !title.empty() || !body.empty() || draft.symbol.has_value();
  return title != editing->title || body != editing->description ||
         draft.symbol != std::optional<std::string>(editing->stockSymbol) ||
         draft.done != editing->isCompleted;
}

DeskNoteErrors deskNoteErrors(const DeskNoteDraft& draft, bool submitted) {
  DeskNoteErrors e;
  if (!submitted) return e;
  if (trimmed(draft.title).empty()) e.title = "Please enter a title";
  if (trimmed(draft.body).empty()) e.body = "Please enter a description";
  e.stockMissing = !draft.symbol.has_value();
  return e;
}

DeskNoteSaveStep deskNoteSaveStep(const DeskNoteDraft& draft) {
  const bool hasTitle = !trimmed(draft.title).empty();
  const bool hasBody = !trimmed(draft.body).empty();
  if (hasTitle && hasBody && draft.symbol) return DeskNoteSaveStep::save;
  // Stock comes first, then title, then text. Past this line one of the texts is blank, so a
  // filled title means the text is the one missing.
  if (!draft.symbol) return DeskNoteSaveStep::pickStock;
  return hasTitle ? DeskNoteSaveStep::focusBody : DeskNoteSaveStep::focusTitle;
}

NoteModel deskNoteToSave(const DeskNoteDraft& draft, const NoteModel* editing, DateTime now) {
  const std::string symbol = draft.symbol.value_or("");
  const std::string name = draft.name && !draft.name->empty() ? *draft.name : symbol;
  if (editing == nullptr) {
    return NoteModel::create(symbol, name, trimmed(draft.title), trimmed(draft.body), draft.done,
                             now);
  }
  NoteModel n = *editing;
  n.stockSymbol = symbol;
  n.stockName = name;
  n.title = trimmed(draft.title);
  n.description = trimmed(draft.body);
  n.isCompleted = draft.done;
  n.updatedAt = now;
  return n;
}

std::string deskNoteNameFor(const std::string& symbol, const std::vector<NoteModel>& notes,
                            const std::vector<StockModel>& stocks) {
  for (const NoteModel& n : notes) {
    if (n.stockSymbol == symbol) return n.stockName;
  }
  for (const StockModel& s : stocks) {
    if (s.symbol == symbol) return deskStockDisplayName(s);
  }
  return symbol;
}

std::string deskNoteDeleteMessage(const std::string& title) {
  return "Delete \"" + title + "\"?";
}

}  // namespace veltaro
