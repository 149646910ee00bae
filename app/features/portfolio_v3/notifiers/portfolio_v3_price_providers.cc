/*
 * Supplies the portfolio screens with live prices, past closes and the analyses computed from
 * them. The providers are derived values: each watches its inputs and is worked out again when
 * they change. The closes come from a notifier that requests one symbol after another and
 * publishes the collected map once the run ends, while the previous closes stay visible. Each run
 * holds a ticket, and a run whose ticket is no longer current stops without touching the state.
 */
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"

#include <algorithm>
#include <unordered_set>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/router/location_codec.h"
#include "app/core/state/connection_state.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

LiveStocks liveStocksOf(StockListPtr list, LiveStockOrder* order) {
  LiveStocks out;
  if (!list) return out;
  // The map and the list it views go together.
  struct Held {
    StockListPtr list;
    LiveStockMap map;
  };
  // Held keeps its own reference to the list, so the move on the next line takes nothing away from
  // the map.
  auto held = std::make_shared<Held>(Held{list, LiveStockMap(*list, order)});
  out.list = std::move(list);
  // The aliasing constructor points at the map but shares ownership of the whole Held, so a copy
  // of this pointer alone keeps the list alive too.
  out.map = std::shared_ptr<const LiveStockMap>(held, &held->map);
  return out;
}

namespace {

// The map of the stock list alone: built again only for a new list.
const Provider<LiveStocks> liveStockMapOfListProvider("liveStockMapOfListProvider", [](Ref& ref) {
  const StockListPtr* list = ref.watch(stockProvider).data();
  // The market's list keeps its symbols' places from push to push: the last list's order is
  // tried first (the map checks it). Only positions of a public list are kept here.
  thread_local LiveStockOrder lastOrder;
  // Until the stock provider has data, the result is an empty LiveStocks.
  return liveStocksOf(list ? *list : nullptr, &lastOrder);
});

}  // namespace

const Provider<LiveStocks> livePricesProvider("livePricesProvider", [](Ref& ref) {
  // Each new market summary works the map out again (its value is not used): for the same list
  // that is the map already built for it.
  ref.watch(marketSummaryStreamProvider);
  return ref.watch(liveStockMapOfListProvider);
});

const NotifierProvider<PortfolioClosesNotifier> portfolioClosesProvider("portfolioClosesProvider");

const Provider<std::unordered_map<std::string, double>> lastClosesProvider(
    "lastClosesProvider", [](Ref& ref) {
      const PortfolioCloses& closes = ref.watch(portfolioClosesProvider);
      // Closes that have not been read yet give an empty map, the same as a portfolio without
      // closes.
      return closes.closes ? lastClosesOf(*closes.closes)
                           : std::unordered_map<std::string, double>{};
    });

const Provider<bool> portfolioHistoryLoadingProvider(
    "portfolioHistoryLoadingProvider",
    [](Ref& ref) { return ref.watch(portfolioClosesProvider).loading; });

const Provider<bool> riskAnalysisLoadingProvider("riskAnalysisLoadingProvider", [](Ref& ref) {
  // The risk analysis has no loading phase of its own; it waits for the same closes as the
  // history.
  return ref.watch(portfolioClosesProvider).loading;
});

namespace {

std::string sectorOf(const LiveStockMap& live, const std::string& symbol) {
  auto it = live.find(symbol);
  // An unknown symbol gives an empty string, and each caller decides what to show instead.
  return it == live.end() ? std::string() : it->second->sectorName;
}

}  // namespace

const Provider<std::vector<std::pair<std::string, std::string>>> symbolSectorMapProvider(
    "symbolSectorMapProvider", [](Ref& ref) {
      std::vector<std::pair<std::string, std::string>> out;
      const std::vector<Holding>& open = ref.watch(openHoldingsProvider);
      // Returning before the prices are watched keeps an empty portfolio from being worked out
      // again on every price change.
      if (open.empty()) return out;
      const LiveStocks& live = ref.watch(livePricesProvider);
      for (const Holding& h : open) out.emplace_back(h.symbol, sectorOf(live.bySymbol(), h.symbol));
      return out;
    });

const Provider<std::vector<SectorSlice>> pv3SectorAllocationProvider(
    "pv3SectorAllocationProvider", [](Ref& ref) {
      const std::vector<Holding>& open = ref.watch(openHoldingsProvider);
      if (open.empty()) return std::vector<SectorSlice>{};
      return pv3SectorAllocation(open, ref.watch(livePricesProvider).bySymbol());
    });

const NotifierProvider<HistoryRangeNotifier> historyRangeProvider("historyRangeProvider");

const Provider<std::vector<PortfolioPoint>> portfolioHistoryProvider(
    "portfolioHistoryProvider", [](Ref& ref) {
      const LiveList<StockTransaction>& transactions = ref.watch(activeTransactionsProvider);
      // The history needs both trades and closes; without either it is empty rather than a line of
      // zeros.
      if (!transactions.current || transactions.current->empty()) {
        return std::vector<PortfolioPoint>{};
      }
      const PortfolioCloses& closes = ref.watch(portfolioClosesProvider);
      if (!closes.closes || closes.closes->empty()) return std::vector<PortfolioPoint>{};
      std::unordered_map<std::string, double> live;
      for (const auto& [symbol, stock] : ref.watch(livePricesProvider).bySymbol()) {
        // Only the last traded price is passed on, and the builder uses it for today's point
        // alone.
        live.emplace(symbol, stock->ltp);
      }
      return PortfolioHistoryBuilder::build(*closes.closes, live, ref.watch(historyRangeProvider),
                                            *transactions.current,
                                            DateTime::now().microsecondsSinceEpoch);
    });

const Provider<RiskAnalysis> riskAnalysisProvider("riskAnalysisProvider", [](Ref& ref) {
  const PortfolioCloses& closes = ref.watch(portfolioClosesProvider);
  if (!closes.closes || closes.closes->empty()) return RiskAnalysis{};
  return RiskAnalyser::analyse(*closes.closes, ref.watch(holdingsProvider));
});

const Provider<PortfolioAnalysis> portfolioAnalysisProvider(
    "portfolioAnalysisProvider", [](Ref& ref) {
      const LiveStocks& live = ref.watch(livePricesProvider);
      const LiveList<StockTransaction>& transactions = ref.watch(activeTransactionsProvider);
      static const std::vector<StockTransaction> kNone;
      return PortfolioAnalyser::analyse(
          ref.watch(holdingsProvider),
          [&live](const std::string& symbol) { return sectorOf(live.bySymbol(), symbol); },
          ref.watch(calculationSettingsProvider),
          transactions.current ? *transactions.current : kNone,
          DateTime::now().microsecondsSinceEpoch);
    });

std::vector<std::string> symbolsOf(const std::vector<StockTransaction>& transactions) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const StockTransaction& t : transactions) {
    // Keeps the first appearance, so trades in A, B, A give A, B. The closes notifier compares
    // these lists element by element, so the order has to be repeatable.
    if (seen.insert(t.symbol).second) out.push_back(t.symbol);
  }
  return out;
}

std::vector<SectorSlice> pv3SectorAllocation(const std::vector<Holding>& holdings,
                                             const LiveStockMap& live) {
  std::vector<SectorSlice> slices;
  double total = 0;
  for (const Holding& h : holdings) {
    if (!h.isOpen()) continue;
    const double value = h.currentValue();
    // A holding without a positive value would add to the count without adding to any share.
    if (value <= 0) continue;
    std::string sector = sectorOf(live, h.symbol);
    if (sector.empty()) sector = "Other";
    auto it = std::find_if(slices.begin(), slices.end(),
                           [&](const SectorSlice& s) { return s.sector == sector; });
    if (it == slices.end()) it = slices.insert(slices.end(), SectorSlice{sector, 0, 0, 0});
    it->value += value;
    it->count += 1;
    total += value;
  }
  // Also keeps the division below from running with a zero total.
  if (total <= 0) return {};
  // Needs the finished total, hence the second pass: 300 and 100 in one sector and 100 in another
  // give 80 and 20 percent.
  for (SectorSlice& s : slices) s.percent = s.value / total * 100;
  std::stable_sort(slices.begin(), slices.end(),
                   [](const SectorSlice& a, const SectorSlice& b) { return a.value > b.value; });
  return slices;
}

PortfolioCloses PortfolioClosesNotifier::build() {
  auto follow = [this](const LiveList<StockTransaction>& transactions) {
    std::vector<std::string> symbols =
        transactions.current ? symbolsOf(*transactions.current) : std::vector<std::string>{};
    // Another trade in a symbol already listed changes no closes, so it starts no new run.
    if (symbols_ && *symbols_ == symbols) return;
    load(std::move(symbols));
  };
  ref().listen(activeTransactionsProvider, follow);
  readAgainWhenBack(ref(), [this] {
    if (state().health.stale()) refresh();
  });
  // Cancels the tickets on disposal, so a reply that arrives later stops at its ticket check.
  ref().onDispose([generation = &generation_] { generation->cancelAll(); });
  std::vector<std::string> symbols;
  if (const auto& current = ref().read(activeTransactionsProvider).current) {
    symbols = symbolsOf(*current);
  }
  // Recorded here so that the listener above has a list to compare the next change with.
  symbols_ = symbols;
  // An empty map means there is nothing to read, while the null returned at the end means nothing
  // has been read yet.
  if (symbols.empty()) return {std::make_shared<const ClosesMap>(), false};
  auto ticket = generation_.next();
  // Posted rather than called, because fetchNext reads and sets the state, which exists only once
  // this method has returned it.
  postToMainLoop(lifetime(), [this, ticket, symbols = std::move(symbols)]() mutable {
    // A change of symbols may have started a newer run before this task gets its turn.
    if (!ticket.current()) return;
    fetchNext(ticket, std::make_shared<std::vector<std::string>>(std::move(symbols)), 0,
              std::make_shared<ClosesMap>(), std::make_shared<bool>(false));
  });
  return {nullptr, true};
}

void PortfolioClosesNotifier::refresh() {
  PortfolioCloses shown = state();
  shown.health = retried(shown.health);
  // Set before load, which copies the health out of the current state.
  setState(std::move(shown));
  load(symbols_.value_or(std::vector<std::string>{}));
}

void PortfolioClosesNotifier::load(std::vector<std::string> symbols) {
  symbols_ = symbols;
  // Taken before the check for an empty list, so that removing the last transaction also ends a
  // run in progress.
  auto ticket = generation_.next();
  if (symbols.empty()) {
    setState({std::make_shared<const ClosesMap>(), false});
    return;
  }
  // The old closes stay on show while the new ones are read, so the chart doesn't go blank.
  setState({state().closes, true, state().health});
  fetchNext(ticket, std::make_shared<std::vector<std::string>>(std::move(symbols)), 0,
            std::make_shared<ClosesMap>(), std::make_shared<bool>(false));
}

// Handles the symbol at `next` and calls itself from the reply. For three symbols it sends
// requests 0, 1 and 2 in turn, and the call with next = 3 publishes. `got` and `missed` are shared
// pointers because they must outlive each call and carry the results to the next.
void PortfolioClosesNotifier::fetchNext(RequestGeneration::Ticket ticket,
                                        std::shared_ptr<std::vector<std::string>> symbols,
                                        std::size_t next, std::shared_ptr<ClosesMap> got,
                                        std::shared_ptr<bool> missed) {
  if (!ticket.current()) return;
  // A symbol not read keeps the closes read before, so a failed read never drops a holding
  // from the history.
  auto keepShown = [this, got](const std::string& symbol) {
    if (const ClosesMapPtr& shown = state().closes) {
      if (auto found = shown->find(symbol); found != shown->end()) (*got)[symbol] = found->second;
    }
  };
  if (next >= symbols->size()) {
    // One missed symbol marks the whole run as failed, yet the closes that did arrive are still
    // published.
    RefreshHealth health = *missed ? refreshFailed(state().health)
                                   : landedAt(state().health, ReplyMoment::clock::now());
    setState({std::move(got), false, health});
    return;
  }
  std::shared_ptr<VeltaroApiClient> client;
  try {
    client = ref().read(veltaroApiClientProvider);
  } catch (const std::exception&) {
    // Symbols before `next` are already settled in `got`; only the rest fall back to the closes on
    // show.
    for (std::size_t i = next; i < symbols->size(); ++i) keepShown((*symbols)[i]);
    setState({std::move(got), false, refreshFailed(state().health)});
    return;
  }
  const std::string& symbol = (*symbols)[next];
  // The symbol is encoded so that a character such as a slash or an ampersand stays inside its
  // path segment.
  client->get("/api/price-history/by-symbol/" + encodePathSegment(symbol), lifetime(),
              [this, ticket, symbols, next, got, missed, keepShown](Outcome<HttpResponse> reply) {
                // Checked again because a newer run may have started while the request was on its
                // way.
                if (!ticket.current()) return;
                // Looked up afresh from the shared list, which the capture keeps alive; the outer
                // reference is not captured.
                const std::string& symbol = (*symbols)[next];
                std::optional<DailyCloses> closes;
                // Only a 200 reply can fill `closes`. Of the other outcomes, a 404 counts as an
                // answer and leaves the symbol out, while the rest count as a miss.
                if (reply.ok() && reply.value().statusCode == 200) {
                  closes = readDailyCloses(reply.value().data);
                }
                if (closes) {
                  (*got)[symbol] = std::move(*closes);
                } else if (reply.ok() && reply.value().statusCode == 404) {
                  // The backend has no history of the symbol: it has no closes.
                } else {
                  *missed = true;
                  keepShown(symbol);
                }
                // The run goes on after a miss, so one failing symbol doesn't hold back those
                // after it.
                fetchNext(ticket, symbols, next + 1, got, missed);
              },
              {{"size", kHistorySize}});
}

}  // namespace veltaro
