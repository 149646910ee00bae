/*
 * Words and figures for the trendline pages, both the cards with their detail view and the desktop
 * table with its facts. Most functions take a DowRow and read the signal type from `row.kind()`;
 * the ones for tabs, titles and columns take the type directly. Break types lead to a move past
 * the line and a break date, near types to a distance. Small shared helpers keep cards, cells and
 * facts in agreement, and no state changes between calls.
 */
#include "app/features/breakout_signals/utils/trendline_texts.h"

#include <cmath>

#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/class_scans/models/class_scan.h"

namespace veltaro {

const char* const kTrendlineEmptyHint =
    "Trendline breaks come and go with the market. Try another tab, a wider recency window, or a "
    "different sector.";

// The pairing of falling with ceiling and rising with floor is repeated in trendlineLineWord;
// change the two together.
const char* const kTrendlineAboutText =
    "A trendline is a straight line drawn through a stock's recent peaks (a falling ceiling) or "
    "troughs (a rising floor). It maps the path the trend has been respecting.\n\n"
    "\u2022 Broke up \u2014 price closed ABOVE a falling trendline drawn across its recent peaks. "
    "The ceiling gave way.\n"
    "\u2022 Broke down \u2014 price closed BELOW a rising trendline drawn across its recent "
    "troughs. The floor gave way.\n"
    "\u2022 Near resistance / support \u2014 price is sitting right at the line, coiled for a "
    "possible break.\n\n"
    "Each result shows the two anchor points (A and B) that define the line and where the line "
    "projects to today. Tap any stock to see the line drawn on its real chart. These are hints, "
    "not signals \u2014 always confirm before acting.";

const std::vector<std::string>& trendlineSignalTypes() {
  // Built once and returned by reference, so callers may hold on to it. trendlineDeskTitle has a
  // phrase for each of these four.
  static const std::vector<std::string> types = {"breaksResistance", "breaksSupport",
                                                 "nearResistance", "nearSupport"};
  return types;
}

// Lower case because trendlineBrokeLine puts it after "Broke "; dowFreshLabel is the capitalised
// counterpart.
std::string trendlineFreshLabel(std::int64_t days) {
  if (days == 0) return "today";
  if (days == 1) return "yesterday";
  return std::to_string(days) + " days ago";
}

std::string trendlineSortLabel(const std::string& key) {
  if (key == "change") return "Change %";
  if (key == "distance") return "Distance";
  if (key == "slope") return "Slope";
  if (key == "ltp") return "Price";
  // An unknown key is returned untouched, without the capital that dowSortLabel would give it.
  return key;
}

std::string trendlineRecencyLabel(std::int64_t days) {
  // days is a window length, so 1 reads "Today", while in trendlineFreshLabel 1 is an age and
  // reads "yesterday".
  return days == 1 ? std::string("Today") : std::to_string(days) + "d";
}

std::string trendlineBadgeWord(const std::string& type) {
  // Two flags give four badges. Bullish means up for a break but support for a near type, because
  // a price resting on a floor is the bullish case.
  const bool bullish = dowIsBullish(type);
  if (dowIsBreakEvent(type)) return bullish ? "BROKE UP" : "BROKE DOWN";
  return bullish ? "NEAR SUPPORT" : "NEAR RESISTANCE";
}

std::string trendlineTabSubline(const std::string& type) {
  return dowIsBreakEvent(type) ? "Crossed the line" : "Coiled at the line";
}

std::string trendlineCountText(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " stock" : " stocks");
}

std::string trendlineEmptyTitle(const std::string& type) {
  // The label is lower-cased because it sits in the middle of the sentence.
  return "No " + class_scan::lowerCase(dowSignalLabel(type)) + " stocks right now";
}

std::string trendlineSignedPct(double value) {
  return class_scan::signedPct(value, 2);
}

std::string trendlineDistance(const DowRow& row) {
  // The distance is a fraction and loses its sign: -0.012 reads "1.20%".
  return class_scan::fixed(std::fabs(row.distancePct()) * 100, 2) + "%";
}

std::string trendlineLineWord(const DowRow& row) {
  // The words follow the slope, not the signal type, and a slope of exactly 0 counts as rising.
  return row.slopePerBar() >= 0 ? "Rising floor" : "Falling ceiling";
}

namespace {

// Takes the optional itself so that callers can pass an anchor straight from the row without
// testing it.
std::string anchorPrice(const std::optional<DowAnchor>& anchor) {
  return anchor ? class_scan::phonePrice(anchor->price) : std::string("\u2014");
}

// Shared by the card and the stat cells so that both lead with the same figure. The choice rests
// on the row's own type, not on the tab being shown.
TrendlineFigure moveOrDistance(const DowRow& row) {
  if (dowIsBreakEvent(row.kind()))
    return {"Move past line", trendlineSignedPct(row.breakoutMovePct()), TrendlineTone::signal};
  return {"Distance to line", trendlineDistance(row), TrendlineTone::signal};
}

}  // namespace

std::vector<TrendlineFigure> trendlineCardLines(const DowRow& row) {
  return {moveOrDistance(row),
          {"Line direction", trendlineLineWord(row)},
          {"Line age", std::to_string(row.trendlineAgeDays()) + " days"}};
}

std::vector<TrendlineFigure> trendlineCardFooter(const DowRow& row) {
  return {{"LINE A", anchorPrice(row.anchorA())},
          {"LINE B", anchorPrice(row.anchorB())},
          {"TOUCHES", std::to_string(row.touches())},
          {"PRICE", class_scan::phonePrice(row.ltp()), TrendlineTone::change}};
}

std::optional<std::string> trendlineBrokeLine(const DowRow& row) {
  // Both conditions are needed: a near row gives no line even if it carries a date, and a break
  // without a date has nothing to put after the dot.
  if (!dowIsBreakEvent(row.kind()) || row.brokeOn().empty()) return std::nullopt;
  return "Broke " + trendlineFreshLabel(row.brokeDaysAgo().value_or(0)) + " \u00b7 " +
         class_scan::monthDay(row.brokeOn());
}

// Always six cells. The direction is shortened to "Rising" or "Falling" here, by the same slope
// rule as trendlineLineWord.
std::vector<TrendlineFigure> trendlineStatCells(const DowRow& row) {
  return {moveOrDistance(row),
          {"Day change", trendlineSignedPct(row.changePct()), TrendlineTone::change},
          {"Line direction", row.slopePerBar() >= 0 ? "Rising" : "Falling"},
          {"Line age", std::to_string(row.trendlineAgeDays()) + " days"},
          {"Line today", class_scan::phonePrice(row.projected())},
          {"Last price", class_scan::phonePrice(row.ltp())}};
}

std::vector<TrendlineAnchorRow> trendlineAnchorRows(const DowRow& row) {
  auto anchorRow = [](const std::string& badge, const std::string& title,
                      const std::optional<DowAnchor>& anchor) {
    // A missing anchor keeps its row, with an empty date and a dash for the price, so the result
    // has three rows in every case.
    return TrendlineAnchorRow{badge, title, anchor ? class_scan::monthDay(anchor->date) : "",
                              anchorPrice(anchor)};
  };
  // The last row is not an anchor: it shows where the line stands today, with an arrow as its
  // badge and no date.
  return {anchorRow("A", "First point", row.anchorA()),
          anchorRow("B", "Second point", row.anchorB()),
          {"\u2192", "Line today", "", class_scan::phonePrice(row.projected())}};
}

std::string trendlineDeskTitle(const std::string& type, std::int64_t n) {
  // The phrases start with a space because they are appended directly to the count; a new one
  // needs it too. For 1 and nearSupport the result is "1 stock just above a trendline floor".
  std::string phrase = " match";
  if (type == "breaksResistance") phrase = " broke up through a trendline";
  if (type == "breaksSupport") phrase = " broke down through a trendline";
  if (type == "nearResistance") phrase = " just under a trendline ceiling";
  if (type == "nearSupport") phrase = " just above a trendline floor";
  return (n == 1 ? std::string("1 stock") : std::to_string(n) + " stocks") + phrase;
}

std::string trendlineLineWhen(const DowRow& row) {
  // A count of 0 is still a present value and is used; the date is the fallback. With neither, the
  // text is empty, where dowWhen would give "-".
  if (const auto days = row.brokeDaysAgo()) return deskDaysAgo(days);
  if (!row.brokeOn().empty()) return deskIsoDay(row.brokeOn());
  return "";
}

std::vector<TrendlineDeskColumn> trendlineDeskColumns(const std::string& type, double width) {
  using C = TrendlineDeskColumn;
  const bool breaks = dowIsBreakEvent(type);
  // Holds what the fitting needs along with the column's identity; just the identity is returned.
  struct Spec {
    C column;
    std::optional<double> width;
    int rank;
  };
  std::vector<Spec> specs{{C::stock, std::nullopt, 0}, {C::ltp, 84, 1}, {C::change, 80, 1}};
  // Exactly one of these two is added, with rank 0 like the stock column, so the figure the tab is
  // about is not dropped when space runs short.
  if (breaks) {
    specs.push_back({C::pastLine, 88, 0});
  } else {
    specs.push_back({C::toLine, 84, 0});
  }
  specs.push_back({C::lineNow, 96, 2});
  // The break date and the volume apply to breaks alone, so near tables have eight columns to fit
  // and break tables ten.
  if (breaks) specs.push_back({C::broke, 100, 1});
  specs.push_back({C::line, 116, 4});
  specs.push_back({C::age, 70, 5});
  if (breaks) specs.push_back({C::volume, 96, 3});
  specs.push_back({C::touches, 80, 6});
  std::vector<DeskFitColumn> fit;
  // One entry per spec in the same order; the indices returned below point back into specs.
  for (const Spec& s : specs) fit.push_back({s.width, s.rank});
  std::vector<C> out;
  for (std::size_t i : deskFitColumnIndices(fit, width, 170)) out.push_back(specs[i].column);
  return out;
}

std::string trendlineVolumeWord(const DowRow& row) {
  const auto confirmed = row.volumeConfirmed();
  // No value is kept apart from false: unknown shows "-", not "Below avg".
  if (!confirmed) return "-";
  return *confirmed ? "Above avg" : "Below avg";
}

std::vector<TrendlineFigure> trendlineWhyFacts(const DowRow& row) {
  const std::string kind = row.kind();
  const bool breaks = dowIsBreakEvent(kind);
  // Zero stands for a missing price and shows as "-". The projection and both anchors go through
  // this.
  auto price = [](double v) { return v == 0 ? std::string("-") : DeskFormat::price(v); };
  std::vector<TrendlineFigure> facts;
  if (breaks) {
    facts.push_back({"Past the line", deskPct1(row.breakoutMovePct()), TrendlineTone::signal});
  } else {
    facts.push_back({"To the line", trendlineDistance(row), TrendlineTone::signal});
  }
  facts.push_back({"Line today", price(row.projected())});
  facts.push_back({"Line", trendlineLineWord(row)});
  facts.push_back({"Age", std::to_string(row.trendlineAgeDays()) + "d"});
  // A missing anchor is left out here, whereas trendlineAnchorRows keeps its row with a dash. The
  // list length therefore varies.
  if (const auto a = row.anchorA()) facts.push_back({"A, " + deskIsoDay(a->date), price(a->price)});
  if (const auto b = row.anchorB()) facts.push_back({"B, " + deskIsoDay(b->date), price(b->price)});
  // The date closes the text, so the fact is skipped when there is none.
  if (breaks && !row.brokeOn().empty()) {
    facts.push_back({"Broke", trendlineLineWhen(row) + ", " + deskIsoDay(row.brokeOn())});
  }
  if (breaks) {
    // The value is tested for presence before it is read. Unknown and false share the plain tone,
    // and the word beside it tells them apart.
    const auto confirmed = row.volumeConfirmed();
    facts.push_back({"Volume", trendlineVolumeWord(row),
                     confirmed && *confirmed ? TrendlineTone::gain : TrendlineTone::plain});
  }
  return facts;
}

}  // namespace veltaro
