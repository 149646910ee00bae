/*
 * Builds a modal sheet for one trading plan and shows it on the overlay layer found from the
 * calling widget. show() reads the plan once, makes a heading and a column of cards with the small
 * helpers in the unnamed namespace, then hands both to showSheet. Nothing here refreshes an open
 * sheet, so it keeps the values it was built with. A tap on the pencil or on a stage pill closes
 * the sheet and runs the caller's callback. The tap handlers reach the modal through a shared
 * SheetState, whose handle is filled in only after the widgets exist.
 */
#include "app/features/desk_alerts/widgets/journal_detail_sheet.h"

#include <gtkmm/box.h>

#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/widgets/overlay_access.h"
#include "app/features/trading_journal/models/journal_format.h"

namespace veltaro {

namespace {

// Money text: puts "Rs " in front of journalGrouped's figure. Share counts call journalGrouped
// directly, so they carry no prefix.
std::string rs2(double v) {
  return "Rs " + journalGrouped(v, 2);
}

Gtk::Widget* statCell(const std::string& label, const std::string& value,
                      std::optional<Color> colour = {}) {
  return ui::column(
      {ui::text(label, AppTextStyle::text11Regular().color(AppColors::textTertiary())), ui::gap(2),
       ui::text(value,
                AppTextStyle::text14Bold().color(colour.value_or(AppColors::textPrimary())))});
}

// The spacer takes the spare width and pushes the value to the far edge, so the values of stacked
// rows line up.
Gtk::Widget* detailRow(const std::string& label, const std::string& value, bool bold = false,
                       std::optional<Color> colour = {}) {
  const Color c = colour.value_or(AppColors::textPrimary());
  return ui::row(
      {ui::text(label, AppTextStyle::text13Regular().color(AppColors::textSecondary())),
       ui::spacer(),
       ui::text(value,
                (bold ? AppTextStyle::text13Bold() : AppTextStyle::text13Medium()).color(c))});
}

// Entry and exit cards pass a 5 % tint of the gain or loss colour; without a tint the card takes
// the plain surface colour.
Gtk::Widget* detailCard(ui::Children rows, std::optional<Color> tint = {}) {
  return ui::box(ui::column(rows, {.spacing = 6}),
                 BoxStyle{.color = tint.value_or(AppColors::surface()),
                          .radius = 10,
                          .padding = Insets::all(12),
                          .border = Border{1, AppColors::border().withOpacityFactor(0.5)}});
}

// One colour serves both parts: full strength for the text, 15 % opacity for the fill behind it.
Gtk::Widget* badge(const std::string& text, Color colour) {
  return ui::pill(text, AppTextStyle::text11Bold().color(colour),
                  {.color = colour.withOpacityFactor(0.15), .padding = Insets::symmetric(8, 3)});
}

Gtk::Widget* alertMark() {
  return ui::row({ui::icon("bell-ring", 13, kBrandGreen),
                  ui::text("Alert on", AppTextStyle::text11Medium().color(kBrandGreen))},
                 {.spacing = 4});
}

Gtk::Widget* noteLine(const std::string& note) {
  return ui::box(
      ui::row({ui::icon("sticky-note", 13, AppColors::textSecondary()),
               ui::expanded(ui::text(note, AppTextStyle::text12Regular().textSecondary()))},
              {.spacing = 6}),
      BoxStyle{.color = AppColors::background().withOpacityFactor(0.4),
               .radius = 6,
               .padding = Insets::all(8)});
}

Gtk::Widget* sectionTitle(const std::string& text) {
  return ui::padding(ui::text(text, AppTextStyle::text14Bold().textPrimary()),
                     Insets::only(14, 0, 6, 0));
}

// A row whose children share its width equally, whatever their content.
Gtk::Widget* equalRow(const ui::Children& children, int spacing = 0) {
  // Managed, so the container that later takes the row owns it. Homogeneous slots are all as wide
  // as the widest child needs, and the two `true` flags below make each child expand and fill its
  // slot.
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, spacing);
  row->set_homogeneous(true);
  for (Gtk::Widget* child : children) row->pack_start(*child, true, true);
  // GTK 3 widgets start hidden, so a box made by hand has to be shown here.
  row->show();
  return row;
}

// Lets handlers that are built before the sheet exists close it later.
struct SheetState {
  ui::ModalRef modal;
};

}  // namespace

// The switch has no default, so compilers that warn about unhandled enumerators can point at a
// stage added later. The return after it covers a value outside the enumerators.
Color journalStatusColor(JournalStatus status) {
  switch (status) {
    case JournalStatus::draft:
      return AppColors::muted();
    case JournalStatus::active:
      return AppColors::info();
    case JournalStatus::completed:
      return AppColors::gain();
    case JournalStatus::stoppedOut:
      return AppColors::loss();
  }
  return AppColors::muted();
}

void JournalDetailBottomSheet::show(Gtk::Widget* context, const TradingJournalModel& journal,
                                    std::function<void()> onEdit,
                                    std::function<void(JournalStatus)> onStatusChanged) {
  ui::OverlayLayer* overlay = overlayLayerOf(context);
  // With no overlay layer for `context` nothing opens, and neither callback ever runs.
  if (overlay == nullptr) return;
  auto state = std::make_shared<SheetState>();
  // The handlers hold the state weakly. A strong reference would let widgets inside the sheet keep
  // alive the state that refers to that same sheet.
  std::weak_ptr<SheetState> weak = state;
  // Read only while the widgets are built. The handlers capture the callbacks and the stage by
  // value, so `journal` need not outlive this call.
  const TradingJournalModel& j = journal;
  const Color stage = journalStatusColor(j.status);

  // Heading: above the scrolling body, so the edit button stays in reach.
  Gtk::Widget* heading = ui::padding(
      ui::column({ui::row({ui::box(ui::center(ui::text(journalInitials(j.stockSymbol),
                                                       AppTextStyle::text14Bold().color(stage))),
                                   BoxStyle{.color = stage.withOpacityFactor(0.15),
                                            .radius = 24,
                                            .minWidth = 48,
                                            .minHeight = 48}),
                           ui::expanded(ui::column(
                               {ui::text(j.stockSymbol, AppTextStyle::text16Bold().textPrimary()),
                                ui::text(j.title.empty() ? j.stockName : j.title,
                                         AppTextStyle::text12Regular().textSecondary(),
                                         {.maxLines = 1})})),
                           badge(journalStatusLabel(j.status), stage),
                           ui::tap(ui::icon("pencil", 18, kBrandGreen),
                                   [weak, onEdit] {
                                     // Close comes first, so that whatever `onEdit` opens does not
                                     // meet this sheet still open. If the state is already gone
                                     // the close is skipped, but `onEdit` still runs.
                                     if (auto s = weak.lock()) s->modal.close();
                                     if (onEdit) onEdit();
                                   },
                                   {.tooltip = "Edit", .name = "journal-edit"})},
                          {.spacing = 10}),
                  ui::gap(10), ui::divider()}),
      Insets::only(4, 18, 0, 18));
  // Filled in reading order. An optional section without data adds neither its title nor a card.
  ui::Children body;
  // Position summary.
  body.push_back(ui::gap(12));
  // Capital is buy value plus buy fees: 25,000 of shares with 95 of fees shows 25,095.
  body.push_back(detailCard(
      {equalRow({statCell("Total Qty", journalGrouped(j.totalBuyUnits(), 0) + " units"),
                 statCell("Capital (incl. fees)",
                          "Rs " + journalGrouped(j.totalBuyValue() + j.totalBuyFees(), 0),
                          kBrandGreen)}),
       equalRow({statCell("WACC (incl. fees)", rs2(j.weightedAverageCost())),
                 statCell("Fees Paid", rs2(j.totalBuyFees()), AppColors::loss())})}));
  // Stage selector.
  body.push_back(sectionTitle("Status"));
  ui::Children pills;
  // The pills follow this list, not the enum, so a new stage must be added here too before it can
  // be picked.
  for (JournalStatus s : {JournalStatus::draft, JournalStatus::active, JournalStatus::completed,
                          JournalStatus::stoppedOut}) {
    const bool current = s == j.status;
    const Color c = journalStatusColor(s);
    pills.push_back(ui::tap(
        ui::box(
            ui::center(ui::text(journalStatusLabel(s),
                                AppTextStyle::text12SemiBold().color(
                                    current ? Color::hex(0xFFFFFF) : AppColors::textSecondary()),
                                {.maxLines = 1})),
            BoxStyle{.color = current ? c : AppColors::container(),
                     .radius = 8,
                     .padding = Insets::symmetric(6, 8),
                     .border = Border{1, current ? c : AppColors::border()}}),
        [weak, onStatusChanged, s] {
          // The callback runs while the sheet is still open, the reverse of the edit button's
          // order. It receives the tapped stage even when that is the current one.
          if (onStatusChanged) onStatusChanged(s);
          if (auto st = weak.lock()) st->modal.close();
        },
        {.name = "stage-" + journalStatusName(s)}));
  }
  // Four pills of one width.
  body.push_back(equalRow(pills, 6));
  if (!j.buyingEntries.empty()) {
    body.push_back(sectionTitle("Entry Plan"));
    for (std::size_t i = 0; i < j.buyingEntries.size(); ++i) {
      const BuyingEntry& e = j.buyingEntries[i];
      // Numbered from one for the reader: index 0 becomes "Entry 1".
      ui::Children rows{ui::row({badge("Entry " + std::to_string(i + 1), AppColors::gain()),
                                 ui::spacer(), e.alert ? alertMark() : nullptr})};
      rows.push_back(detailRow("Quantity", journalGrouped(e.units, 0)));
      rows.push_back(detailRow("Price", rs2(e.price)));
      // A zero fee gets no row, so the card of an entry without fees is one line shorter.
      if (e.buyFee > 0)
        rows.push_back(detailRow("Buy Fee", rs2(e.buyFee), false, AppColors::loss()));
      rows.push_back(detailRow("Total Cost", rs2(e.totalCost()), true, AppColors::gain()));
      if (!e.note.empty()) rows.push_back(noteLine(e.note));
      body.push_back(detailCard(rows, AppColors::gain().withOpacityFactor(0.05)));
      body.push_back(ui::gap(8));
    }
  }
  if (!j.sellingTargets.empty()) {
    body.push_back(sectionTitle("Exit Strategy"));
    for (std::size_t i = 0; i < j.sellingTargets.size(); ++i) {
      const SellingTarget& t = j.sellingTargets[i];
      ui::Children rows{ui::row({badge("Target " + std::to_string(i + 1), AppColors::loss()),
                                 ui::spacer(), t.alert ? alertMark() : nullptr})};
      rows.push_back(detailRow("Target Price", rs2(t.price), false, AppColors::loss()));
      rows.push_back(detailRow("Qty to Sell", journalGrouped(t.units, 0)));
      // Units times target price with no fee taken off: 100 units at 250 give 25,000.
      rows.push_back(detailRow("Proceeds", rs2(t.units * t.price), true));
      if (!t.note.empty()) rows.push_back(noteLine(t.note));
      body.push_back(detailCard(rows, AppColors::loss().withOpacityFactor(0.05)));
      body.push_back(ui::gap(8));
    }
  }
  // A level of zero counts as not set. This outer test keeps the title and an empty card away when
  // neither level is set; the inner tests then add a row just for the levels that are.
  if (j.stopLoss > 0 || j.trailingStopLoss > 0) {
    body.push_back(sectionTitle("Risk Management"));
    ui::Children rows;
    if (j.stopLoss > 0) {
      rows.push_back(detailRow(j.stopLossAlert ? "Stop Loss \u00b7 Alert on" : "Stop Loss",
                               rs2(j.stopLoss), false, AppColors::loss()));
    }
    if (j.trailingStopLoss > 0) {
      rows.push_back(
          detailRow(j.trailingStopLossAlert ? "Trailing SL \u00b7 Alert on" : "Trailing Stop Loss",
                    rs2(j.trailingStopLoss), false, AppColors::loss()));
    }
    body.push_back(detailCard(rows, AppColors::loss().withOpacityFactor(0.05)));
  }
  if (!j.strategy.empty()) {
    body.push_back(sectionTitle("Strategy"));
    body.push_back(detailCard({ui::text(j.strategy, AppTextStyle::text13Regular().textPrimary())}));
  }
  if (!j.reasonForTrade.empty()) {
    body.push_back(sectionTitle("Trade Note"));
    body.push_back(
        detailCard({ui::text(j.reasonForTrade, AppTextStyle::text13Regular().textPrimary())}));
  }
  body.push_back(ui::gap(14));
  body.push_back(
      ui::text("Created " + journalDate(j.createdAt, JournalDatePattern::dayMonthYearTime24) +
                   "  \u00b7  Updated " + journalDate(j.updatedAt, JournalDatePattern::dayMonth),
               AppTextStyle::text11Regular().color(AppColors::textTertiary())));
  Gtk::Widget* content = ui::padding(ui::column(body), Insets::only(0, 18, 24, 18));

  ui::SheetOptions options;
  // Opens at 78 % of the height and is dragged between 50 % and 95 %.
  options.drag = SheetDrag{.initial = 0.78, .min = 0.5, .max = 0.95};
  options.color = AppColors::background();
  options.radius = Corners::top(18);
  options.handleColor = Color::hex(0x9CA3AF).withOpacityFactor(0.3);
  // `heading` and `content` are built once above, and the two builders only hand over those
  // pointers. A second call would return the same widget, not a fresh one.
  options.header = [heading](ui::ModalRef) { return heading; };
  // The empty body is deliberate in effect: the capture is what counts. It holds the strong
  // reference to the state once show() returns; without it the weak pointers would expire at once
  // and taps could no longer close the sheet.
  options.onClosed = [state](std::any) {};
  // The handle arrives after the handlers were made, which works because they read it from the
  // state when tapped, not when built.
  state->modal = overlay->showSheet([content](ui::ModalRef) { return content; }, options);
}

}  // namespace veltaro
