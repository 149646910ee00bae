/*
 * Builds the portfolio's analysis tab as a column of cards written in plain sentences.
 * pv3HealthTab watches the analysis, risk and sector providers and hands their values to one
 * builder per card; a builder with nothing to tell returns nullptr and its card is dropped. The
 * shared Pv3HealthTabState carries the expanded flag and the animation memories from one rebuild
 * to the next, so it has to outlive the widgets of a single build. Percentages travel on a 0 to
 * 100 scale and are divided by 100 just for the bars. Taps go back to the caller as a stock
 * symbol.
 */
#include "app/features/desk_portfolio/widgets/pv3_health_tab.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/features/desk_portfolio/widgets/pv3_sector_card.h"
#include "app/features/desk_portfolio/widgets/share/pv3_share_sheet.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"

namespace veltaro {

namespace {

// Takes a percentage that is already on the 0 to 100 scale, not a fraction. Halves round away from
// zero, so 39.5 gives "40%" and 0.4 gives "0%".
std::string wholePct(double v) {
  return std::to_string(std::lround(v)) + "%";
}

// A piece of a sentence in markup, escaped, optionally semi-bold and coloured.
std::string span(const std::string& text, bool bold, std::optional<Color> colour = std::nullopt) {
  // Each attribute brings its own leading space, so the string can follow the tag name directly
  // whether one, both or none are set.
  std::string attrs;
  if (bold) attrs += " weight=\"600\"";
  if (colour) {
    // Holds the hash sign, six hex digits and the terminating zero, exactly eight bytes while each
    // channel fits in two digits.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", colour->red(), colour->green(), colour->blue());
    attrs += std::string(" foreground=\"") + hex + "\"";
  }
  // Labels and symbols come from data, and an ampersand or angle bracket left as it is would make
  // Pango reject the whole sentence as markup.
  const std::string escaped = Glib::Markup::escape_text(text);
  // Without attributes the escaped text goes out bare, so plain pieces of a sentence add no empty
  // tag.
  return attrs.empty() ? escaped : "<span" + attrs + ">" + escaped + "</span>";
}

// A label whose text is the markup `markup`; `plain` is the same sentence without it.
Gtk::Label* marked(const std::string& plain, const std::string& markup, const AppTextStyle& style) {
  // The label is first built from the plain sentence and its text is then replaced by the markup.
  // Callers therefore write each sentence twice, and a change of wording has to be made in both
  // arguments.
  Gtk::Label* label = ui::text(plain, style);
  label->set_markup(markup);
  return label;
}

// A bar that grows in over 550 ms when first shown; `key` keeps its growth across rebuilds.
Gtk::Widget* bar(double pct, Color colour, const Pv3HealthTabState& state, const std::string& key) {
  // The bar works on a fraction, so a share of 40 percent is passed on as 0.4.
  return pv3GrowingBar(pct / 100, colour, AppColors::surface(), scaledPx(7), 550, state.bars, key);
}

// The title row of a card. The share button's key is made from the title, so two shareable cards
// on the tab need different titles.
Gtk::Widget* cardHeader(const std::string& icon, Color colour, const std::string& title,
                        std::function<void()> onShare = {}) {
  ui::Children row = {ui::icon(icon, scaledPx(18), colour), ui::gap(scaledPx(8)),
                      ui::expanded(ui::text(title, pv3Text(15, 700).textPrimary()))};
  // An empty std::function tests false, which is how a card leaves out its share button.
  if (onShare) {
    row.push_back(pv3Pressable(ui::icon("share-2", scaledPx(15), AppColors::textTertiary()),
                               onShare, "share-" + title,
                               BoxStyle{.padding = Insets::all(scaled(4))}));
  }
  return ui::padding(ui::row(std::move(row)), Insets::only(0, 0, scaled(10), 0));
}

struct ActionLook {
  Color colour;
  const char* icon;
};

// Gives the colour and icon for a kind of action. The colour is used for the icon, the tinted
// background, the border and the amount in the row.
ActionLook actionLook(ActionKind kind) {
  switch (kind) {
    case ActionKind::longTermSoon:
      return {kBrandGreen, "clock"};
    case ActionKind::harvestableLoss:
      return {kPv3DividendBlue, "shrink"};
    case ActionKind::taxOnExit:
      return {AppColors::textSecondary(), "receipt-text"};
    case ActionKind::missingCostBasis:
      return {kPv3Amber, "notebook-pen"};
  }
  // Reached by a kind that no case handles; it then looks like taxOnExit. With no default label, a
  // compiler that warns about incomplete switches can point out a kind added later.
  return {AppColors::textSecondary(), "receipt-text"};
}

// One pressable row for an action. Pressing it reports the action's symbol, whatever the kind.
Gtk::Widget* actionRow(const PortfolioAction& act,
                       const std::function<void(const std::string&)>& onOpen) {
  const ActionLook look = actionLook(act.kind);
  ui::Children lines = {ui::text(act.title, pv3Text(13, 600).textPrimary())};
  // For this kind the detail is a complete sentence and no amount is shown. For the others the
  // detail is the start of a sentence that the amount and a full stop complete.
  if (act.kind == ActionKind::missingCostBasis) {
    lines.push_back(ui::text(act.detail, pv3Text(11).textSecondary().height(1.4)));
  } else {
    // The amount in the kind's colour, semi-bold, inside the sentence.
    const std::string amount = Pv3Format::rupees(act.amount, 0);
    // Nothing is put between the detail and the amount, so the detail has to bring its own
    // trailing space.
    lines.push_back(marked(act.detail + amount + ".",
                           span(act.detail, false) + span(amount, true, look.colour) + ".",
                           pv3Text(11).textSecondary().height(1.4)));
  }
  // The handler keeps copies of the callback and the symbol because the row is pressed long after
  // the references passed in here have ended. The title is part of the key so that two different
  // actions on one symbol stay apart.
  return pv3Pressable(
      ui::row({ui::icon(look.icon, scaledPx(18), look.colour), ui::gap(scaledPx(10)),
               ui::expanded(ui::column(std::move(lines), {.spacing = scaledPx(2)})),
               ui::gap(scaledPx(6)),
               ui::icon("chevron-right", scaledPx(16), AppColors::textTertiary())}),
      [onOpen, symbol = act.symbol] { onOpen(symbol); }, "action-" + act.symbol + "-" + act.title,
      BoxStyle{.color = look.colour.withOpacityFactor(0.08),
               .radius = scaled(12),
               .padding = Insets::all(scaled(12)),
               .border = Border{1, look.colour.withOpacityFactor(0.22)}});
}

// The rows, the more/less button and the note; rebuilt in place when the button flips the
// state, so the rest of the tab stays as it is.
void fillActions(Gtk::Box* holder, const std::vector<PortfolioAction>& actions,
                 std::shared_ptr<Pv3HealthTabState> state,
                 std::function<void(const std::string&)> onOpen) {
  // get_children returns a separate vector, so removing widgets from the holder does not disturb
  // this loop.
  for (Gtk::Widget* child : holder->get_children()) ui::discard(child);
  // The layout never asks for more rows than there are actions, which keeps actions[i] in range
  // below. Rows are taken from the front of the list, so its order decides what stays visible when
  // collapsed.
  const Pv3WorthDoingLayout layout = pv3WorthDoingLayout(actions.size(), state->actionsExpanded);
  for (std::size_t i = 0; i < layout.rows; ++i) {
    Gtk::Widget* row = actionRow(actions[i], onOpen);
    holder->pack_start(*row, Gtk::PACK_SHRINK);
  }
  // An empty text means that all actions already fit in the collapsed list, so there is nothing to
  // toggle.
  if (!layout.button.empty()) {
    Gtk::Widget* button = pv3Pressable(
        ui::row({ui::text(layout.button, pv3Text(12, 600).color(kBrandGreen)), ui::gap(scaledPx(4)),
                 pv3Chevron(state->actionsExpanded, kBrandGreen, 16, state->turns, "worth-doing")},
                {.main = ui::MainAxis::center}),
        [holder, actions, state, onOpen] {
          // The flag has to flip before the refill, because fillActions reads it for the number of
          // rows, the button text and the chevron.
          state->actionsExpanded = !state->actionsExpanded;
          fillActions(holder, actions, state, onOpen);
        },
        "worth-doing-more", BoxStyle{.padding = Insets::symmetric(0, scaled(8))});
    holder->pack_start(*button, Gtk::PACK_SHRINK);
  }
  // The note on the items left out, revealed only when expanded past twelve.
  Gtk::Widget* note = pv3Reveal(
      !layout.note.empty(),
      [&layout] {
        // The builder borrows layout from the running call, so it has to be run before fillActions
        // returns.
        return ui::text(layout.note, pv3Text(11).textTertiary(), {.align = ui::TextAlign::center});
      },
      state->actionsNote);
  // Packed even when there is no note, since the reveal itself is told whether to show anything
  // and keeps its state in actionsNote.
  holder->pack_start(*note, Gtk::PACK_SHRINK);
  // GTK widgets start out hidden, and after a press the holder is already on screen, so nobody
  // else would show the new children.
  holder->show_all();
}

Gtk::Widget* worthDoing(const PortfolioAnalysis& a, std::shared_ptr<Pv3HealthTabState> state,
                        const std::function<void(const std::string&)>& onOpen) {
  // With no actions the whole card is left out, heading included; pv3HealthTab skips the null.
  if (a.actions.empty()) return nullptr;
  // Stays the same widget while its children are replaced, so the animated box around it can
  // follow the change from the short list to the long one.
  auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  fillActions(holder, a.actions, state, onOpen);
  // The pill counts all actions, not the visible rows: with 20 actions it says 20 while 3 or 12
  // rows are shown.
  ui::Children col = {
      ui::row({ui::icon("lightbulb", scaledPx(18), kPv3Amber), ui::gap(scaledPx(8)),
               ui::expanded(ui::text("Worth doing", pv3Text(15, 700).textPrimary())),
               pv3Pill(std::to_string(a.actions.size()), kPv3Amber)}),
      ui::gap(scaledPx(4)),
      ui::text("Based on your own positions and Nepali tax rules.", pv3Text(11).textTertiary()),
      ui::gap(scaledPx(12)),
      ui::animatedSize(holder, {.durationMs = 260,
                                .curve = Curve::easeOutCubic,
                                .align = ui::AnimatedSizeOptions::Align::top,
                                .memory = state->actionsSize})};
  return ui::named(pv3Card(ui::column(std::move(col))), "worth-doing");
}

// Shows how concentrated the money is. With a top risk it gives one sentence on the largest, then
// bars for the first few; without one it gives a reassuring box instead. The counts of stocks and
// sectors close the card in both cases.
Gtk::Widget* whatCouldHurt(ui::BuildContext& ctx, const PortfolioAnalysis& a,
                           const Pv3HealthTabState& state,
                           const std::function<void(const std::string&)>& onOpen) {
  // The handler holds its own copy of the context, and is mutable because the share sheet is
  // called with that copy as a modifiable object.
  ui::Children col = {
      cardHeader("shield", AppColors::textSecondary(), "What could hurt you",
                 [ctx]() mutable { showPv3ShareSheet(ctx, ShareWidget::concentration); })};
  if (auto top = a.topRisk()) {
    // Amber starts at 40 percent inclusive, here and in the bars below, so the box and the bar of
    // the same risk agree in colour.
    const Color tint = top->percent >= 40 ? kPv3Amber : kPv3DividendBlue;
    // The loss is a tenth of the position's value, matching the 10% fall in the sentence: a
    // holding worth 200,000 would lose 20,000.
    const std::string loss = Pv3Format::rupees(top->value * 0.1, 0);
    col.push_back(
        ui::box(ui::column({ui::text(top->isSector ? "Most of your money is in one sector"
                                                   : "Most of your money is in one stock",
                                     pv3Text(13, 600).textPrimary()),
                            ui::gap(scaledPx(4)),
                            marked("If " + top->label + " falls 10%, you lose about " + loss + ".",
                                   span("If ", false) + span(top->label, true) +
                                       span(" falls 10%, you lose about ", false) +
                                       span(loss, false, AppColors::loss()) + ".",
                                   pv3Text(12).textSecondary())}),
                BoxStyle{.color = tint.withOpacityFactor(0.1),
                         .radius = scaled(12),
                         .padding = Insets::all(scaled(12))}));
    // The limit of four is also written into pv3MoreConcentratedNote, which subtracts it from the
    // total. Change both together.
    const std::size_t shown = std::min<std::size_t>(a.concentrations.size(), 4);
    for (std::size_t i = 0; i < shown; ++i) {
      const ConcentrationRisk& c = a.concentrations[i];
      const Color colour = c.percent >= 40 ? kPv3Amber : kPv3DividendBlue;
      // A sector line gets an icon and a gap; a stock line passes nullptr in their places. The bar
      // keys use different prefixes so that a sector and a stock with the same label do not share
      // their growth.
      Gtk::Widget* line = ui::column(
          {ui::row(
               {c.isSector ? ui::icon("layout-grid", scaledPx(12), AppColors::textTertiary())
                           : nullptr,
                c.isSector ? ui::gap(scaledPx(6)) : nullptr,
                ui::expanded(ui::text(c.label, pv3Text(12, 500).textPrimary(), {.maxLines = 1})),
                ui::text(wholePct(c.percent), pv3Text(12, 600).color(colour))}),
           ui::gap(scaledPx(4)),
           ui::row({ui::expanded(bar(c.percent, colour, state,
                                     (c.isSector ? "risk-sector-" : "risk-") + c.label)),
                    ui::gap(scaledPx(8)),
                    ui::text("\u2212" + Pv3Format::rupees(c.value * 0.1, 0),
                             pv3Text(10).textTertiary())})});
      col.push_back(ui::gap(scaledPx(10)));
      // A stock's label doubles as the symbol to open, while a sector has no stock page to go to,
      // so its line is added without a press handler.
      col.push_back(c.isSector ? line
                               : pv3Pressable(
                                     line, [onOpen, s = c.label] { onOpen(s); }, "risk-" + c.label,
                                     BoxStyle{}, true, 0.98));
    }
    // True just when there are more than four, since shown equals the size up to that point. This
    // keeps the subtraction in the note above zero.
    if (a.concentrations.size() > shown) {
      col.push_back(ui::gap(scaledPx(8)));
      col.push_back(
          ui::text(pv3MoreConcentratedNote(a.concentrations.size()), pv3Text(11).textTertiary()));
    }
  } else {
    col.push_back(ui::box(
        ui::row({ui::icon("circle-check", scaledPx(18), AppColors::gain()), ui::gap(scaledPx(10)),
                 ui::expanded(ui::text("Your money is spread out. No single stock can move your "
                                       "portfolio much on its own.",
                                       pv3Text(12).textPrimary()))},
                {.cross = ui::CrossAxis::center}),
        BoxStyle{.color = AppColors::gain().withOpacityFactor(0.1),
                 .radius = scaled(12),
                 .padding = Insets::all(scaled(12))}));
  }
  col.push_back(ui::gap(scaledPx(12)));
  // A sector count of zero is shown as a dash, not as the figure 0.
  col.push_back(ui::row(
      {ui::expanded(Pv3Stat{.label = "Stocks", .value = std::to_string(a.holdingCount)}.build()),
       Pv3Stat{.label = "Sectors",
               .value = a.sectorCount == 0 ? "\u2014" : std::to_string(a.sectorCount),
               .alignEnd = true}
           .build()}));
  return pv3Card(ui::column(std::move(col)));
}

// Tells how strongly the portfolio swings and which holdings cause it. While loading, it shows a
// heading and a spinner; with an empty result it returns nullptr; otherwise it adds the band, an
// optional remark, the bars and the notes on coverage.
Gtk::Widget* movement(ui::BuildContext& ctx, const RiskAnalysis& r, bool loading,
                      const Pv3HealthTabState& state,
                      const std::function<void(const std::string&)>& onOpen) {
  ui::Children col = {
      cardHeader("chart-line", kPv3DividendBlue, "What moves your portfolio",
                 loading ? std::function<void()>() : std::function<void()>([ctx]() mutable {
                   showPv3ShareSheet(ctx, ShareWidget::risk);
                 }))};
  // Tested before isEmpty, so a result that is still empty while the work runs shows the spinner
  // instead of making the card vanish. The share button is withheld for the same time.
  if (loading) {
    col.push_back(
        ui::row({ui::spinner(scaledPx(14), kPv3DividendBlue), ui::gap(scaledPx(8)),
                 ui::text("Working out what drives your swings", pv3Text(12).textSecondary())}));
    return pv3Card(ui::column(std::move(col)));
  }
  if (r.isEmpty()) return nullptr;
  struct Band {
    const char* label;
    Color colour;
    const char* sentence;
  };
  // Indexed by the numeric value of r.band(), so the entries have to stay in the order of that
  // enum, from calm to very bumpy, with one entry for each value.
  const Band bands[] = {
      {"Calm", AppColors::gain(), "Your stocks move slowly. Big swings are unlikely."},
      {"Moderate", kPv3DividendBlue, "Normal ups and downs for the Nepali market."},
      {"Bumpy", kPv3Amber, "Your stocks swing more than most. Expect bigger moves both ways."},
      {"Very bumpy", AppColors::loss(),
       "Your stocks swing a lot. Be ready for sharp moves in both directions."},
  };
  const Band& band = bands[static_cast<int>(r.band())];
  col.push_back(ui::box(
      ui::column({ui::row({ui::expanded(ui::text("How bumpy your portfolio is",
                                                 pv3Text(13, 600).textPrimary())),
                           ui::text(band.label, pv3Text(13, 700).color(band.colour))}),
                  ui::gap(scaledPx(4)), ui::text(band.sentence, pv3Text(12).textSecondary())}),
      BoxStyle{.color = band.colour.withOpacityFactor(0.1),
               .radius = scaled(12),
               .padding = Insets::all(scaled(12))}));
  // Adds a remark when the analysis finds that the largest holding by value is not the main source
  // of risk. That answer has to imply that a top risk exists, because the optional is dereferenced
  // without a further test.
  if (r.riskDivergesFromValue()) {
    // Copied out of the optional, so the texts below do not depend on how long the returned object
    // lives.
    const HoldingRisk top = *r.topRisk();
    // These pieces are built once because both the plain sentence and the markup use them. An
    // example is "12% of your money" followed by "31% of your ups and downs".
    const std::string money = wholePct(top.weightPct) + " of your money";
    const std::string swings = wholePct(r.riskPercentFor(top)) + " of your ups and downs";
    const std::string lead = "Your biggest holding is not what moves you most. ";
    col.push_back(ui::gap(scaledPx(10)));
    col.push_back(
        ui::named(marked(lead + top.symbol + " is " + money + " but drives " + swings + ".",
                         span(lead, false) + span(top.symbol, true) + span(" is ", false) +
                             span(money, true) + span(" but drives ", false) +
                             span(swings, true, kPv3Amber) + ".",
                         pv3Text(12).textSecondary().height(1.4)),
                  "risk-divergence"));
  }
  // Limits the list to the first five holdings in the order the analysis gives them.
  const std::size_t rows = std::min<std::size_t>(r.holdings.size(), 5);
  for (std::size_t i = 0; i < rows; ++i) {
    const HoldingRisk& h = r.holdings[i];
    const double riskPct = r.riskPercentFor(h);
    // Amber marks a holding whose share of the risk is more than 8 points above its share of the
    // money. With a weight of 20, a risk share of 28 is still blue and 28.5 is amber.
    const Color colour = riskPct > h.weightPct + 8 ? kPv3Amber : kPv3DividendBlue;
    ui::Children first = {ui::text(h.symbol, pv3Text(12, 500).textPrimary())};
    // Too few returns for a dependable figure earn the holding a "new" pill, which the note at the
    // foot of the card explains.
    if (h.returnCount < RiskAnalyser::kReliableReturns) {
      first.push_back(ui::gap(scaledPx(6)));
      first.push_back(pv3Pill("new", AppColors::textTertiary()));
    }
    // Takes up the free width, so the percentage sits at the right edge with or without the pill.
    first.push_back(ui::spacer());
    first.push_back(ui::text(wholePct(riskPct), pv3Text(12, 600).color(colour)));
    col.push_back(ui::gap(scaledPx(10)));
    col.push_back(pv3Pressable(
        ui::column(
            {ui::row(std::move(first)), ui::gap(scaledPx(4)),
             ui::row({ui::expanded(bar(riskPct, colour, state, "moves-" + h.symbol)),
                      ui::gap(scaledPx(8)),
                      ui::text(wholePct(h.weightPct) + " of money", pv3Text(10).textTertiary())})}),
        [onOpen, s = h.symbol] { onOpen(s); }, "moves-" + h.symbol));
  }
  // Says how much of the money the figures cover and names the holdings left out. One name reads
  // "is too new to include", several are joined by commas and read "are too new to include".
  if (r.isPartial()) {
    std::string names;
    for (const std::string& s : r.excludedSymbols) names += (names.empty() ? "" : ", ") + s;
    col.push_back(ui::gap(scaledPx(10)));
    col.push_back(ui::text("Covers " + wholePct(r.coveragePct) + " of your money. " + names +
                               (r.excludedSymbols.size() == 1 ? " is" : " are") +
                               " too new to include.",
                           pv3Text(11).textTertiary()));
  }
  if (r.hasUnreliable()) {
    col.push_back(ui::gap(scaledPx(10)));
    col.push_back(ui::row(
        {ui::icon("info", scaledPx(13), AppColors::textTertiary()), ui::gap(scaledPx(6)),
         ui::expanded(ui::text("Stocks marked \"new\" listed recently, so their swings look "
                               "bigger than they may turn out to be.",
                               pv3Text(11).textTertiary()))}));
  }
  return pv3Card(ui::column(std::move(col)));
}

// Unlike the other builders that may return nullptr, this one gives a card in each case, with a
// line of explanation when nothing has been paid.
Gtk::Widget* costs(const CostDrag& d) {
  ui::Children col = {cardHeader("receipt", AppColors::textSecondary(), "What it costs you")};
  if (d.charges + d.taxPaid > 0) {
    col.push_back(ui::row(
        {ui::expanded(
             Pv3Stat{.label = "Broker charges", .value = Pv3Format::rupees(d.charges, 0)}.build()),
         Pv3Stat{.label = "Tax paid", .value = Pv3Format::rupees(d.taxPaid, 0), .alignEnd = true}
             .build()}));
    // The share of profit is optional. When it has no value the two totals above still stand and
    // just the sentence is left out.
    if (auto pct = d.percentOfProfit()) {
      col.push_back(ui::gap(scaledPx(10)));
      const std::string lead = "Charges and tax have taken ";
      const std::string rest = " of what you made before costs.";
      col.push_back(ui::named(
          ui::box(
              marked(lead + wholePct(*pct) + rest,
                     span(lead, false) + span(wholePct(*pct), true, kPv3Amber) + span(rest, false),
                     pv3Text(12).textSecondary().height(1.4)),
              BoxStyle{.radius = scaled(10),
                       .padding = Insets::all(scaled(10)),
                       .border = Border{1, AppColors::border()}}),
          "cost-share"));
    }
  } else {
    col.push_back(ui::text(
        "You have not paid any broker charges or tax yet. They show up here once you sell.",
        pv3Text(12).textSecondary()));
  }
  return pv3Card(ui::column(std::move(col)));
}

}  // namespace

// Decides from the count alone. With 3 actions there are 3 rows and no button. With 5, the
// collapsed list has 3 rows and "Show 2 more". With 20 it offers "Show 9 more", and expanded it
// has 12 rows and a note on the 8 left out.
Pv3WorthDoingLayout pv3WorthDoingLayout(std::size_t count, bool expanded) {
  constexpr std::size_t kCollapsed = 3;
  constexpr std::size_t kMost = 12;
  Pv3WorthDoingLayout layout;
  const std::size_t most = std::min(count, kMost);
  layout.rows = expanded ? most : std::min(count, kCollapsed);
  if (count > kCollapsed) {
    // The number is what the press will add, not all that is hidden, because the expanded list
    // stops at twelve. Inside this branch most is at least 4, so the unsigned subtraction cannot
    // wrap.
    layout.button = expanded ? "Show less" : "Show " + std::to_string(most - kCollapsed) + " more";
  }
  if (expanded && count > kMost) {
    // At least 1 here, so the singular covers exactly the case of 13 actions. The text calls the
    // hidden items smaller, which holds as long as the caller's list is sorted with the largest
    // first.
    const std::size_t hidden = count - kMost;
    layout.note = std::to_string(hidden) + " smaller " + (hidden == 1 ? "item is" : "items are") +
                  " not shown. These are the ones worth the most.";
  }
  return layout;
}

// The count has to be at least 4, because the subtraction is unsigned and would wrap to a huge
// number below that. A count of 7 gives "3 more above" and the analyser's threshold.
std::string pv3MoreConcentratedNote(std::size_t count) {
  return std::to_string(count - 4) + " more above " +
         std::to_string(std::lround(PortfolioAnalyser::kConcentrationPct)) + "%.";
}

Gtk::Widget* pv3HealthTab(ui::BuildContext& ctx,
                          std::function<void(const std::string&)> onOpenSymbol,
                          std::shared_ptr<Pv3HealthTabState> state) {
  // A state made here lives in the builder's capture. It survives the consumer's own rebuilds, but
  // a second call of pv3HealthTab without a state starts afresh.
  if (!state) state = std::make_shared<Pv3HealthTabState>();
  // The builder runs again whenever a watched provider changes, after this call has returned, so
  // it captures the callback and the state by value.
  return ui::consumer(ctx, [onOpenSymbol, state](ui::BuildContext& c) -> Gtk::Widget* {
    const PortfolioAnalysis& analysis = c.watch(portfolioAnalysisProvider);
    // An empty portfolio returns before the risk and sector providers are watched, so this build
    // does not ask for them.
    if (analysis.holdingCount == 0) {
      return pv3Message({.icon = "lightbulb",
                         .title = "Nothing to analyse yet",
                         .body = "Add or import your stocks and we will show you where your "
                                 "money sits, what drives your ups and downs, and what is "
                                 "worth doing."});
    }
    const RiskAnalysis& risk = c.watch(riskAnalysisProvider);
    const bool loading = c.watch(riskAnalysisLoadingProvider);
    ui::Children col;
    // The order of the entries is the order on screen. The first item of each pair becomes part of
    // the entrance key, so it should stay stable when a card is renamed.
    const std::pair<const char*, Gtk::Widget*> cards[] = {
        {"actions", worthDoing(analysis, state, onOpenSymbol)},
        {"risk", whatCouldHurt(c, analysis, *state, onOpenSymbol)},
        {"sectors", pv3SectorCard(c.watch(pv3SectorAllocationProvider))},
        {"movement", movement(c, risk, loading, *state, onOpenSymbol)},
        {"costs", costs(analysis.costDrag)}};
    // Counts the cards that are really shown. If "actions" is missing, "risk" takes place 0, and
    // no gap is left in the run of entrances.
    int place = 0;
    for (const auto& [key, card] : cards) {
      if (card == nullptr) continue;
      col.push_back(pv3FadeIn(card, place++, state->fades, std::string("health-") + key));
      col.push_back(ui::gap(scaledPx(12)));
    }
    return ui::column(std::move(col));
  });
}

}  // namespace veltaro
