/*
 * Turns what the user does on the floor sheet into backend requests and their replies into state.
 * A public method first stores the changed filters, sort or loading mark with setState, then calls
 * load(), which builds its query from that stored state; reversing the two would send the old
 * filters. Replies come back through a ticket check, so a request started later wins over one
 * still running. The free functions below the notifier keep nothing and compute labels, serials
 * and column sizes from their arguments.
 */
#include "app/features/desk_stock/kit/desk_floor_sheet.h"
#include <cstdio>

#include <algorithm>

#include "app/core/state/async.h"
#include "app/features/brokers/repositories/stock_broker_repository.h"
#include "app/features/desk_stock/kit/desk_floor_sheet_rules.h"

namespace veltaro {

namespace {

FloorSheetState loading(FloorSheetState s) {
  s.isLoading = true;
  s.error.reset();
  return s;
}

}  // namespace

// The first load is posted to the main loop because load() reads state(), which build() is still
// producing here.
FloorSheetState FloorSheetNotifier::build() {
  postToMainLoop(lifetime(), [this] { load(1); });
  return FloorSheetState{};
}

void FloorSheetNotifier::applyFilters(std::optional<std::string> buyer,
                                      std::optional<std::string> date,
                                      std::optional<std::string> seller) {
  auto next = state();
  // The braces take buyer, seller, date while the parameters run buyer, date, seller; the three
  // share one type, so a swapped pair would still compile.
  next.filters = {std::move(buyer), std::move(seller), std::move(date)};
  setState(loading(std::move(next)));
  load(1);
}

// An empty `sort` clears the stored one; two empty sorts count as equal, so clearing twice sends
// no second request.
void FloorSheetNotifier::setSort(std::optional<FloorSheetSort> sort) {
  if (sort == state().sort) return;
  auto next = state();
  next.sort = sort;
  setState(loading(std::move(next)));
  load(1);
}

// Until a first reply has brought the pagination there is no upper bound to test. Filter and sort
// changes skip the isLoading test because they may overtake a running load.
void FloorSheetNotifier::goToPage(std::int64_t n) {
  const auto& s = state();
  if (s.isLoading || n <= 0 || (s.pagination && n > s.pagination->totalPages)) return;
  // currentPage is left alone here: the target page travels in load()'s callback and is applied
  // with its rows.
  setState(loading(s));
  load(n);
}

void FloorSheetNotifier::nextPage() {
  const auto& s = state();
  if (s.pagination && s.currentPage < s.pagination->totalPages) goToPage(s.currentPage + 1);
}

void FloorSheetNotifier::previousPage() {
  if (state().currentPage > 1) goToPage(state().currentPage - 1);
}

// Has no equality test like setSort's, so it fetches again even when no filter or sort was set.
void FloorSheetNotifier::refresh() {
  auto next = state();
  next.filters = {};
  next.sort.reset();
  setState(loading(std::move(next)));
  load(1);
}

void FloorSheetNotifier::load(std::int64_t page) {
  // Only the newest request's reply applies: a reply overtaken by a later filter, sort or page
  // change is dropped.
  auto ticket = generation_.next();
  ref()
      .read(stockBrokerRepositoryProvider)
      ->fetchFloorSheet(
          floorSheetQuery(page, "", state().filters, state().sort), lifetime(),
          [this, ticket, page](Outcome<FloorSheetResult> result) {
            if (!ticket.current()) return;
            if (result.ok()) {
              // state() is read when the reply arrives, not when the request left.
              setState(floorSheetPageLoaded(state(), std::move(result.value()), page));
              return;
            }
            // The rows shown keep their page number and serials.
            auto next = state();
            next.isLoading = false;
            next.error = brokerLoadFailureText(result.error());
            setState(std::move(next));
          });
}

const NotifierProvider<FloorSheetNotifier> floorSheetProvider("floorSheetProvider");

// Page 3 with 100 rows a page starts at 100 * 2 + 0 + 1 = 201. Without pagination a page counts as
// 100 rows. emplace keeps the first serial if a contract id occurs twice.
std::map<std::int64_t, std::int64_t> deskFloorSerials(const FloorSheetState& state) {
  const std::int64_t size = state.pagination ? state.pagination->pageSize : 100;
  std::map<std::int64_t, std::int64_t> out;
  for (std::size_t i = 0; i < state.items.size(); ++i) {
    out.emplace(state.items[i].contractId,
                size * (state.currentPage - 1) + static_cast<std::int64_t>(i) + 1);
  }
  return out;
}

std::string deskFloorColumnLabel(FloorSheetSortField field) {
  // The stock page's sheet has no Stock column; the market's has.
  return field == FloorSheetSortField::symbol ? "Stock" : deskFloorSortLabel(field);
}

// A first tap sorts the symbol ascending and the other fields descending; another tap on the same
// column flips the direction. No tap handled here clears the sort.
std::optional<FloorSheetSort> deskFloorSortAfterTap(const std::string& label,
                                                    const std::optional<FloorSheetSort>& current) {
  for (FloorSheetSortField f :
       {FloorSheetSortField::symbol, FloorSheetSortField::buyer, FloorSheetSortField::seller,
        FloorSheetSortField::quantity, FloorSheetSortField::rate, FloorSheetSortField::amount}) {
    if (deskFloorColumnLabel(f) != label) continue;
    if (current && current->field == f) return FloorSheetSort{f, !current->descending};
    return FloorSheetSort{f, f != FloorSheetSortField::symbol};
  }
  return std::nullopt;
}

// 19 characters is the length of "yyyy-MM-dd HH:mm:ss". The item gets no business date, so a text
// that shrinks below that length when trimmed gives none as well.
std::optional<std::string> deskFloorTime(const std::optional<std::string>& tradeTime) {
  if (!tradeTime || tradeTime->size() < 19) return std::nullopt;
  FloorSheetItem item;
  item.tradeTime = tradeTime;
  return deskTradeTime(item);
}

// Time needs a width of at least 746 (28 + 568 + 150). For a width of 1028 with times, x is 1000,
// the base 568 and the scale (1000 - 260) / 568, about 1.3. The scale starts from 1 at x = base +
// 260, so the columns grow without a jump, up to 1.8.
DeskFloorColumns deskFloorColumns(double width, bool anyTime) {
  const double x = width - 28;
  DeskFloorColumns out;
  out.time = anyTime && x - 568 >= 150;
  const double base = out.time ? 568 : 472;
  if (x - base > 260) out.scale = std::min((x - 260) / base, 1.8);
  return out;
}

// An empty broker text counts as no filter, and a date filter alone gives no subtitle.
std::optional<std::string> deskFloorSubtitle(const FloorSheetFiltersState& filters) {
  std::vector<std::string> parts;
  if (filters.buyerBroker && !filters.buyerBroker->empty())
    parts.push_back("Buyer " + *filters.buyerBroker);
  if (filters.sellerBroker && !filters.sellerBroker->empty()) {
    parts.push_back("Seller " + *filters.sellerBroker);
  }
  if (parts.empty()) return std::nullopt;
  return parts.size() == 1 ? parts[0] : parts[0] + "  \u00b7  " + parts[1];
}

std::string deskNepaliDate(const BsDate& date) {
  return bsMonthName(date.month) + " " + std::to_string(date.day) + ", " +
         std::to_string(date.year);
}

std::optional<std::string> deskFloorDateText(const std::optional<BsDate>& date) {
  if (!date) return std::nullopt;
  const auto day = bsToGregorian(*date);
  if (!day) return std::nullopt;
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day->year, day->month, day->day);
  return std::string(text);
}

}  // namespace veltaro
