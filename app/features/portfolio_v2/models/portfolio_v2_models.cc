/*
 * Holds the calculations behind the segment view, free of widgets and shared state. Transactions
 * and holdings go through segmentHoldings, which makes rows sorted by symbol, and then through
 * filterSegmentHoldings for the chosen filter. The other functions turn numbers into display text,
 * derive the card gradient by going through HSL and back, and work out the frames and lengths of
 * the entrance animation.
 */
#include "app/features/portfolio_v2/models/portfolio_v2_models.h"

#include "app/core/utils/curves.h"
#include "app/core/utils/plain_number.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace veltaro {

std::string portfolioSegmentLabel(PortfolioSegment segment) {
  switch (segment) {
    case PortfolioSegment::summary:
      return "Summary";
    case PortfolioSegment::ipo:
      return "IPO";
    case PortfolioSegment::secondary:
      return "Secondary";
    case PortfolioSegment::bonusRights:
      return "Bonus & Rights";
    case PortfolioSegment::mutualFunds:
      return "Mutual Funds";
  }
  return "";
}

std::optional<PortfolioSegment> segmentOfSource(std::optional<TransactionSource> source) {
  if (!source) return std::nullopt;
  switch (*source) {
    case TransactionSource::ipo:
    case TransactionSource::fpo:
      return PortfolioSegment::ipo;
    case TransactionSource::secondaryBuy:
    case TransactionSource::auction:
      return PortfolioSegment::secondary;
    case TransactionSource::bonus:
    case TransactionSource::rights:
      return PortfolioSegment::bonusRights;
  }
  return std::nullopt;
}

std::string Pv2Format::wholeNumber(double value) {
  // The sign is left out here so the grouping loop counts digits only: with 1234567 a comma goes
  // in before index 1 and index 4, where 6 and 3 digits remain.
  const std::string digits = plainFixed(std::fabs(value), 0);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  // A negative value above -0.5 rounds to zero and gets no sign: -0.3 shows as "0", not "-0".
  return (value <= -0.5 ? "-" : "") + out;
}

std::string Pv2Format::units(double value) {
  if (value == std::floor(value)) return wholeNumber(value);
  return plainFixed(value, 2);
}

namespace {

struct Hsl {
  double h, s, l;
};

Hsl toHsl(std::uint32_t argb) {
  const double r = ((argb >> 16) & 0xFF) / 255.0, g = ((argb >> 8) & 0xFF) / 255.0,
               b = (argb & 0xFF) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  const double l = (mx + mn) / 2;
  double h = 0, s = 0;
  if (d > 0) {
    // Only a lightness of 0 or 1 makes this divisor zero, and both have d == 0, which the
    // enclosing check keeps out.
    s = d / (1 - std::fabs(2 * l - 1));
    if (mx == r) {
      h = 60 * std::fmod((g - b) / d, 6);
    } else if (mx == g) {
      h = 60 * ((b - r) / d + 2);
    } else {
      h = 60 * ((r - g) / d + 4);
    }
    // fmod keeps the sign of its dividend, so a red with more blue than green comes out negative:
    // -30 becomes 330.
    if (h < 0) h += 360;
  }
  return {h, s, l};
}

std::uint32_t fromHsl(const Hsl& c, std::uint32_t alpha) {
  const double chroma = (1 - std::fabs(2 * c.l - 1)) * c.s;
  const double x = chroma * (1 - std::fabs(std::fmod(c.h / 60, 2) - 1));
  // Chroma only spreads the channels apart; m lifts all three so that their middle lies at the
  // lightness.
  const double m = c.l - chroma / 2;
  double r = 0, g = 0, b = 0;
  if (c.h < 60) {
    r = chroma, g = x;
  } else if (c.h < 120) {
    r = x, g = chroma;
  } else if (c.h < 180) {
    g = chroma, b = x;
  } else if (c.h < 240) {
    g = x, b = chroma;
  } else if (c.h < 300) {
    r = x, b = chroma;
  } else {
    r = chroma, b = x;
  }
  auto byte = [](double v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  return (alpha << 24) | (byte(r + m) << 16) | (byte(g + m) << 8) | byte(b + m);
}

}  // namespace

HeroColours heroColours(std::uint32_t argb) {
  const Hsl c = toHsl(argb);
  const std::uint32_t alpha = argb >> 24;
  // Both stops keep the hue, and the second goes darker. A lightness of 0.50 gives 0.44 and 0.28,
  // while 0.95 is held to 0.55 and 0.42.
  const Hsl a{c.h, std::clamp(c.s - 0.10, 0.35, 0.85), std::clamp(c.l - 0.06, 0.28, 0.55)};
  const Hsl b{c.h, std::clamp(c.s - 0.04, 0.35, 0.90), std::clamp(c.l - 0.22, 0.16, 0.42)};
  return {fromHsl(a, alpha), fromHsl(b, alpha)};
}

std::vector<SegmentHolding> segmentHoldings(PortfolioSegment segment,
                                            const std::vector<PortfolioItem>& items,
                                            const std::vector<StockTransaction>& transactions) {
  std::vector<SegmentHolding> out;
  if (segment == PortfolioSegment::mutualFunds) return out;
  if (segment == PortfolioSegment::summary) {
    for (const PortfolioItem& h : items) {
      if (!(h.currentUnits > 0)) continue;
      out.push_back(
          {h.symbol, h.currentUnits, h.currentUnits * h.wacc, h.currentUnits * h.lastTradedPrice});
    }
  } else {
    std::map<std::string, SegmentHolding> bySymbol;
    for (const StockTransaction& t : transactions) {
      // Transactions of other types are skipped, not subtracted, so an equity segment shows what
      // was acquired and not what is still held.
      if (t.type != TransactionType::buy && t.type != TransactionType::bonus) continue;
      // An empty optional differs from each segment, so a transaction without a source is dropped
      // here.
      if (segmentOfSource(t.source) != segment) continue;
      SegmentHolding& h = bySymbol[t.symbol];
      h.symbol = t.symbol;
      h.units += t.units;
      // Purchases of one symbol add up: 10 units at 100 and 5 at 200 give 15 units with a cost of
      // 2000.
      h.cost += t.units * t.price;
    }
    for (auto& [symbol, h] : bySymbol) {
      for (const PortfolioItem& item : items) {
        if (item.symbol == symbol) h.value = h.units * item.lastTradedPrice;
      }
      out.push_back(h);
    }
  }
  std::sort(out.begin(), out.end(),
            [](const SegmentHolding& a, const SegmentHolding& b) { return a.symbol < b.symbol; });
  return out;
}

std::vector<SegmentHolding> filterSegmentHoldings(std::vector<SegmentHolding> holdings,
                                                  HoldingsFilter filter) {
  if (filter == HoldingsFilter::all) return holdings;
  std::erase_if(holdings, [filter](const SegmentHolding& h) {
    // A holding at exactly its cost is in neither group, so it shows only under `all`.
    return filter == HoldingsFilter::gainers ? !(h.gain() > 0) : !(h.gain() < 0);
  });
  return holdings;
}

Pv2FadeFrame pv2FadeInFrame(double elapsedMs, int durationMs, double offset) {
  const double t = durationMs <= 0 ? 1.0 : std::clamp(elapsedMs / durationMs, 0.0, 1.0);
  return {std::clamp(applyCurve(Curve::easeOut, t), 0.0, 1.0),
          offset * (1 - applyCurve(Curve::easeOutCubic, t))};
}

int pv2FadeInDurationMs(int index) {
  // Place 0 takes 260 ms, place 3 takes 350 ms, and place 6 and later take 440 ms.
  return 260 + 30 * std::clamp(index, 0, 6);
}

}  // namespace veltaro
