/*
 * Builds a sheet in which the person tries out calculation settings before applying them. Opening
 * it copies the provider's settings into a shared draft; a tap on a tile or switch stores a
 * changed copy of that draft and rebuilds the body, which works out the preview card again from
 * the holdings and the draft. The provider is written only by the save button, which is there only
 * while draft and provider differ, so closing the sheet any other way leaves the settings as they
 * were.
 */
#include "app/features/desk_portfolio/widgets/sheets/pv3_calculation_settings_sheet.h"

#include <memory>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/utils/pv3_card_texts.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"

namespace veltaro {

namespace {

// Lives in a shared pointer captured by the sheet's builder and its callbacks, because the body is
// built anew on every change and would otherwise lose the choices and the animations' starting
// points.
struct Draft {
  CalculationSettings settings;
  // Set by the first press of the save button and not cleared again, since that press also closes
  // the sheet.
  bool saving = false;
  // The selling-costs line's reveal, carried across the body's rebuilds.
  std::shared_ptr<Pv3SwitchMemory> sellingCosts = std::make_shared<Pv3SwitchMemory>();
  // Each taxpayer tile's look, so that a change of choice fades from the look shown.
  std::shared_ptr<Pv3SwitchMemory> individualTile = std::make_shared<Pv3SwitchMemory>();
  std::shared_ptr<Pv3SwitchMemory> institutionTile = std::make_shared<Pv3SwitchMemory>();
};

// Returns null when the preview counts no open holdings; the caller then leaves out the card and
// the gap below it. The figures come from the draft, not the saved settings, and are worked out
// again with the current time on every build.
Gtk::Widget* preview(const std::vector<Holding>& holdings, const CalculationSettings& draft,
                     const std::shared_ptr<Pv3SwitchMemory>& sellingCostsMemory) {
  const Pv3SettingsPreview p =
      pv3SettingsPreview(holdings, draft, DateTime::now().microsecondsSinceEpoch);
  if (p.openCount == 0) return nullptr;
  // Measured against the total shown beside it, so both figures follow the same settings: a total
  // of Rs 112,000 on Rs 100,000 invested gives 12,000, and a total below the invested sum gives a
  // negative figure.
  const double profit = p.total - p.invested;
  ui::Children col = {
      ui::text("Your portfolio with these settings", pv3Text(11, 600).color(kBrandGreen)),
      ui::gap(scaledPx(10)),
      ui::row(
          {ui::expanded(Pv3Stat{.label = draft.deductExitCharges ? "You would get" : "Market value",
                                .value = Pv3Format::rupees(p.total, 0),
                                .large = true,
                                .valueName = "preview-total"}
                            .build()),
           Pv3Stat{.label = "Profit",
                   .value = Pv3Format::signedRupees(profit),
                   .valueColor = pv3ChangeColour(profit),
                   .large = true,
                   .alignEnd = true,
                   .valueName = "preview-profit"}
               .build()})};
  // The selling-costs line comes and goes with the switch, its height and fade animated.
  const std::string costs = "After " + Pv3Format::rupees(p.sellingCosts, 0) + " in selling costs";
  // Added even when hidden, so that the reveal can animate in both directions. Needing costs above
  // zero as well as the switch keeps a line about zero costs from showing.
  col.push_back(pv3Reveal(
      draft.deductExitCharges && p.sellingCosts > 0,
      [costs] {
        return ui::padding(ui::text(costs, pv3Text(10).textTertiary()),
                           Insets::only(scaled(6), 0, 0, 0));
      },
      sellingCostsMemory));
  return ui::box(ui::column(std::move(col)),
                 BoxStyle{.color = kBrandGreen.withOpacityFactor(0.07),
                          .radius = scaled(16),
                          .padding = Insets::all(scaled(16)),
                          .border = Border{1, kBrandGreen.withOpacityFactor(0.20)}});
}

// The tile keeps no state of its own: the caller says whether it is selected and rebuilds after a
// tap. A selected tile stays tappable, which merely sets the same choice again. The widget name
// comes from the label, as in "taxpayer-Individual", so rewording a label renames the widget.
Gtk::Widget* option(const std::string& label, const std::string& note, bool selected,
                    std::function<void()> onTap) {
  ui::Children row = {ui::expanded(ui::column(
      {ui::text(label, pv3Text(13, 600).color(selected ? kBrandGreen : AppColors::textPrimary())),
       ui::text(note, pv3Text(10).textTertiary())}))};
  if (selected) row.push_back(ui::icon("check-circle-2", scaledPx(18), kBrandGreen));
  return pv3Pressable(
      ui::row(std::move(row)), std::move(onTap), "taxpayer-" + label,
      BoxStyle{.color = selected ? kBrandGreen.withOpacityFactor(0.10) : AppColors::surface(),
               .radius = scaled(14),
               .padding = Insets::all(scaled(14)),
               .border = selected ? Border{1.5, kBrandGreen} : Border{1, AppColors::border()}});
}

// Draws the switch from the value passed in; nothing flips here. A tap only reports the wanted
// value, and the new position appears when the body is rebuilt from the draft.
Gtk::Widget* toggle(const std::string& title, const std::string& description, bool value,
                    bool enabled, std::function<void(bool)> onChanged, const std::string& name) {
  Gtk::Widget* content =
      ui::row({ui::expanded(ui::column(
                   {ui::text(title, pv3Text(13, 600).textPrimary()), ui::gap(scaledPx(3)),
                    ui::text(description, pv3Text(10).textTertiary().height(1.4))})),
               ui::gap(scaledPx(10)), pv3Switch(value, enabled)});
  // The callback reports the opposite of the value this row was built with. Built with true, it
  // sends false however often it is tapped, so the rebuild after each change is what makes the
  // next tap send true.
  return pv3Pressable(
      content, [onChanged, value] { onChanged(!value); }, name,
      BoxStyle{.color = AppColors::surface(),
               .radius = scaled(14),
               .padding = Insets::all(scaled(14)),
               .border = Border{1, AppColors::border()},
               .opacity = enabled ? std::optional<double>() : 0.5},
      enabled);
}

}  // namespace

void Pv3CalculationSettingsSheet::show(ui::BuildContext& ctx) {
  auto draft = std::make_shared<Draft>();
  draft->settings = ctx.read(calculationSettingsProvider);
  showPv3Sheet(ctx, [ctx, draft](ui::ModalRef modal, SheetBody& sheet) -> Gtk::Widget* {
    SheetBody* body = &sheet;
    // Two things redraw this part: a change in a watched provider, and the rebuild that follows a
    // change to the draft, which no provider knows about.
    return ui::consumer(ctx, [draft, modal, body](ui::BuildContext& c) -> Gtk::Widget* {
      const CalculationSettings current = c.watch(calculationSettingsProvider);
      const std::vector<Holding>& holdings = c.watch(holdingsProvider);
      const CalculationSettings& d = draft->settings;
      // The draft is replaced before the rebuild, because the rebuild reads it for the preview,
      // tiles, switches and footer.
      auto set = [draft, body](CalculationSettings next) {
        pv3SelectionHaptic();
        draft->settings = next;
        body->rebuild();
      };
      ui::Children col;
      if (Gtk::Widget* card = preview(holdings, d, draft->sellingCosts)) {
        col.push_back(card);
        col.push_back(ui::gap(scaledPx(18)));
      }
      col.push_back(ui::text("You are investing as", pv3Text(13, 700).textPrimary()));
      col.push_back(ui::gap(scaledPx(8)));
      for (TaxpayerType type : {TaxpayerType::individual, TaxpayerType::institution}) {
        const bool individual = type == TaxpayerType::individual;
        const bool selected = d.taxpayerType == type;
        // Selected or not, the tile's look changes over 170 ms.
        col.push_back(pv3KeyedSwitch(
            selected ? "selected" : "plain",
            option(individual ? "Individual" : "Institution",
                   individual ? "5% tax after a year, 7.5% before" : "Flat 10% tax on gains",
                   selected,
                   [d, type, set] {
                     // The callback holds its own copy of the settings, since capturing the
                     // reference d by value copies what it refers to. Only the type changes, so
                     // the lower-rate choice keeps its value while Institution is selected and its
                     // switch is disabled.
                     CalculationSettings next = d;
                     next.taxpayerType = type;
                     set(next);
                   }),
            individual ? draft->individualTile : draft->institutionTile, 170, Curve::linear,
            Curve::linear));
        col.push_back(ui::gap(scaledPx(8)));
      }
      col.push_back(ui::gap(scaledPx(10)));
      col.push_back(ui::text("Profit figures", pv3Text(13, 700).textPrimary()));
      col.push_back(ui::gap(scaledPx(8)));
      col.push_back(toggle(
          "Take selling costs off",
          "Show what you would actually receive, after broker charges and tax. "
          "Turn off to see the plain market value.",
          d.deductExitCharges, true,
          [d, set](bool on) {
            CalculationSettings next = d;
            next.deductExitCharges = on;
            set(next);
          },
          "toggle-selling-costs"));
      col.push_back(ui::gap(scaledPx(8)));
      const bool individual = d.taxpayerType == TaxpayerType::individual;
      col.push_back(toggle(
          "Always use the lower tax rate",
          individual ? "Assume you hold every stock over a year, so 5% applies "
                       "instead of 7.5%."
                     : "Not used: institutions pay a flat 10%.",
          d.assumeLongTerm, individual,
          [d, set](bool on) {
            CalculationSettings next = d;
            next.assumeLongTerm = on;
            set(next);
          },
          "toggle-lower-rate"));
      col.push_back(ui::gap(scaledPx(14)));
      col.push_back(ui::box(
          ui::row({ui::icon("info", scaledPx(14), AppColors::textTertiary()), ui::gap(scaledPx(8)),
                   ui::expanded(ui::text("These only change what you see. Your transactions are "
                                         "not touched, and you can switch back any time.",
                                         pv3Text(10).textTertiary().height(1.4)))},
                  {.cross = ui::CrossAxis::start}),
          BoxStyle{.radius = scaled(12),
                   .padding = Insets::all(scaled(12)),
                   .border = Border{1, AppColors::border()}}));
      // Compared with the provider's present value, not with what the sheet opened with. Turning a
      // switch off and on again makes the two equal, and the footer goes back to Done.
      const bool changed = !(d == current);
      Gtk::Widget* footer =
          changed ? pv3PrimaryButton(
                        {.label = "Save changes",
                         .onPressed =
                             [c, draft, modal]() mutable {
                               // A second press before the sheet is gone ends here, so the
                               // settings are sent once.
                               if (draft->saving) return;
                               draft->saving = true;
                               // The settings apply at once; the store write follows.
                               c.notifier(calculationSettingsProvider).update(draft->settings);
                               ui::Haptics::mediumImpact();
                               modal.close();
                             },
                         .name = "save-settings"})
                  : pv3PrimaryButton({.label = "Done",
                                      .onPressed = [modal] { modal.close(); },
                                      .name = "settings-done"});
      return pv3SheetFrame({.title = "How we calculate",
                            .subtitle = "Change how tax and charges are worked out.",
                            .body = ui::column(std::move(col)),
                            .footer = footer},
                           modal);
    });
  });
}

}  // namespace veltaro
