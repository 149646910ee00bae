/*
 * Shows the phone's three smart-money sheets: a stock's detail, a concept's explanation and the
 * sort and filter choices, plus the toolbar pill that opens the last. The detail and explanation
 * sheets build their content from a row or a concept. The filter sheet instead watches the
 * concept's state and sends each choice straight to the notifier, so a choice takes effect before
 * the sheet closes. Sheet builders and tap handlers run after the opening call has returned, so
 * they own copies of the context, row or symbol they need.
 */
#include "app/features/smc/widgets/smc_sheets.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>

#include <cstdio>
#include <map>
#include <optional>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/motion_bin.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/features/scanner_views/widgets/motion_set.h"
#include "app/features/smc/models/smc_education.h"
#include "app/features/smc/models/smc_overlay.h"
#include "app/features/smc/models/smc_views.h"
#include "app/features/smc/notifiers/smc_candles.h"
#include "app/features/smc/utils/smc_format.h"
#include "app/features/smc/widgets/smc_candle_chart.h"
#include "app/features/smc/widgets/smc_common.h"
#include "app/features/smc/widgets/smc_result_tile.h"

namespace veltaro {

namespace {

// Black at an alpha of 0x8C, 140 of 255 or about 55 percent, shared by the three sheets.
const Color kBarrier = Color::argb(0x8C000000);

// Item `index` of the sheet, drawn faded and lowered through its share of the entrance.
class StaggerItem : public Gtk::Box {
 public:
  // With animations off the item starts at its final value, so its first frame is already opaque
  // and in place.
  StaggerItem(Gtk::Widget* child, int index) : index_(index) {
    pack_start(*child, true, true);
    value_ = ui::animationsEnabled() ? 0.0 : 1.0;
  }

 protected:
  void on_map() override {
    Gtk::Box::on_map();
    // A widget can be mapped more than once, for example when it is hidden and shown again; the
    // flag keeps the entrance from replaying.
    if (started_) return;
    started_ = true;
    entrance_.start(*this, 520, Curve::linear, [this](double t) {
      // All items run the same linear 520 entrance, and each cuts its own window out of it. With a
      // window of 0.2 to 0.6, t = 0.4 gives local 0.5 and a value of 1 - 0.5^3 = 0.875: the item
      // is then 87.5 percent opaque and 1.75 low. The window's end must lie above its start, since
      // their difference is the divisor.
      const auto [b, e] = smcStaggerInterval(index_);
      const double local = std::clamp((t - b) / (e - b), 0.0, 1.0);
      value_ = 1 - std::pow(1 - local, 3);
      queue_draw();
    });
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    Gtk::Box::on_size_allocate(allocation);
    // The entrance draws up to 14 below the allocation. Without the taller clip the lower edge
    // would be cut off or left undrawn while the item rises. This 14 and the one in on_draw belong
    // together.
    Gtk::Allocation clip = get_clip();
    clip.set_height(clip.get_height() + 14);
    set_clip(clip);
  }
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // Once the entrance is over, the item draws directly and saves the cost of the group.
    if (value_ >= 1) return Gtk::Box::on_draw(cr);
    cr->save();
    cr->translate(0, (1 - value_) * 14);
    // The group collects the whole content first and fades it as one picture. Fading the parts one
    // by one would let backgrounds show through the texts and icons above them. The shift moves
    // the drawing alone, so the layout of the sheet stays still.
    cr->push_group();
    Gtk::Box::on_draw(cr);
    cr->pop_group_to_source();
    cr->paint_with_alpha(std::clamp(value_, 0.0, 1.0));
    cr->restore();
    return false;
  }

 private:
  int index_;
  bool started_ = false;
  double value_ = 1;
  ui::Tween entrance_;
};

Gtk::Widget* stagger(Gtk::Widget* child, int index) {
  auto* item = Gtk::make_managed<StaggerItem>(child, index);
  item->show();
  return item;
}

Gtk::Widget* sectionLabel(const std::string& text) {
  return ui::text(
      text, AppTextStyle::text11SemiBold().color(AppColors::textTertiary()).letterSpacing(1.1));
}

Gtk::Widget* legendRow(SmcConcept c) {
  ui::Children items;
  for (const SmcLegendEntry& e : smcLegend(c)) {
    // At a scale of 1 the gap is 2 and a dash (12 - 4) / 3, about 2.67, so the dashes start at 0,
    // 4.67 and 9.33 and the last ends at 12. Scaling the parts together keeps the line filling its
    // width on other screens.
    const Color color = smcToneColor(e.tone);
    // A dot of 8, or a line 12 wide of three equal dashes with two gaps of 2 (design units).
    const double dot = scaled(8), gap = scaled(2), dash = (scaled(12) - 2 * gap) / 3;
    Gtk::Widget* mark =
        e.dashed
            ? ui::paint(
                  [color, gap, dash](const Cairo::RefPtr<Cairo::Context>& cr, double, double h) {
                    cr->set_source_rgb(color.red() / 255.0, color.green() / 255.0,
                                       color.blue() / 255.0);
                    // The bars are 2 high and centred on the height, which lines them up with the
                    // middle of the label beside them.
                    for (int i = 0; i < 3; ++i) cr->rectangle(i * (dash + gap), h / 2 - 1, dash, 2);
                    cr->fill();
                  },
                  {.width = scaledPx(12), .height = scaledPx(8)})
            : ui::box(
                  ui::gap(0),
                  BoxStyle{.color = color, .radius = dot / 2, .minWidth = dot, .minHeight = dot});
    items.push_back(ui::row(
        {mark, ui::text(e.label, AppTextStyle::text10Medium().color(AppColors::textTertiary()))},
        {.spacing = 4}));
  }
  return ui::row(items, {.spacing = 10});
}

Gtk::Widget* chartUnavailable() {
  return ui::sized(
      ui::center(ui::column(
          {ui::center(ui::icon("chart-no-axes-column-increasing", 22, AppColors::textTertiary())),
           ui::text("Chart not available for this stock.\nThe levels below still apply.",
                    AppTextStyle::text12Regular().color(AppColors::textTertiary()),
                    {.align = ui::TextAlign::center})},
          {.spacing = 8})),
      -1, scaledPx(120));
}

Gtk::Widget* chartCard(ui::BuildContext& ctx, const SmcRow& row) {
  const std::string symbol = row.symbol();
  // Only this body follows the candle provider: when the candles arrive, the caption and legend
  // around it are not built again. The row and symbol are copied because the builder runs later as
  // well.
  Gtk::Widget* body = ui::consumer(ctx, [row, symbol](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& candles = c.watch(smcCandleProvider(symbol));
    // An error comes before the null check, so that a failed load shows its message and not a
    // spinner. Null then means that the candles are still loading.
    if (candles.hasError()) return chartUnavailable();
    const OhlcSeries* series = candles.value();
    if (series == nullptr) {
      return ui::sized(ui::center(ui::column(
                           {ui::center(ui::spinner(18, kSmcGreen)),
                            ui::text("Loading candles\u2026", AppTextStyle::text12Regular().color(
                                                                  AppColors::textTertiary()))},
                           {.spacing = 8})),
                       -1, scaledPx(220));
    }
    // Fewer than three complete bars count as no chart, the same limit as on the desktop. The
    // levels under the card come from the row and do not need the candles.
    if (smcCompleteBars(*series).size() < 3) return chartUnavailable();
    return smcAnimatedCandleChart(*series, buildSmcOverlay(row), scaledPx(220));
  });
  return SmcPanel{.child = ui::column(
                      {ui::row({ui::icon("calendar", 13, AppColors::textSecondary()),
                                ui::expanded(ui::text(
                                    "Last 90 days \u00b7 daily",
                                    AppTextStyle::text11Medium().color(AppColors::textTertiary()))),
                                legendRow(row.kind)},
                               {.spacing = 6}),
                       ui::gap(10), body})}
      .build();
}

Gtk::Widget* statPanel(const std::vector<SmcStat>& stats) {
  return SmcPanel{.child = smcStatStrip(stats)}.build();
}

// Returns a flat list instead of one column, so that the detail sheet can reveal the pieces one
// after another. Gaps are entries of the list too.
std::vector<Gtk::Widget*> levelsBody(const SmcRow& row) {
  const std::string title = smcSectionTitle(row.kind);
  const auto items = smcDetailLevels(row);
  // The empty card names what was looked for and stands alone, without a section label above it.
  if (items.empty()) {
    return {SmcEmptyCard{.message = "No " + title + " found for this stock."}.build()};
  }
  std::vector<Gtk::Widget*> out = {sectionLabel(title), ui::gap(8)};
  for (const SmcLevelItem& item : items) {
    // The colour and arrow give the side of the price: a level above takes the loss colour, one
    // below the gain colour. The distance at the end of the line takes the same colour, whatever
    // its sign.
    const Color color = item.isAbove ? AppColors::loss() : AppColors::gain();
    ui::Children text = {
        ui::text(item.priceText(), AppTextStyle::text13SemiBold().color(AppColors::textPrimary()))};
    if (item.note) {
      text.push_back(
          ui::text(*item.note, AppTextStyle::text11Regular().color(AppColors::textTertiary())));
    }
    ui::Children line = {ui::icon(item.isAbove ? "arrow-up" : "arrow-down", 16, color),
                         ui::expanded(ui::column(text, {.spacing = 2}))};
    if (item.isUsed) {
      line.push_back(
          ui::box(ui::text("used", AppTextStyle::text10Medium().color(AppColors::textTertiary())),
                  BoxStyle{.radius = 999,
                           .padding = Insets::symmetric(6, 2),
                           .border = Border{1, AppColors::border()}}));
    }
    line.push_back(
        ui::text(smcSignedPct(item.distancePct), AppTextStyle::text12SemiBold().color(color)));
    out.push_back(SmcPanel{.child = ui::row(line, {.spacing = 10})}.build());
    out.push_back(ui::gap(8));
  }
  return out;
}

// Serves both false breakouts and sweeps. The two differ in the title, in the entries
// smcListEntries finds and in the figures that smcEventStats makes of them.
std::vector<Gtk::Widget*> eventsBody(const SmcRow& row) {
  const bool sweep = row.kind == SmcConcept::sweep;
  const std::string title = smcSectionTitle(row.kind);
  const auto entries = smcListEntries(row);
  if (entries.empty()) {
    return {SmcEmptyCard{.message = "No " + title + " found for this stock."}.build()};
  }
  std::vector<Gtk::Widget*> out = {sectionLabel(title), ui::gap(8)};
  // At most six events are shown, the first six in the order given; of nine, the last three are
  // left out.
  for (std::size_t i = 0; i < entries.size() && i < 6; ++i) {
    // Any kind other than "bullish", a missing one included, is drawn as bearish.
    const bool bullish = asString(member(entries[i], "kind")) == "bullish";
    const Color color = bullish ? AppColors::gain() : AppColors::loss();
    out.push_back(
        SmcPanel{.child = ui::row({ui::icon(bullish ? "trending-up" : "trending-down", 18, color),
                                   ui::expanded(smcStatStrip(smcEventStats(entries[i], sweep)))},
                                  {.spacing = 8})}
            .build());
    out.push_back(ui::gap(8));
  }
  return out;
}

std::vector<Gtk::Widget*> conceptBody(const SmcRow& row) {
  switch (row.kind) {
    // Structure has figures instead of a list: a first panel, then the swings under a label of
    // their own.
    case SmcConcept::structure:
      return {statPanel(smcStructureStats(row)), ui::gap(10), sectionLabel("STRUCTURE"), ui::gap(8),
              statPanel(smcSwingStats(row))};
    case SmcConcept::falseBreakout:
    case SmcConcept::sweep:
      return eventsBody(row);
    // The remaining concepts all come down to price levels. A concept added later lands here too
    // unless it gets a case.
    default:
      return levelsBody(row);
  }
}

Gtk::Widget* sheetHeader(const SmcRow& row) {
  // Takes the colour from the list tile's function, so the badge matches the card that was tapped.
  const Color color = smcBucketColor(row);
  const std::string sub = row.companyName().empty() ? row.sector() : row.companyName();
  ui::Children left = {ui::row(
      {ui::text(row.symbol(), AppTextStyle().size(18).bold().color(AppColors::textPrimary()),
                {.maxLines = 1}),
       ui::box(ui::text(smcBucketLabel(row), AppTextStyle::text11SemiBold().color(color)),
               BoxStyle{.color = color.withOpacityFactor(0.14),
                        .radius = 999,
                        .padding = Insets::symmetric(8, 3),
                        .border = Border{1, color.withOpacityFactor(0.4)}})},
      {.spacing = 8})};
  // With neither a company name nor a sector the whole second line is dropped, the concept's title
  // included, so no separator is left hanging.
  if (!sub.empty()) {
    left.push_back(ui::text(SmcConceptX::title(row.kind) + " \u00b7 " + sub,
                            AppTextStyle::text12Regular().color(AppColors::textSecondary()),
                            {.maxLines = 2}));
  }
  const double change = row.changePct();
  Gtk::Widget* right = ui::column(
      {ui::text(smcFmt(row.ltp()), AppTextStyle().size(16).bold().color(AppColors::textPrimary()),
                {.align = ui::TextAlign::end}),
       ui::text(smcSignedPct(change),
                AppTextStyle::text12SemiBold().color(smcToneColor(smcChangeTone(change))),
                {.align = ui::TextAlign::end})},
      {.cross = ui::CrossAxis::end});
  return ui::padding(
      ui::row({ui::expanded(ui::column(left, {.spacing = 4})), right}, {.spacing = 12}),
      Insets::symmetric(16, 10));
}

// The term and ": " in semibold primary text, then the meaning, as one wrapping paragraph.
Gtk::Widget* termLine(const SmcTerm& t) {
  // The plain label sets the common style and the wrapping; the markup set below then replaces its
  // text with the same words and makes the term stand out.
  Gtk::Label* label = ui::text(t.term + ": " + t.meaning,
                               AppTextStyle::text13Regular().color(AppColors::textSecondary()));
  const Color c = AppColors::textPrimary();
  // Room for the hash, six digits and the closing zero. The padding in the format matters:
  // 0x00FF00 has to come out as #00FF00, because a shorter number would be read as another colour
  // or none.
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%06X", c.rgb);
  // Term and meaning are escaped one by one while the span tags are not. An unescaped ampersand or
  // angle bracket in either text would make the markup invalid.
  label->set_markup("<span weight=\"600\" foreground=\"" + std::string(colour) + "\">" +
                    Glib::Markup::escape_text(t.term + ": ") + "</span>" +
                    Glib::Markup::escape_text(t.meaning));
  return label;
}

// The main button of a sheet, full brand green with white text whatever the theme. The name
// identifies the button's widget.
Gtk::Widget* brandButton(const std::string& label, std::function<void()> onTap,
                         const std::string& name) {
  return ui::tap(
      ui::box(
          ui::center(ui::text(label, AppTextStyle::text14SemiBold().color(Color::hex(0xFFFFFF)))),
          BoxStyle{.color = kSmcGreen, .radius = 14, .padding = Insets::symmetric(16, 14)}),
      std::move(onTap), {.name = name});
}

}  // namespace

void showSmcDetailSheet(ui::BuildContext& ctx, const SmcRow& row) {
  ui::Haptics::selectionClick();
  // The builder outlives this call, so it keeps its own context; the chart card needs one for
  // following the candles.
  ui::BuildContext context = ctx;
  ctx.overlay().showSheet(
      [context, row](ui::ModalRef ref) mutable -> Gtk::Widget* {
        // Counts the revealed pieces from the top of the sheet. The helper holds it by reference,
        // which works because the helper is used during this build alone.
        int index = 0;
        auto reveal = [&index](Gtk::Widget* w) { return stagger(w, index++); };
        ui::Children items = {reveal(chartCard(context, row)), ui::gap(14)};
        // Each entry takes a number, gaps as well. For structure the chart is 0, the five entries
        // of the body are 1 to 5, the reading guide is 6 and the button is 7. The gaps added
        // directly to the list take none.
        for (Gtk::Widget* w : conceptBody(row)) items.push_back(reveal(w));
        items.push_back(ui::gap(14));
        items.push_back(reveal(ui::box(
            ui::row(
                {ui::icon("lightbulb", 16, kSmcGreen),
                 ui::expanded(ui::text(smcReadingGuide(row), AppTextStyle::text12Regular().color(
                                                                 AppColors::textSecondary())))},
                {.spacing = 10, .cross = ui::CrossAxis::start}),
            BoxStyle{.color = kSmcGreen.withOpacityFactor(0.08),
                     .radius = 14,
                     .padding = Insets::all(12),
                     .border = Border{1, kSmcGreen.withOpacityFactor(0.25)}})));
        items.push_back(ui::gap(14));
        // Copied out of the row, so that the tap handler carries the symbol alone.
        const std::string symbol = row.symbol();
        items.push_back(reveal(
            ui::tap(ui::box(ui::row({ui::icon("trending-up", 16, kSmcGreen),
                                     ui::text("Open " + symbol + " details",
                                              AppTextStyle::text14SemiBold().color(kSmcGreen))},
                                    {.spacing = 8, .main = ui::MainAxis::center}),
                            BoxStyle{.color = kSmcGreen.withOpacityFactor(0.10),
                                     .radius = 12,
                                     .padding = Insets::symmetric(16, 12),
                                     .border = Border{1, kSmcGreen.withOpacityFactor(0.35)}}),
                    [ref, symbol]() mutable {
                      ui::Haptics::lightImpact();
                      // The sheet is closed before the stock page is pushed, so that the page does
                      // not open beneath it and coming back does not lead to an open sheet.
                      ref.close();
                      StockDetailRoute{.symbol = symbol}.push();
                    },
                    {.name = "smc-open-stock"})));
        return ui::named(ui::padding(ui::column(items), Insets::only(16, 16, 24, 16)),
                         "smc-detail-sheet");
      },
      {.color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .barrierColor = kBarrier,
       .drag = SheetDrag{.initial = 0.88, .min = 0.5, .max = 0.95},
       .header = [row](ui::ModalRef) -> Gtk::Widget* {
         return ui::column({sheetHeader(row), ui::divider({.color = AppColors::border()})});
       },
       .followTheme = true});
}

// Explains a concept from its SmcEducation entry. Nothing in the text depends on a stock or on the
// scan, so no state is watched here.
void showSmcInfoSheet(ui::BuildContext& ctx, SmcConcept c) {
  ui::Haptics::selectionClick();
  ctx.overlay().showSheet(
      [c](ui::ModalRef ref) mutable -> Gtk::Widget* {
        const SmcEducation& e = SmcEducation::of(c);
        // Plain text under an icon and title, for the two parts that explain the concept.
        auto section = [](const std::string& icon, const std::string& title,
                          const std::string& body) {
          return ui::column(
              {ui::row({ui::icon(icon, 16, AppColors::textSecondary()),
                        ui::text(title,
                                 AppTextStyle::text14SemiBold().color(AppColors::textPrimary()))},
                       {.spacing = 8}),
               ui::text(body, AppTextStyle::text13Regular().color(AppColors::textSecondary()))},
              {.spacing = 6});
        };
        // A tinted box for advice. The one accent colours icon, title, background and border,
        // which keeps the beginner's note and the trader's note apart.
        auto note = [](const std::string& icon, const std::string& title, const std::string& body,
                       Color accent) {
          return ui::box(
              ui::column(
                  {ui::row({ui::icon(icon, 16, accent),
                            ui::text(title, AppTextStyle::text13SemiBold().color(accent))},
                           {.spacing = 8}),
                   ui::text(body, AppTextStyle::text13Regular().color(AppColors::textSecondary()))},
                  {.spacing = 6}),
              BoxStyle{.color = accent.withOpacityFactor(0.08),
                       .radius = 14,
                       .padding = Insets::all(12),
                       .border = Border{1, accent.withOpacityFactor(0.3)}});
        };
        ui::Children items = {
            section("book-open", "What it is", e.whatItIs),
            section("eye", "How to read it", e.howToRead),
            note("graduation-cap", "New to this", e.newToThis, kSmcGreen),
            note("target", "If you trade these", e.ifYouTrade, AppColors::info()),
            ui::text("Quick glossary",
                     AppTextStyle::text14SemiBold().color(AppColors::textPrimary())),
        };
        // The bullet is an empty box of 6 by 6 with a radius of 3, which makes it a circle. The
        // text beside it is expanded so that long meanings wrap within the sheet.
        for (const SmcTerm& t : e.terms) {
          items.push_back(ui::row(
              {ui::box(ui::gap(0),
                       BoxStyle{.color = kSmcGreen, .radius = 3, .minWidth = 6, .minHeight = 6}),
               ui::expanded(termLine(t))},
              {.spacing = 10}));
        }
        // The handler is mutable because it closes the sheet through its own copy of the
        // reference.
        items.push_back(brandButton(
            "Got it", [ref]() mutable { ref.close(); }, "smc-got-it"));
        return ui::named(
            ui::padding(ui::column(items, {.spacing = 14}), Insets::only(16, 16, 24, 16)),
            "smc-info-sheet");
      },
      {.handleColor = AppColors::textTertiary(),
       .color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .barrierColor = kBarrier,
       .drag = SheetDrag{.initial = 0.82, .min = 0.5, .max = 0.95},
       .header = [c](ui::ModalRef) -> Gtk::Widget* {
         return ui::column(
             {ui::padding(
                  ui::row({ui::box(ui::center(ui::icon(SmcConceptX::icon(c), 20, kSmcGreen)),
                                   BoxStyle{.color = kSmcGreen.withOpacityFactor(0.12),
                                            .radius = 12,
                                            .minWidth = 42,
                                            .minHeight = 42}),
                           ui::expanded(ui::column(
                               {ui::text(SmcConceptX::title(c), AppTextStyle::text16Bold().color(
                                                                    AppColors::textPrimary())),
                                ui::text(SmcEducation::of(c).tagline,
                                         AppTextStyle::text12Regular().color(
                                             AppColors::textSecondary()))},
                               {.spacing = 2}))},
                          {.spacing = 12}),
                  Insets::symmetric(16, 10)),
              ui::divider({.color = AppColors::border()})});
       },
       .followTheme = true});
}

bool smcToolbarHighlighted(const SmcQuery& q) {
  // The choice of sort field does not count: sorting by another field with "asc" and no freshness
  // filter leaves the toolbar plain.
  return q.direction != "asc" || q.freshOnly;
}

// Choices go to the notifier at once. The button at the bottom merely closes the sheet, and
// dismissing the sheet in another way does not undo them.
void showSmcFiltersSheet(ui::BuildContext& ctx, SmcConcept c) {
  ui::Haptics::lightImpact();
  ui::BuildContext context = ctx;
  ctx.overlay().showSheet(
      [context, c](ui::ModalRef ref) mutable -> Gtk::Widget* {
        // Made once per sheet, outside the consumer, because the body is built anew on every state
        // change. Made inside, the thumb would lose its place and could not slide from the old
        // segment to the new one.
        auto thumb = smcSegmentThumb();
        // Each sort card's look, carried across the body's rebuilds, and the sort shown last (a
        // card newly chosen grows its check mark in).
        auto looks = std::make_shared<std::map<std::string, std::shared_ptr<ui::CarriedTween>>>();
        auto shownSort = std::make_shared<std::optional<std::string>>();
        Gtk::Widget* body = ui::consumer(
            context, [c, thumb, looks, shownSort](ui::BuildContext& b) -> Gtk::Widget* {
              // Watching here rebuilds the body alone; the title, the reset and the closing button
              // stay as they are.
              const SmcState& s = b.watch(smcProvider(c));
              SmcNotifier* n = &b.notifier(smcProvider(c));
              const auto& options = SmcConceptX::sortOptions(c);
              ui::Children rows;
              // Takes the options two by two: five of them give lines of 0 and 1, 2 and 3, then 4
              // beside an empty place.
              for (std::size_t i = 0; i < options.size(); i += 2) {
                ui::Children pair;
                for (std::size_t k = i; k < i + 2; ++k) {
                  if (k >= options.size()) {
                    // The empty place takes up the second half of the line; without it a last
                    // single card would stretch over the full width.
                    pair.push_back(ui::expanded(ui::gap(0)));
                    continue;
                  }
                  const SmcSortOption o = options[k];
                  const bool on = o.value == s.query.sort;
                  // The check mark grows in when the choice has just moved to this card. On the
                  // first build shownSort is still empty, so the card already chosen shows its
                  // mark without motion. The value is brought up to date after the loop, because
                  // the cards compare against the sort of the build before.
                  const bool newlyOn = on && shownSort->has_value() && **shownSort != o.value;
                  // Builds the card in either state, since the fade below needs both faces. It
                  // captures by reference, which holds because both calls happen within this turn
                  // of the loop.
                  auto look = [&](bool chosen) {
                    ui::Children face;
                    if (chosen) {
                      Gtk::Widget* check = ui::icon("circle-check", 16, kSmcGreen);
                      face.push_back(newlyOn ? popIn(check, 160, Curve::easeOutCubic) : check);
                    }
                    face.push_back(ui::text(o.label,
                                            AppTextStyle::text13SemiBold().color(
                                                chosen ? kSmcGreen : AppColors::textPrimary()),
                                            {.maxLines = 1}));
                    return ui::box(
                        ui::row(face, {.spacing = 6, .main = ui::MainAxis::center}),
                        BoxStyle{
                            .color = chosen ? kSmcGreen.withOpacityFactor(0.1) : AppColors::card(),
                            .radius = 12,
                            .padding = Insets::symmetric(10, 0),
                            .border = Border{chosen ? 1.5 : 1.0,
                                             chosen ? kSmcGreen : AppColors::border()},
                            .minHeight = scaled(46)});
                  };
                  // Looks are kept by the option's value. The first build creates the tween and
                  // later ones find it again, so a fade under way goes on across a rebuild instead
                  // of starting over.
                  auto& share = (*looks)[o.value];
                  if (!share) share = std::make_shared<ui::CarriedTween>(180, Curve::easeOutCubic);
                  // Both faces are handed over and the flag says which one to end on. The handler
                  // has its own copies of the notifier pointer and the value, as the loop's
                  // variables are gone by the time of a tap.
                  pair.push_back(ui::expanded(
                      ui::tap(ui::lookFade(look(false), look(true), on, {.share = share}),
                              [n, v = o.value] {
                                ui::Haptics::selectionClick();
                                n->setSort(v);
                              },
                              {.name = "smc-sort-" + o.value})));
                }
                // Two cards of one width a line, whatever their labels.
                auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
                line->set_homogeneous(true);
                for (Gtk::Widget* card : pair) line->pack_start(*card, true, true);
                line->show();
                rows.push_back(line);
              }
              *shownSort = s.query.sort;
              ui::Children items = {
                  SmcBlockLabel{"SORT BY"}.build(), ui::column(rows, {.spacing = 10}),
                  SmcBlockLabel{"ORDER"}.build(),
                  SmcSegmentBar{
                      .segments = {"Lowest first", "Highest first"},
                      .selected = s.query.direction == "asc" ? "Lowest first" : "Highest first",
                      .onChanged =
                          [n](const std::string& label) {
                            // The segments are told apart by their labels, so these strings must
                            // stay equal to those in the segment list and in the selected value; a
                            // label that differs would be read as "desc".
                            n->setDirection(label == "Lowest first" ? "asc" : "desc");
                          },
                      .thumb = thumb}
                      .build()};
              // Concepts without this filter leave out the whole block. The title is dereferenced
              // below without a check, so a concept that has the filter must have a title as well.
              if (SmcConceptX::hasFreshFilter(c)) {
                const bool value = s.query.freshOnly;
                auto* sw = Gtk::make_managed<Gtk::Switch>();
                // Set before the handler is connected: setting it afterwards would report a change
                // nobody made, with a haptic tick and a call to the notifier in the middle of a
                // build.
                sw->set_active(value);
                sw->set_valign(Gtk::ALIGN_CENTER);
                sw->property_active().signal_changed().connect([n, sw] {
                  ui::Haptics::selectionClick();
                  // Reads the state from the switch itself, since it has already changed when this
                  // runs. A tap on the card works from the value of this build and sends its
                  // opposite.
                  n->setFreshOnly(sw->get_active());
                });
                sw->show();
                items.push_back(SmcBlockLabel{"FRESHNESS"}.build());
                items.push_back(ui::tap(
                    SmcPanel{.child = ui::row({ui::expanded(ui::column(
                                                   {ui::text(*SmcConceptX::freshTitle(c),
                                                             AppTextStyle::text14SemiBold().color(
                                                                 AppColors::textPrimary())),
                                                    ui::text(SmcConceptX::freshHint(c),
                                                             AppTextStyle::text12Regular().color(
                                                                 AppColors::textTertiary()))},
                                                   {.spacing = 2})),
                                               sw},
                                              {.spacing = 12})}
                        .build(),
                    [n, value] {
                      ui::Haptics::selectionClick();
                      n->setFreshOnly(!value);
                    },
                    {.name = "smc-fresh-card"}));
              }
              return ui::column(items, {.spacing = 12});
            });
        Gtk::Widget* reset =
            ui::tap(ui::box(ui::row({ui::icon("rotate-ccw", 15, AppColors::textSecondary()),
                                     ui::text("Reset", AppTextStyle::text13SemiBold().color(
                                                           AppColors::textSecondary()))},
                                    {.spacing = 6}),
                            BoxStyle{.radius = 999, .padding = Insets::symmetric(10, 6)}),
                    [context, c]() mutable {
                      ui::Haptics::selectionClick();
                      // Looks the notifier up at the time of the tap. The body above watches the
                      // same provider, so the cards, order and switch follow the reset without the
                      // sheet being opened again.
                      context.container().notifier(smcProvider(c)).resetExtras();
                    },
                    {.name = "smc-filters-reset"});
        return ui::named(
            ui::padding(
                ui::column({ui::row({ui::icon("sliders-horizontal", 18, kSmcGreen),
                                     ui::expanded(ui::text("Sort & filter",
                                                           AppTextStyle::text16SemiBold().color(
                                                               AppColors::textPrimary()))),
                                     reset},
                                    {.spacing = 8}),
                            ui::divider({.color = AppColors::border()}), body,
                            brandButton(
                                "Show results",
                                [ref]() mutable {
                                  PremiumHaptics::confirm();
                                  // Just closes: the list behind the sheet has been following the
                                  // choices already.
                                  ref.close();
                                },
                                "smc-show-results")},
                           {.spacing = 14}),
                Insets::only(16, 8, 20, 16)),
            "smc-filters-sheet");
      },
      {.scrollControlled = true,
       .maxHeightFactor = 0.8,
       .color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .barrierColor = kBarrier,
       .followTheme = true});
}

// The pill shows the current sort and opens the filter sheet on a tap. The state pointer is read
// without a check, so it must be set before build is called.
Gtk::Widget* SmcResultsToolbar::build(ui::BuildContext& ctx) const {
  const SmcQuery& q = state->query;
  const bool lit = smcToolbarHighlighted(q);
  ui::Children face = {
      ui::icon("filter", 14, lit ? kSmcGreen : AppColors::textSecondary()),
      ui::text(SmcConceptX::sortLabel(concept_, q.sort),
               AppTextStyle::text12SemiBold().color(lit ? kSmcGreen : AppColors::textPrimary())),
      ui::icon(q.direction == "asc" ? "arrow-down" : "arrow-up", 13, AppColors::textTertiary())};
  if (lit) {
    // A dot of 6 joins the green look when the direction or freshness is changed, so the hint does
    // not rest on colour alone.
    face.push_back(ui::box(
        ui::gap(0), BoxStyle{.color = kSmcGreen, .radius = 3, .minWidth = 6, .minHeight = 6}));
  }
  // The tap handler gets copies of the context and concept, because the toolbar object may be gone
  // by then.
  ui::BuildContext context = ctx;
  const SmcConcept c = concept_;
  return ui::tap(
      ui::box(ui::row(face, {.spacing = 6}),
              BoxStyle{.color = lit ? kSmcGreen.withOpacityFactor(0.1) : AppColors::card(),
                       .radius = 999,
                       .padding = Insets::symmetric(12, 0),
                       .border = Border{1, lit ? kSmcGreen : AppColors::border()},
                       .minHeight = 32}),
      [context, c]() mutable {
        ui::Haptics::lightImpact();
        showSmcFiltersSheet(context, c);
      },
      {.name = "smc-results-toolbar"});
}

}  // namespace veltaro
