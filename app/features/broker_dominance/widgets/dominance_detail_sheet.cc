/*
 * Builds the sheet for one dominance row and plays its staggered entrance. The caller's context,
 * group and row are copied into the sheet's builders, since these run after the opening call may
 * have returned. The header and the sparkline card each hold a consumer, so a live price or newly
 * loaded candles redraw only their own part. The sparkline, the breakdown cards and the button
 * pass through one counter that gives each its place in the entrance.
 */
#include "app/features/broker_dominance/widgets/dominance_detail_sheet.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <gtkmm/box.h>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/features/broker_dominance/models/dominance_sheet_texts.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"
#include "app/features/broker_views/widgets/dominance_breakdown.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/notifiers/broker_dominance_notifier.h"
#include "app/features/smc/notifiers/smc_candles.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

// Length of the whole entrance, shared by the cards. Card 1 starts at 0.06 of it, about 31 ms in,
// and lasts half of it, 260 ms.
constexpr int kEnterMs = 520;
// Extra drawing room below a card. It must be at least the largest drop a stagger frame can have,
// or the lowered card would be cut off at the bottom.
constexpr int kDropMax = 14;

std::string upper(std::string text) {
  // The cast to unsigned char is needed because std::toupper is undefined for negative values,
  // which a plain char can hold for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Scans the list without regard to ASCII case and returns the first match, or null when the list
// isn't loaded or has no such symbol. The pointer leads into the list itself, so it is valid only
// as long as that list and must not be kept past the build.
const StockModel* liveStock(const AppState<StockListPtr>& list, const std::string& symbol) {
  const StockListPtr* stocks = list.data();
  // Two things can be missing: the state may have no data, and the list pointer it holds may be
  // null.
  if (stocks == nullptr || !*stocks) return nullptr;
  const std::string wanted = upper(symbol);
  for (const StockModel& s : **stocks) {
    if (upper(s.symbol) == wanted) return &s;
  }
  return nullptr;
}

// Card `index` of the sheet, drawn faded and lowered through its share of the entrance; the
// layout never moves, only the drawing.
class StaggerItem : public Gtk::Box {
 public:
  StaggerItem(Gtk::Widget* card, int index) : index_(index) {
    pack_start(*card, true, true);
    // Sets the frame before the first draw, so the card doesn't flash at full strength before the
    // entrance begins. With animations off this is already the final frame.
    frame_ = dominanceStaggerFrame(index_, ui::animationsEnabled() ? 0.0 : 1.0);
  }

 protected:
  void on_map() override {
    Gtk::Box::on_map();
    // A widget can be mapped again after being hidden; the flag makes the entrance play once.
    if (started_) return;
    started_ = true;
    // The tween stays linear because dominanceStaggerFrame does the easing; another curve here
    // would ease the cards twice and shift their start times.
    entrance_.start(*this, kEnterMs, Curve::linear, [this](double t) {
      frame_ = dominanceStaggerFrame(index_, t);
      queue_draw();
    });
  }

  void on_size_allocate(Gtk::Allocation& allocation) override {
    Gtk::Box::on_size_allocate(allocation);
    // The lowered drawing reaches below the card's place.
    Gtk::Allocation clip = get_clip();
    // Done after the base class has allocated, because the clip it leaves is the one being
    // extended. The allocation is untouched, so neighbouring cards don't move.
    clip.set_height(clip.get_height() + kDropMax);
    set_clip(clip);
  }

  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // Once the card is opaque and in place it is drawn directly, without the cost of an offscreen
    // group.
    if (frame_.opacity >= 1 && frame_.drop <= 0) return Gtk::Box::on_draw(cr);
    cr->save();
    cr->translate(0, frame_.drop);
    // The card and its children are drawn into a group and faded as one picture. Fading each part
    // separately would let backgrounds show through the text and borders above them.
    cr->push_group();
    Gtk::Box::on_draw(cr);
    cr->pop_group_to_source();
    cr->paint_with_alpha(std::clamp(frame_.opacity, 0.0, 1.0));
    cr->restore();
    // False lets the draw signal go on to other handlers; the children have been drawn by the base
    // call inside the group.
    return false;
  }

 private:
  int index_;
  bool started_ = false;
  StaggerFrame frame_;
  ui::Tween entrance_;
};

// The item is managed, so the container it is added to owns it. The index sets both its delay and
// its widget name.
Gtk::Widget* staggered(Gtk::Widget* card, int index) {
  auto* item = Gtk::make_managed<StaggerItem>(card, index);
  item->set_name("dominance-stagger-" + std::to_string(index));
  item->show();
  return item;
}

Gtk::Widget* unavailable() {
  return ui::sized(
      ui::center(ui::text("Price chart not available.",
                          AppTextStyle::text12Regular().color(AppColors::textTertiary()))),
      -1, 48);
}

Gtk::Widget* sparkline(const std::vector<double>& prices) {
  // This check also keeps the front and back calls below, here and in the drawing lambda, from
  // meeting an empty list.
  if (prices.size() < 3) return unavailable();
  // Compares only the last price with the first: 100, 90, 100 counts as a gain, because equal ends
  // do.
  const Color color = prices.back() >= prices.front() ? AppColors::gain() : AppColors::loss();
  return ui::named(
      ui::paint(
          [prices, color](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
            // Computed at each draw from the current width and height, so the line follows a
            // resized sheet.
            const auto points = sparklinePoints(prices, w, h);
            auto path = [&] {
              cr->move_to(points.front().x, points.front().y);
              for (std::size_t i = 1; i < points.size(); ++i) cr->line_to(points[i].x, points[i].y);
            };
            path();
            // Closes the line through the two bottom corners, making the area that the gradient
            // fills.
            cr->line_to(w, h);
            cr->line_to(0, h);
            cr->close_path();
            // Cairo takes colour parts from 0 to 1, while the colour holds them from 0 to 255.
            const double r = color.red() / 255.0, g = color.green() / 255.0,
                         b = color.blue() / 255.0;
            auto gradient = Cairo::LinearGradient::create(0, 0, 0, h);
            gradient->add_color_stop_rgba(0, r, g, b, 0.22);
            gradient->add_color_stop_rgba(1, r, g, b, 0);
            cr->set_source(gradient);
            cr->fill();
            // Filling has consumed the path, so the line is traced again for the stroke, this time
            // without the bottom corners.
            path();
            cr->set_source_rgb(r, g, b);
            cr->set_line_width(2);
            cr->set_line_cap(Cairo::LINE_CAP_ROUND);
            cr->set_line_join(Cairo::LINE_JOIN_ROUND);
            cr->stroke();
            // Stroking cleared the path as well, so the arc stands alone and marks the latest
            // price as a dot in the line's colour.
            cr->arc(points.back().x, points.back().y, 2.6, 0, 2 * M_PI);
            cr->fill();
          },
          {.height = 64}),
      "dominance-sparkline");
}

Gtk::Widget* sparklineCard(ui::BuildContext& ctx, const std::string& symbol) {
  Gtk::Widget* body = ui::consumer(ctx, [symbol](ui::BuildContext& c) -> Gtk::Widget* {
    // The last 90 daily bars, shared with the smart-money charts of the same stock.
    const auto& series = c.watch(smcCandleProvider(symbol));
    if (series.hasError()) return unavailable();
    const OhlcSeries* s = series.value();
    // The spinner takes the same height of 64 as the sparkline, so the card doesn't jump when the
    // candles arrive.
    if (s == nullptr) return ui::sized(ui::center(ui::spinner(18, kBrokerGreen)), -1, 64);
    std::vector<double> closes = sparklineCloses(*s);
    // Drops from the front, where the oldest closes are: of 120, the first 30 go and the latest 90
    // stay.
    if (closes.size() > 90) closes.erase(closes.begin(), closes.end() - 90);
    return sparkline(closes);
  });
  return ui::box(
      ui::column({ui::row({ui::icon("chart-line", 12, AppColors::textTertiary()),
                           ui::text("Last 90 days · daily",
                                    AppTextStyle::text11Medium().color(AppColors::textTertiary()))},
                          {.spacing = 6}),
                  ui::gap(10), body}),
      BoxStyle{.color = AppColors::card(),
               .radius = 16,
               .padding = Insets::symmetric(14, 12),
               .border = Border{1, AppColors::border()}});
}

Gtk::Widget* header(ui::BuildContext& ctx, const BrokerDominanceRow& row) {
  const Color color = dominanceColor(row);
  Gtk::Widget* left = ui::expanded(ui::column(
      {ui::row({ui::text(row.symbol, AppTextStyle().size(18).bold().color(AppColors::textPrimary()),
                         {.maxLines = 1}),
                ui::box(ui::text(dominanceSideTitle(row.dominantSide()),
                                 AppTextStyle::text11SemiBold().color(color)),
                        BoxStyle{.color = color.withOpacityFactor(0.14),
                                 .radius = 999,
                                 .padding = Insets::symmetric(8, 3),
                                 .border = Border{1, color.withOpacityFactor(0.4)}})},
               {.spacing = 8, .cross = ui::CrossAxis::center}),
       ui::text(dominanceStrengthLine(row),
                AppTextStyle::text12Regular().color(AppColors::textSecondary()), {.maxLines = 2})},
      {.spacing = 4}));
  // The consumer's lambda outlives this call, so it captures its own copy of the symbol and not
  // the row reference.
  const std::string symbol = row.symbol;
  Gtk::Widget* right = ui::consumer(ctx, [symbol](ui::BuildContext& c) -> Gtk::Widget* {
    const StockModel* stock = liveStock(c.watch(stockProvider), symbol);
    // Written as a negated comparison so that a price that is not a number is hidden too, along
    // with zero and negative ones.
    if (stock == nullptr || !(stock->ltp > 0)) return ui::gap(0);
    const double pct = stock->changePercent;
    const Color tone = pct > 0   ? AppColors::gain()
                       : pct < 0 ? AppColors::loss()
                                 : AppColors::textSecondary();
    return ui::named(
        ui::column({ui::text(dominancePrice(stock->ltp),
                             AppTextStyle().size(16).bold().color(AppColors::textPrimary()),
                             {.align = ui::TextAlign::end}),
                    ui::text(dominanceSignedPct(pct), AppTextStyle::text12SemiBold().color(tone),
                             {.align = ui::TextAlign::end})},
                   {.cross = ui::CrossAxis::end}),
        "dominance-sheet-price");
  });
  return ui::padding(ui::row({left, right}, {.spacing = 12}), Insets::symmetric(16, 10));
}

}  // namespace

// The group and row are fixed at the time of opening: later changes to the table behind don't
// alter the record the sheet shows.
void showBrokerDominanceDetailSheet(ui::BuildContext& ctx, BrokerDominanceGroup group,
                                    const BrokerDominanceRow& row) {
  ui::Haptics::selectionClick();
  ui::BuildContext context = ctx;
  ctx.overlay().showSheet(
      [context, group, row](ui::ModalRef ref) mutable -> Gtk::Widget* {
        // Read and not watched, so a change of the timeframe doesn't by itself rebuild the open
        // sheet.
        const AccDistTimeframe timeframe =
            context.container().read(brokerDominanceTimeframeProvider);
        int index = 0;
        // Numbers the cards in the order of the calls: the sparkline gets 0, the breakdown's cards
        // follow and the button comes last. The counter is a local held by reference, so this
        // lambda must not be kept beyond the builder.
        auto reveal = [&index](Gtk::Widget* card) { return staggered(card, index++); };
        ui::Children items = {reveal(sparklineCard(context, row.symbol)), ui::gap(14)};
        for (Gtk::Widget* w :
             brokerDominanceBreakdown(group, dominancePeriodPhrase(timeframe), row, reveal)) {
          items.push_back(w);
        }
        items.push_back(ui::gap(16));
        const std::string symbol = row.symbol;
        Gtk::Widget* open =
            ui::tap(ui::box(ui::row({ui::icon("external-link", 16, kBrokerGreen),
                                     ui::text("Open " + symbol + " details",
                                              AppTextStyle::text14SemiBold().color(kBrokerGreen))},
                                    {.spacing = 8, .main = ui::MainAxis::center}),
                            BoxStyle{.color = kBrokerGreen.withOpacityFactor(0.10),
                                     .radius = 12,
                                     .padding = Insets::symmetric(16, 12),
                                     .border = Border{1, kBrokerGreen.withOpacityFactor(0.35)}}),
                    [ref, symbol]() mutable {
                      ui::Haptics::lightImpact();
                      // The sheet is closed before the route is pushed, so it doesn't stay open
                      // over the stock's page.
                      ref.close();
                      StockDetailRoute{.symbol = symbol}.push();
                    },
                    {.name = "dominance-open-stock"});
        items.push_back(reveal(open));
        return ui::named(ui::padding(ui::column(items), Insets::only(16, 16, 24, 16)),
                         "dominance-sheet");
      },
      {.color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .barrierColor = Color::argb(0x8C000000),
       // Opens at 90 % of the height and is dragged between 50 % and 95 %.
       .drag = SheetDrag{.initial = 0.9, .min = 0.5, .max = 0.95},
       .header = [context, row](ui::ModalRef) mutable -> Gtk::Widget* {
         // The divider belongs to the header and not to the scrolled items.
         return ui::column({header(context, row), ui::divider()});
       }});
}

}  // namespace veltaro
