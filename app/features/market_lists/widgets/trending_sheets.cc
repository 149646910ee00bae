#include "app/features/market_lists/widgets/trending_sheets.h"

#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/css_duration.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/market_lists/widgets/trending_components.h"
#include "app/features/scanner_views/widgets/scanner_effects.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/trending/models/trending_format.h"
#include "app/features/trending/models/trending_views.h"
#include "app/features/trending/notifiers/trending_notifier.h"

namespace veltaro {

namespace {

// Runs `fn` once when `widget` is destroyed.
void whenDestroyed(Gtk::Widget* widget, std::function<void()> fn) {
  auto* held = new std::function<void()>(std::move(fn));
  g_signal_connect_data(
      widget->gobj(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
        (*static_cast<std::function<void()>*>(data))();
      }),
      held, +[](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); },
      GConnectFlags(0));
}

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  return s;
}

Gtk::Widget* tile(const std::string& title, const std::string& value, const std::string& icon,
                  std::optional<Color> valueColor) {
  ui::Children head;
  if (!icon.empty()) head.push_back(ui::icon(icon, 12, AppColors::textTertiary()));
  head.push_back(
      ui::expanded(ui::text(title, AppTextStyle::text10Medium().textTertiary(), {.maxLines = 1})));
  // The value stays on one line, scaled down where the tile is too narrow for it.
  auto* shown = Gtk::make_managed<DeskFitText>(
      value, AppTextStyle::text14SemiBold().color(valueColor.value_or(AppColors::textPrimary())),
      false);
  return ui::box(ui::column({ui::row(head, {.spacing = 4}), ui::gap(4), shown}),
                 BoxStyle{.color = AppColors::card(),
                          .radius = 12,
                          .padding = Insets::all(12),
                          .border = Border{.width = 1, .color = AppColors::border()}});
}

Gtk::Widget* driverRow(TrendingDriver d, double value, bool main, int delayMs) {
  const Color c = Color::argb(driverColor(d));
  ui::Children head{ui::expanded(
      ui::text(driverLabel(d), AppTextStyle::text13SemiBold().textPrimary(), {.maxLines = 1}))};
  if (main) {
    head.insert(head.begin() + 1,
                ui::pill("Main reason", AppTextStyle::text10Bold().color(c),
                         {.color = c.withOpacityFactor(0.14), .padding = Insets::symmetric(6, 2)}));
  }
  head.push_back(ui::text(std::to_string(static_cast<long long>(std::lround(value))),
                          AppTextStyle::text13Bold().textPrimary()));
  const double f = std::clamp(value / 100, 0.0, 1.0);
  Gtk::Widget* bar =
      ScannerGrow{.value = f,
                  .builder = [c](double v) -> Gtk::Widget* {
                    return ui::paint(
                        [c, v](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
                          auto fill = [&](Color col, double width) {
                            if (width <= 0) return;
                            const double r = h / 2;
                            cr->set_source_rgba(col.red() / 255.0, col.green() / 255.0,
                                                col.blue() / 255.0, col.alpha);
                            cr->begin_new_sub_path();
                            cr->arc(std::max(r, width - r), r, r, -M_PI / 2, M_PI / 2);
                            cr->arc(r, r, r, M_PI / 2, 3 * M_PI / 2);
                            cr->close_path();
                            cr->fill();
                          };
                          fill(c.withOpacityFactor(0.12), w);
                          fill(c, v * w);
                        },
                        {.height = 5});
                  },
                  .durationMs = 750,
                  .delayMs = delayMs}
          .build();
  return ui::row(
      {ScannerIconTile{.icon = trendingDriverIcon(d), .color = c, .size = 34, .radius = 10}.build(),
       ui::expanded(ui::column({ui::row(head, {.spacing = 6}), ui::gap(6), bar}))},
      {.spacing = 10});
}

Gtk::Widget* stockSheetBody(const TrendingStock& s, std::int64_t matched, std::int64_t windowDays,
                            ui::ModalRef modal) {
  const TrendingHeat heat = heatForScore(s.score);
  const Color hc = Color::argb(heatColor(heat));
  Gtk::Widget* heatPanel = ui::box(
      ui::column({ui::row({ScannerCountUp{.value = s.score,
                                          .format =
                                              [](double v) {
                                                return std::to_string(
                                                    static_cast<long long>(std::lround(v)));
                                              },
                                          .style = AppTextStyle::text28Bold().poppins().color(hc)}
                               .build(),
                           ui::text("/ 100", AppTextStyle::text13Medium().textTertiary()),
                           ui::expanded(ui::gap(0)), TrendingHeatLabel{.heat = heat}.build()},
                          {.spacing = 6}),
                  ui::gap(6), TrendingHeatScale{.score = s.score, .delayMs = 150}.build(),
                  ui::gap(4),
                  ui::text(trendingScoreCaption(s, matched),
                           AppTextStyle::text11Medium().textSecondary())}),
      BoxStyle{
          .gradient = Gradient{.colors = {hc.withOpacityFactor(0.16), hc.withOpacityFactor(0.03)},
                               .angle = 135},
          .radius = 16,
          .padding = Insets::all(14),
          .border = Border{.width = 1, .color = hc.withOpacityFactor(0.28)}});
  Gtk::Widget* reading = ui::box(
      ui::row({ui::icon("lightbulb", 16, kBrandGreen),
               ui::expanded(ui::text(trendingReading(s, heat),
                                     AppTextStyle::text13Regular().textPrimary().height(1.45)))},
              {.spacing = 10, .cross = ui::CrossAxis::start}),
      BoxStyle{.color = kBrandGreen.withOpacityFactor(0.07),
               .radius = 12,
               .padding = Insets::all(12),
               .border = Border{.width = 1, .color = kBrandGreen.withOpacityFactor(0.18)}});
  const TrendingDriver main = mainDriver(s.components);
  ui::Children drivers;
  int i = 0;
  for (TrendingDriver d : kTrendingDrivers) {
    if (i > 0) drivers.push_back(ui::divider());
    drivers.push_back(
        ui::padding(driverRow(d, driverValue(d, s.components), d == main, 200 + i * 90),
                    Insets::symmetric(0, 8)));
    ++i;
  }
  ui::Children parts{
      heatPanel,
      ui::gap(12),
      reading,
      ui::gap(16),
      ScannerBlockLabel{.text = "WHY IT IS BUSY"}.build(),
      ui::gap(8),
      ScannerPanel{.child = ui::column(drivers)}.build(),
      ui::gap(16),
      ScannerBlockLabel{.text = upper("Over " + periodPhraseFor(windowDays))}.build(),
      ui::gap(8),
      ui::row(
          {ui::expanded(tile("Money traded", TrendingFormat::compactRs(s.turnover), "banknote",
                             std::nullopt)),
           ui::expanded(
               tile("Shares traded", TrendingFormat::compact(s.volume), "package", std::nullopt)),
           ui::expanded(tile("Trades", TrendingFormat::compact(static_cast<double>(s.transactions)),
                             "users", std::nullopt))},
          {.spacing = 8, .cross = ui::CrossAxis::stretch})};
  const std::vector<TrendingCompanyTile> tiles = trendingCompanyTiles(s);
  if (!tiles.empty()) {
    parts.push_back(ui::gap(16));
    parts.push_back(ScannerBlockLabel{.text = "COMPANY NUMBERS"}.build());
    parts.push_back(ui::gap(8));
    for (std::size_t k = 0; k < tiles.size(); k += 2) {
      auto one = [&](std::size_t at) {
        const TrendingCompanyTile& t = tiles[at];
        return tile(t.title, t.value, "",
                    t.loss ? std::optional<Color>(AppColors::loss()) : std::nullopt);
      };
      parts.push_back(ui::row(
          {ui::expanded(one(k)), ui::expanded(k + 1 < tiles.size() ? one(k + 1) : ui::gap(0))},
          {.spacing = 8, .cross = ui::CrossAxis::stretch}));
      if (k + 2 < tiles.size()) parts.push_back(ui::gap(8));
    }
  }
  parts.push_back(ui::gap(18));
  parts.push_back(ScannerPrimaryButton{.label = "Open " + s.symbol + " details",
                                       .onTap = [modal] { modal.close(true); },
                                       .icon = "arrow-up-right"}
                      .build());
  return ui::padding(ui::column(parts), Insets::only(12, 16, 24, 16));
}

Gtk::Widget* stockSheetHeader(const TrendingStock& s) {
  return ui::column(
      {ui::padding(
           ui::row(
               {TrendingRankBadge{.rank = s.rank, .size = 44}.build(),
                ui::expanded(ui::column(
                    {ui::text(s.symbol, AppTextStyle::text18Bold().poppins().textPrimary()),
                     ui::text(trendingHeaderLine(s), AppTextStyle::text12Regular().textSecondary(),
                              {.maxLines = 1})})),
                ui::column({ui::text("Rs " + TrendingFormat::price(s.ltp),
                                     AppTextStyle::text15SemiBold().textPrimary(),
                                     {.align = ui::TextAlign::end}),
                            ui::align(TrendingChangePill{.changePct = s.changePct}.build(),
                                      ui::Alignment::centerRight)},
                           {.spacing = 3, .cross = ui::CrossAxis::end})},
               {.spacing = 12}),
           Insets::only(4, 16, 12, 16)),
       ui::divider()});
}

// --- Filters sheet

struct FiltersDraft {
  TrendingQuery draft;
  TrendingDefaults defaults;
  std::vector<std::string> keys;
  int resets = 0;
  std::set<std::string> refused;  // the fields whose text is no number: "Show results" waits
};

BoxStyle rangeLook(bool active) {
  return active ? BoxStyle{.color = kBrandGreen.withOpacityFactor(0.06),
                           .radius = 14,
                           .padding = Insets::all(12),
                           .border =
                               Border{.width = 1.4, .color = kBrandGreen.withOpacityFactor(0.60)}}
                : BoxStyle{.color = AppColors::card(),
                           .radius = 14,
                           .padding = Insets::all(12),
                           .border = Border{.width = 1, .color = AppColors::border()}};
}

// `name` (the query key it sets) identifies the field. What is typed stays as typed; a text the
// rule refuses is named under the box and reported with its reading.
Gtk::Widget* numField(const std::string& hint, const std::string& name, std::optional<double> value,
                      std::function<void(const DeskNumberRead&)> onChanged) {
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_placeholder_text(hint);
  entry->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  entry->set_name(name);
  entry->set_text(trendingNumFieldText(value));
  stylePlainInput(entry, AppTextStyle::text14Medium().textPrimary());
  auto* line = dynamic_cast<Gtk::Label*>(
      ui::text(" ", AppTextStyle::text11Medium().color(AppColors::loss()), {.wrap = true}));
  line->set_no_show_all(true);
  entry->signal_changed().connect([entry, line, onChanged] {
    const DeskNumberRead read = trendingNumFieldRead(entry->get_text());
    line->set_text(read.message);
    line->set_visible(!read.message.empty());
    onChanged(read);
  });
  entry->show();
  Gtk::Widget* box =
      ui::box(entry, BoxStyle{.color = AppColors::surface(),
                              .radius = 10,
                              .padding = Insets::symmetric(10, 6),
                              .border = Border{.width = 1, .color = AppColors::border()}});
  Gtk::Widget* out = ui::column({box, line}, {.spacing = 4});
  line->set_visible(false);
  return out;
}

Gtk::Widget* rangeRow(const TrendingFilterSpec& spec,
                      std::shared_ptr<ui::Observable<FiltersDraft>> state) {
  const TrendingQuery& q = state->value().draft;
  auto scaled = [&spec](std::optional<double> v) -> std::optional<double> {
    if (!v) return std::nullopt;
    return *v / spec.scale;
  };
  const std::optional<double> min = q.filter(spec.key + "Min");
  const std::optional<double> max = q.filter(spec.key + "Max");
  auto report = [state, spec](bool isMin, const DeskNumberRead& read) {
    FiltersDraft d = state->value();
    const std::string field = spec.key + (isMin ? "Min" : "Max");
    if (read.valid) {
      d.refused.erase(field);
    } else {
      d.refused.insert(field);
    }
    std::optional<double> v;
    if (read.value) v = *read.value * spec.scale;
    const std::optional<double> other = d.draft.filter(spec.key + (isMin ? "Max" : "Min"));
    d.draft = isMin ? d.draft.withRange(spec.key, v, other) : d.draft.withRange(spec.key, other, v);
    state->set(std::move(d));
  };
  Gtk::Widget* box = ui::box(
      ui::column(
          {ui::row({ui::expanded(ui::text(spec.label, AppTextStyle::text13SemiBold().textPrimary(),
                                          {.maxLines = 1})),
                    ui::text(spec.unit, AppTextStyle::text11Medium().textTertiary())}),
           ui::gap(8),
           ui::row(
               {ui::expanded(numField("From", spec.key + "Min", scaled(min),
                                      [report](const DeskNumberRead& r) { report(true, r); })),
                ui::expanded(numField("To", spec.key + "Max", scaled(max),
                                      [report](const DeskNumberRead& r) { report(false, r); }))},
               {.spacing = 8})}),
      rangeLook(min || max));
  // The row's mark follows its bounds, its fill and border fading over 180 ms; the fields keep
  // the text as typed.
  auto& registry = ui::StyleRegistry::instance();
  const std::string over = ui::cssDuration(180) + " ease-out";
  registry.addLook(*box, registry.classForCss("transition: background-color " + over +
                                              ", border-color " + over + ";"));
  auto shown = std::make_shared<std::string>(registry.classFor(rangeLook(min || max)));
  const auto id = state->addListener([box, state, shown, key = spec.key] {
    const TrendingQuery& d = state->value().draft;
    const bool active = d.filter(key + "Min") || d.filter(key + "Max");
    auto& looks = ui::StyleRegistry::instance();
    looks.swapLook(*box, *shown, looks.classFor(rangeLook(active)));
  });
  whenDestroyed(box, [state, id] { state->removeListener(id); });
  return box;
}

Gtk::Widget* filtersContent(ui::BuildContext& ctx,
                            std::shared_ptr<ui::Observable<FiltersDraft>> state) {
  // The choices follow the draft; the range rows are built again only by a reset.
  Gtk::Widget* choices = ui::consumer(ctx, [state](ui::BuildContext& c) -> Gtk::Widget* {
    const FiltersDraft& d = c.watch(*state);
    ui::Children segments;
    std::vector<std::string> labels;
    for (std::int64_t v : kTrendingLimitChoices) labels.push_back("Top " + std::to_string(v));
    auto chipRow = [](const std::vector<TrendingChip>& chips, std::function<void(double)> pick) {
      ui::Children out;
      for (const TrendingChip& chip : chips) {
        out.push_back(ScannerQuickChip{
            .label = chip.label, .selected = chip.selected, .onTap = [pick, v = chip.value] {
              pick(v);
            }}.build());
      }
      return ui::wrap(out, {.spacing = 8, .runSpacing = 8});
    };
    auto set = [state](auto change) {
      FiltersDraft next = state->value();
      change(next.draft);
      state->set(std::move(next));
    };
    return ui::column(
        {ScannerBlockLabel{.text = "HOW MANY TO SHOW"}.build(), ui::gap(8),
         ScannerSegmentBar{.labels = labels,
                           .selectedIndex = trendingNearestLimitIndex(d.draft.limit),
                           .onChanged =
                               [set](int i) {
                                 set([i](TrendingQuery& q) { q.limit = kTrendingLimitChoices[i]; });
                               }}
             .build(),
         ui::gap(18), ScannerBlockLabel{.text = "MINIMUM ACTIVITY"}.build(), ui::gap(8),
         ui::text("Money traded at least", AppTextStyle::text12Medium().textSecondary()),
         ui::gap(6),
         chipRow(trendingMoneyChips(d.draft.minTurnover),
                 [set](double v) { set([v](TrendingQuery& q) { q.minTurnover = v; }); }),
         ui::gap(12),
         ui::text("Number of trades at least", AppTextStyle::text12Medium().textSecondary()),
         ui::gap(6),
         chipRow(trendingTradeChips(static_cast<double>(d.draft.minTxns)), [set](double v) {
           set([v](TrendingQuery& q) { q.minTxns = static_cast<std::int64_t>(v); });
         })});
  });
  auto resets = std::make_shared<ui::Observable<int>>(state->value().resets);
  Gtk::Widget* ranges = ui::consumer(ctx, [state, resets](ui::BuildContext& c) -> Gtk::Widget* {
    c.watch(*resets);
    const FiltersDraft& d = state->value();
    ui::Children rows;
    for (const TrendingFilterSpec& spec : trendingFilterSpecs()) {
      if (std::find(d.keys.begin(), d.keys.end(), spec.key) == d.keys.end()) continue;
      rows.push_back(rangeRow(spec, state));
      rows.push_back(ui::gap(10));
    }
    return ui::column(rows);
  });
  const auto id = state->addListener([state, resets] { resets->set(state->value().resets); });
  whenDestroyed(ranges, [state, id] { state->removeListener(id); });
  return ui::padding(
      ui::column(
          {choices, ui::gap(18),
           ScannerBlockLabel{.text = "COMPANY NUMBERS",
                             .trailing = ui::text(
                                 "Optional", AppTextStyle::text11Regular().textTertiary().italic())}
               .build(),
           ui::gap(8), ranges}),
      Insets::only(12, 16, 12, 16));
}

}  // namespace

void showTrendingStockSheet(ui::BuildContext& ctx, const TrendingStock& stock, std::int64_t matched,
                            std::int64_t windowDays) {
  const LifetimeToken page = ctx.lifetime();
  ctx.overlay().showSheet(
      [stock, matched, windowDays](ui::ModalRef modal) {
        return stockSheetBody(stock, matched, windowDays, modal);
      },
      {.color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .onClosed =
           [page, symbol = stock.symbol](std::any result) {
             const bool* open = std::any_cast<bool>(&result);
             if (!open || !*open || !page.alive()) return;
             StockDetailRoute{.symbol = symbol}.push();
           },
       .barrierColor = Color::argb(0x8C000000),
       .drag = SheetDrag{.initial = 0.88, .min = 0.5, .max = 0.95},
       .header = [stock](ui::ModalRef) { return stockSheetHeader(stock); },
       .followTheme = true});
}

void showTrendingFiltersSheet(ui::BuildContext& ctx) {
  const TrendingState& s = ctx.read(trendingNotifierProvider);
  FiltersDraft start{.draft = s.query, .defaults = s.defaults(), .keys = s.filterKeys()};
  auto state = std::make_shared<ui::Observable<FiltersDraft>>(std::move(start));
  TrendingNotifier* n = &ctx.notifier(trendingNotifierProvider);
  ui::BuildContext bc = ctx;
  // The title stands above the list and the actions below it; only the list scrolls.
  ctx.overlay().showSheet(
      [bc, state, n](ui::ModalRef modal) mutable {
        // "Show results" waits while a range field holds a text that is no number.
        Gtk::Widget* actions = ui::consumer(bc, [state, n, modal](ui::BuildContext& c) {
          c.watch(*state);
          return ScannerSheetActionBar{
              .onReset =
                  [state] {
                    ui::Haptics::selectionClick();
                    FiltersDraft d = state->value();
                    d.draft = d.draft.copyWith({.minTurnover = d.defaults.minTurnover,
                                                .minTxns = d.defaults.minTxns,
                                                .limit = d.defaults.limit,
                                                .filters = TrendingFilters{}});
                    ++d.resets;
                    d.refused.clear();  // the fields start over empty
                    state->set(std::move(d));
                  },
              .onApply =
                  [state, n, modal] {
                    if (!state->value().refused.empty()) return;
                    n->applyQuery(state->value().draft);
                    modal.close();
                  },
              .resetIcon = "rotate-ccw",
              .applyIcon = "check",
              .applyEnabled = state->value().refused.empty()}
              .build();
        });
        Gtk::Widget* title = ui::padding(
            ui::row({ui::icon("settings-2", 18, kBrandGreen),
                     ui::text("More options", AppTextStyle::text16SemiBold().textPrimary())},
                    {.spacing = 8}),
            Insets::only(4, 16, 10, 16));
        return ui::column(
            {title, ui::divider(), ui::expanded(ui::scroll(filtersContent(bc, state))), actions});
      },
      {.color = AppColors::background(),
       .radius = Corners::top(22),
       .barrierColor = Color::argb(0x8C000000),
       .drag = SheetDrag{.initial = 0.88, .min = 0.5, .max = 0.95},
       .followTheme = true});
}

}  // namespace veltaro
