/*
 * Builds the tappable card for one entry of a broker list and the bottom sheet with its details.
 * The card leads with the figures of its flow, adds the trading on the other side, and ends with
 * verdict chips; the sheet shows both sides in full and works out what is left. Small helpers
 * shared within these two keep green for bought and red for sold. The sheet's button only closes
 * it with a result of true, and the close handler then decides whether the caller's action runs.
 */
#include "app/features/broker_tools/widgets/broker_entry_card.h"

#include <any>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/broker_flow/models/broker_flow_kit.h"
#include "app/features/broker_views/widgets/broker_share_scope.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"

namespace veltaro {

namespace {

// The `even` case leaves the switch and takes the neutral colour below, which also covers a value
// that matches none of the cases.
Color verdictColor(const BrokerStockEntry& e) {
  switch (brokerVerdictTone(e)) {
    case BrokerVerdictTone::kept:
      return AppColors::success();
    case BrokerVerdictTone::soldMore:
      return kBrokerRed;
    case BrokerVerdictTone::even:
      break;
  }
  return AppColors::textSecondary();
}

// Ranks 1 to 3 take the colour of the flow, and from rank 4 on the dot is grey.
Gtk::Widget* rankDot(int rank, Color flow) {
  const bool top = rank <= 3;
  // The radius of 13 is half the minimum size of 26, which makes the box a circle as long as the
  // number fits inside.
  return ui::box(
      ui::center(ui::text(std::to_string(rank), AppTextStyle::text12Bold().color(
                                                    top ? flow : AppColors::textSecondary()))),
      BoxStyle{.color = top ? flow.withOpacityFactor(0.16)
                            : AppColors::textTertiary().withOpacityFactor(0.12),
               .radius = 13,
               .minWidth = 26,
               .minHeight = 26});
}

// Text, fill and border all derive from the one colour at different opacities, so a caller picks a
// single colour. An empty icon name leaves the icon out.
Gtk::Widget* chip(const std::string& label, Color color, const std::string& icon = "") {
  ui::Children parts;
  if (!icon.empty()) parts.push_back(ui::icon(icon, 12, color));
  parts.push_back(ui::text(label, AppTextStyle::text11SemiBold().color(color), {.maxLines = 1}));
  return ui::box(ui::row(parts, {.spacing = 4}),
                 BoxStyle{.color = color.withOpacityFactor(0.10),
                          .radius = 6,
                          .padding = Insets::symmetric(8, 4),
                          .border = Border{1, color.withOpacityFactor(0.22)}});
}

// Without a colour the value is drawn in the primary text colour, which leaves the coloured figure
// as the one that stands out.
Gtk::Widget* keyValue(const std::string& label, const std::string& value,
                      std::optional<Color> color = {}) {
  return ui::column(
      {ui::text(label, AppTextStyle::text11Regular().textSecondary(), {.maxLines = 1}),
       ui::text(value,
                color ? AppTextStyle::text13SemiBold().color(*color)
                      : AppTextStyle::text13SemiBold().textPrimary(),
                {.maxLines = 1})},
      {.spacing = 2});
}

// One side of the trading on a single line, with the average worked out from the totals: 600
// shares for Rs 150,000 average Rs 250.
Gtk::Widget* sideLine(bool bought, std::int64_t q, double a) {
  const Color color = bought ? AppColors::success() : kBrokerRed;
  // The fixed width of 64 makes the figures of the "Bought" and "Sold" lines start at the same
  // place.
  Gtk::Widget* label =
      ui::sized(ui::box(ui::center(ui::text(bought ? "Bought" : "Sold",
                                            AppTextStyle::text11SemiBold().color(color))),
                        BoxStyle{.color = color.withOpacityFactor(0.10),
                                 .radius = 6,
                                 .padding = Insets::symmetric(0, 3)}),
                64, -1);
  // The quantity check also guards the division, since a side without trades has no average price
  // and reads "None".
  Gtk::Widget* what =
      q > 0 ? ui::text(brokerShares(static_cast<double>(q)) + " shares · " + brokerRupees(a) +
                           " · Avg Rs " + brokerPrice(a / static_cast<double>(q)),
                       AppTextStyle::text12Regular().textPrimary(), {.maxLines = 1})
            : ui::text("None", AppTextStyle::text12Regular().textSecondary());
  return ui::row({label, ui::expanded(what)}, {.spacing = 8});
}

Gtk::Widget* tile(const std::string& label, const std::string& value,
                  std::optional<Color> color = {}) {
  return ui::box(
      ui::column(
          {ui::text(label, AppTextStyle::text11Regular().textTertiary(), {.maxLines = 1}),
           // Drawn smaller, never cut, where the tile is narrower than its figure.
           Gtk::make_managed<DeskFitText>(value,
                                          color ? AppTextStyle::text14SemiBold().color(*color)
                                                : AppTextStyle::text14SemiBold().textPrimary(),
                                          false)},
          {.spacing = 4}),
      BoxStyle{.color = AppColors::card(),
               .radius = 12,
               .padding = Insets::all(10),
               .border = Border{1, AppColors::border()}});
}

// Each tile is expanded, so the tiles share the row's width whatever their figures are.
Gtk::Widget* tilesRow(ui::Children tiles) {
  ui::Children cells;
  for (Gtk::Widget* t : tiles) cells.push_back(ui::expanded(t));
  return ui::row(cells, {.spacing = 8});
}

// The sheet's version of sideLine, with the same average of amount over quantity. A quantity below
// 1 still yields three tiles, with "None" and dashes, so the BOUGHT and SOLD blocks keep the same
// shape and nothing is divided by zero.
Gtk::Widget* sheetBlock(const std::string& label, bool bought, std::int64_t q, double a) {
  const Color color = bought ? AppColors::success() : kBrokerRed;
  ui::Children tiles =
      q < 1 ? ui::Children{tile("Shares", "None"), tile("Amount", "-"), tile("Avg price", "-")}
            : ui::Children{tile("Shares", brokerShares(static_cast<double>(q)), color),
                           tile("Amount", brokerRupees(a)),
                           tile("Avg price", "Rs " + brokerPrice(a / static_cast<double>(q)))};
  return ui::column({ScannerBlockLabel{.text = label}.build(), tilesRow(tiles)}, {.spacing = 8});
}

}  // namespace

// Puts the card together from top to bottom: rank and title, the flow's own figures, the other
// side, then the chips.
Gtk::Widget* BrokerEntryCard::build() const {
  const Color flowColor = brokerFlowColor(flow);
  // For holdings, the quantity and amount are what was kept rather than what was traded, so the
  // labels change with the flow.
  const bool holding = flow == BrokerFlow::holding;
  ui::Children header = {
      rankDot(rank, flowColor),
      ui::expanded(ui::text(title, AppTextStyle::text14Bold().spaceGrotesk().textPrimary(),
                            {.maxLines = 2}))};
  if (tag) header.push_back(chip(*tag, AppColors::textSecondary()));
  header.push_back(ui::icon("chevron-right", 16, AppColors::textTertiary()));

  // The average here is the entry's own avgRate, unlike the side lines, which divide their totals.
  // A rate of zero or less shows a dash.
  ui::Children figures = {
      ui::expanded(
          keyValue(holding ? "Kept qty" : "Qty", brokerShares(static_cast<double>(entry.qty)))),
      ui::expanded(
          keyValue(holding ? "Kept worth" : "Amount", brokerRupees(entry.amount), flowColor)),
      ui::expanded(
          keyValue("Avg price", entry.avgRate > 0 ? "Rs " + brokerPrice(entry.avgRate) : "-"))};

  // The flow's own side is already in the figures above, so a buy card lists only what was sold
  // and a sell card only what was bought. A holding card lists both.
  ui::Children other;
  if (flow != BrokerFlow::buy) other.push_back(sideLine(true, entry.buyQty, entry.buyAmt));
  if (flow != BrokerFlow::sell) other.push_back(sideLine(false, entry.sellQty, entry.sellAmt));

  ui::Children chips = {chip(brokerVerdict(entry), verdictColor(entry), "circle-check")};
  // The hint weighs this entry against the whole list, which is why the card carries `rows`. When
  // no hint comes back, the verdict chip stands alone.
  if (auto hint = brokerShareHint(entry, flow, rows)) {
    chips.push_back(chip(*hint, AppColors::info(), "info"));
  }

  Gtk::Widget* body = ui::column(
      {ui::row(header, {.spacing = 10}), ui::row(figures, {.spacing = 8}),
       ui::box(ui::column(other, {.spacing = 6}),
               BoxStyle{.color = AppColors::background(), .radius = 10, .padding = Insets::all(8)}),
       ui::wrap(chips, {.spacing = 6, .runSpacing = 6})},
      {.spacing = 10});
  Gtk::Widget* card = ui::box(body, BoxStyle{.color = AppColors::card(),
                                             .radius = 14,
                                             .padding = Insets::all(12),
                                             .border = Border{1, AppColors::border()}});
  // A local copy is captured because naming the member in the lambda would capture `this`, and the
  // card struct may be gone by the time of the tap.
  auto tap = onTap;
  return ui::tap(card,
                 [tap] {
                   ui::Haptics::lightImpact();
                   if (tap) tap();
                 },
                 {.name = name});
}

// The arguments are taken by value and copied again into the builder and header lambdas, so the
// sheet does not depend on anything the caller keeps alive.
void showBrokerEntrySheet(ui::BuildContext& ctx, std::optional<std::string> actionLabel,
                          std::string listOwner, BrokerStockEntry entry, BrokerFlow flow,
                          std::vector<BrokerStockEntry> rows, std::function<void()> onAction,
                          int rank, std::string title, std::optional<std::string> tag) {
  ctx.overlay().showSheet(
      [=](ui::ModalRef ref) -> Gtk::Widget* {
        // What is left in shares: 1,000 bought and 400 sold leave 600. A negative result means
        // more was sold than bought in these figures.
        const std::int64_t net = entry.buyQty - entry.sellQty;
        // Money has its own sign, independent of the shares. Buying 1,000 for Rs 100,000 and
        // selling 900 for Rs 108,000 keeps 100 shares and still takes out Rs 8,000.
        const double money = entry.buyAmt - entry.sellAmt;
        // In the last block the sign is told by the label and colour, and negative figures are
        // negated so that no minus is printed. Exactly zero counts as "Shares kept" and "Money put
        // in".
        ui::Children items = {
            ui::box(ui::row({ui::icon("lightbulb", 18, kBrokerGreen),
                             ui::expanded(ui::text(brokerEntrySummary(entry, flow, rows),
                                                   AppTextStyle::text13Medium().textPrimary()))},
                            {.spacing = 8}),
                    BoxStyle{.color = kBrokerGreen.withOpacityFactor(0.07),
                             .radius = 12,
                             .padding = Insets::all(12),
                             .border = Border{1, kBrokerGreen.withOpacityFactor(0.18)}}),
            sheetBlock("BOUGHT", true, entry.buyQty, entry.buyAmt),
            sheetBlock("SOLD", false, entry.sellQty, entry.sellAmt),
            ui::column(
                {ScannerBlockLabel{.text = "WHAT IS LEFT"}.build(),
                 tilesRow({net < 0 ? tile("Sold beyond buys",
                                          brokerShares(static_cast<double>(-net)), kBrokerRed)
                                   : tile("Shares kept", brokerShares(static_cast<double>(net)),
                                          AppColors::success()),
                           money >= 0
                               ? tile("Money put in", brokerRupees(money), AppColors::success())
                               : tile("Money taken out", brokerRupees(-money), kBrokerRed)})},
                {.spacing = 8})};
        // The button does not call onAction itself; it closes the sheet with true and leaves the
        // rest to onClosed, so the action does not run while the sheet is still open.
        if (actionLabel) {
          items.push_back(ScannerPrimaryButton{
              .label = *actionLabel, .onTap = [ref] { ref.close(true); }, .icon = "arrow-right"}
                              .build());
        }
        return ui::padding(ui::column(items, {.spacing = 14}), Insets::all(16));
      },
      {.color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .onClosed =
           [onAction](std::any result) {
             // The pointer form of any_cast gives null for an empty result or one of another type
             // instead of throwing, so a sheet closed without the button ends here quietly. An
             // empty onAction is skipped too.
             if (auto* done = std::any_cast<bool>(&result); done && *done && onAction) onAction();
           },
       .barrierColor = Color::hex(0x000000).withOpacityFactor(0.55),
       // Opens at 72 % of the height and is dragged between 45 % and 92 %.
       .drag = SheetDrag{.initial = 0.72, .min = 0.45, .max = 0.92},
       .header = [=](ui::ModalRef) -> Gtk::Widget* {
         const Color flowColor = brokerFlowColor(flow);
         // With the tag "#58" and rank 3 this reads "#58 · ", the role for the flow, then "#3 · "
         // and the list owner. Without a tag it starts at the role.
         std::string subtitle = tag ? *tag + " · " : "";
         subtitle += brokerEntryRole(flow) + " #" + std::to_string(rank) + " · " + listOwner;
         Gtk::Widget* header =
             ui::row({rankDot(rank, flowColor),
                      ui::expanded(ui::column(
                          {ui::text(title, AppTextStyle::text16Bold().spaceGrotesk().textPrimary(),
                                    {.maxLines = 2}),
                           ui::text(subtitle, AppTextStyle::text12Regular().textSecondary(),
                                    {.maxLines = 1})},
                          {.spacing = 2}))},
                     {.spacing = 10});
         return ui::column({ui::padding(header, Insets::symmetric(16, 8)), ui::divider()});
       },
       .followTheme = true});
}

}  // namespace veltaro
