/*
 * Turns stock, holding and leaderboard values into display strings, leaving number formatting to
 * the paper_trading_format functions. For the trade tab, liveStockFor picks the record to show,
 * and its result, null included, can go straight into tradeStockFigures. The leaderboard functions
 * need no call order and share no state; names are cut by UTF-8 character through charLength.
 */
#include "app/features/paper_trading/utils/paper_terminal_texts.h"

#include <cctype>
#include <cmath>

#include "app/features/paper_trading/utils/paper_trading_format.h"

namespace veltaro {

// The result points into `list` or into `picked` and is not a copy, so it must not be used once
// either of them is changed or destroyed.
const StockModel* liveStockFor(const std::optional<StockModel>& picked,
                               const std::vector<StockModel>* list) {
  if (!picked) return nullptr;
  if (list != nullptr) {
    for (const StockModel& s : *list) {
      if (s.symbol == picked->symbol) return &s;
    }
  }
  return &*picked;
}

TradeStockFigures tradeStockFigures(const StockModel* s) {
  TradeStockFigures f;
  if (s == nullptr) {
    f.range = "Low - High : Rs. - Rs.";
    return f;
  }
  f.symbol = s->symbol;
  f.ltp = fixedDecimals(s->ltp, 1);
  f.rising = s->change >= 0;
  // No plus is added for a rise; a fall gets its minus from fixedDecimals, in both numbers.
  f.trend = fixedDecimals(s->changePercent, 2) + "% (" + fixedDecimals(s->change, 1) + ")";
  f.range = "Low - High : Rs." + fixedDecimals(s->lowPrice, 1) + " - Rs." +
            fixedDecimals(s->highPrice, 1);
  f.day = {{"Day Open", fixedDecimals(s->openPrice, 2)},
           {"Day High", fixedDecimals(s->highPrice, 2)},
           {"Day Low", fixedDecimals(s->lowPrice, 2)},
           {"Previous Close", fixedDecimals(s->previousClose, 2)},
           {"Average Price", s->avg120Day ? fixedDecimals(*s->avg120Day, 2) : "-"},
           {"Volume", westernMoney(static_cast<double>(s->totalTradeQuantity))},
           {"Value", westernMoney(s->totalTradeValue)}};
  if (s->totalTrades) f.day.emplace_back("Total Trades", std::to_string(*s->totalTrades));
  return f;
}

std::optional<std::string> reservedUnitsRefusal(const std::string& symbol, double held,
                                                double sellable, double quantity) {
  // With 100 held, 60 sellable and a sell of 80, 40 are reserved and the refusal is returned; a
  // sell of 60 still fits.
  const double reserved = held - sellable;
  if (quantity <= sellable || reserved <= 0) return std::nullopt;
  return "You hold " + fixedDecimals(held, 0) + " " + symbol + " shares, " +
         fixedDecimals(reserved, 0) +
         " of them reserved by pending sells: " + fixedDecimals(sellable, 0) + " can be sold";
}

std::string leaderboardAmount(double amount) {
  // The sign is written before "Rs. ", so the amount goes in without its own; otherwise a loss
  // would carry two.
  return std::string(amount >= 0 ? "+" : "-") + "Rs. " + indianWhole(std::fabs(amount));
}

std::string leaderboardReturn(double profit, double percentage) {
  return std::string(profit >= 0 ? "+" : "") + fixedDecimals(percentage, 1) + "%";
}

namespace {

// The byte length of the UTF-8 character that starts with `lead`.
std::size_t charLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  // A stray continuation or invalid byte counts as one character, so podiumName's loop moves
  // forward on malformed text too.
  return 1;
}

}  // namespace

std::string avatarInitial(const std::string& name) {
  if (name.empty()) return "?";
  const std::size_t n = charLength(static_cast<unsigned char>(name[0]));
  if (n > 1) return name.substr(0, n);
  // toupper is undefined for negative char values, hence the cast; multi-byte characters have
  // already been returned unchanged.
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
}

std::string podiumName(const std::string& name) {
  std::size_t at = 0;
  for (int shown = 0; shown < 10 && at < name.size(); ++shown) {
    at += charLength(static_cast<unsigned char>(name[at]));
  }
  // A character cut short at the end can push `at` past the size, which also means the whole name
  // was shown.
  if (at >= name.size()) return name;
  return name.substr(0, at) + "...";
}

std::vector<int> podiumPlaces(std::size_t entries) {
  std::vector<int> places;
  if (entries >= 2) places.push_back(2);
  if (entries >= 1) places.push_back(1);
  if (entries >= 3) places.push_back(3);
  return places;
}

}  // namespace veltaro
