/*
 * Turns index, sector and stock records into what the live sector pages show, and fetches the
 * rankings of one backend sector. The plain functions keep no state: records go in, and an ordered
 * list, a text or a sum comes out. An index id leads to a backend sector, which together with a
 * tab's ranking type forms a rankings request. The notifier sends that request from build, returns
 * a loading state and replaces it when the reply comes. For an id without a backend sector, the
 * same tables can be made by filtering the stock list.
 */
#include "app/features/market/notifiers/live_nepse_sector.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "app/core/errors/app_exception.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"
#include "app/core/utils/plain_number.h"

namespace veltaro {

namespace {

std::string upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool isSectorLike(const MarketIndexModel& index) {
  const std::string type = lower(index.type);
  // The type is compared in any case. The id must be above 0 because it becomes the identity of
  // the chip in liveNepseSelectorIndices.
  return (type == "sector" || type == "sub_index") && index.id > 0;
}

void eraseAll(std::string& text, const std::string& part) {
  // Searches from the start after each removal, so a match formed by joining the two remaining
  // sides goes too. Each pass shortens the text, which ends the loop; `part` must not be empty,
  // since an empty string is found every time and removes nothing.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part)) {
    text.erase(at, part.size());
  }
}

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Text of blanks alone ends here; otherwise substr would be given npos as its start and throw.
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A real-number key that sorts NaN last in either direction.
bool before(double a, double b, bool descending) {
  // This test comes first so that two NaNs compare as equal. A plain < or > on NaN would break the
  // strict weak ordering that std::stable_sort requires. Descending, the values 1.2, NaN, -0.5
  // become 1.2, -0.5, NaN.
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return descending ? a > b : a < b;
}

}  // namespace

const char* label(SectorSortOption option) {
  switch (option) {
    case SectorSortOption::changeHighest:
      return "% Change (High)";
    case SectorSortOption::changeLowest:
      return "% Change (Low)";
    case SectorSortOption::turnoverHighest:
      return "Turnover (High)";
    case SectorSortOption::turnoverLowest:
      return "Turnover (Low)";
    case SectorSortOption::volumeHighest:
      return "Volume (High)";
    case SectorSortOption::volumeLowest:
      return "Volume (Low)";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so a compiler can
  // warn when a new option lacks its text.
  return "";
}

bool isLiveNepseIndex(const MarketIndexModel& index) {
  const std::string name = upper(index.index);
  return upper(index.key) == "NEPSE" || name == "NEPSE" || name == "NEPSE INDEX";
}

std::string liveNepseChipName(const MarketIndexModel& index) {
  if (isLiveNepseIndex(index)) return "NEPSE";
  std::string name = index.index;
  // Matching is case-sensitive here, unlike in isLiveNepseIndex. "Banking SubIndex" becomes
  // "Banking " and the trim then drops the trailing blank. Blanks inside the name stay.
  for (const char* part : {"Sub-Index", "SubIndex", "Sub Index"}) eraseAll(name, part);
  return trim(name);
}

std::vector<MarketIndexModel> liveNepseSelectorIndices(const std::vector<MarketIndexModel>& indices,
                                                       const std::vector<MarketIndexModel>& sectors,
                                                       SectorSortOption sortOption) {
  // Keys in order of first insertion; a later value replaces the earlier in place.
  std::vector<std::string> keys;
  std::vector<MarketIndexModel> values;
  // `keys` and `values` grow together, so a position in one is valid in the other. Sort only after
  // the last put, because sorting moves `values` alone.
  auto put = [&](const std::string& key, const MarketIndexModel& index) {
    auto at = std::find(keys.begin(), keys.end(), key);
    if (at == keys.end()) {
      keys.push_back(key);
      values.push_back(index);
    } else {
      values[static_cast<std::size_t>(at - keys.begin())] = index;
    }
  };
  for (const auto& index : indices) {
    // The market index is tested first, so it is stored under its own key even if its type is also
    // sector-like. Several market records collapse into one chip, the last one winning.
    if (isLiveNepseIndex(index)) {
      put("NEPSE", index);
    } else if (isSectorLike(index)) {
      put("sector:" + std::to_string(index.id), index);
    }
  }
  // Runs second so that the sector list wins: if both lists hold id 51, the chip keeps its earlier
  // place but shows the sector list's figures.
  for (const auto& sector : sectors) {
    if (isSectorLike(sector)) put("sector:" + std::to_string(sector.id), sector);
  }
  // A stable sort leaves chips with equal figures in insertion order, so ties do not change places
  // from one rebuild to the next.
  std::stable_sort(values.begin(), values.end(),
                   [sortOption](const MarketIndexModel& a, const MarketIndexModel& b) {
                     switch (sortOption) {
                       case SectorSortOption::changeHighest:
                         return before(a.perChange, b.perChange, true);
                       case SectorSortOption::changeLowest:
                         return before(a.perChange, b.perChange, false);
                       case SectorSortOption::turnoverHighest:
                         return before(a.turnover, b.turnover, true);
                       case SectorSortOption::turnoverLowest:
                         return before(a.turnover, b.turnover, false);
                       case SectorSortOption::volumeHighest:
                         return before(a.volume, b.volume, true);
                       case SectorSortOption::volumeLowest:
                         return before(a.volume, b.volume, false);
                     }
                     return false;
                   });
  return values;
}

std::optional<TopTradersSector> liveNepseTopTradersSectorForIndex(const MarketIndexModel& index) {
  // Ids without a case, such as 57 or 62, give no sector, and a caller then has to work from the
  // stock list.
  switch (index.id) {
    case 51:
      return TopTradersSector::banking;
    case 52:
      return TopTradersSector::hotelTourism;
    case 53:
      return TopTradersSector::others;
    case 54:
      return TopTradersSector::hydroPower;
    case 55:
      return TopTradersSector::developmentBank;
    case 56:
      return TopTradersSector::manufacturing;
    case 59:
      return TopTradersSector::nonLifeInsurance;
    case 60:
      return TopTradersSector::finance;
    case 61:
      return TopTradersSector::trading;
    case 64:
      return TopTradersSector::microfinance;
    case 65:
      return TopTradersSector::lifeInsurance;
    case 66:
      return TopTradersSector::mutualFund;
    case 67:
      return TopTradersSector::investment;
    default:
      return std::nullopt;
  }
}

double liveNepseSummaryTurnover(const MarketIndexModel& index,
                                const std::vector<StockModel>& stocks,
                                std::optional<std::int64_t> selectedSubIndexId,
                                const std::vector<RankingEntry>& rankingEntries) {
  // NaN also fails this test and falls through to the stocks. With an index turnover of 0 and two
  // matching stocks of 4,000,000 and 1,500,000, the result is 5,500,000 and the rankings are not
  // read.
  if (index.turnover > 0) return index.turnover;
  double sum = 0;
  for (const auto& stock : stocks) {
    if (!selectedSubIndexId || stock.subIndexId == *selectedSubIndexId)
      sum += stock.totalTradeValue;
  }
  if (sum > 0) return sum;
  // The last resort: an empty rankings list gives 0, so the caller gets a number even when no
  // source has data.
  double ranked = 0;
  for (const auto& entry : rankingEntries) ranked += entry.turnover;
  return ranked;
}

std::string liveNepseSortSummary(const LiveNepseSortState& sort) {
  // The text names what stands at the top of the table: ascending by change puts the most negative
  // value first, hence "Biggest fall". For an unsorted column the order is ignored.
  const bool up = sort.order == SortOrder::ascending;
  switch (sort.column) {
    case SortColumn::none:
      return "Unsorted";
    case SortColumn::symbol:
      return up ? "A to Z" : "Z to A";
    case SortColumn::ltp:
      return up ? "Lowest price" : "Highest price";
    case SortColumn::high:
      return up ? "Lowest high" : "Highest high";
    case SortColumn::low:
      return up ? "Lowest low" : "Highest low";
    case SortColumn::ch:
      return up ? "Biggest fall" : "Biggest rise";
    case SortColumn::chPercent:
      return up ? "Top losers" : "Top gainers";
    case SortColumn::pClose:
      return up ? "Lowest prev close" : "Highest prev close";
  }
  return "Unsorted";
}

// The key is the pair of ranking type and sector, so the summary box and the Turnover tab of one
// sector use the same member.
const NotifierProviderFamily<LiveNepseSectorRankingsNotifier, LiveNepseRankingRequest>
    liveNepseSectorRankingsProvider("liveNepseSectorRankingsProvider");

RankingState LiveNepseSectorRankingsNotifier::build() {
  using State = AppState<std::vector<RankingEntry>>;
  const auto& client = ref().watch(veltaroApiClientProvider);
  // A copy for the callback, which runs after build has returned and uses it for the path, the log
  // text and the direction filter.
  const LiveNepseRankingRequest request = request_;
  QueryParameters query{{"range", "1D"}, {"limit", "100"}, {"sector", apiValue(request.sector)}};
  client->get(
      std::string("/api/market/rankings/") + apiValue(request.rankingType), lifetime(),
      [this, request](Outcome<HttpResponse> result) {
        if (!result.ok()) {
          AppLogger::e(std::string("LiveNepseSectorRankings: ") + apiValue(request.rankingType) +
                           "/" + apiValue(request.sector) + " failed",
                       result.error());
          const AppException error = AppException::fromError(result.error());
          // The state carries the converted message and status code for the page to show; the raw
          // error goes to the log.
          setState(State::error(
              ApiError{"ranking_failed", error.message(), error.statusCode(), std::nullopt}));
          return;
        }
        const HttpResponse& response = result.value();
        // The tests run left to right, so "entries" is looked up only in an object that holds it.
        // A reply that fails one of them counts as an empty ranking, and the page shows its "No
        // gainers for ..." kind of note.
        if (response.statusCode != 200 || !response.data.is_object() ||
            !response.data.contains("entries") || !response.data["entries"].is_array()) {
          setState(State::success({}));
          return;
        }
        // Reading the entries can throw on a malformed one; catching it here turns that into an
        // error state instead of letting it leave the callback.
        try {
          setState(State::success(
              keepMatchingDirection(request.rankingType, readRankingEntries(response.data))));
        } catch (const std::exception& e) {
          setState(State::error(ApiError{"ranking_unreadable", e.what(), std::nullopt, {}}));
        }
      },
      std::move(query));
  // The state until the callback sets another one.
  return State::loading();
}

RankingType rankingTypeOf(LiveNepseTab tab) {
  switch (tab) {
    case LiveNepseTab::gainers:
      return RankingType::gainers;
    case LiveNepseTab::losers:
      return RankingType::losers;
    case LiveNepseTab::turnover:
      return RankingType::turnover;
    case LiveNepseTab::volume:
      return RankingType::volume;
  }
  return RankingType::gainers;
}

std::string liveNepseEmptyMessage(LiveNepseTab tab, const std::string& selectedName) {
  switch (tab) {
    case LiveNepseTab::gainers:
      return "No gainers for " + selectedName;
    case LiveNepseTab::losers:
      return "No losers for " + selectedName;
    case LiveNepseTab::turnover:
      return "No turnover data for " + selectedName;
    case LiveNepseTab::volume:
      return "No volume data for " + selectedName;
  }
  return {};
}

std::vector<StockModel> liveNepseTabStocks(const std::vector<StockModel>& stocks,
                                           std::optional<std::int64_t> selectedSubIndexId,
                                           LiveNepseTab tab) {
  std::vector<StockModel> pool;
  for (const auto& s : stocks) {
    // Without an id the whole market is ranked. Matching stocks are copied, so the ordering below
    // leaves the caller's list as it was.
    if (!selectedSubIndexId || s.subIndexId == *selectedSubIndexId) pool.push_back(s);
  }
  switch (tab) {
    case LiveNepseTab::gainers:
      return topGainers(pool);
    case LiveNepseTab::losers:
      return topLosers(pool);
    case LiveNepseTab::turnover:
      // Moving is fine because each case returns at once and `pool` is not used again.
      return sortByTurnoverDesc(std::move(pool));
    case LiveNepseTab::volume:
      return sortByVolumeDesc(std::move(pool));
  }
  return pool;
}

std::string liveNepseChipChange(double perChange) {
  // Zero counts as a rise and reads "+0.00%". A negative number gets no prefix here, as its minus
  // sign comes with the formatted figure.
  return (perChange >= 0 ? "+" : "") + plainFixed(perChange, 2) + "%";
}

int clampTopTradersTab(int tab) {
  return std::clamp(tab, 0, 4);
}

}  // namespace veltaro
