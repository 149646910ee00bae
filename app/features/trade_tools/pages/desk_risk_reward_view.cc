/*
 * Builds the risk/reward tool's form and its results from one State that the view owns. Inputs
 * write into the State and then raise one of two counters: rev when a value changed, form as well
 * when the inputs themselves must be built again. The small consumers in the form and the whole
 * results region watch rev, and each pass asks deskRiskRewardOutcome afresh from the four stored
 * values, so no result is kept that could go stale. The widgets' callbacks refer to the State and
 * the view directly, so the view has to outlive what build returns.
 */
#include "app/features/trade_tools/pages/desk_risk_reward_view.h"

#include <cairomm/context.h>
#include <glibmm/main.h>
#include <gtkmm/box.h>

#include <cmath>
#include <optional>
#include <string>

#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/view_region.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_stock/kit/desk_stock_rules.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/widgets/desk_stock_autocomplete.h"
#include "app/features/trade_tools/kit/desk_risk_reward_rules.h"
#include "app/features/trade_tools/kit/desk_tool_rules.h"
#include "app/features/trade_tools/widgets/desk_tool_bits.h"

namespace veltaro {

using namespace trade_desk;

namespace {

// The trade tools' money text, not the portfolio's namesake.

using Slot = std::optional<double>;

// One numeric input. An empty value means blank, which is not the same as 0. The state is held
// through a shared pointer so that it outlives the widgets: each build of the form hands the same
// one to a new DeskFormField. Assigning {} to a Field makes a new state as well as clearing the
// value.
struct Field {
  Slot value;
  std::shared_ptr<DeskFormFieldState> state = std::make_shared<DeskFormFieldState>();
};

// Text and badge colour for a graded ratio. Accent has its own pair of greens, one for dark and
// one for light, to stand apart from gain.
Color toneColour(const DeskPalette& p, DeskRrTone tone) {
  switch (tone) {
    case DeskRrTone::gain:
      return p.gain;
    case DeskRrTone::accent:
      return p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
    case DeskRrTone::warning:
      return p.warning;
    case DeskRrTone::loss:
      return p.loss;
  }
  // The switch has no default, so a tone that matches none of the cases ends here, in the same
  // muted colour the summary uses when there is no result.
  return p.textMuted;
}

// Paints the map at fixed heights: labels at 4, prices at 22, the bar at 64 and the per-share
// captions at 76. These fit the height of 98 that the footer asks for, which is why the height
// passed in is ignored; a change to either needs the other checked.
void drawTradeMap(const Cairo::RefPtr<Cairo::Context>& cr, double w, double,
                  const RiskRewardResult& r, double stop, double entry, double target) {
  const DeskPalette& p = DeskPalette::of();
  const auto rgba = [&](Color c, double a = 1) { paint::setColor(cr, c, a); };
  const double x = deskTradeMapEntryX(r.riskPerShare, r.rewardPerShare, w);
  // The bar: risk on the left, reward on the right.
  cr->set_line_width(4);
  // A round cap adds half the line width at each end. With width 4 the bar drawn from 7 to w - 7
  // therefore reaches from 5 to w - 5.
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  rgba(p.loss, 0.6);
  cr->move_to(7, 64);
  cr->line_to(x, 64);
  cr->stroke();
  rgba(p.gain, 0.6);
  cr->move_to(x, 64);
  cr->line_to(w - 7, 64);
  cr->stroke();
  // Fills a disc of diameter d, then rings it in the surface colour so that it stands off the bar.
  // fill_preserve keeps the path for the ring; a plain fill would clear it and the stroke would
  // draw nothing. The line width stays at 2 afterwards, so the bar has to be drawn first.
  const auto dot = [&](double cx, double d, Color c) {
    cr->arc(cx, 64, d / 2, 0, 2 * M_PI);
    rgba(c);
    cr->fill_preserve();
    rgba(p.surface);
    cr->set_line_width(2);
    cr->stroke();
  };
  // Centre 10 with diameter 10 covers 5 to 15, so the disc's left edge meets the end of the bar's
  // cap; the target dot mirrors this on the right.
  dot(5 + 5, 10, p.loss);
  dot(w - 10, 10, p.gain);
  // Drawn last so that the larger entry dot lies on top where it comes close to an end dot.
  dot(x, 14, p.text);
  auto layout = Pango::Layout::create(cr);
  // Writes one text in a column of the given width. The layout is shared by all the calls, so
  // font, width, alignment and text are set each time and nothing carries over from the text
  // before.
  const auto put = [&](const std::string& text, double left, double top, double width,
                       Pango::Alignment align, Color c, int weight, double size) {
    Pango::FontDescription font("Inter");
    // Absolute size is in Pango units, not points: 12 px is passed as 12 * 1024 = 12288,
    // independent of the screen's font resolution. The width below is scaled in the same way.
    font.set_absolute_size(size * PANGO_SCALE);
    font.set_weight(static_cast<Pango::Weight>(weight));
    layout->set_font_description(font);
    layout->set_width(static_cast<int>(width * PANGO_SCALE));
    layout->set_alignment(align);
    layout->set_text(text);
    rgba(c);
    cr->move_to(left, top);
    paint::showLayout(cr, layout);
  };
  put("Stop loss", 0, 4, 104, Pango::ALIGN_LEFT, p.textSecondary, 500, 11);
  // The stop's percentage is held as a positive loss and negated for display: 5 is formatted as
  // -5. The target's is passed on with its own sign.
  put(DeskFormat::price(stop) + "  " + DeskFormat::percent(-r.stopLossPercent), 0, 22, 104,
      Pango::ALIGN_LEFT, p.loss, 600, 12);
  put("Target", w - 104, 4, 104, Pango::ALIGN_RIGHT, p.textSecondary, 500, 11);
  put(DeskFormat::price(target) + "  " + DeskFormat::percent(r.targetPercent), w - 104, 22, 104,
      Pango::ALIGN_RIGHT, p.gain, 600, 12);
  // The entry label's left edge comes from a rule of its own, not simply x - 52, so label and dot
  // need not share a centre.
  const double entryLeft = deskTradeMapEntryLabelLeft(x, w);
  put("Entry", entryLeft, 4, 104, Pango::ALIGN_CENTER, p.textSecondary, 500, 11);
  put(DeskFormat::price(entry), entryLeft, 22, 104, Pango::ALIGN_CENTER, p.text, 600, 12);
  put("Risk " + DeskFormat::price(r.riskPerShare), 0, 76, x, Pango::ALIGN_CENTER, p.loss, 500, 11);
  // Each caption is centred under its own part of the bar: risk in 0 to x, reward in x to w. The
  // max keeps the width from going below zero, since Pango takes -1 to mean no width at all, and
  // centring needs one.
  put("Reward " + DeskFormat::price(r.rewardPerShare), x, 76, std::max(0.0, w - x),
      Pango::ALIGN_CENTER, p.gain, 500, 11);
}

// One tinted strip with an icon. The same colour serves icon, text and background, the background
// at 12% opacity in the dark theme and 8% in the light one.
Gtk::Widget* warning(const std::string& text, Color c) {
  const DeskPalette& p = DeskPalette::of();
  return ui::box(ui::row({ui::icon("triangle-alert", 14, c), ui::gap(8),
                          ui::expanded(ui::text(text, DeskText::body(p).color(c)))}),
                 Desk::surface(c.withOpacityFactor(p.isDark ? 0.12 : 0.08), Desk::shape(8),
                               Insets::symmetric(12, 9)));
}

}  // namespace

// Everything the form knows. The Field members are captured by reference in input callbacks, which
// works because the State sits on the heap at one address for the life of the view.
struct DeskRiskRewardView::State {
  // The stock as it was when picked. Later prices are not written back here; they are read from
  // the live provider, with this copy as the fallback.
  std::optional<StockModel> stock;
  Field capital, entry, stop, target;
  // Raised by reset alone and used in the form column's name. Pick, remove and "Use LTP" rebuild
  // under the same name.
  int formGeneration = 0;
  ui::Observable<int> form{0};  // the form is built again (pick, remove, "Use LTP", reset)
  ui::Observable<int> rev{0};   // any value changed

  // Tests whether values are present, not whether they differ from zero, so a typed 0 counts and
  // still offers the Reset link.
  bool anySet() const {
    return stock || capital.value || entry.value || stop.value || target.value;
  }
  // The number has no meaning of its own and is not read by the watchers; it is raised so that
  // they run again. Write the values first, then call this.
  void changed() { rev.set(rev.value() + 1); }
  // Raises both counters because they have different watchers: form rebuilds the inputs so that
  // they take up values set from code, while the results region watches rev only.
  void rebuildForm() {
    form.set(form.value() + 1);
    changed();
  }
};

DeskRiskRewardView::DeskRiskRewardView() : s_(std::make_unique<State>()) {}
// Defined here, where State is complete: the unique_ptr needs the full type to delete it, and the
// header only declares it.
DeskRiskRewardView::~DeskRiskRewardView() = default;

// Replaces whatever entry was there, typed or not, and leaves capital, stop and target alone. The
// entry is stored before the rebuild because the new field reads its value from the State.
void DeskRiskRewardView::pick(const StockModel& stock) {
  s_->stock = stock;
  s_->entry.value = deskRound2(stock.ltp);
  s_->rebuildForm();
}

// Clears everything before the counters are raised, so no watcher sees a half-emptied form. The
// inputs get new state objects too, unlike after a pick, which keeps the entry's.
void DeskRiskRewardView::reset() {
  State& s = *s_;
  s.stock.reset();
  s.capital = {};
  s.entry = {};
  s.stop = {};
  s.target = {};
  ++s.formGeneration;
  s.rebuildForm();
}

Gtk::Widget* DeskRiskRewardView::build(ui::BuildContext& ctx) {
  State& s = *s_;
  // Rebuilt when the form counter moves, not on typing. An edit raises rev alone, so the input
  // being typed in is not replaced under the cursor.
  auto* form = ui::consumer(ctx, [this, &s](ui::BuildContext& c) {
    c.watch(s.form);
    const DeskPalette& p = DeskPalette::of();
    Gtk::Widget* stockRow = nullptr;
    // Without a stock the row is a search box; with one it is that stock's line. Both pick and
    // remove go through rebuildForm, which is what swaps the two.
    if (!s.stock) {
      stockRow =
          ui::padding(DeskStockAutocomplete{.onSelected = [this](const StockModel& m) { pick(m); },
                                            .hint = "Symbol or company",
                                            .autofocus = false,
                                            .width = 340,
                                            .height = 32,
                                            .clearOnSelect = true,
                                            .name = "rr-stock-search"}
                          .build(c),
                      Insets::symmetric(14, 8));
    } else {
      const std::string symbol = s.stock->symbol;
      // A consumer of its own, so a new live price redraws this line and leaves the rest of the
      // form alone. The symbol is captured by copy and does not point into s.stock, which pick and
      // remove change.
      stockRow = ui::consumer(c, [this, &s, symbol](ui::BuildContext& cc) {
        const DeskPalette& pp = DeskPalette::of();
        const auto& live = cc.watch(deskLiveStockProvider(symbol));
        // The live row wins when there is one; until then the picked copy supplies name, price and
        // change.
        const StockModel& m = live ? *live : *s.stock;
        auto* remove = DeskIconButton{.icon = "x",
                                      .onPressed =
                                          [&s] {
                                            // The entry goes together with the stock, even if it
                                            // was edited after the pick. Capital, stop and target
                                            // stay.
                                            s.stock.reset();
                                            s.entry.value.reset();
                                            s.rebuildForm();
                                          },
                                      .tooltip = "Remove",
                                      .size = 26,
                                      .iconSize = 14}
                           .build();
        auto* right =
            ui::column({ui::text(DeskFormat::price(m.ltp), DeskText::number(pp), {.maxLines = 1}),
                        DeskChangeText{.value = m.changePercent, .percent = true}.build()},
                       {.cross = ui::CrossAxis::end});
        return ui::padding(
            ui::row({DeskSymbolBadge{.symbol = m.symbol, .size = 30}.build(), ui::gap(10),
                     ui::expanded(ui::column(
                         {ui::text(m.symbol, DeskText::title(pp), {.maxLines = 1}),
                          ui::text(deskStockName(m), DeskText::caption(pp), {.maxLines = 1})})),
                     right, ui::gap(8), remove}),
            Insets::symmetric(14, 8));
      });
    }
    // Joins a label, an input bound to one Field and an optional note. The callback keeps a
    // reference to the Field, so f has to be a member of the State and not a local.
    const auto row = [&](const std::string& label, Field& f, bool decimal, Gtk::Widget* note,
                         const std::string& name) {
      return DeskFormRow{.label = label,
                         .field = DeskFormField{.value = f.value,
                                                .onChanged =
                                                    [&s, &f](Slot v) {
                                                      // The value may be empty, which is how a cleared
                                                      // input reaches the State. Only rev is raised here.
                                                      f.value = v;
                                                      s.changed();
                                                    },
                                                .suffix = "Rs",
                                                .hint = "0",
                                                .decimal = decimal,
                                                .width = 156,
                                                .state = f.state,
                                                .name = name}
                                      .build(),
                         .note = note}
          .build();
    };
    // The link beside the entry. It watches rev as well as the live price, since its presence
    // depends on both the price and the entry; deskRrUseLtp returns nothing when it has no price
    // to offer, and the note is then an empty column.
    auto* useLtp = ui::consumer(c, [&s](ui::BuildContext& cc) -> Gtk::Widget* {
      cc.watch(s.rev);
      if (!s.stock) return ui::column({});
      const auto& live = cc.watch(deskLiveStockProvider(s.stock->symbol));
      const double ltp = live ? live->ltp : s.stock->ltp;
      const auto price = deskRrUseLtp(ltp, s.entry.value);
      if (!price) return ui::column({});
      const DeskPalette& pp = DeskPalette::of();
      return ui::tap(
          ui::text("Use LTP " + DeskFormat::price(*price),
                   DeskText::caption(pp).weight(600).color(deskToolAccent(pp)).tabularFigures(),
                   {.maxLines = 1}),
          [&s, v = *price] {
            // v is the price captured when the label was built, so a tap enters the figure the
            // user read even if the market has moved since. The full rebuild puts it into the
            // input.
            s.entry.value = v;
            s.rebuildForm();
          });
    });
    // The note beside stop or target, worked out against the entry. It watches rev because editing
    // the entry changes both notes, not just the one next to the edited input.
    const auto gap = [&s, &c](Field& level, bool isStop) {
      return ui::consumer(c, [&s, &level, isStop](ui::BuildContext& cc) -> Gtk::Widget* {
        cc.watch(s.rev);
        const auto text = deskRrGap(level.value, s.entry.value, isStop);
        if (!text) return ui::column({});
        const DeskPalette& pp = DeskPalette::of();
        return ui::text(*text,
                        DeskText::caption(pp).tabularFigures().color(isStop ? pp.loss : pp.gain),
                        {.maxLines = 1});
      });
    };
    auto* resetLink = ui::consumer(c, [this, &s](ui::BuildContext& cc) -> Gtk::Widget* {
      cc.watch(s.rev);
      if (!s.anySet()) return ui::column({});
      const DeskPalette& pp = DeskPalette::of();
      return ui::tap(ui::text("Reset", DeskText::caption(pp).weight(600).color(deskToolAccent(pp)),
                              {.maxLines = 1}),
                     [this] { reset(); });
    });
    // Asks the same function with the same four values as the results region, so the message under
    // the form and the figures beside it belong to the same input.
    auto* message = ui::consumer(c, [&s](ui::BuildContext& cc) -> Gtk::Widget* {
      cc.watch(s.rev);
      const auto outcome =
          deskRiskRewardOutcome(s.capital.value, s.entry.value, s.stop.value, s.target.value);
      if (!outcome.message) return ui::column({});
      const DeskPalette& pp = DeskPalette::of();
      return ui::padding(
          ui::row({ui::icon("circle-alert", 14, pp.loss), ui::gap(6),
                   ui::expanded(ui::text(*outcome.message, DeskText::body(pp).color(pp.loss)))}),
          Insets::only(12, 0, 0, 4));
    });
    auto* col = ui::column(
        {DeskFormSection{.title = "Stock", .rows = {stockRow}}.build(), ui::gap(20),
         DeskFormSection{.title = "Trade",
                         .trailing = resetLink,
                         .rows = {row("Capital", s.capital, false, nullptr, "rr-capital"),
                                  row("Entry", s.entry, true, useLtp, "rr-entry"),
                                  row("Stop loss", s.stop, true, gap(s.stop, true), "rr-stop"),
                                  row("Target", s.target, true, gap(s.target, false), "rr-target")}}
             .build(),
         message});
    col->set_name("rr-form-" + std::to_string(s.formGeneration));
    (void)p;
    return col;
  });
  auto* results = ui::patchingRegion(
      ctx,
      [&s](ui::BuildContext& c) {
        c.watch(s.rev);
        const DeskPalette& p = DeskPalette::of();
        // The outcome is local to this pass and r refers into it. Anything that runs later, such
        // as the painter below, has to copy what it needs.
        const auto outcome =
            deskRiskRewardOutcome(s.capital.value, s.entry.value, s.stop.value, s.target.value);
        const auto& r = outcome.result;
        ui::Children col;
        // The two warnings are independent and can both appear, the capital one first. Each brings
        // its own gap below, so nothing is left blank when neither applies.
        if (r && r->exceedsCapital) {
          col.push_back(
              warning("Above capital: " + DeskFormat::whole(static_cast<double>(r->quantity)) +
                          " shares cost " + trade_desk::deskRs(r->totalInvestment),
                      p.loss));
          col.push_back(ui::gap(10));
        }
        if (r && deskRrPastCircuit(*r)) {
          col.push_back(warning(
              "Stop loss " + DeskFormat::percent(-r->stopLossPercent) + " is past the 15% circuit",
              p.warning));
          col.push_back(ui::gap(10));
        }
        const Color colour = r ? toneColour(p, deskRrTone(r->riskRewardRatio)) : p.textMuted;
        // Badge and footer stay null and the ratio stays empty without a result; the summary then
        // gets hasResult false and a placeholder to show.
        Gtk::Widget* badge = nullptr;
        Gtk::Widget* footer = nullptr;
        std::string ratio;
        if (r) {
          // A ratio of 2.5 reads "1 : 2.50": one part risked for two and a half gained.
          ratio = "1 : " + plainFixed(r->riskRewardRatio, 2);
          badge = ui::box(ui::text(riskRewardLabel(r->riskRewardRatio),
                                   DeskText::caption(p).weight(600).color(colour), {.maxLines = 1}),
                          Desk::surface(colour.withOpacityFactor(p.isDark ? 0.16 : 0.11),
                                        Desk::shape(999), Insets::symmetric(8, 2)));
          const double stop = s.stop.value.value_or(0);
          const double entry = s.entry.value.value_or(0);
          const double target = s.target.value.value_or(0);
          // The result and the three prices are captured by value because painting happens after
          // this function has returned, and may happen again without a rebuild.
          footer = ui::paint([res = *r, stop, entry, target](
                                 const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                 double h) { drawTradeMap(cr, w, h, res, stop, entry, target); },
                             {.height = 98});
          ui::named(footer, "rr-trade-map");
        }
        // The risk is a positive amount, so the minus is added here. The gain gets a plus from
        // zero upwards; below zero no sign is added in this place. A lone "-" stands for no
        // result.
        const auto lossLine = r ? "-" + trade_desk::deskRs(r->totalRisk) : std::string("-");
        const auto gainLine = r ? (r->netReward >= 0 ? "+" : "") + trade_desk::deskRs(r->netReward)
                                : std::string("-");
        col.push_back(
            DeskSummary{.title = "Risk to reward",
                        .value = ratio,
                        .valueColor = colour,
                        .badge = badge,
                        .lines = {{"At stop loss", lossLine, p.loss,
                                   r ? std::optional(DeskFormat::percent(-r->riskPercentOfCapital))
                                     : std::nullopt},
                                  {"At target", gainLine, p.gain,
                                   r ? std::optional(DeskFormat::percent(r->rewardPercentOfCapital))
                                     : std::nullopt}},
                        .footer = footer,
                        .hasResult = r.has_value(),
                        .placeholder = "1 : 0.00"}
                .build());
        const bool show = r.has_value();
        // Takes a small function that picks one amount from the result, and calls it only when
        // there is a result; otherwise the line shows "-".
        const auto money = [&](auto f) { return r ? trade_desk::deskRs(f(*r)) : std::string("-"); };
        // The net profit has three colours: a result of exactly 0 is neutral, as is no result, and
        // only the sign decides between gain and loss.
        const Color net =
            !r || r->netReward == 0 ? p.neutral : (r->netReward > 0 ? p.gain : p.loss);
        auto* position =
            DeskPanel{
                .title = "Position",
                .child =
                    DeskSummaryLines{
                        .lines = {{"Shares",
                                   r ? DeskFormat::whole(static_cast<double>(r->quantity)) : "-"},
                                  {"Investment",
                                   money([](const auto& x) { return x.totalInvestment; })},
                                  {"Risk per share",
                                   money([](const auto& x) { return x.riskPerShare; }), p.loss},
                                  {"Reward per share",
                                   money([](const auto& x) { return x.rewardPerShare; }), p.gain}},
                        .show = show,
                        .firstDivider = false}
                        .build()}
                .build();
        auto* fees =
            DeskPanel{
                .title = "Fees and tax",
                .child =
                    DeskSummaryLines{
                        .lines = {{"Buy commission",
                                   money([](const auto& x) { return x.buyCommission.total; })},
                                  {"Sell commission", money([](const auto& x) {
                                     // The sell total is treated as containing the capital gains
                                     // tax, which has its own line below. Taking it out keeps it
                                     // from showing twice: a total of 130 with 30 tax reads 100
                                     // and then 30.
                                     return x.sellCommission.total - x.capitalGainsTax;
                                   })},
                                  {"Capital gains tax",
                                   money([](const auto& x) { return x.capitalGainsTax; }),
                                   std::nullopt, "7.5%"},
                                  {"Net profit", money([](const auto& x) { return x.netReward; }),
                                   net, std::nullopt, true}},
                        .show = show,
                        .firstDivider = false}
                        .build()}
                .build();
        col.push_back(ui::gap(20));
        // Side by side from 600 px of results, stacked below.
        auto* panels = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
        // Equal shares for both panels: the same width side by side, the same height when stacked.
        panels->set_homogeneous(true);
        panels->set_spacing(20);
        panels->pack_start(*position, true, true);
        panels->pack_start(*fees, true, true);
        panels->show();
        // The box picks its direction from the width it is given: 600 lays the panels side by
        // side, 599 stacks them.
        panels->signal_size_allocate().connect([panels](Gtk::Allocation& a) {
          const auto want =
              a.get_width() >= 600 ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL;
          // Changes only when the direction differs; otherwise every allocation would schedule
          // another change. The switch waits for idle because it asks for a new layout, which
          // should not happen in the middle of the current one.
          if (panels->get_orientation() != want) {
            // Tracked by the box: dropped when it is gone first.
            Glib::signal_idle().connect_once(
                sigc::bind(sigc::mem_fun(*panels, &Gtk::Orientable::set_orientation), want));
          }
        });
        col.push_back(panels);
        return ui::column(col);
      },
      ui::PatchScope::shaped);
  return DeskToolLayout{.title = "Risk Reward",
                        .icon = DeskToolIcon{.icon = "scale"}.build(),
                        .body = DeskFormLayout{.form = form,
                                               .summary = results,
                                               .breakWidth = 820,
                                               .formWidth = 380,
                                               .maxWidth = 1200}
                                    .build(),
                        .showFilters = false}
      .build();
}

}  // namespace veltaro
