/*
 * Turns portfolio models into the short texts, tones and small figures that cards, sheets and
 * charts show. The functions keep no state and work only on their arguments; those that depend on
 * time take `now` from the caller, so one screen can use the same instant throughout. Divisions
 * are guarded, so a missing price or cost gives 0 or an unset value instead of infinity. Some
 * build on others: the count in the removal text comes from pv3TransactionCount, and the dividend
 * subtitle counts the groups that pv3DividendGroups forms.
 */
#include "app/features/portfolio_v3/utils/pv3_card_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/features/portfolio_v3/utils/pv3_format.h"

namespace veltaro {

namespace {

constexpr const char* kDot = " \u00B7 ";

}  // namespace

// Measures the change against yesterday's value, not today's: a value of 1050 after a gain of 50
// gives 50 / 1000, so 5. Gives 0 when yesterday's value is zero or negative.
double pv3TodayPercent(const PortfolioTotals& t) {
  const double yesterday = t.marketValue - t.dayChange;
  return yesterday > 0 ? t.dayChange / yesterday * 100 : 0;
}

double pv3ProfitPercent(const PortfolioTotals& t) {
  return t.invested > 0 ? t.unrealisedPnl / t.invested * 100 : 0;
}

// `pricedShare` is a fraction, not a percentage: 0.756 is shown as 76%.
std::string pv3IncompleteNotice(double pricedShare) {
  return "Profit is close, not exact. " + std::to_string(std::lround(pricedShare * 100)) +
         "% of your stocks have a buy price. Add the rest to see the real number.";
}

// The closed part is left out at zero, so the text is "3 open" or "3 open · 2 closed".
std::string pv3PositionsText(int openCount, int closedCount) {
  std::string text = std::to_string(openCount) + " open";
  if (closedCount >= 1) text += kDot + std::to_string(closedCount) + " closed";
  return text;
}

std::string pv3Initials(const std::string& symbol) {
  if (symbol.empty()) return "?";
  // Symbols are ASCII; a multi-byte first character is kept whole.
  std::size_t end = 0;
  for (int chars = 0; chars < 2 && end < symbol.size(); ++chars) {
    // Takes the lead byte; the loop after it takes the UTF-8 continuation bytes, whose top bits
    // are 10. A cut therefore falls between characters: "ABCD" gives "AB", and a two-byte letter
    // counts as one character.
    ++end;
    while (end < symbol.size() && (static_cast<unsigned char>(symbol[end]) & 0xC0) == 0x80) ++end;
  }
  return symbol.substr(0, end);
}

// Asks for a buy price when one is missing or the average is not above zero, since the average
// would mean nothing then.
std::string pv3HoldingSubtitle(const Holding& h) {
  const std::string units = Pv3Format::units(h.units);
  if (!h.hasMissingPrice && h.wacc > 0) {
    return units + " units" + kDot + "avg " + Pv3Format::rupees(h.wacc, 0);
  }
  return units + " units" + kDot + "add buy price";
}

// Fills the chip and the side text in one of two ways: today's move or the total profit. Today's
// move for 10 units with a change of 2 has 20 as its side amount.
Pv3HoldingFigures pv3HoldingFigures(const Holding& h, bool showToday, std::int64_t now) {
  Pv3HoldingFigures f;
  f.value = Pv3Format::rupees(h.units * h.ltp, 0);
  // A last-close price has no move of today to show, so such a holding falls through to its profit
  // even when `showToday` is set.
  if (showToday && !h.isLastClose) {
    f.chip = Pv3Format::percent(h.changePct);
    f.chipTone = pv3ChangeTone(h.change);
    f.side = Pv3Format::signedRupees(h.units * h.change);
    return f;
  }
  const double profit = h.unrealisedPnl(now);
  f.chip = Pv3Format::signedRupees(profit);
  f.chipTone = pv3ChangeTone(profit);
  // For a last-close price the note about its age takes the place of the percentage.
  f.side = h.isLastClose ? "last close" : Pv3Format::percent(h.unrealisedPnlPercent(now));
  return f;
}

// Gives one weight for each shown sector and, if some are left over, one more for all of them
// together: five sectors with three shown make four weights.
std::vector<long long> pv3SectorBarWeights(const std::vector<SectorSlice>& all, std::size_t shown) {
  shown = std::min(shown, all.size());
  auto weight = [](double percent) {
    // Keeps two decimals as whole numbers, so 12.34 becomes 1234. The lower bound of 1 gives a
    // sector of 0.001 percent, which rounds to 0, a weight of its own.
    return std::clamp<long long>(std::llround(percent * 100), 1, 100000);
  };
  std::vector<long long> weights;
  for (std::size_t i = 0; i < shown; ++i) weights.push_back(weight(all[i].percent));
  if (all.size() > shown) {
    double rest = 0;
    for (std::size_t i = shown; i < all.size(); ++i) rest += all[i].percent;
    weights.push_back(weight(rest));
  }
  return weights;
}

std::string pv3SectorShare(double percent) {
  return Pv3Format::amount(percent, 1) + "%";
}

std::string pv3MoreSectors(std::size_t n) {
  return std::to_string(n) + " more " + (n == 1 ? "sector" : "sectors") + ".";
}

// Looks only at the first slice, so the list must come with the largest sector first. The limit is
// strict: exactly 40 gives no notice, while 40.4 gives one that reads 40%.
std::optional<std::string> pv3SectorNotice(const std::vector<SectorSlice>& slices) {
  if (slices.empty() || !(slices.front().percent > 40)) return std::nullopt;
  return std::to_string(std::llround(slices.front().percent)) + "% of your money is in " +
         slices.front().sector + ".";
}

// The type decides before the source does: a sale is tagged SELL whatever its source. Only buys go
// on to the checks for IPO and rights.
Pv3TransactionTag pv3TransactionTag(const StockTransaction& t) {
  switch (t.type) {
    case TransactionType::sell:
      return {"SELL", Pv3Tone::loss};
    case TransactionType::dividend:
      return {"DIV", Pv3Tone::dividend};
    case TransactionType::bonus:
      return {"BONUS", Pv3Tone::brand};
    case TransactionType::buy:
      break;
  }
  if (t.source == TransactionSource::ipo) return {"IPO", Pv3Tone::gain};
  if (t.source == TransactionSource::rights) return {"RIGHTS", Pv3Tone::gain};
  return {"BUY", Pv3Tone::gain};
}

std::string pv3LogFilterLabel(Pv3LogFilter filter) {
  switch (filter) {
    case Pv3LogFilter::all:
      return "All";
    case Pv3LogFilter::buy:
      return "Buys";
    case Pv3LogFilter::sell:
      return "Sells";
    case Pv3LogFilter::other:
      return "Bonus & dividend";
  }
  return "All";
}

// Goes by type alone, so shares from an IPO or a rights issue are listed under "Buys" although
// their tags differ.
bool pv3LogMatches(Pv3LogFilter filter, const StockTransaction& t) {
  switch (filter) {
    case Pv3LogFilter::all:
      return true;
    case Pv3LogFilter::buy:
      return t.type == TransactionType::buy;
    case Pv3LogFilter::sell:
      return t.type == TransactionType::sell;
    case Pv3LogFilter::other:
      return t.type == TransactionType::bonus || t.type == TransactionType::dividend;
  }
  return false;
}

// Sorts its own copy and leaves the caller's list as it was. Transactions of the same instant keep
// the order they came in; they are not reversed.
std::vector<StockTransaction> pv3NewestFirst(std::vector<StockTransaction> transactions) {
  std::stable_sort(transactions.begin(), transactions.end(),
                   [](const StockTransaction& a, const StockTransaction& b) {
                     return a.date.microsecondsSinceEpoch > b.date.microsecondsSinceEpoch;
                   });
  return transactions;
}

std::string pv3TransactionCount(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " transaction" : " transactions");
}

std::string pv3HoldingDetailSubtitle(const Holding& h, std::int64_t now) {
  if (h.isClosed()) {
    // The std::string is needed because two plain character pointers cannot be joined with +.
    return "Closed position" + std::string(kDot) + "sold " + Pv3Format::units(h.soldUnits) +
           " units";
  }
  std::string text = Pv3Format::units(h.units) + " units";
  // The holding time is left out when the holding cannot give one.
  if (const auto days = h.holdingDays(now)) {
    text += kDot + std::string("held ") + Pv3Format::relativeDays(*days);
  }
  return text;
}

// The order of the pushes is the order on screen. Lines that do not apply are skipped, so callers
// must not rely on a fixed position or count.
std::vector<Pv3DetailLine> pv3HoldingDetailLines(const Holding& h, std::int64_t now) {
  std::vector<Pv3DetailLine> lines;
  const bool open = h.isOpen();
  lines.push_back({"Average cost", h.wacc > 0 ? Pv3Format::rupees(h.wacc) : "Not set",
                   Pv3Tone::primary, "includes brokerage"});
  if (h.hasPrice) {
    lines.push_back({"Market price", Pv3Format::rupees(h.ltp), pv3ChangeTone(h.change),
                     Pv3Format::percent(h.changePct) + " today"});
  }
  lines.push_back({"Invested", Pv3Format::rupees(h.investment, 0), Pv3Tone::primary, ""});
  if (open) {
    lines.push_back({"Realisable today", Pv3Format::rupees(h.realisableValue(now), 0),
                     Pv3Tone::primary,
                     "after " + Pv3Format::rupees(h.exitCharges(now), 0) + " charges"});
  }
  // Depends on units sold and not on the position being closed, so a partly sold holding shows
  // both this line and the realisable one.
  if (h.soldUnits > 0) {
    const double booked = h.realisedPnl();
    lines.push_back({"Booked profit", Pv3Format::signedRupees(booked), pv3ChangeTone(booked),
                     Pv3Format::units(h.soldUnits) + " units sold"});
  }
  if (h.dividends > 0) {
    lines.push_back({"Dividends", Pv3Format::rupees(h.dividends, 0), Pv3Tone::gain, ""});
  }
  // A closed position has no exit ahead, so it gets no tax line. The rates here are fixed texts;
  // isLongTerm only picks between them.
  if (open) {
    const bool longTerm = h.isLongTerm(now);
    lines.push_back({"Tax on exit", longTerm ? "5% (long term)" : "7.5% (short term)",
                     Pv3Tone::primary, longTerm ? "held over a year" : "drops to 5% after a year"});
  }
  return lines;
}

// A bonus may have a price of zero and is not asked for one; any other type without a positive
// price is, dividends included.
bool pv3NeedsPrice(const StockTransaction& t) {
  return t.price <= 0 && t.type != TransactionType::bonus;
}

std::string pv3RemoveHoldingText(const std::string& symbol, std::size_t n) {
  return "This deletes all " + pv3TransactionCount(n) + " for " + symbol +
         ". This cannot be undone.";
}

// Adds up the open holdings as they would look under `settings`, so the effect can be shown before
// the settings are applied.
Pv3SettingsPreview pv3SettingsPreview(const std::vector<Holding>& holdings,
                                      const CalculationSettings& settings, std::int64_t now) {
  Pv3SettingsPreview p;
  for (const Holding& held : holdings) {
    if (!held.isOpen()) continue;
    // Works on a holding made with the new settings; the one in the list is const and stays as it
    // is.
    const Holding h = held.withSettings(settings);
    ++p.openCount;
    p.total += h.realisableValue(now);
    p.invested += h.investment;
    // The costs are what is lost between market value and proceeds: 1000 against 990 adds 10. A
    // holding without a value adds none.
    if (h.currentValue() > 0) p.sellingCosts += h.currentValue() - h.realisableValue(now);
  }
  return p;
}

// Offers nothing without a price, since the steps are percentages of it. At a price of 200 and a
// cost of 250, a target alert gets 210, 220 and the cost of 250.
std::vector<Pv3AlertPreset> pv3AlertPresets(TargetAlertType type, double ltp, double wacc) {
  std::vector<Pv3AlertPreset> presets;
  if (!(ltp > 0)) return presets;
  if (type == TargetAlertType::target) {
    presets = {{"5% up", ltp * 1.05}, {"10% up", ltp * 1.1}};
    // The price is above zero here, so a cost above it is too and needs no check of its own.
    if (ltp < wacc) presets.push_back({"Back to my cost", wacc});
  } else {
    presets = {{"5% down", ltp * 0.95}, {"10% down", ltp * 0.9}};
    // Here the check on the cost is needed: with an unknown cost of 0 the price would be above it,
    // and a preset of 0 would appear.
    if (wacc > 0 && ltp > wacc) presets.push_back({"My cost", wacc});
  }
  return presets;
}

// Rounds to whole rupees, with halves going up: 210.5 becomes "211". The digits carry no
// separators or currency sign, so pv3ReadPrice can read the text back.
std::string pv3AlertPriceText(double price) {
  return std::to_string(std::llround(price));
}

// Gives 0 for anything that is not a plain price, so callers can treat 0 as no price. " 12.5 "
// gives 12.5 and ".5" gives 0.5, while "1,200", "-5" and a lone "." give 0.
double pv3ReadPrice(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\n");
  if (first == std::string::npos) return 0;
  const std::string t = text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
  bool digit = false, point = false;
  // This check comes before strtod because strtod alone would also take signs, exponents and words
  // such as "inf", and would stop quietly at the first bad character.
  for (char ch : t) {
    if (ch >= '0' && ch <= '9') {
      digit = true;
    } else if (ch == '.' && !point) {
      point = true;
    } else {
      return 0;
    }
  }
  return digit ? std::strtod(t.c_str(), nullptr) : 0;
}

// For 10 units at 200 that cost 1500 in all, a price of 210 gives a move of 5 percent, a worth of
// 2100 and a profit of 600.
Pv3AlertImpact pv3AlertImpact(const Holding& h, double price) {
  Pv3AlertImpact impact;
  impact.move = Pv3Format::percent(h.ltp > 0 ? (price - h.ltp) / h.ltp * 100 : 0);
  impact.worthLabel = "Your " + Pv3Format::units(h.units) + " units worth";
  impact.worth = Pv3Format::rupees(h.units * price, 0);
  // Without a known cost the whole worth would look like profit, so the profit fields keep their
  // defaults.
  if (h.investment > 0) {
    const double profit = h.units * price - h.investment;
    impact.profit = Pv3Format::signedRupees(profit);
    impact.profitTone = pv3ChangeTone(profit);
  }
  return impact;
}

std::vector<Pv3DividendGroup> pv3DividendGroups(const DividendSummary& summary) {
  std::vector<Pv3DividendGroup> groups;
  for (const DividendEstimate& e : summary.estimates) {
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const Pv3DividendGroup& g) { return g.symbol == e.symbol; });
    if (it == groups.end()) {
      groups.push_back({e.symbol, {}, 0, 0});
      // Adding a group may move the vector's storage and make `it` invalid, so it is set again to
      // the new last element.
      it = groups.end() - 1;
    }
    it->estimates.push_back(e);
    it->netCash += e.netCash();
    it->bonusUnits += e.bonusUnits();
  }
  // Groups with equal cash stay in the order in which their symbols first appeared.
  std::stable_sort(
      groups.begin(), groups.end(),
      [](const Pv3DividendGroup& a, const Pv3DividendGroup& b) { return a.netCash > b.netCash; });
  return groups;
}

// Counts payouts and distinct symbols separately: five estimates for three symbols read "5 from 3
// stocks".
std::string pv3AllDividendsSubtitle(const DividendSummary& summary) {
  const std::size_t stocks = pv3DividendGroups(summary).size();
  return std::to_string(summary.estimates.size()) + " from " + std::to_string(stocks) +
         (stocks == 1 ? " stock" : " stocks");
}

std::string pv3Payouts(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " payout" : " payouts");
}

// Describes the touched point, or the latest one without a touch. With money invested it measures
// profit against that amount, otherwise growth since the first point with a value.
Pv3ChartFigures pv3ChartFigures(const std::vector<PortfolioPoint>& points,
                                std::optional<int> touched) {
  Pv3ChartFigures f;
  // An index outside the list, such as one kept from a longer range, falls back to the last point.
  if (touched && *touched >= 0 && static_cast<std::size_t>(*touched) < points.size()) {
    f.focus = points[static_cast<std::size_t>(*touched)];
  } else if (!points.empty()) {
    f.focus = points.back();
  }
  // Leading points of value 0 are passed over, as growth from 0 has no percentage.
  const auto baseline = std::find_if(points.begin(), points.end(),
                                     [](const PortfolioPoint& p) { return p.value > 0; });
  f.measuresProfit = f.focus && f.focus->invested > 0;
  if (baseline == points.end() || !f.focus) return f;
  // A single point leaves `change` unset, but the percentage below is still worked out. For values
  // 100 and 120 with nothing invested, the change is 20 and the percentage 20; with 80 invested at
  // the end, they are 40 and 50.
  if (points.size() >= 2) {
    f.change =
        f.measuresProfit ? f.focus->value - f.focus->invested : f.focus->value - baseline->value;
  }
  const double base = f.measuresProfit ? f.focus->invested : baseline->value;
  if (base > 0) f.changePercent = (f.focus->value - base) / base * 100;
  return f;
}

// Picks the nearest point, with the points spread evenly from edge to edge: x 130 of 300 with 7
// points gives 0.433 * 6 = 2.6, so index 3. Touches beyond an edge are held to the first or last
// point, and a width of 0 gives index 0.
std::optional<int> pv3TouchedIndex(double x, double width, std::size_t count) {
  if (count == 0) return std::nullopt;
  const double fraction = width > 0 ? std::clamp(x / width, 0.0, 1.0) : 0.0;
  return static_cast<int>(std::lround(fraction * static_cast<double>(count - 1)));
}

std::string pv3RangeWord(HistoryRange range) {
  switch (range) {
    case HistoryRange::oneMonth:
      return "month";
    case HistoryRange::threeMonths:
      return "3 months";
    case HistoryRange::sixMonths:
      return "6 months";
    case HistoryRange::oneYear:
      return "year";
    case HistoryRange::all:
      return "all time";
  }
  return "all time";
}

}  // namespace veltaro
