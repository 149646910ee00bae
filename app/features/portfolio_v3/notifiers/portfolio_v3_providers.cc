/*
 * Turns two cloud subscriptions, the portfolio list and the active portfolio's transactions, into
 * priced, filtered and sorted holdings. The list and the selected id give the active portfolio,
 * its id decides which transactions are subscribed, the transactions give unpriced holdings, and
 * live prices or last closes are then laid over them. Deriving and pricing are separate providers,
 * so a price push repeats only the pricing. The notifiers own the subscriptions and check a
 * lifetime token in each callback, while the free functions work from their arguments alone.
 * Pricing looks symbols up in LiveStockMap, a sorted block of views into a stock list that must
 * outlive it.
 */
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "app/core/platform/box_store.h"
#include "app/core/services/box_cache_service.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"

namespace veltaro {

const NotifierProvider<PortfolioListNotifier> portfolioListProvider("portfolioListProvider");
const NotifierProvider<ActiveTransactionsNotifier> activeTransactionsProvider(
    "activeTransactionsProvider");
const NotifierProvider<CalculationSettingsNotifier> calculationSettingsProvider(
    "calculationSettingsProvider");
const NotifierProvider<SelectedPortfolioNotifier> selectedPortfolioV3IdProvider(
    "selectedPortfolioV3IdProvider");
const NotifierProvider<HoldingSortNotifier> holdingSortProvider("holdingSortProvider");
const NotifierProvider<HoldingFilterNotifier> holdingFilterProvider("holdingFilterProvider");

const Provider<std::optional<Portfolio>> activePortfolioProvider(
    "activePortfolioProvider", [](Ref& ref) {
      return activePortfolioOf(ref.watch(portfolioListProvider).current,
                               ref.watch(selectedPortfolioV3IdProvider));
    });

const ProviderFamily<std::vector<StockTransaction>, std::string> symbolTransactionsProvider(
    "symbolTransactionsProvider", [](Ref& ref, const std::string& symbol) {
      std::vector<StockTransaction> out;
      const LiveList<StockTransaction>& all = ref.watch(activeTransactionsProvider);
      if (!all.current) return out;
      for (const StockTransaction& t : *all.current) {
        if (t.symbol == symbol) out.push_back(t);
      }
      // Newest first; equal dates keep the list's order.
      std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.date.microsecondsSinceEpoch > b.date.microsecondsSinceEpoch;
      });
      return out;
    });

const Provider<bool> isPortfolioEmptyProvider("isPortfolioEmptyProvider", [](Ref& ref) {
  const LiveList<StockTransaction>& transactions = ref.watch(activeTransactionsProvider);
  // During a change of portfolio `current` still holds the previous portfolio's list, so waiting
  // is asked first; otherwise the answer would be about the wrong portfolio.
  if (transactions.waiting) return false;
  return !transactions.current || transactions.current->empty();
});

namespace {

// The holdings as the transactions make them, unpriced: derived again only for new
// transactions, not at each price.
const Provider<std::vector<Holding>> derivedHoldingsProvider(
    "derivedHoldingsProvider", [](Ref& ref) {
      const LiveList<StockTransaction>& transactions = ref.watch(activeTransactionsProvider);
      if (!transactions.current) return std::vector<Holding>{};
      return HoldingEngine::deriveAll(*transactions.current);
    });

}  // namespace

const Provider<std::vector<Holding>> holdingsProvider("holdingsProvider", [](Ref& ref) {
  const std::vector<Holding>& derived = ref.watch(derivedHoldingsProvider);
  // Returns before the price providers are watched, so an empty portfolio asks for neither live
  // prices nor closes.
  if (derived.empty()) return std::vector<Holding>{};
  const LiveStocks& live = ref.watch(livePricesProvider);
  const std::unordered_map<std::string, double>& lastCloses = ref.watch(lastClosesProvider);
  const CalculationSettings& settings = ref.watch(calculationSettingsProvider);
  // The derived list is copied into the call and stays unpriced, ready for the next price push.
  return priceHoldings(derived, live.bySymbol(), lastCloses, settings);
});

const Provider<std::vector<Holding>> openHoldingsProvider("openHoldingsProvider", [](Ref& ref) {
  std::vector<Holding> open;
  for (const Holding& h : ref.watch(holdingsProvider)) {
    if (h.isOpen()) open.push_back(h);
  }
  return open;
});

const Provider<std::vector<Holding>> visibleHoldingsProvider(
    "visibleHoldingsProvider", [](Ref& ref) {
      // The clock is read when this provider is worked out, so figures that depend on the time are
      // as of that moment.
      return visibleHoldings(ref.watch(holdingsProvider), ref.watch(holdingFilterProvider),
                             ref.watch(holdingSortProvider),
                             DateTime::now().microsecondsSinceEpoch);
    });

const Provider<PortfolioTotals> portfolioTotalsProvider("portfolioTotalsProvider", [](Ref& ref) {
  return HoldingEngine::totalsFor(ref.watch(holdingsProvider),
                                  DateTime::now().microsecondsSinceEpoch);
});

std::optional<Portfolio> activePortfolioOf(const std::optional<std::vector<Portfolio>>& list,
                                           const std::optional<std::string>& selectedId) {
  if (!list || list->empty()) return std::nullopt;
  // A selected id that the list lacks is passed over, not cleared, and counts again once a later
  // list has it. With A, B (default) and a selected C, the answer is B.
  if (selectedId) {
    for (const Portfolio& p : *list) {
      if (p.id == *selectedId) return p;
    }
  }
  for (const Portfolio& p : *list) {
    if (p.isDefault) return p;
  }
  return list->front();
}

namespace {

// Whether the entries give their symbols in strictly rising order (so none twice).
bool strictlyRising(const std::vector<LiveStockMap::value_type>& entries) {
  // Looks for the first neighbours that do not rise; equal symbols count as such, so A, B, B fails
  // on its last pair. No entries or a single one pass.
  return std::adjacent_find(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
           return !(a.first < b.first);
         }) == entries.end();
}

}  // namespace

LiveStockMap::LiveStockMap(const std::vector<StockModel>& stocks, LiveStockOrder* order) {
  entries_.reserve(stocks.size());
  // Equal sizes are just a cheap first test: a list of the same length with other symbols gets
  // past it and is caught by the rising check below.
  if (order != nullptr && !order->positions.empty() && order->positions.size() == stocks.size()) {
    // The positions cover every record once; the map stands when they give the symbols in
    // strictly rising order (which also means no symbol is there twice).
    for (const std::uint32_t at : order->positions) {
      // Stopping early leaves fewer entries than records, so the size test below rejects the order
      // and the map is sorted instead.
      if (at >= stocks.size()) break;
      entries_.emplace_back(std::string_view(stocks[at].symbol), &stocks[at]);
    }
    // A position used twice would give its symbol twice, so the strict rise also proves that no
    // record was left out. `order` still fits and is left as it is.
    if (entries_.size() == stocks.size() && strictlyRising(entries_)) return;
    entries_.clear();
  }
  // The loop must take each record by reference: the key and the pointer both lead into `stocks`,
  // and those of a copy would dangle.
  for (const StockModel& s : stocks) entries_.emplace_back(std::string_view(s.symbol), &s);
  sortKeepingLast();
  if (order == nullptr) return;
  // Emptied before the duplicate test, so that a list with a repeated symbol leaves no order
  // behind for the next map to try.
  order->positions.clear();
  if (entries_.size() != stocks.size()) return;  // a symbol twice: the next list sorts again
  order->positions.reserve(entries_.size());
  for (const value_type& e : entries_) {
    // The pointer's distance from the first record is its index. Symbols listed as C, A, B sort to
    // A, B, C and leave the positions 1, 2, 0.
    order->positions.push_back(static_cast<std::uint32_t>(e.second - stocks.data()));
  }
}

LiveStockMap::LiveStockMap(std::vector<value_type> entries) : entries_(std::move(entries)) {
  sortKeepingLast();
}

void LiveStockMap::sortKeepingLast() {
  auto byKey = [](const value_type& a, const value_type& b) { return a.first < b.first; };
  // A list already in symbol order (one entry a symbol) needs no sort.
  if (strictlyRising(entries_)) return;
  std::stable_sort(entries_.begin(), entries_.end(), byKey);
  // Of a symbol's entries, in their list's order after the stable sort, the last is kept.
  std::size_t kept = 0;
  // Compacts in place; `kept` never passes `i`, so no entry is overwritten before it is read. A1,
  // A2, B becomes A2, B: A2 replaces A1 in the first slot, B takes the second, and the tail is cut
  // off.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (kept > 0 && entries_[kept - 1].first == entries_[i].first) {
      entries_[kept - 1] = entries_[i];
    } else {
      entries_[kept++] = entries_[i];
    }
  }
  entries_.resize(kept);
}

LiveStockMap::const_iterator LiveStockMap::find(std::string_view symbol) const {
  auto it =
      std::lower_bound(entries_.begin(), entries_.end(), symbol,
                       [](const value_type& e, std::string_view key) { return e.first < key; });
  // The search stops at the first key not below `symbol`, which for a missing symbol is its
  // successor: B looked up in A, C lands on C. Hence the test for equality. It relies on the
  // sorted order that the constructors set up.
  return it != entries_.end() && it->first == symbol ? it : entries_.end();
}

const StockModel* LiveStockMap::at(std::string_view symbol) const {
  auto it = find(symbol);
  if (it == entries_.end()) throw std::out_of_range("LiveStockMap::at");
  return it->second;
}

std::vector<Holding> priceHoldings(std::vector<Holding> holdings, const LiveStockMap& live,
                                   const std::unordered_map<std::string, double>& lastCloses,
                                   const CalculationSettings& settings) {
  for (Holding& h : holdings) {
    // Set before any price, because withLivePrice is called on `h` and its result replaces `h`; a
    // holding that finds no price carries the settings too.
    h.settings = settings;
    auto it = live.find(h.symbol);
    // A listed stock with a last price of 0 counts as unpriced and falls through to its close.
    if (it != live.end() && it->second->ltp > 0) {
      h = h.withLivePrice(it->second->ltp, it->second->change, it->second->changePercent);
      continue;
    }
    auto close = lastCloses.find(h.symbol);
    if (close != lastCloses.end() && close->second > 0) {
      // The day's change and percent are given as 0, since `lastCloses` holds a price alone. A
      // holding with neither price stays as it was derived.
      h = h.withLivePrice(close->second, 0, 0, true);
    }
  }
  // Must follow the pricing loop, since the order asks each holding's current value. Open holdings
  // come before closed ones whatever their value, and equal values keep the order they came in.
  std::stable_sort(holdings.begin(), holdings.end(), [](const Holding& a, const Holding& b) {
    if (a.isOpen() != b.isOpen()) return a.isOpen();
    return a.currentValue() > b.currentValue();
  });
  return holdings;
}

std::vector<Holding> visibleHoldings(const std::vector<Holding>& holdings, HoldingFilter filter,
                                     HoldingSort sort, std::int64_t nowMicros) {
  std::vector<Holding> out;
  for (const Holding& h : holdings) {
    // The two filters not named here, `holding` and `allSoldHidden`, both keep the open holdings.
    const bool keep =
        filter == HoldingFilter::all || (filter == HoldingFilter::sold ? h.isClosed() : h.isOpen());
    if (keep) out.push_back(h);
  }
  // Keys worked out once per holding; the realisable value asks the fee schedule.
  std::vector<std::pair<double, std::size_t>> keys;
  keys.reserve(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const Holding& h = out[i];
    double key = 0;
    switch (sort) {
      case HoldingSort::value:
        key = h.currentValue();
        break;
      case HoldingSort::pnl:
        key = h.unrealisedPnl(nowMicros);
        break;
      case HoldingSort::todaysMove:
        key = h.changePct;
        break;
      case HoldingSort::units:
        key = h.units;
        break;
      case HoldingSort::name:
        // The key stays 0 and goes unused; the comparison below reads the symbols instead.
        break;
    }
    keys.emplace_back(key, i);
  }
  // Names rise and figures fall. Keys 5, 9, 5 at places 0, 1, 2 come out as places 1, 0, 2, the
  // tie keeping its order.
  std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    if (sort == HoldingSort::name) return out[a.second].symbol < out[b.second].symbol;
    return a.first > b.first;
  });
  std::vector<Holding> sorted;
  sorted.reserve(out.size());
  // Moving has to wait until the sort is over, as the name comparison reads `out`. Each index
  // occurs once, so no holding is moved twice.
  for (const auto& key : keys) sorted.push_back(std::move(out[key.second]));
  return sorted;
}

CalculationSettings CalculationSettingsNotifier::build() {
  std::shared_ptr<Box> box = BoxCacheService::metadataBox();
  if (!box) return {};
  std::optional<nlohmann::json> stored = box->get(kKey);
  // The settings are kept as JSON text inside a string value; a stored value of another type
  // counts as nothing stored.
  if (!stored || !stored->is_string() || stored->get<std::string>().empty()) return {};
  try {
    return CalculationSettings::fromJson(nlohmann::json::parse(stored->get<std::string>()));
  } catch (...) {
    return {};
  }
}

void CalculationSettingsNotifier::update(const CalculationSettings& settings,
                                         std::function<void(Outcome<void>)> done) {
  setState(settings);
  std::shared_ptr<Box> box = BoxCacheService::metadataBox();
  if (!box) {
    // With no box there is no write to wait for. The callback is posted, so it does not run inside
    // the caller's own call.
    if (done) postToMainLoop([done] { done(Outcome<void>::success()); });
    return;
  }
  box->put(kKey, settings.toJson().dump(), [done](Outcome<void> written) {
    if (done) done(std::move(written));
  });
}

LiveList<Portfolio> PortfolioListNotifier::build() {
  std::shared_ptr<PortfolioV3Repository> repository;
  try {
    repository = ref().read(portfolioV3RepositoryProvider);
  } catch (const std::exception& e) {
    // No cloud open (yet): nothing to list.
    return {std::nullopt, false, std::string(e.what())};
  }
  // The callbacks capture `this` and may come after the notifier is gone, so each asks the token
  // before touching any state.
  auto alive = lifetime();
  auto registration = std::make_shared<ListenerRegistration>(repository->watchPortfolios(
      [this, alive](std::vector<Portfolio> list) {
        if (!alive.alive()) return;
        setState(LiveList<Portfolio>{std::move(list), false, std::nullopt});
      },
      [this, alive](const CloudError& error) {
        if (!alive.alive()) return;
        // An error keeps the last delivered list and only ends the waiting, so what hangs on the
        // list does not vanish with it.
        LiveList<Portfolio> next = state();
        next.waiting = false;
        next.error = error.toString();
        setState(std::move(next));
      }));
  ref().onDispose([registration] { registration->remove(); });
  return {};
}

LiveList<StockTransaction> ActiveTransactionsNotifier::build() {
  // `subscribe` assigns into this shared object and never swaps the pointer, so this one callback
  // closes whichever subscription is open at disposal.
  ref().onDispose([registration = registration_] { registration->remove(); });
  ref().listen(activePortfolioProvider, [this](const std::optional<Portfolio>& active) {
    std::optional<std::string> id = active ? std::optional<std::string>(active->id) : std::nullopt;
    // A new list may change the active portfolio's other fields; with the same id the subscription
    // goes on undisturbed.
    if (id == activeId_) return;
    setState(subscribe(id, state()));
  });
  const std::optional<Portfolio>& active = ref().read(activePortfolioProvider);
  return subscribe(active ? std::optional<std::string>(active->id) : std::nullopt, {});
}

LiveList<StockTransaction> ActiveTransactionsNotifier::subscribe(
    const std::optional<std::string>& id, LiveList<StockTransaction> previous) {
  // Closed first on every path, even those that open nothing new: the callbacks check the
  // notifier's lifetime, not the portfolio, so a late push from the old one would pass for the new
  // one's.
  registration_->remove();
  activeId_ = id;
  // No portfolio reads as an empty list that has arrived, not as one still awaited.
  if (!id) return LiveList<StockTransaction>{std::vector<StockTransaction>{}, false, std::nullopt};
  std::shared_ptr<PortfolioV3Repository> repository;
  try {
    repository = ref().read(portfolioV3RepositoryProvider);
  } catch (const std::exception& e) {
    return {std::vector<StockTransaction>{}, false, std::string(e.what())};
  }
  auto alive = lifetime();
  *registration_ = repository->watchTransactions(
      *id,
      [this, alive](TransactionSnapshot snapshot) {
        if (!alive.alive()) return;
        setState({std::move(snapshot.transactions), false, std::nullopt,
                  std::move(snapshot.unreadableIds)});
      },
      [this, alive](const CloudError& error) {
        if (!alive.alive()) return;
        LiveList<StockTransaction> next = state();
        next.waiting = false;
        next.error = error.toString();
        setState(std::move(next));
      });
  // The previous portfolio's list stays until the new one arrives.
  previous.waiting = true;
  // The old error belonged to the subscription just closed.
  previous.error.reset();
  return previous;
}

}  // namespace veltaro
