/*
 * Keeps the pinned titles in memory and mirrors them to the secure store. A toggle first waits for
 * the saved desk to be loaded, then changes the state at once and queues the whole new list for
 * writing. Load and write bookkeeping live in shared objects apart from the notifier, because the
 * store may answer after the notifier is gone. Callbacks that touch the notifier itself check its
 * lifetime token first.
 */
#include "app/features/services/notifiers/trading_desk_notifier.h"

#include <algorithm>
#include <deque>
#include <nlohmann/json.hpp>

#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

// Compared exactly with the title given to toggleService, which refuses these before it even loads
// the desk.
const char* const kFixedTitles[] = {"Portfolio", "Watchlist", "Trade Notes", "Stock Alerts"};

}  // namespace

// The first load of the saved desk and the callers waiting for it. Shared with the store's
// callback, which may outlive the notifier.
struct TradingDeskNotifier::LoadState {
  // A failed read goes back to idle, which is what lets a later init try again. Loaded is final
  // for this notifier.
  enum class Phase { idle, running, loaded };
  Phase phase = Phase::idle;
  std::vector<std::function<void(bool)>> waiters;

  void finish(bool loaded) {
    phase = loaded ? Phase::loaded : Phase::idle;
    // The list is moved out and the phase set before any waiter runs, because a waiter may call
    // init again. It then sees the new phase, and adding itself does not disturb the loop.
    auto run = std::move(waiters);
    waiters.clear();
    for (auto& w : run) w(loaded);
  }
};

// Writes of the desk, one at a time and in the order of the changes, so an older desk never
// lands over a newer one. Shared with the store's callbacks: a write started before the notifier
// went still completes.
struct TradingDeskNotifier::WriteQueue {
  struct Write {
    // The complete desk as JSON, not a single change, so the last write to succeed decides what is
    // stored.
    std::string value;
    std::function<void(Outcome<void>)> done;
  };
  std::shared_ptr<SecureStorage> storage;
  std::deque<Write> pending;
  bool writing = false;

  static void pump(const std::shared_ptr<WriteQueue>& self) {
    // Only one write is under way at a time; the callback below calls pump again for the next one.
    if (self->writing || self->pending.empty()) return;
    self->writing = true;
    Write next = std::move(self->pending.front());
    self->pending.pop_front();
    self->storage->write(kStorageKey, next.value,
                         [self, done = std::move(next.done)](Outcome<void> result) {
                           // Cleared before `done` runs, so a toggle made inside `done` can start
                           // the next write itself. The pump after it then finds a write under way
                           // and returns.
                           self->writing = false;
                           if (done) done(std::move(result));
                           pump(self);
                         });
  }
};

const Provider<std::shared_ptr<SecureStorage>> tradingDeskStorageProvider(
    "tradingDeskStorageProvider", [](Ref&) { return std::make_shared<SecureStorage>(); });

const NotifierProvider<TradingDeskNotifier> tradingDeskProvider("tradingDeskProvider",
                                                                {.autoDispose = true});

TradingDeskNotifier::~TradingDeskNotifier() {
  // Callers still waiting for the load learn that it will not finish here.
  if (load_ && load_->phase == LoadState::Phase::running) {
    // The read callback stops at its lifetime check once the notifier is gone, so these waiters
    // are not called a second time.
    auto waiters = std::move(load_->waiters);
    load_->waiters.clear();
    for (auto& w : waiters) w(false);
  }
}

std::vector<std::string> TradingDeskNotifier::build() {
  storage_ = ref().read(tradingDeskStorageProvider);
  load_ = std::make_shared<LoadState>();
  writes_ = std::make_shared<WriteQueue>();
  writes_->storage = storage_;
  return {};
}

void TradingDeskNotifier::init(std::function<void(bool)> done) {
  if (load_->phase == LoadState::Phase::loaded) {
    if (done) done(true);
    return;
  }
  // Queued before the load starts, so that a store answering at once would still find this waiter.
  if (done) load_->waiters.push_back(std::move(done));
  if (load_->phase == LoadState::Phase::idle) startLoad();
}

void TradingDeskNotifier::startLoad() {
  load_->phase = LoadState::Phase::running;
  storage_->read(kStorageKey, [this, token = lifetime(),
                               load = load_](Outcome<std::optional<std::string>> result) {
    if (!token.alive()) return;  // the destructor told the waiters
    if (!result.ok()) {
      AppLogger::w("TradingDeskNotifier: could not read saved desk: " +
                   describeError(result.error()));
      load->finish(false);
      return;
    }
    const auto& value = result.value();
    if (value) {
      try {
        const auto json = nlohmann::json::parse(*value);
        if (!json.is_array()) throw std::runtime_error("the saved desk is not a list");
        // Collected apart from the state, so a bad element halfway through the list leaves the
        // desk as it was.
        std::vector<std::string> titles;
        for (const auto& element : json) {
          if (!element.is_string()) throw std::runtime_error("a saved title is not text");
          titles.push_back(element.get<std::string>());
        }
        setState(std::move(titles));
      } catch (const std::exception& e) {
        AppLogger::w(std::string("TradingDeskNotifier: could not read saved desk: ") + e.what());
      }
    }
    // Also reached when nothing was saved or the saved text could not be parsed. Both count as an
    // empty desk, which the next toggle overwrites; only a failed read blocks saving.
    load->finish(true);
  });
}

void TradingDeskNotifier::toggleService(const std::string& title,
                                        std::function<void(Outcome<TradingDeskToggle>)> done) {
  if (!done) done = [](Outcome<TradingDeskToggle>) {};
  if (isFixedTitle(title)) {
    done(Outcome<TradingDeskToggle>::success(TradingDeskToggle::notAllowed));
    return;
  }
  // Runs at once when the desk is loaded. Toggles made during the load wait their turn and are
  // applied in the order of the calls, each on the result of the one before.
  init([this, token = lifetime(), title, done](bool loaded) {
    if (!token.alive()) {
      done(Outcome<TradingDeskToggle>::success(TradingDeskToggle::notAllowed));
      return;
    }
    if (!loaded) {
      // Saving now would overwrite a desk that could not be read.
      done(Outcome<TradingDeskToggle>::failure(
          std::make_exception_ptr(std::runtime_error("the saved desk could not be read"))));
      return;
    }
    applyToggle(title, done);
  });
}

void TradingDeskNotifier::applyToggle(const std::string& title,
                                      const std::function<void(Outcome<TradingDeskToggle>)>& done) {
  std::vector<std::string> next = state();
  TradingDeskToggle result;
  // Removal is tried before the limit is checked, so a full desk can still be unpinned. With eight
  // pins, toggling a pinned title leaves seven, while a new title gives `full`.
  if (auto it = std::find(next.begin(), next.end(), title); it != next.end()) {
    next.erase(it);
    result = TradingDeskToggle::removed;
  } else if (next.size() >= kMaxPinned) {
    done(Outcome<TradingDeskToggle>::success(TradingDeskToggle::full));
    return;
  } else {
    next.push_back(title);
    result = TradingDeskToggle::added;
  }
  // Serialised before the list is moved into the state on the next line.
  const std::string value = nlohmann::json(next).dump();
  // Listeners see the change before the store has answered, and a failed write does not undo it.
  setState(std::move(next));
  writes_->pending.push_back({value, [done, result](Outcome<void> written) {
                                if (written.ok()) {
                                  done(Outcome<TradingDeskToggle>::success(result));
                                } else {
                                  AppLogger::w("TradingDeskNotifier: could not save the desk: " +
                                               describeError(written.error()));
                                  done(Outcome<TradingDeskToggle>::failure(written.error()));
                                }
                              }});
  WriteQueue::pump(writes_);
}

ServiceList TradingDeskNotifier::getTradingDeskItems() const {
  ServiceList items = ServicesData::tradingDesk();
  const ServiceList addable = ServicesData::addableServices();
  for (const auto& title : state()) {
    const auto it = std::find_if(addable.begin(), addable.end(),
                                 [&](const ServiceItem* item) { return item->title == title; });
    // A pinned title that no tool carries any more is left out here but stays in the state, where
    // it still counts towards the limit.
    if (it != addable.end()) items.push_back(*it);
  }
  return items;
}

// Looks at the pinned titles alone, so a fixed tool is not reported as selected merely for being
// on the desk.
bool TradingDeskNotifier::isSelected(const std::string& title) const {
  const auto& pinned = state();
  return std::find(pinned.begin(), pinned.end(), title) != pinned.end();
}

bool TradingDeskNotifier::isFixedTitle(const std::string& title) {
  return std::find(std::begin(kFixedTitles), std::end(kFixedTitles), title) !=
         std::end(kFixedTitles);
}

std::optional<TradingDeskMessage> tradingDeskToggleMessage(TradingDeskToggle result,
                                                           const std::string& title) {
  switch (result) {
    case TradingDeskToggle::added:
      return TradingDeskMessage{title + " pinned to your desk", false};
    case TradingDeskToggle::removed:
      return TradingDeskMessage{title + " removed from your desk", false};
    case TradingDeskToggle::full:
      return TradingDeskMessage{"Your desk is full. Remove one to add another.", true};
    case TradingDeskToggle::notAllowed:
      break;
  }
  return std::nullopt;
}

TradingDeskMessage tradingDeskFailureMessage() {
  return {"Could not save your desk. Please try again.", true};
}

}  // namespace veltaro
