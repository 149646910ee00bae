/*
 * Sends the scan and sector requests and folds each reply into a single state that the pages
 * watch. build posts the first load; after that setSector and setDate change the inputs and go
 * through rescan, which falls back to load while no reply is held. Both request paths take a
 * ticket from scans_, and a reply whose ticket is no longer current writes nothing, so a slow old
 * answer cannot cover a newer one. State changes go through update, which works on the state as it
 * stands at that moment.
 */
#include "app/features/ema_scanner/notifiers/ema_scanner_notifier.h"

#include "app/core/utils/market_time.h"

#include <memory>

#include "app/core/state/async.h"

namespace veltaro::ema_scanner {

std::string emaErrorText(const std::exception_ptr& error) {
  std::string text = describeError(error);
  constexpr std::string_view kPrefix = "Exception: ";
  // Only a prefix at position 0 is cut, and only once: "Exception: timed out" becomes "timed out",
  // while the same word further in stays.
  if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size());
  return text;
}

std::vector<EmaScannerRow> EmaScannerState::visibleRows() const {
  return response ? response->rowsFor(filter) : std::vector<EmaScannerRow>{};
}

EmaScannerState EmaScannerNotifier::build() {
  ref().onDispose([this] { sectorTimer_.cancel(); });
  // load reads the state that build has yet to return, so it is posted to run afterwards.
  postToMainLoop(lifetime(), [this] { load(); });
  return EmaScannerState{};
}

void EmaScannerNotifier::update(const std::function<void(EmaScannerState&)>& change) {
  EmaScannerState next = state();
  change(next);
  setState(std::move(next));
}

void EmaScannerNotifier::load(std::function<void()> finished) {
  update([](EmaScannerState& s) {
    s.isLoading = true;
    s.error.reset();
  });
  auto repo = ref().read(emaScannerRepositoryProvider);
  // Taking a new ticket outdates those of earlier scans, so their replies are dropped.
  auto ticket = scans_.next();
  // The two requests run together; whichever answers last writes the state.
  struct Join {
    std::optional<std::vector<std::string>> sectors;
    std::optional<Outcome<EmaScannerResponse>> scan;
  };
  auto join = std::make_shared<Join>();
  auto finish = [this, join, ticket, finished = std::move(finished)] {
    // Called once from each callback; the first call finds the other half absent and returns.
    if (!join->sectors || !join->scan) return;
    if (!mounted()) return;
    if (!ticket.current()) {
      // Overtaken by a newer scan, which writes the state when it lands.
      if (finished) finished();
      return;
    }
    Outcome<EmaScannerResponse>& r = *join->scan;
    if (r.ok()) {
      EmaScannerResponse reply = std::move(r).value();
      // The fallback list has to be read from the rows before reply is moved into the state.
      std::vector<std::string> sectors =
          join->sectors->empty() ? sectorsFromRows(reply.results) : *join->sectors;
      update([&](EmaScannerState& s) {
        s.response = std::move(reply);
        s.lastUpdated = MarketTime::now();
        s.sectors = std::move(sectors);
        s.isLoading = false;
        s.isRescanning = false;
      });
    } else {
      const std::string text = emaErrorText(r.error());
      update([&](EmaScannerState& s) {
        s.isLoading = false;
        s.isRescanning = false;
        s.error = text;
      });
    }
    if (finished) finished();
  };
  repo->fetchSectors(lifetime(), [join, finish](std::vector<std::string> sectors) mutable {
    join->sectors = std::move(sectors);
    finish();
  });
  repo->scan(state().date, state().sector, lifetime(),
             [join, finish](Outcome<EmaScannerResponse> r) mutable {
               join->scan = std::move(r);
               finish();
             });
}

void EmaScannerNotifier::rescan() {
  if (!state().response) {
    load();
    return;
  }
  update([](EmaScannerState& s) {
    s.isRescanning = true;
    s.error.reset();
  });
  auto repo = ref().read(emaScannerRepositoryProvider);
  auto ticket = scans_.next();
  repo->scan(state().date, state().sector, lifetime(),
             [this, ticket](Outcome<EmaScannerResponse> r) {
               if (!mounted() || !ticket.current()) return;
               if (r.ok()) {
                 EmaScannerResponse reply = std::move(r).value();
                 update([&](EmaScannerState& s) {
                   if (s.sectors.empty()) s.sectors = sectorsFromRows(reply.results);
                   s.response = std::move(reply);
                   s.lastUpdated = MarketTime::now();
                   s.isRescanning = false;
                   // Either flag may still be up from a request this one overtook, so both are
                   // cleared.
                   s.isLoading = false;
                 });
               } else {
                 const std::string text = emaErrorText(r.error());
                 update([&](EmaScannerState& s) {
                   s.isRescanning = false;
                   s.isLoading = false;
                   s.error = text;
                 });
               }
             });
}

void EmaScannerNotifier::setFilter(EmaSignalFilter filter) {
  if (filter == state().filter) return;
  update([filter](EmaScannerState& s) { s.filter = filter; });
}

void EmaScannerNotifier::setSector(std::optional<std::string> sector) {
  if (sector && (sector->empty() || sector == state().sector)) sector.reset();
  update([&](EmaScannerState& s) { s.sector = std::move(sector); });
  // The state shows the new choice at once; only the scan waits. Taps at 0 and 100 ms give a
  // single scan at 380 ms.
  sectorTimer_.start(kSectorDelay, [this] { rescan(); });
}

void EmaScannerNotifier::setDate(std::optional<Day> day) {
  if (day == state().date) return;
  update([&](EmaScannerState& s) { s.date = day; });
  // rescan sends the sector held now, so a sector change still waiting is covered by it, and its
  // timer would only repeat the scan.
  sectorTimer_.cancel();
  rescan();
}

const NotifierProvider<EmaScannerNotifier> emaScannerProvider("ema_scanner::emaScannerProvider");

}  // namespace veltaro::ema_scanner
