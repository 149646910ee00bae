/*
 * Turns the parts of a stock's signals record into the cards of the technicals view and into the
 * card that is shared as an image. Many builders return null when their reads hold nothing to
 * show, so callers have to test the result before placing it. The figures are fixed when a card is
 * built. After that, the live marks follow the connection, the price charts follow their series,
 * and the verdict's votes fold and unfold in place. Live reads replace closing ones indicator by
 * indicator, and amber marks what needs caution.
 */
#include "app/features/desk_stock/widgets/edge_cards.h"

#include "app/core/layout/screen_layout.h"

#include <gtkmm/label.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>

#include "app/core/models/json_values.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/connection_follow.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "app/features/desk_stock/widgets/edge_paint.h"
#include "app/features/signals/utils/technical_reads.h"
#include "app/features/signals/widgets/season_badges.h"

namespace veltaro::technicals {

namespace {

using ui::Children;

// Takes the style by value and hands back the coloured one, so the caller's style stays as it was.
AppTextStyle styled(AppTextStyle s, Color c) {
  return s.color(c);
}
AppTextStyle tertiary10() {
  return AppTextStyle::text10Medium().textTertiary();
}
// For sentences, which may wrap; oneLine below is for figures and names that have to stay on one
// row.
Gtk::Widget* line(const std::string& t, const AppTextStyle& s, int maxLines = 0) {
  return ui::text(t, s, {.maxLines = maxLines});
}
Gtk::Widget* oneLine(const std::string& t, const AppTextStyle& s) {
  return ui::text(t, s, {.maxLines = 1, .wrap = false});
}
// Letter-spaced text: its measured width leaves out the spacing, so it is never cut.
Gtk::Widget* spacedLine(const std::string& t, const AppTextStyle& s,
                        ui::TextAlign align = ui::TextAlign::start) {
  return ui::text(t, s, {.maxLines = 1, .ellipsis = false, .align = align, .wrap = false});
}

Gtk::Widget* frame(Gtk::Widget* child, Color border, double radius = 16,
                   Insets padding = Insets::all(14)) {
  return ui::card(child, {.radius = radius,
                          .color = AppColors::card(),
                          .padding = padding,
                          .border = Border{1, border}});
}

Gtk::Widget* tintedPill(const std::string& t, Color c) {
  return ui::pill(t, styled(AppTextStyle::text10Medium(), c),
                  {.color = c.withOpacityFactor(0.12), .padding = Insets::symmetric(7, 3)});
}

Gtk::Widget* outlinedPill(const std::string& t, Color c) {
  return ui::pill(t, styled(AppTextStyle::text10Bold(), c),
                  {.color = c.withOpacityFactor(0.14),
                   .padding = Insets::symmetric(8, 3),
                   .border = Border{1, c.withOpacityFactor(0.4)}});
}

// A one-line label on a box of its own corners, placed like a pill.
Gtk::Widget* roundedChip(const std::string& t, const AppTextStyle& s, const BoxStyle& look) {
  Gtk::Widget* w = ui::box(ui::text(t, s, {.maxLines = 1}), look);
  // The start and centre alignment keep GTK from stretching the box over all the space its row
  // gives it, so the tint hugs the text.
  w->set_halign(Gtk::ALIGN_START);
  w->set_valign(Gtk::ALIGN_CENTER);
  return w;
}

// A small label on its colour at `fill` opacity, with slightly rounded corners.
Gtk::Widget* chip(const std::string& t, Color c, double radius = 5, double fill = 0.12) {
  return roundedChip(
      t, styled(AppTextStyle::text10Medium(), c),
      {.color = c.withOpacityFactor(fill), .radius = radius, .padding = Insets::symmetric(7, 3)});
}

std::string fixed(double v, int d) {
  return plainFixed(v, d);
}

// ---- Proof chart ----

std::vector<ProofChartPoint> chartPoints(const OhlcSeries& series) {
  std::vector<ProofChartPoint> out;
  for (const OhlcPoint& p : series.points) {
    // Points without a usable close are dropped and not drawn as zero, so the result can be
    // shorter than the series. proofChartArea counts what is left after this step.
    if (auto v = p.effectiveClose()) out.push_back({*v, dateLabel(p.dateKey())});
  }
  return out;
}

Gtk::Widget* chartFallback(const std::string& icon, const std::string& message, int height) {
  // A width of -1 sets no width of its own. The height is the one the chart would have, so going
  // from fallback to chart does not move what lies below.
  return ui::sized(
      ui::box(
          ui::center(ui::column({ui::icon(icon, 22, AppColors::textTertiary()), ui::gap(8),
                                 line(message, AppTextStyle::text11Regular().textTertiary())},
                                {.cross = ui::CrossAxis::center})),
          {.color = AppColors::surface(), .radius = 10, .border = Border{1, AppColors::border()}}),
      -1, height);
}

Gtk::Widget* legend(const std::vector<ProofLevel>& levels, size_t max) {
  Children chips;
  // Entries past max are left out of the legend only; the chart still gets all the levels it
  // derives itself. The page's card passes the full count, the shared card passes 3.
  for (size_t i = 0; i < levels.size() && i < max; ++i) {
    const Color c = levels[i].color();
    chips.push_back(
        ui::row({ui::paint(
                     [c](const auto& cr, double, double h) {
                       setColor(cr, c);
                       // A bar 14 wide and 2 thick, centred in the box: at a height of 12 it runs
                       // from y 5 to y 7.
                       cr->rectangle(0, h / 2 - 1, 14, 2);
                       cr->fill();
                     },
                     {.width = 14, .height = 12}),
                 ui::gap(5), oneLine(levels[i].label, styled(AppTextStyle::text10Medium(), c))}));
  }
  return ui::wrap(std::move(chips), {.spacing = 10, .runSpacing = 6});
}

// Draws whichever state the series is in: failed, still loading, too short or ready. With forShare
// the loading state is a plain message and not the shimmer, since that card is laid out for a
// still image.
Gtk::Widget* proofChartArea(const AsyncValue<OhlcSeries>& value, const StockSignals& s, int height,
                            bool forShare) {
  // The error is tested before the value, so a failed reload shows the fallback even when an older
  // series is still held.
  if (value.hasError()) {
    return chartFallback("circle-alert",
                         forShare ? "Chart unavailable." : "Chart unavailable right now.", height);
  }
  if (!value.value()) {
    if (forShare) return chartFallback("line-chart", "Loading chart\u2026", height);
    return ui::named(ui::sized(appShimmerBlock(height), -1, height), "proof-loading");
  }
  auto points = chartPoints(*value.value());
  // Four usable closes are the least that is drawn: three give the message, four give the chart.
  if (points.size() < 4)
    return chartFallback("line-chart", "Not enough price history yet.", height);
  // The line takes its colour from the record's changePct and not from the prices drawn, so a
  // series that falls over its whole length can still be green. A change of zero counts as up.
  const Color lineColor = s.changePct >= 0 ? kBrandGreen : AppColors::loss();
  return ui::named(proofChartPainter(std::move(points), deriveProofLevels(s), lineColor, height),
                   "proof-chart");
}

// ---- Indicator rows ----

struct IndicatorRow {
  // edgeIndicatorGrid fills this in and indicatorRow lays it out. An empty status or
  // interpretation, a null chart, and an unset divergence or change each leave their part of the
  // row out, so a read with few values still gives a complete row.
  std::string icon, title, value;
  Color valueColor;
  std::string status, interpretation;
  std::optional<std::string> divergence;
  Gtk::Widget* chart = nullptr;
  bool live = false;
  std::optional<double> change;
};

Gtk::Widget* stampRow(const std::string& word, Color c) {
  return ui::row({ui::paint(
                      [c](const auto& cr, double, double h) {
                        setColor(cr, c);
                        // A dot of radius 2.5 fills the box's width of 5 exactly and is centred in
                        // its height, so it lines up with the word.
                        cr->arc(2.5, h / 2, 2.5, 0, 2 * M_PI);
                        cr->fill();
                      },
                      {.width = 5, .height = 10}),
                  ui::gap(5),
                  spacedLine(word, styled(AppTextStyle::text10Medium().letterSpacing(0.8), c))});
}

// "LIVE" only while the data flows: a live stamp follows the connection by itself and says, in
// place, when the figures last came ("LAST UPDATE 6:31 PM").
Gtk::Widget* modeStamp(bool live) {
  // Closing figures do not depend on the connection, so this stamp follows nothing and stays as
  // built.
  if (!live) return stampRow("AT CLOSE", AppColors::textTertiary());
  auto* stamp = Gtk::make_managed<Gtk::Box>();
  stamp->pack_start(*stampRow("LIVE", kBrandGreen), Gtk::PACK_SHRINK);
  stamp->show_all();
  // The last status drawn, held in shared memory because the callback outlives this call. Unset
  // means the box still shows the LIVE row packed above.
  auto shown = std::make_shared<std::optional<ConnectionStatus>>();
  ui::followConnection(*stamp, [stamp, shown](const ConnectionStatus& s) {
    // Skips a status equal to the last one drawn, and a live status before the first drop, since
    // LIVE is already shown. After a drop, a live status differs from the stored one and so puts
    // LIVE back.
    if (*shown == s || (!*shown && s.isLive())) return;
    *shown = s;
    // Empties the box before the new row goes in, so one row shows at a time. get_children returns
    // its own vector, so removing children does not disturb the loop.
    for (Gtk::Widget* old : stamp->get_children()) {
      stamp->remove(*old);
      delete old;
    }
    std::string word = "LIVE";
    Color c = kBrandGreen;
    if (!s.isLive()) {
      word = s.lastUpdate ? "LAST UPDATE " + connectionTimeLabel(*s.lastUpdate, MarketTime::now())
                          : std::string("NO LIVE DATA");
      // std::toupper is undefined for negative values other than EOF, and char may be signed,
      // hence the cast through unsigned char.
      for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      c = connectionCueWarns(s) ? DeskPalette::of().warning : AppColors::textTertiary();
    }
    Gtk::Widget* row = stampRow(word, c);
    stamp->pack_start(*row, Gtk::PACK_SHRINK);
    // The stamp may already be on screen by now, and a GTK 3 widget starts hidden, so the new row
    // has to be shown by hand.
    row->show_all();
  });
  return stamp;
}

Gtk::Widget* indicatorRow(IndicatorRow r) {
  Children head{ui::icon(r.icon, 13, AppColors::textTertiary()), ui::gap(8),
                ui::expanded(oneLine(r.title, AppTextStyle::text12SemiBold().textPrimary())),
                oneLine(r.value, styled(AppTextStyle::text13Bold(), r.valueColor))};
  // Moves that would round to 0.0 at one decimal are left out: 0.04 shows nothing, 0.3 shows
  // "+0.3" in the gain colour, and -0.3 shows in the loss colour.
  if (r.change && std::fabs(*r.change) >= 0.05) {
    head.push_back(ui::gap(4));
    head.push_back(oneLine((*r.change > 0 ? "+" : "") + fixed(*r.change, 1),
                           styled(AppTextStyle::text10Medium(),
                                  *r.change > 0 ? AppColors::gain() : AppColors::loss())));
  }
  if (!r.status.empty()) {
    head.push_back(ui::gap(8));
    head.push_back(roundedChip(r.status, AppTextStyle::text10Medium().textSecondary(),
                               {.color = AppColors::surface(),
                                .radius = 5,
                                .padding = Insets::symmetric(6, 2),
                                .border = Border{1, AppColors::border()}}));
  }
  // The inset of 21 is the icon's 13 plus the gap of 8, so the stamp, the interpretation and the
  // divergence note line up under the title.
  Children col{ui::row(std::move(head)), ui::gap(4),
               ui::padding(modeStamp(r.live), Insets::only(0, 0, 0, 21))};
  if (r.chart) {
    col.push_back(ui::gap(8));
    col.push_back(r.chart);
  }
  if (!r.interpretation.empty()) {
    col.push_back(ui::gap(5));
    col.push_back(ui::padding(line(plainSeasonText(r.interpretation), tertiary10().height(1.4)),
                              Insets::only(0, 0, 0, 21)));
  }
  if (r.divergence && !r.divergence->empty()) {
    col.push_back(ui::gap(5));
    col.push_back(
        ui::padding(ui::row({ui::icon("git-compare", 10, kAmber), ui::gap(5),
                             ui::expanded(line(plainSeasonText(*r.divergence),
                                               styled(AppTextStyle::text10Medium(), kAmber)))}),
                    Insets::only(0, 0, 0, 21)));
  }
  // The widget name is made from the title, so "RSI 14" gives "indicator-RSI 14", and another
  // period gives another name.
  return ui::named(ui::padding(ui::column(std::move(col)), Insets::symmetric(0, 8)),
                   "indicator-" + r.title);
}

Color rsiColor(std::optional<double> v) {
  // The colours run against the number: 70 and above takes the loss colour as overbought, 30 and
  // below the gain colour as oversold. Both bounds count, so 70 itself is already in the loss
  // colour.
  if (!v) return AppColors::textTertiary();
  if (*v >= 70) return AppColors::loss();
  if (*v <= 30) return AppColors::gain();
  return AppColors::textSecondary();
}

// ---- Verdict ----

Gtk::Widget* voteRow(const SummarySignal& v) {
  // The lean is compared as exact lower-case text, so any other word, or none, falls to the
  // neutral colour and the minus icon.
  const std::string lean = v.lean();
  const Color c = lean == "bullish"   ? AppColors::gain()
                  : lean == "bearish" ? AppColors::loss()
                                      : AppColors::textTertiary();
  const std::string icon = lean == "bullish"   ? "trending-up"
                           : lean == "bearish" ? "trending-down"
                                               : "minus";
  // Only the bar is clamped; the number beside it prints the weight as it is. A weight of 1.5
  // fills the bar and reads "1.5", while 0.5 fills 17 of its 34.
  const double w = std::clamp(v.weight(), 0.0, 1.0);
  return ui::padding(
      ui::row({ui::icon(icon, 13, c), ui::gap(8),
               ui::expanded(line(v.label(), AppTextStyle::text11Medium().textPrimary())),
               ui::gap(8),
               ui::paint(
                   [c, w](const auto& cr, double width, double h) {
                     setColor(cr, AppColors::border());
                     roundedRect(cr, 0, h / 2 - 2, width, 4, 2);
                     cr->fill();
                     setColor(cr, c);
                     roundedRect(cr, 0, h / 2 - 2, width * w, 4, 2);
                     cr->fill();
                   },
                   {.width = 34, .height = 10}),
               ui::gap(6),
               ui::sized(ui::text(fixed(v.weight(), 1), tertiary10(),
                                  {.maxLines = 1, .align = ui::TextAlign::end, .wrap = false}),
                         24, -1)}),
      Insets::symmetric(0, 4));
}

Gtk::Widget* componentChips(const std::vector<std::pair<std::string, std::string>>& components) {
  // No components gives null and not an empty wrap.
  if (components.empty()) return nullptr;
  Children chips;
  for (const auto& [key, value] : components) {
    // The word "high" takes the loss colour along with "bearish"; words other than "bullish" and
    // these two get the neutral colour.
    const Color c = value == "bullish"                      ? AppColors::gain()
                    : value == "bearish" || value == "high" ? AppColors::loss()
                                                            : AppColors::textSecondary();
    chips.push_back(ui::box(
        ui::row({oneLine(capitalizeFirst(key), AppTextStyle().size(10).weight(500).textTertiary()),
                 ui::gap(5),
                 oneLine(capitalizeFirst(value), AppTextStyle().size(10).weight(700).color(c))}),
        {.color = AppColors::surface(),
         .radius = 6,
         .padding = Insets::symmetric(8, 4),
         .border = Border{1, AppColors::border()}}));
  }
  return ui::wrap(std::move(chips), {.spacing = 6, .runSpacing = 6});
}

Gtk::Widget* contextRow(const std::optional<AtrRead>& atr,
                        const std::optional<WeekPosition>& week) {
  Children col;
  // The two parts are independent: the range needs a position in percent, the swing line needs an
  // ATR percentage, and either may be missing.
  if (week && week->percentOfRange()) {
    const double pct = *week->percentOfRange();
    // A missing bound becomes empty text, so the spacer still holds the other bound at its own end
    // of the strip.
    auto side = [](std::optional<double> v) { return v ? fixed(*v, 0) : std::string(); };
    col.push_back(ui::row({oneLine("52 week range", tertiary10()), ui::gap(8), ui::spacer(),
                           oneLine(fixed(pct, 0) + "% of the way up",
                                   AppTextStyle::text10Medium().textSecondary())}));
    col.push_back(ui::gap(6));
    col.push_back(rangeStrip(pct));
    col.push_back(ui::gap(6));
    col.push_back(ui::row({oneLine(side(week->low()), tertiary10()), ui::spacer(),
                           oneLine(side(week->high()), tertiary10())}));
  }
  if (atr && atr->atrPct()) {
    col.push_back(ui::gap(8));
    col.push_back(
        ui::row({ui::icon("activity", 11, AppColors::textTertiary()), ui::gap(6),
                 ui::expanded(line("Typical daily swing is about " + fixed(*atr->atrPct(), 1) +
                                       "% (" + atr->volatility() + " volatility)",
                                   tertiary10()))}));
  }
  return ui::column(std::move(col));
}

// ---- Live ----

std::string liveSigned(double v) {
  // The plus is added for values above zero only: 1.5 gives "+1.50%" and 0 gives "0.00%".
  return (v > 0 ? "+" : "") + fixed(v, 2) + "%";
}

std::string humanBucket(const std::string& bucket) {
  // Works on a copy, since std::replace edits in place. Underscores become spaces before humanise
  // gets the text.
  std::string spaced = bucket;
  std::replace(spaced.begin(), spaced.end(), '_', ' ');
  return CandlestickHit::humanise(spaced);
}

// ---- Share ----

Gtk::Widget* readRow(const Read& r) {
  // The tone alone picks both colour and icon; a tone that is neither bullish nor bearish gets the
  // flat icon.
  const Color c = toneColor(r.tone);
  const std::string icon = r.tone == ReadTone::bullish   ? "trending-up"
                           : r.tone == ReadTone::bearish ? "trending-down"
                                                         : "minus";
  return ui::row(
      {ui::box(ui::center(ui::icon(icon, 13, c)),
               {.color = c.withOpacityFactor(0.14), .radius = 7, .minWidth = 22, .minHeight = 22}),
       ui::gap(10),
       ui::expanded(line(r.text, AppTextStyle::text12Medium().textPrimary().height(1.3)))},
      {.cross = ui::CrossAxis::start});
}

}  // namespace

// The title also makes the widget name, so a new heading gives the section a new name.
Gtk::Widget* edgeSection(const std::string& icon, const std::string& title, Gtk::Widget* child) {
  return ui::named(
      frame(ui::column({ui::row({ui::box(ui::center(ui::icon(icon, 14, kBrandGreen)),
                                         {.color = kBrandGreen.withOpacityFactor(0.14),
                                          .radius = 8,
                                          .minWidth = 26,
                                          .minHeight = 26}),
                                 ui::gap(10),
                                 oneLine(title, AppTextStyle::text14SemiBold().textPrimary())}),
                        ui::gap(12), child}),
            AppColors::border()),
      "section-" + title);
}

Gtk::Widget* summaryHeader(const StockSignals& s) {
  auto stat = [](const std::string& label, const std::string& value, Color c) {
    return ui::column(
        {spacedLine(label, tertiary10().letterSpacing(1.0), ui::TextAlign::center), ui::gap(3),
         ui::text(value, styled(AppTextStyle::text14Bold(), c),
                  {.maxLines = 1, .align = ui::TextAlign::center, .wrap = false})},
        {.cross = ui::CrossAxis::center});
  };
  auto bar = [] {
    return ui::sized(ui::divider({.color = AppColors::border(), .vertical = true}), 1, 30);
  };
  // The count drives text and colour together: 3 reads "3 active" in green, while 0 reads "None"
  // in the tertiary colour.
  const int n = s.dowSignalCount();
  Children title{
      ui::icon("activity", 16, kBrandGreen), ui::gap(8),
      ui::expanded(oneLine("Technical read", AppTextStyle::text14SemiBold().textPrimary()))};
  // An empty date leaves the "as of" text out; the share button after it is added in both cases.
  if (!s.asOfDate.empty()) title.push_back(oneLine("as of " + dateLabel(s.asOfDate), tertiary10()));
  // The desktop has no system share gesture: the scope's share action sits here.
  title.push_back(ui::gap(8));
  title.push_back(brandedShareButton("Share", true));
  return ui::named(
      ui::card(
          ui::column(
              {ui::row(std::move(title)), ui::gap(12),
               ui::row(
                   {ui::expanded(stat("PRICE", rupees(s.ltp), AppColors::textPrimary())), bar(),
                    ui::expanded(stat("CHANGE", signedPct(s.changePct),
                                      s.changePct >= 0 ? AppColors::gain() : AppColors::loss())),
                    bar(),
                    ui::expanded(stat("SIGNALS", n > 0 ? std::to_string(n) + " active" : "None",
                                      n > 0 ? kBrandGreen : AppColors::textTertiary()))})}),
          {.radius = 16,
           .color = AppColors::card(),
           .padding = Insets::all(14),
           .border = Border{1, kBrandGreen.withOpacityFactor(0.22)},
           .gradient = Gradient{{kBrandGreen.withOpacityFactor(0.08), Color::transparent()}, 135}}),
      "summary-header");
}

// Builds the verdict: dial and words on top, then the vote tally with its foldable list, then the
// range and swing lines. The unfolded flag is shared with the toggle's handler, so a caller that
// passes the same flag again gets the card back as the reader left it. A null flag is replaced by
// a new one that starts folded.
Gtk::Widget* edgeVerdictCard(const TechnicalSummary& t, std::shared_ptr<bool> unfolded) {
  if (!unfolded) unfolded = std::make_shared<bool>(false);
  const Color bias = biasColor(t.bias());
  const std::int64_t score = t.score();
  const std::string label = t.biasLabel().empty() ? "Balanced" : t.biasLabel();
  // The figures are stacked over the dial in one box, which the row below sizes to 92 by 92, so
  // they stay in its middle.
  Gtk::Widget* dial = ui::stack(
      {scoreDial(static_cast<double>(score), bias),
       ui::center(ui::column(
           {ui::text(std::to_string(score), styled(AppTextStyle::text24Bold().height(1.0), bias),
                     {.align = ui::TextAlign::center}),
            ui::text("of 100", tertiary10(), {.align = ui::TextAlign::center})},
           {.cross = ui::CrossAxis::center}))});
  Children col{
      ui::row(
          {ui::sized(dial, 92, 92), ui::gap(14),
           ui::expanded(ui::column(
               {line(label, AppTextStyle().size(18).weight(700).color(bias)), ui::gap(4),
                line(plainVerdict(t), AppTextStyle::text11Medium().textSecondary().height(1.45)),
                ui::gap(8),
                ui::row(
                    {ui::icon("layers", 11, AppColors::textTertiary()), ui::gap(5),
                     ui::expanded(line(confidenceLine(t.contributingCount()), tertiary10()))})}))}),
  };
  const auto signals = t.signals();
  // The tally, the weight bar and the toggle are built only when there are votes; without any, the
  // card goes from the dial straight to the range lines.
  if (!signals.empty()) {
    const double bull = t.bullWeight(), bear = t.bearWeight();
    col.push_back(ui::gap(14));
    col.push_back(ui::row({oneLine(std::to_string(t.bullCount()) + " for up",
                                   styled(AppTextStyle::text10Medium(), AppColors::gain())),
                           ui::spacer(),
                           oneLine(std::to_string(t.bearCount()) + " for down",
                                   styled(AppTextStyle::text10Medium(), AppColors::loss()))}));
    col.push_back(ui::gap(6));
    // The counts above are numbers of votes, but this bar is fed the weights, so two heavy votes
    // can outweigh three light ones.
    col.push_back(tugOfWar(bull, bear));
    // The 4 above the votes fold away with them.
    Children votes{ui::gap(4)};
    for (const auto& v : signals) votes.push_back(voteRow(v));
    votes.push_back(ui::gap(8));
    votes.push_back(componentChips(t.components()));
    Gtk::Widget* votesBox = ui::named(ui::column(std::move(votes)), "verdict-votes");
    // Without this, a show_all on a parent would reveal the folded votes too, since GTK walks down
    // to the children.
    votesBox->set_no_show_all(true);
    const bool open = *unfolded;
    if (open) {
      votesBox->show_all();
    } else {
      votesBox->hide();
    }
    auto* toggleLabel = ui::text(open ? "Hide the votes" : "See every signal",
                                 styled(AppTextStyle::text11SemiBold(), kBrandGreen),
                                 {.maxLines = 1, .wrap = false});
    auto* chevron = ui::icon(open ? "chevron-up" : "chevron-down", 13, kBrandGreen);
    Gtk::Widget* toggle =
        ui::tap(ui::padding(ui::row({toggleLabel, ui::gap(4), chevron}), Insets::symmetric(0, 6)),
                [votesBox, toggleLabel, chevron, unfolded] {
                  ui::Haptics::selectionClick();
                  // The box's own visibility decides the new state and the flag is then written to
                  // match, so the two cannot drift apart. This open shadows the outer one, which
                  // holds the state at build time.
                  const bool open = !votesBox->get_visible();
                  *unfolded = open;
                  votesBox->set_visible(open);
                  if (open) votesBox->show_all();
                  // Label and chevron are changed in place; the card is not rebuilt for a fold.
                  toggleLabel->set_text(open ? "Hide the votes" : "See every signal");
                  ui::setIcon(chevron, open ? "chevron-up" : "chevron-down", 13, kBrandGreen);
                },
                {.name = "verdict-toggle"});
    col.push_back(ui::gap(8));
    col.push_back(ui::align(toggle, ui::Alignment::centerLeft));
    col.push_back(votesBox);
  }
  const auto atr = t.atr();
  const auto week = t.weekPosition();
  if (atr || week) {
    col.push_back(ui::gap(12));
    col.push_back(ui::divider({.color = AppColors::border()}));
    col.push_back(ui::gap(10));
    col.push_back(contextRow(atr, week));
  }
  return ui::named(ui::card(ui::column(std::move(col)),
                            {.radius = 16,
                             .color = Color::transparent(),
                             .padding = Insets::only(16, 16, 14, 16),
                             .border = Border{1, bias.withOpacityFactor(0.28)},
                             .gradient = Gradient{{bias.withOpacityFactor(0.10),
                                                   AppColors::card().withOpacityFactor(0)},
                                                  135}}),
                   "verdict-card");
}

Gtk::Widget* capitalizationStrip(const Capitalization& c) {
  const auto cap = c.marketCap();
  // The market cap is the one value the strip cannot do without; a missing free float only drops
  // the second line.
  if (!cap) return nullptr;
  const auto f = c.floatPct();
  Children col{ui::row(
      {ui::expanded(oneLine(c.tierLabel(), AppTextStyle::text12SemiBold().textPrimary())),
       ui::gap(8), oneLine(moneyWords(*cap), AppTextStyle::text11Medium().textSecondary())})};
  if (f) {
    // Strictly below 25 counts as a thin float: 18 gives the "Only 18%" sentence in amber, while
    // 25 gets the plain one.
    const bool thin = *f < 25;
    col.push_back(ui::gap(4));
    col.push_back(line(thin
                           ? "Only " + fixed(*f, 0) +
                                 "% of shares trade freely, so price can move fast on small buying."
                           : fixed(*f, 0) + "% of shares trade freely.",
                       styled(AppTextStyle::text10Medium().height(1.4),
                              thin ? kAmber : AppColors::textTertiary())));
  }
  return ui::named(frame(ui::row({ui::icon("building-2", 14, AppColors::textTertiary()),
                                  ui::gap(10), ui::expanded(ui::column(std::move(col)))}),
                         AppColors::border(), 12, Insets::symmetric(12, 10)),
                   "capitalization-strip");
}

// The live card's dot and word: "Live now" in green only while the read is fresh and the data
// flows; "Live session" in amber for a stale read, or, in place, while the connection is not
// live.
Gtk::Widget* liveCardMark(bool staleRead) {
  auto* mark = Gtk::make_managed<Gtk::Box>();
  mark->show();
  auto show = [mark, staleRead](bool flowing) {
    for (Gtk::Widget* old : mark->get_children()) {
      mark->remove(*old);
      delete old;
    }
    // A stale read stays amber for the life of this mark, since a connection that comes back does
    // not make an old read fresh. Only a fresh read switches between the two looks.
    const bool stale = staleRead || !flowing;
    const Color accent = stale ? kAmber : kBrandGreen;
    Gtk::Widget* row = ui::row({liveDot(accent), ui::gap(6),
                                oneLine(stale ? "Live session" : "Live now",
                                        styled(AppTextStyle::text13SemiBold(), accent))});
    mark->pack_start(*row, Gtk::PACK_SHRINK);
    row->show_all();
  };
  show(true);
  // Starts true to match the show(true) above, so a first live status causes no redraw. After that
  // a flip between live and not live does, and other changes in the status are ignored.
  auto flowing = std::make_shared<bool>(true);
  ui::followConnection(*mark, [show, flowing](const ConnectionStatus& s) {
    if (*flowing == s.isLive()) return;
    *flowing = s.isLive();
    show(*flowing);
  });
  return mark;
}

Gtk::Widget* edgeLiveCard(const LiveRead& live) {
  // There are two ways out with no card: the read is not live, or it has no RSI value, no band
  // position and no volume data.
  if (!live.isLive()) return nullptr;
  const auto rsi = live.rsi();
  const auto boll = live.bollinger();
  const auto pva = live.pva();
  const bool hasRsi = rsi && rsi->value();
  const bool hasBand = boll && boll->percentB();
  if (!hasRsi && !hasBand && !(pva && !pva->empty())) return nullptr;
  const bool stale = live.stale();
  // The border keeps this colour once built, while the mark in the heading goes on following the
  // connection.
  const Color accent = stale ? kAmber : kBrandGreen;
  Children head{liveCardMark(stale)};
  if (const std::string at = live.fetchedAtLabel(); !at.empty()) {
    head.push_back(ui::gap(6));
    head.push_back(oneLine(at, tertiary10()));
  }
  head.push_back(ui::spacer());
  // Price and change are each optional; the spacer before them keeps whichever is present at the
  // far end of the heading.
  if (auto ltp = live.ltp())
    head.push_back(oneLine(fixed(*ltp, 2), AppTextStyle::text13Bold().textPrimary()));
  if (auto ch = live.changePct()) {
    head.push_back(ui::gap(6));
    head.push_back(oneLine(
        liveSigned(*ch),
        styled(AppTextStyle::text11SemiBold(), *ch >= 0 ? AppColors::gain() : AppColors::loss())));
  }
  Children col{ui::row(std::move(head))};
  // A stale read still shows its figures below; this notice tells the reader how old they may be.
  if (stale) {
    col.push_back(ui::gap(8));
    col.push_back(ui::row(
        {ui::icon("pause", 12, kAmber), ui::gap(6),
         ui::expanded(line("No trade in this stock yet today. These are the last known values.",
                           styled(AppTextStyle::text10Medium().height(1.4), kAmber)))}));
  }
  if (hasRsi) {
    const double v = *rsi->value();
    // The same zone colour goes to the number and to its label, so 74 and its word both take the
    // loss colour.
    const Color zone = rsiColor(v);
    Children r{oneLine("RSI now", AppTextStyle::text11Medium().textSecondary()), ui::gap(6),
               oneLine(fixed(v, 1), styled(AppTextStyle::text12Bold(), zone)), ui::spacer()};
    if (!rsi->zoneLabel().empty())
      r.push_back(oneLine(rsi->zoneLabel(), styled(AppTextStyle::text10Medium(), zone)));
    col.push_back(ui::gap(12));
    col.push_back(ui::row(std::move(r)));
    col.push_back(ui::gap(4));
    col.push_back(liveRsiGauge(v));
    // A divergence needs both its flag and a text; the flag alone would draw an icon with nothing
    // beside it.
    if (rsi->hasDivergence() && !rsi->divergenceLabel().empty()) {
      col.push_back(ui::row({ui::icon("git-compare", 10, kAmber), ui::gap(5),
                             ui::expanded(line(rsi->divergenceLabel(),
                                               styled(AppTextStyle::text10Medium(), kAmber)))}));
    }
  }
  if (hasBand) {
    Children r{oneLine("Inside the bands", AppTextStyle::text11Medium().textSecondary()),
               ui::spacer()};
    if (boll->squeeze()) r.push_back(chip("Squeeze", kAmber, 5, 0.14));
    col.push_back(ui::gap(12));
    col.push_back(ui::row(std::move(r)));
    col.push_back(ui::gap(4));
    // The dereference depends on hasBand, which is true only when percentB holds a value.
    col.push_back(liveBandStrip(*boll->percentB()));
    col.push_back(
        ui::row({oneLine("Lower", tertiary10()), ui::spacer(), oneLine("Upper", tertiary10())}));
  }
  if (pva) {
    const std::string bucket = asString(member(*pva, "bucket"));
    const auto ratio = asDouble(member(*pva, "volumeRatio"));
    // Either part is enough for the row. A ratio of 1.8 with no bucket gives "1.8x its usual
    // volume"; with both, a middle dot joins them.
    if (!bucket.empty() || ratio) {
      std::string sentence = bucket.empty() ? "" : humanBucket(bucket);
      if (ratio)
        sentence += (sentence.empty() ? "" : " \u00B7 ") + fixed(*ratio, 1) + "x its usual volume";
      const auto* pace = member(*pva, "sessionPace");
      Children r{ui::icon("bar-chart-3", 12, AppColors::textTertiary()), ui::gap(6),
                 ui::expanded(line(sentence, AppTextStyle::text10Medium().textSecondary()))};
      // A session pace in the data adds the word "estimated"; a JSON null counts as no pace.
      if (pace && !pace->is_null()) r.push_back(oneLine("estimated", tertiary10()));
      col.push_back(ui::gap(12));
      col.push_back(ui::row(std::move(r)));
    }
  }
  return ui::named(frame(ui::column(std::move(col)), accent.withOpacityFactor(0.3), 14),
                   "live-card");
}

Gtk::Widget* proofChartCard(const ui::BuildContext& ctx, const StockSignals& s) {
  // proofChartArea calls the same deriveProofLevels on a copy of this record, so the legend's
  // labels match the levels given to the chart.
  const auto levels = deriveProofLevels(s);
  Children col{
      ui::row({ui::icon("line-chart", 13, AppColors::textSecondary()), ui::gap(6),
               spacedLine("PRICE \u2014 3 MONTHS",
                          AppTextStyle::text11SemiBold().textTertiary().letterSpacing(1.1))})};
  if (!levels.empty()) {
    col.push_back(ui::gap(8));
    col.push_back(legend(levels, levels.size()));
  }
  col.push_back(ui::gap(10));
  // The builder below can run long after this call, whenever the series changes, so it captures
  // its own copy and not the caller's reference.
  const StockSignals record = s;
  col.push_back(ui::padding(ui::consumer(ctx,
                                         [record](ui::BuildContext& c) -> Gtk::Widget* {
                                           const auto& value = c.watch(priceChartProvider(
                                               PriceChartRequest{record.symbol, "1D", "3M"}));
                                           return proofChartArea(value, record, 176, false);
                                         }),
                            Insets::symmetric(6, 0)));
  return ui::named(frame(ui::column(std::move(col)), AppColors::border()), "proof-chart-card");
}

Gtk::Widget* edgeIndicatorGrid(const std::optional<RsiRead>& rsi,
                               const std::optional<MacdRead>& macd,
                               const std::optional<BollingerRead>& bollinger,
                               const std::optional<EmaRead>& ema,
                               const std::optional<LiveRead>& live,
                               const std::optional<IndicatorSeries>& series) {
  // live and series do not count here: they only add to rows that a closing read has opened, so a
  // live RSI without a closing one shows no row.
  if (!rsi && !macd && !bollinger && !ema) return nullptr;
  const bool isLive = live && live->isLive();
  Children rows;
  // Puts a divider before each row but the first, so whichever reads are absent, no stray line is
  // left at either end.
  auto add = [&](Gtk::Widget* w) {
    if (!rows.empty()) {
      rows.push_back(
          ui::padding(ui::divider({.color = AppColors::border()}), Insets::symmetric(0, 2)));
    }
    rows.push_back(w);
  };
  if (rsi) {
    const RsiRead& e = *rsi;
    // Live replaces the closing read only when it has a value; otherwise it would blank a figure
    // the close still has. l has to stay in scope to the end of this block, since r may refer into
    // it.
    std::optional<RsiRead> l = isLive ? live->rsi() : std::nullopt;
    const bool useLive = l && l->value();
    const RsiRead& r = useLive ? *l : e;
    const auto v = r.value();
    std::string status = r.zoneLabel();
    // The read's own zone label wins. Without one the value picks the word, with the outer bounds
    // tested first: 72 is Overbought, 28 Oversold, 55 Bullish Zone and 45 Bearish Zone. With
    // neither, the status stays empty and its chip is left out.
    if (status.empty() && v) {
      status = *v >= 70   ? "Overbought"
               : *v <= 30 ? "Oversold"
               : *v >= 50 ? "Bullish Zone"
                          : "Bearish Zone";
    }
    std::optional<std::string> divergence;
    // A live divergence comes first. If there is none, the closing one is still shown, so going
    // live does not hide it.
    if (r.hasDivergence()) {
      divergence = r.divergenceLabel();
    } else if (e.hasDivergence()) {
      divergence = e.divergenceLabel();
    }
    // The period in the title comes from the closing read in both cases, or is 14 when that has
    // none, so the row keeps its title and widget name when live data arrives. The change is given
    // for live reads only.
    add(indicatorRow(
        {.icon = "gauge",
         .title = "RSI " + std::to_string(e.period().value_or(14)),
         .value = v ? fixed(*v, 1) : "--",
         .valueColor = rsiColor(v),
         .status = status,
         .interpretation = r.interpretation().empty() ? e.interpretation() : r.interpretation(),
         .divergence = divergence,
         .chart = series && series->hasRsi() ? rsiSeriesChart(series->rsi()) : nullptr,
         .live = useLive,
         .change = useLive ? r.rsiChange() : std::nullopt}));
  }
  if (macd) {
    const auto h = macd->histogram();
    const std::string cross = macd->crossover();
    // No live flag is set, so this row is stamped AT CLOSE even in a live session. A histogram of
    // exactly zero takes the loss colour, and a crossover word wins over the zero-line text.
    add(indicatorRow({.icon = "waves",
                      .title = "MACD",
                      .value = h ? fixed(*h, 2) : "--",
                      .valueColor = !h       ? AppColors::textTertiary()
                                    : *h > 0 ? AppColors::gain()
                                             : AppColors::loss(),
                      .status = !cross.empty()      ? capitalizeFirst(cross)
                                : macd->aboveZero() ? "Above zero"
                                                    : "Below zero",
                      .interpretation = macd->interpretation(),
                      .chart = series && series->hasMacd()
                                   ? macdSeriesChart(series->macdHistogram())
                                   : nullptr}));
  }
  if (bollinger) {
    const BollingerRead& e = *bollinger;
    std::optional<BollingerRead> l = isLive ? live->bollinger() : std::nullopt;
    const bool useLive = l && l->percentB();
    const BollingerRead& r = useLive ? *l : e;
    // percentB is a fraction, so 0.5 reads "50%". It can leave the range of 0 to 1: 1.08 reads
    // "108%" in the loss colour, and -0.05 reads "-5%" in the gain colour.
    const auto b = r.percentB();
    // The status tests run in order, so a squeeze hides a breakout flagged at the same time. As
    // with the RSI, the title's period stays with the closing read, and an empty live
    // interpretation falls back to the closing one.
    add(indicatorRow(
        {.icon = "chevrons-left-right",
         .title = "Bollinger " + std::to_string(e.period().value_or(20)),
         .value = b ? fixed(*b * 100, 0) + "%" : "--",
         .valueColor = !b        ? AppColors::textTertiary()
                       : *b >= 1 ? AppColors::loss()
                       : *b <= 0 ? AppColors::gain()
                                 : AppColors::textSecondary(),
         .status = r.squeeze()        ? "Squeeze"
                   : r.breakoutUp()   ? "Broke up"
                   : r.breakoutDown() ? "Broke down"
                                      : "Inside bands",
         .interpretation = r.interpretation().empty() ? e.interpretation() : r.interpretation(),
         .chart = series && series->hasBollinger()
                      ? bollingerSeriesChart(series->bbUpper(), series->bbMiddle(),
                                             series->bbLower(), series->bbClose())
                      : nullptr,
         .live = useLive}));
  }
  if (ema) {
    const std::string dir = asciiLower(ema->direction());
    // The direction is matched by part of a word in lower case, so "Bullish" and "Uptrend" both
    // count as up. Everything else, an empty text included, gets the loss colour.
    const bool up = dir.find("bull") != std::string::npos || dir.find("up") != std::string::npos;
    auto period = [](std::optional<std::int64_t> p) {
      return p ? std::to_string(*p) : std::string();
    };
    const auto gap = ema->gapPct();
    const auto days = ema->daysSinceCross();
    // The age of the cross takes the status place before the direction word: 3 days give "3d since
    // cross".
    add(indicatorRow({.icon = "trending-up",
                      .title = "EMA " + period(ema->fast()) + "/" + period(ema->slow()),
                      .value = gap ? fixed(*gap, 1) + "%" : "--",
                      .valueColor = up ? AppColors::gain() : AppColors::loss(),
                      .status = days ? std::to_string(*days) + "d since cross"
                                     : capitalizeFirst(ema->direction()),
                      .interpretation = ema->interpretation()}));
  }
  return ui::named(ui::column(std::move(rows)), "indicator-grid");
}

Gtk::Widget* lastCandleDiagram(const LastCandle& c) {
  const auto b = c.bodyPct(), u = c.upperWickPct(), l = c.lowerWickPct();
  // The glyph needs all three shares of the candle, so a single missing one gives null and no
  // diagram.
  if (!b || !u || !l) return nullptr;
  const Color color = c.isBullish() ? AppColors::gain() : AppColors::loss();
  Children chips{chip("Body " + fixed(*b, 0) + "%", color)};
  // Wicks of 5 percent or less are passed to the glyph but get no chip: 5 itself gets none, 6
  // does.
  if (*u > 5) chips.push_back(chip("Top wick " + fixed(*u, 0) + "%", AppColors::textTertiary()));
  if (*l > 5) chips.push_back(chip("Low wick " + fixed(*l, 0) + "%", AppColors::textTertiary()));
  return ui::named(
      ui::row({candleGlyph(*b, *u, *l, color), ui::gap(14),
               ui::expanded(ui::column(
                   {oneLine("Today's candle", AppTextStyle::text12SemiBold().textPrimary()),
                    ui::gap(4), line(shapeReading(c), tertiary10().height(1.45)), ui::gap(8),
                    ui::wrap(std::move(chips), {.spacing = 6, .runSpacing = 5})}))},
              {.cross = ui::CrossAxis::start}),
      "last-candle");
}

Gtk::Widget* edgeCandlestickList(const std::vector<CandlestickHit>& hits) {
  if (hits.empty()) return nullptr;
  Children rows;
  // Takes the first six hits in the order given. Nothing is sorted here, so the caller decides
  // which ones show.
  for (size_t i = 0; i < hits.size() && i < 6; ++i) {
    const CandlestickHit& h = hits[i];
    // Lower-cased first, so "Bullish" and "bullish" match alike; other words are neutral.
    const std::string bias = asciiLower(h.bias());
    const Color c = bias == "bullish"   ? AppColors::gain()
                    : bias == "bearish" ? AppColors::loss()
                                        : AppColors::textTertiary();
    const std::string icon = bias == "bullish"   ? "trending-up"
                             : bias == "bearish" ? "trending-down"
                                                 : "minus";
    // The date follows the name; a long name gives way to it.
    Children title{oneLine(h.patternLabel(), AppTextStyle().size(12).weight(600).textPrimary())};
    if (const std::string d = h.shortDate(); !d.empty()) {
      title.push_back(ui::gap(6));
      title.push_back(oneLine(d, AppTextStyle().size(10).weight(500).textTertiary()));
    }
    Children col{ui::row(std::move(title))};
    if (const std::string t = h.interpretation(); !t.empty()) {
      col.push_back(ui::gap(3));
      col.push_back(
          line(plainSeasonText(t), AppTextStyle().size(10).weight(500).textTertiary().height(1.4)));
    }
    Children row{ui::icon(icon, 13, c), ui::gap(8), ui::expanded(ui::column(std::move(col)))};
    // The score is optional; without it the text column has the rest of the row to itself.
    if (auto score = candleScore(h)) {
      row.push_back(ui::gap(8));
      row.push_back(oneLine(std::to_string(*score), AppTextStyle().size(11).weight(700).color(c)));
    }
    rows.push_back(ui::named(ui::padding(ui::row(std::move(row), {.cross = ui::CrossAxis::start}),
                                         Insets::symmetric(0, 5)),
                             "candle-hit"));
  }
  rows.push_back(ui::gap(6));
  rows.push_back(
      ui::row({ui::icon("info", 11, AppColors::textTertiary()), ui::gap(6),
               ui::expanded(line("The score is how clean the shape is, not how often it works. "
                                 "Patterns can appear and vanish while the market is open.",
                                 AppTextStyle().size(10).weight(500).textTertiary().height(1.4)))},
              {.cross = ui::CrossAxis::start}));
  return ui::named(ui::column(std::move(rows)), "candlestick-list");
}

Gtk::Widget* edgeLevelsCard(const StockSignals& s) {
  // The function's own list, since the ladder takes it over near the end. Whatever reads the
  // levels (the room, the sources, the height and the count) has to come before that move.
  auto levels = collectLevels(s);
  if (levels.empty()) return nullptr;
  const double p = s.ltp;
  const LevelRoom room = levelRoom(levels, p);
  auto roomBox = [](const std::string& label, double pct, double price, Color c,
                    const std::string& icon) {
    // The label already gives the direction, so the percentage loses its sign: -3.2 under "Room
    // down" reads "3.2%".
    return ui::box(ui::row({ui::icon(icon, 14, c), ui::gap(8),
                            ui::column({oneLine(label, tertiary10()),
                                        oneLine(fixed(std::fabs(pct), 1) + "%",
                                                styled(AppTextStyle::text13Bold(), c)),
                                        oneLine(fixed(price, 1), tertiary10())})}),
                   {.color = c.withOpacityFactor(0.08),
                    .radius = 10,
                    .padding = Insets::all(10),
                    .border = Border{1, c.withOpacityFactor(0.22)}});
  };
  Children rooms;
  // Either side may have no level. The one box then takes the full width, and the gap is added
  // only when there are two boxes to part.
  if (room.below)
    rooms.push_back(ui::expanded(roomBox("Room down", room.downPct, room.below->price,
                                         AppColors::gain(), "arrow-down-to-line")));
  if (room.below && room.above) rooms.push_back(ui::gap(8));
  if (room.above)
    rooms.push_back(ui::expanded(
        roomBox("Room up", room.upPct, room.above->price, AppColors::loss(), "arrow-up-to-line")));
  // Keeps one entry per source and then sorts by the enum's value, so the legend's order does not
  // hang on the order of the levels.
  std::vector<LevelSource> sources;
  for (const auto& l : levels) {
    if (std::find(sources.begin(), sources.end(), l.source) == sources.end())
      sources.push_back(l.source);
  }
  std::sort(sources.begin(), sources.end());
  Children legendItems;
  for (LevelSource src : sources) {
    const Color c = levelSourceColor(src);
    legendItems.push_back(ui::row(
        {ui::paint(
             [c](const auto& cr, double, double h) {
               setColor(cr, c);
               cr->rectangle(0, h / 2 - 1.25, 10, 2.5);
               cr->fill();
             },
             {.width = 10, .height = 12}),
         ui::gap(5),
         oneLine(levelSourceName(src), AppTextStyle().size(10).weight(500).textTertiary())}));
  }
  // 26 for each level plus 30, capped at 260: three levels give 108, eight give 238, and nine
  // would give 264 and are held to 260.
  const int height = std::min(260, static_cast<int>(levels.size()) * 26 + 30);
  Children col{ui::row(
      {ui::icon("align-horizontal-distribute-center", 16, kBrandGreen), ui::gap(8),
       ui::expanded(oneLine("Key levels", AppTextStyle().size(14).weight(600).textPrimary())),
       oneLine(std::to_string(levels.size()) + " near price", tertiary10())})};
  if (!rooms.empty()) {
    col.push_back(ui::gap(12));
    col.push_back(ui::row(std::move(rooms)));
  }
  col.push_back(ui::gap(12));
  col.push_back(levelLadder(std::move(levels), p, height));
  col.push_back(ui::gap(10));
  col.push_back(ui::wrap(std::move(legendItems), {.spacing = 12, .runSpacing = 6}));
  return ui::named(frame(ui::column(std::move(col)), AppColors::border()), "levels-card");
}

Gtk::Widget* edgeVolumeCard(const std::optional<PvaRow>& pva,
                            const std::optional<VolumeEval>& volume) {
  // The ratio is worked out from the two reads together, either of which may be missing; without a
  // ratio there is no card.
  const auto ratio = volumeRatio(pva, volume);
  if (!ratio) return nullptr;
  // Only the volume read can flag a spike, so a card built from pva alone shows no chip, however
  // high its ratio.
  const bool spike = volume && volume->isSpike();
  const Color accent = volumeAccent(*ratio, spike);
  Children head{ui::icon("bar-chart-3", 16, kBrandGreen), ui::gap(8),
                oneLine("Price and volume", AppTextStyle().size(14).weight(600).textPrimary()),
                ui::spacer()};
  if (spike) head.push_back(chip("Spike", kAmber, 6, 0.14));
  return ui::named(
      frame(ui::column({ui::row(std::move(head)), ui::gap(12),
                        ui::row({oneLine(fixed(*ratio, 1) + "x",
                                         styled(AppTextStyle::text20Bold().height(1.0), accent)),
                                 ui::gap(6), oneLine("of usual volume", tertiary10())},
                                {.cross = ui::CrossAxis::end}),
                        ui::gap(6), volumeBar(*ratio, accent), ui::gap(8),
                        line(volumeReading(*ratio),
                             AppTextStyle::text11Medium().textSecondary().height(1.45))}),
            AppColors::border(), scaled(16)),
      "volume-card");
}

Gtk::Widget* dowSection(DowKind kind, const std::vector<DowRow>& rows) {
  if (rows.empty()) return nullptr;
  Children tiles;
  for (const DowRow& row : rows) {
    if (!tiles.empty())
      tiles.push_back(
          ui::padding(ui::divider({.color = AppColors::border().withOpacityFactor(0.5)}),
                      Insets::symmetric(0, 8)));
    const std::string type = row.kind();
    // The colour and arrow follow the row's type and not its change, so a bullish row that has
    // fallen shows its negative change in the gain colour.
    const bool bull = dowIsBullish(type);
    const Color c = bull ? AppColors::gain() : AppColors::loss();
    Children metrics;
    // dowMetrics decides by kind which figures appear, and each one is expanded, so they share the
    // width of the row.
    for (const auto& [label, value] : dowMetrics(kind, row)) {
      metrics.push_back(
          ui::expanded(ui::column({spacedLine(toUpperAscii(label), tertiary10().letterSpacing(0.6)),
                                   oneLine(value, AppTextStyle::text12SemiBold().textPrimary())})));
    }
    Children col{
        ui::row({outlinedPill(dowLabel(type), c), ui::spacer(),
                 ui::icon(bull ? "trending-up" : "trending-down", 14, c), ui::gap(4),
                 oneLine((row.changePct() >= 0 ? "+" : "") + fixed(row.changePct(), 2) + "%",
                         styled(AppTextStyle::text12Bold(), c))}),
        ui::gap(8), ui::row(std::move(metrics))};
    // Targets are drawn for the swing kind only, even if rows of another kind carry some.
    if (kind == DowKind::swing) {
      for (const DowTarget& t : row.targets()) {
        col.push_back(ui::gap(6));
        col.push_back(ui::row(
            {ui::icon("target", 12, AppColors::gain()), ui::gap(6),
             oneLine("Target " + t.label(), AppTextStyle::text11Medium().textSecondary()),
             ui::spacer(), oneLine(rupees(t.price()), AppTextStyle::text11SemiBold().textPrimary()),
             ui::gap(6), tintedPill("+" + fixed(t.upsidePct(), 1) + "%", AppColors::gain())}));
      }
    }
    tiles.push_back(ui::named(ui::column(std::move(col)), "dow-row"));
  }
  return edgeSection("git-branch", dowTitle(kind), ui::column(std::move(tiles)));
}

Gtk::Widget* edgeSeasonalityCard(const SeasonalityBrief& brief, const std::string& symbol,
                                 std::function<void()> openSeasonality) {
  const auto month = brief.currentMonth();
  // Without a current month there is no headline to show, so there is no card, even if a best
  // month is known.
  if (!month) return nullptr;
  Children head{
      ui::icon("calendar-days", 16, kBrandGreen), ui::gap(8),
      ui::expanded(oneLine("This month in history", AppTextStyle::text13SemiBold().textPrimary()))};
  if (const auto today = brief.today()) {
    head.push_back(oneLine(today->monthName() + " " +
                               (today->bsYear() ? std::to_string(*today->bsYear()) : std::string()),
                           tertiary10()));
  }
  Children col{ui::row(std::move(head))};
  // For a substituted history the notice goes above the headline, so it is read before the figures
  // it qualifies.
  if (brief.substituted()) {
    col.push_back(ui::gap(10));
    col.push_back(seasonSubstitutionNotice(symbol, brief.sector(), brief.why()));
  }
  const auto headline = month->headlinePct();
  const Color hc = pctColor(headline);
  col.push_back(ui::gap(12));
  col.push_back(ui::row(
      {ui::expanded(ui::column(
           {ui::row(
                {oneLine(pctSigned(headline), styled(AppTextStyle::text22Bold().height(1.0), hc)),
                 ui::gap(6),
                 oneLine(month->headlineIsMedian() ? "median" : "average", tertiary10())},
                {.cross = ui::CrossAxis::end}),
            line("in " + month->monthName() + ", over " + std::to_string(month->years()) + " years",
                 AppTextStyle::text11Medium().textSecondary())})),
       ui::column(
           {ui::text(fixed(month->hitRatePct().value_or(0), 0) + "%",
                     AppTextStyle::text16Bold().textPrimary(), {.align = ui::TextAlign::end}),
            ui::text("finished up", tertiary10(), {.align = ui::TextAlign::end})},
           {.cross = ui::CrossAxis::end})}));
  const SeasonalReliability rel = month->reliability();
  Children badges{seasonReliabilityBadge(rel, month->years())};
  if (month->medianDivergence()) {
    badges.push_back(ui::gap(6));
    badges.push_back(seasonNotePill("One odd year", "triangle-alert", kAmber));
  }
  col.push_back(ui::gap(10));
  col.push_back(ui::row(std::move(badges)));
  // Only weak and insufficient histories get a sentence; for other grades the badge stands alone.
  if (rel == SeasonalReliability::weak || rel == SeasonalReliability::insufficient) {
    col.push_back(ui::gap(6));
    col.push_back(line(rel == SeasonalReliability::weak
                           ? "Could easily be chance. Treat as background, not a signal."
                           : "Too few years to say anything useful.",
                       tertiary10().height(1.4)));
  }
  // Left out when the best month is the current one, whose figures already stand above. The months
  // are compared by number and not by name.
  if (const auto best = brief.bestMonth(); best && best->bsMonth() != month->bsMonth()) {
    col.push_back(ui::gap(10));
    col.push_back(ui::divider({.color = AppColors::border()}));
    col.push_back(ui::gap(10));
    col.push_back(ui::row({ui::icon("star", 12, kBrandGreen), ui::gap(6),
                           ui::expanded(line("Best month is " + best->monthName() + ", up " +
                                                 fixed(best->hitRatePct().value_or(0), 0) +
                                                 "% of " + std::to_string(best->years()) + " years",
                                             AppTextStyle::text10Medium().textSecondary()))}));
  }
  // The link, the disclaimer's insets and the card's corners are phone design sizes.
  col.push_back(ui::gap(scaledPx(4)));
  col.push_back(ui::align(
      ui::tap(ui::padding(ui::row({oneLine("Open the Seasonality tab",
                                           styled(AppTextStyle::text11SemiBold(), kBrandGreen)),
                                   ui::gap(4), ui::icon("arrow-right", 13, kBrandGreen)}),
                          Insets::symmetric(0, scaled(4))),
              [open = std::move(openSeasonality)] {
                ui::Haptics::selectionClick();
                // Calling an empty std::function throws, so a card made without a handler still
                // gives the tap feedback and then does nothing more.
                if (open) open();
              },
              {.name = "open-seasonality"}),
      ui::Alignment::centerLeft));
  // The card keeps 8 above and below its compact disclaimer (4 of them the disclaimer's own).
  col.push_back(ui::gap(scaledPx(4)));
  col.push_back(seasonalityDisclaimer({}, true));
  col.push_back(ui::gap(scaledPx(4)));
  return ui::named(frame(ui::column(std::move(col)), AppColors::border(), scaled(14)),
                   "seasonality-card");
}

Gtk::Widget* edgePredictCard(const CandlePredict& p) {
  // Too few similar days end the card here, with one line in a plain box under the same widget
  // name as the full card.
  if (p.insufficient()) {
    return ui::named(
        ui::box(ui::row({ui::icon("circle-dashed", 14, AppColors::textTertiary()), ui::gap(8),
                         ui::expanded(
                             line("Not enough similar days in this stock history to work out odds.",
                                  tertiary10()))}),
                {.color = AppColors::surface(),
                 .radius = 12,
                 .padding = Insets::all(12),
                 .border = Border{1, AppColors::border()}}),
        "predict-card");
  }
  const Color accent = oddsAccent(p);
  const Color trust = trustColor(p.trust());
  Children col{
      ui::row({ui::icon("dice-5", 16, kBrandGreen), ui::gap(8),
               ui::expanded(oneLine("Next day odds", AppTextStyle::text13SemiBold().textPrimary())),
               roundedChip(trustPillText(p.trust(), p.sampleSize()),
                           styled(AppTextStyle::text10Medium(), trust),
                           {.color = trust.withOpacityFactor(0.12),
                            .radius = 6,
                            .padding = Insets::symmetric(8, 3),
                            .border = Border{1, trust.withOpacityFactor(0.3)}})})};
  if (const auto setup = p.setup(); setup && !setup->phrase().empty()) {
    col.push_back(ui::gap(6));
    col.push_back(
        line("After today: " + setup->phrase(), AppTextStyle::text11Medium().textSecondary()));
  }
  const auto prob = p.headlineProbPct();
  const auto half = p.ciHalfWidthPct();
  col.push_back(ui::gap(10));
  // When the margin takes in a coin flip, no large percentage is shown, as it would read like a
  // call. For example, an estimate of 54 with a half width of 8 runs from 46 to 62 and so includes
  // 50.
  if (p.ciCrossesCoinFlip()) {
    col.push_back(
        ui::row({ui::icon("equal-not", 16, AppColors::textSecondary()), ui::gap(6),
                 oneLine("Too close to call", AppTextStyle::text16Bold().textPrimary())}));
    col.push_back(line("The estimate is " + (prob ? fixed(*prob, 0) : std::string("--")) + "% " +
                           (p.isUp() ? "up" : "down") +
                           ", but the margin of error is wide enough to include a coin flip.",
                       tertiary10().height(1.45)));
  } else {
    col.push_back(ui::row(
        {oneLine(fixed(*prob, 0) + "%", styled(AppTextStyle::text24Bold().height(1.0), accent)),
         ui::gap(6),
         oneLine(p.isUp() ? "chance it closes up" : "chance it closes down",
                 AppTextStyle::text11Medium().textSecondary())},
        {.cross = ui::CrossAxis::end}));
  }
  // The strip needs both the estimate and its half width; the base rate may be missing and is
  // passed on as it is.
  if (prob && half) {
    col.push_back(ui::gap(8));
    col.push_back(probabilityStrip(*prob, *half, p.baseRatePct(), accent));
    col.push_back(ui::row(
        {oneLine(rangeLine(*prob, *half), tertiary10()), ui::spacer(),
         oneLine("from " + std::to_string(p.sampleSize()) + " similar days", tertiary10())}));
  }
  // An edge is a distance from the base rate, so the sentence is shown only when both are known.
  if (const auto edge = p.edgePct(); edge && p.baseRatePct()) {
    const Read e = edgeSentence(*edge);
    const Color c = e.tone == ReadTone::bullish   ? AppColors::gain()
                    : e.tone == ReadTone::bearish ? AppColors::loss()
                                                  : AppColors::textTertiary();
    col.push_back(ui::gap(10));
    col.push_back(ui::divider({.color = AppColors::border()}));
    col.push_back(ui::gap(10));
    col.push_back(ui::row(
        {ui::icon(e.tone == ReadTone::bullish   ? "trending-up"
                  : e.tone == ReadTone::bearish ? "trending-down"
                                                : "minus",
                  13, c),
         ui::gap(6),
         ui::expanded(line(e.text, AppTextStyle::text10Medium().textSecondary().height(1.4)))}));
  }
  // An empty source and "stock" both give no note; any other name is printed as where the odds
  // come from.
  if (const std::string src = p.source(); !src.empty() && src != "stock") {
    col.push_back(ui::gap(8));
    col.push_back(ui::row({ui::icon("replace", 12, kAmber), ui::gap(6),
                           ui::expanded(line("Based on " + src + " history, not this stock alone.",
                                             styled(AppTextStyle::text10Medium(), kAmber)))}));
  }
  col.push_back(ui::gap(8));
  col.push_back(
      ui::row({ui::icon("info", 11, AppColors::textTertiary()), ui::gap(6),
               ui::expanded(
                   line("Odds from past days that looked like today. Not a prediction of tomorrow.",
                        tertiary10().height(1.4)))}));
  return ui::named(frame(ui::column(std::move(col)), AppColors::border(), 14), "predict-card");
}

// Builds the card for the shared image: name, price, chart, then up to three reads. It takes the
// container and not a build context, so it can be made apart from the page's widgets. Price and
// reads are fixed when it is built; the chart is not.
Gtk::Widget* shareCard(ProviderContainer& container, const StockSignals& s) {
  const bool up = s.changePct >= 0;
  const Color dir = up ? AppColors::gain() : AppColors::loss();
  Children col;
  if (!s.companyName.empty())
    col.push_back(oneLine(s.companyName, AppTextStyle::text12Medium().textSecondary()));
  col.push_back(ui::gap(6));
  // Marks the text for baseline alignment, which the row below uses so that the price at size 24
  // and the change at 16 stand on one line.
  auto onBaseline = [](const std::string& t, const AppTextStyle& style) {
    return ui::text(t, style, {.maxLines = 1, .wrap = false, .baseline = true});
  };
  Children price{onBaseline(rupees(s.ltp), AppTextStyle().size(24).bold().textPrimary()),
                 ui::gap(8),
                 ui::icon(up ? "trending-up" : "trending-down", 16, dir),
                 ui::gap(4),
                 onBaseline(signedPct(s.changePct), AppTextStyle().size(16).bold().color(dir)),
                 ui::spacer()};
  // circuitPhrase decides whether the pill is shown at all; the sign of the change then picks its
  // wording, so the phrase's own text is not used here.
  if (circuitPhrase(s.changePct))
    price.push_back(outlinedPill(up ? "Upper circuit" : "Lower circuit", dir));
  col.push_back(
      ui::named(ui::row(std::move(price), {.cross = ui::CrossAxis::baseline}), "share-price-row"));
  col.push_back(ui::gap(14));
  const auto levels = deriveProofLevels(s);
  Children chartHead{ui::icon("line-chart", 13, AppColors::textSecondary()), ui::gap(6),
                     spacedLine("PRICE \u2014 3 MONTHS",
                                AppTextStyle::text11SemiBold().textTertiary().letterSpacing(1.1)),
                     ui::spacer()};
  if (!levels.empty()) chartHead.push_back(legend(levels, 3));
  // The chart follows the series while the card is laid out for its image, so a series still on
  // its way when the card is made shows once it is in.
  ui::BuildContext root(&container, nullptr, nullptr, nullptr);
  // The builder holds its own copy of the record, since it runs again when the series arrives. Its
  // request equals the one in proofChartCard, so the shared card and the page's card draw the same
  // series.
  Gtk::Widget* area = ui::consumer(root, [s](ui::BuildContext& c) {
    return proofChartArea(c.watch(priceChartProvider(PriceChartRequest{s.symbol, "1D", "3M"})), s,
                          200, true);
  });
  col.push_back(frame(ui::column({ui::row(std::move(chartHead)), ui::gap(12), area}),
                      AppColors::border(), 16, Insets::all(12)));
  const auto reads = collectReads(s);
  if (!reads.empty()) {
    col.push_back(ui::gap(14));
    // The first three reads in the order collectReads gives them; the gap goes before each but the
    // first.
    for (size_t i = 0; i < reads.size() && i < 3; ++i) {
      if (i) col.push_back(ui::gap(8));
      col.push_back(readRow(reads[i]));
    }
  }
  return ui::box(ui::column(std::move(col)),
                 {.color = AppColors::background(), .padding = Insets::only(14, 16, 16, 16)});
}

}  // namespace veltaro::technicals
