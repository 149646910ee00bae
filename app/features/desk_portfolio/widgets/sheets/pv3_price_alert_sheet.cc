/*
 * Shows the form for a price alert on one holding and stores the alert. The type tiles, the preset
 * chips and the price field all write to one AlertState and raise its `revision`, which re-runs
 * the small regions that watch it while the price field itself stays in place. Saving goes through
 * the target alert notifier. On success the sheet closes with the caller's action as its result,
 * and on failure the form is freed for another try.
 */
#include "app/features/desk_portfolio/widgets/sheets/pv3_price_alert_sheet.h"

#include <memory>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_holding_sheets.h"
#include "app/features/market/widgets/desk_stock_picker.h"
#include "app/features/portfolio_v3/utils/pv3_card_texts.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"
#include "app/features/target_alerts/notifiers/target_alert_notifier.h"

namespace veltaro {

namespace {

// Shared by the widgets of one open sheet. The holding is a constant copy, so the price shown and
// the suggestions stay as they were when the sheet opened.
struct AlertState {
  AlertState(ui::BuildContext c, Holding h) : ctx(c), holding(std::move(h)) {}
  ui::BuildContext ctx;
  const Holding holding;
  TargetAlertType type = TargetAlertType::target;
  std::shared_ptr<TextController> price = std::make_shared<TextController>();
  bool saving = false;
  ui::Observable<int> revision{0};
  ui::ModalRef modal;
  SheetBody* body = nullptr;
  std::function<void()> onSet;
  // The two type tiles' looks, which change over 170 ms.
  std::shared_ptr<Pv3SwitchMemory> upLook = std::make_shared<Pv3SwitchMemory>();
  std::shared_ptr<Pv3SwitchMemory> downLook = std::make_shared<Pv3SwitchMemory>();

  // The price is parsed from the text at each use and not stored, so the button, the impact box
  // and the saved alert all read the same source.
  double typed() const { return pv3ReadPrice(price->text()); }
  // An empty or zero price is refused, and so is a second save while one is running.
  bool canSave() const { return typed() > 0 && !saving; }
  void bump() { revision.set(revision.value() + 1); }
  // Puts a price chosen by a tile or a chip into the field, then bumps so that the impact box and
  // the button follow it.
  void setPrice(double p) {
    price->setText(pv3AlertPriceText(p));
    bump();
  }
};

using StatePtr = std::shared_ptr<AlertState>;

// One of the two choices, rise or fall. It is rebuilt with each bump, so its look memory is kept
// in the state, one for each tile.
Gtk::Widget* typeTile(const StatePtr& s, TargetAlertType type) {
  const bool up = type == TargetAlertType::target;
  const bool on = s->type == type;
  const Color colour = up ? AppColors::gain() : AppColors::loss();
  std::weak_ptr<AlertState> weak = s;
  return ui::expanded(pv3KeyedSwitch(
      on ? "on" : "off",
      pv3Pressable(
          ui::column(
              {ui::center(ui::icon(up ? "trending-up" : "trending-down", scaledPx(20),
                                   on ? colour : AppColors::textTertiary())),
               ui::gap(scaledPx(6)),
               ui::center(ui::text(
                   up ? "Price goes up" : "Price falls",
                   pv3Text(12, on ? 600 : 400).color(on ? colour : AppColors::textSecondary())))}),
          [weak, type, up] {
            auto st = weak.lock();
            if (!st) return;
            st->type = type;
            // Choosing a type also suggests a level ten percent away: a last price of 500 gives
            // about 550 for a rise and 450 for a fall. This replaces what was typed. Without a
            // last price the text is left alone and only the regions are refreshed.
            if (st->holding.ltp > 0) {
              st->setPrice(st->holding.ltp * (up ? 1.1 : 0.9));
            } else {
              st->bump();
            }
          },
          up ? "alert-up" : "alert-down",
          BoxStyle{.color = on ? colour.withOpacityFactor(0.13) : AppColors::surface(),
                   .radius = scaled(14),
                   .padding = Insets::all(scaled(12)),
                   .border = on ? Border{1.5, colour} : Border{1, AppColors::border()}}),
      up ? s->upLook : s->downLook, 170, Curve::linear, Curve::linear));
}

Gtk::Widget* impactRow(const std::string& label, const std::string& value, Color colour) {
  return ui::padding(ui::row({ui::expanded(ui::text(label, pv3Text(12).textSecondary())),
                              ui::text(value, pv3Text(13, 600).color(colour))}),
                     Insets::symmetric(0, scaled(4)));
}

void save(const StatePtr& s) {
  // Enter in the field leads here even while the button is disabled, so the condition is tested
  // again.
  if (!s->canSave()) return;
  s->saving = true;
  s->bump();
  ProviderContainer* container = &s->ctx.container();
  // The alert list is kept while the request runs.
  auto keep = std::make_shared<ProviderSubscription>(
      container->listen(targetAlertProvider, [](const TargetAlertState&) {}));
  // A reference into the state, which the caller's shared pointer keeps alive through this call.
  // The callback captures none of it.
  const Holding& h = s->holding;
  std::weak_ptr<AlertState> weak = s;
  auto token = s->body ? s->body->token() : LifetimeToken();
  // The alert is stored with a single level. A holding without a name is stored under its symbol
  // in both places.
  container->notifier(targetAlertProvider)
      .addAlert(s->type, {s->typed()}, h.name.empty() ? h.symbol : h.name, h.symbol,
                [weak, token, keep](Outcome<void> result) {
                  // The posted copy holds the subscription until a later turn of the main loop, so
                  // it is not released while the notifier is still inside this callback. It stands
                  // first so that the early returns below get it too.
                  postToMainLoop([keep] {});
                  auto st = weak.lock();
                  // Unlike `revision`, `body` is only borrowed and is not cleared when the sheet
                  // closes, so this test has to come before any use of it.
                  if (!st || !token.alive()) return;
                  if (result.ok()) {
                    ui::Haptics::mediumImpact();
                    std::function<void()> onSet = st->onSet;
                    // The action is handed over as the sheet's result and not called here.
                    // pv3RunClosingAction, given to showPv3Sheet in show(), receives it on
                    // closing.
                    st->modal.close(std::any(onSet));
                    return;
                  }
                  st->saving = false;
                  st->bump();
                  SnackBarExtension::showErrorSnackBar(
                      MessageAnchor(st->body ? st->body->holder() : nullptr),
                      "Could not set the alert. Please try again.");
                });
}

// Builds the sheet once from fixed parts and regions that follow `revision`. The price field sits
// between two such regions, so typing refreshes what is above and below it without replacing the
// entry.
Gtk::Widget* content(const StatePtr& s) {
  std::weak_ptr<AlertState> weak = s;
  const Holding& h = s->holding;
  auto field =
      CustomFormField::create({.controller = s->price,
                               .type = CustomFieldType::decimal,
                               .prefixIcon = ui::text("Rs ", pv3Text(18, 700).textTertiary()),
                               .onChanged =
                                   [weak](const std::string&) {
                                     if (auto st = weak.lock()) st->bump();
                                   },
                               // Enter sets the alert, as the button does.
                               .onSubmitted =
                                   [weak] {
                                     if (auto st = weak.lock()) save(st);
                                   },
                               .name = "alert-price"});
  // The level is typed large, in the prefix's size and weight.
  if (Gtk::Entry* entry = desk_detail::findEntry(field->widget())) {
    stylePlainInput(entry, pv3Text(18, 700).textPrimary());
  }
  // The parts that follow the type and the typed price.
  auto follow = [s](std::function<Gtk::Widget*(AlertState&)> build) {
    std::weak_ptr<AlertState> w = s;
    return ui::consumer(s->ctx, [w, build](ui::BuildContext& c) -> Gtk::Widget* {
      auto st = w.lock();
      if (!st) return ui::gap(0);
      c.watch(st->revision);
      return build(*st);
    });
  };
  ui::Children body;
  body.push_back(follow([weak](AlertState& st) -> Gtk::Widget* {
    auto self = weak.lock();
    return ui::column({ui::row({typeTile(self, TargetAlertType::target),
                                typeTile(self, TargetAlertType::stoploss)},
                               {.spacing = scaledPx(10)}),
                       ui::gap(scaledPx(16)),
                       ui::text(st.type == TargetAlertType::target ? "Tell me when it goes above"
                                                                   : "Tell me when it falls below",
                                pv3Text(12, 600).textSecondary()),
                       ui::gap(scaledPx(6))});
  }));
  body.push_back(field->widget());
  body.push_back(follow([weak](AlertState& st) -> Gtk::Widget* {
    ui::Children col;
    // The suggestions depend on the chosen type, the last price and the holding's WACC. An empty
    // list leaves out the chips and their gap.
    const auto presets = pv3AlertPresets(st.type, st.holding.ltp, st.holding.wacc);
    if (!presets.empty()) {
      ui::Children chips;
      for (const Pv3AlertPreset& p : presets) {
        chips.push_back(pv3Pressable(
            ui::row({ui::text(p.label + " ", pv3Text(11).textTertiary()),
                     ui::text(Pv3Format::rupees(p.price, 0), pv3Text(11, 600).textPrimary())}),
            [weak, price = p.price] {
              if (auto self = weak.lock()) self->setPrice(price);
            },
            "preset-" + p.label,
            BoxStyle{.color = AppColors::surface(),
                     .radius = scaled(12),
                     .padding = Insets::symmetric(scaled(10), scaled(6)),
                     .border = Border{1, AppColors::border()}}));
      }
      col.push_back(ui::gap(scaledPx(10)));
      col.push_back(
          ui::wrap(std::move(chips), {.spacing = scaledPx(6), .runSpacing = scaledPx(6)}));
    }
    const double price = st.typed();
    // The impact compares the typed price with the last one, so both must be above zero. Clearing
    // the field makes the box disappear.
    if (price > 0 && st.holding.ltp > 0) {
      const Pv3AlertImpact impact = pv3AlertImpact(st.holding, price);
      ui::Children rows = {impactRow("Move from now", impact.move, AppColors::textPrimary()),
                           impactRow(impact.worthLabel, impact.worth, AppColors::textPrimary())};
      // The profit is optional, and its row is left out when there is none.
      if (impact.profit) {
        rows.push_back(
            impactRow("Profit at that price", *impact.profit, pv3ToneColour(impact.profitTone)));
      }
      col.push_back(ui::gap(scaledPx(14)));
      col.push_back(ui::named(
          ui::box(ui::column(std::move(rows)), BoxStyle{.radius = scaled(14),
                                                        .padding = Insets::all(scaled(14)),
                                                        .border = Border{1, AppColors::border()}}),
          "alert-impact"));
    }
    return ui::column(std::move(col));
  }));
  // The button is a region of its own because it depends on both the typed price and `saving`.
  Gtk::Widget* footer = follow([weak](AlertState& st) -> Gtk::Widget* {
    return pv3PrimaryButton({.label = "Set alert",
                             .icon = "bell-ring",
                             .onPressed = st.canSave() ? std::function<void()>([weak] {
                               if (auto self = weak.lock()) save(self);
                             })
                                                       : std::function<void()>(),
                             .loading = st.saving,
                             .name = "set-alert"});
  });
  return pv3SheetFrame(
      {.title = "Alert me on " + h.symbol,
       .subtitle = h.ltp > 0 ? "Trading at " + Pv3Format::rupees(h.ltp, 0) + " right now" : "",
       .body = ui::column(std::move(body)),
       .footer = footer},
      s->modal);
}

}  // namespace

// Opens the sheet with the "goes up" type chosen and, when the last price is known, a level ten
// percent above it: 200 gives about 220. Otherwise the field starts empty and the button is
// disabled.
void Pv3PriceAlertSheet::show(ui::BuildContext& ctx, const Holding& holding,
                              std::function<void()> onSet) {
  auto state = std::make_shared<AlertState>(ctx, holding);
  state->onSet = std::move(onSet);
  if (holding.ltp > 0) state->price->setText(pv3AlertPriceText(holding.ltp * 1.1));
  state->modal = showPv3Sheet(
      ctx,
      [state](ui::ModalRef modal, SheetBody& body) -> Gtk::Widget* {
        // content() reads `modal` from the state, so it is set here, before that call. The
        // assignment outside takes place only when showPv3Sheet returns.
        state->modal = modal;
        state->body = &body;
        return content(state);
      },
      pv3RunClosingAction);
}

}  // namespace veltaro
