/*
 * Draws the scanner for phones and desktops from the one PvaState that pvaProvider holds. Both
 * builders watch that state and redraw when it changes, while taps call the notifier, which stores
 * the choice and scans where needed. The free functions are the building pieces: pills, cards and
 * sheets for the phone, cells, bars and columns for the desktop. The page keeps what must outlive
 * a redraw, such as pill offsets, the bucket last drawn and the live mode helper. A mode change or
 * a reset calls the notifier first and liveMode_.sync() after it.
 */
#include "app/features/price_volume/pages/price_volume_page.h"

#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cmath>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/cross_fade.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_scanners/widgets/desk_scan_filter_sections.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/price_volume/models/pva_views.h"
#include "app/features/price_volume/notifiers/pva_notifier.h"
#include "app/features/price_volume/widgets/pva_widgets.h"
#include "app/features/scanner_views/widgets/live_scanner_bar.h"
#include "app/features/scanner_views/widgets/scanner_effects.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/scanner_views/widgets/scanner_sector_pills.h"
#include "app/features/stock/utils/turnover_volume_utils.h"

namespace veltaro {

namespace {

const char* const kAboutText =
    "This screen checks how many shares traded behind a price move. A price change means more "
    "when a lot of shares change hands.\n\n"
    "Strong up: price rose and many shares traded. Buyers are serious.\n"
    "Weak up: price rose but few shares traded. The rise may not hold.\n"
    "Strong down: price fell and many shares traded. Real selling.\n"
    "Weak down: price fell but few shares traded. Often a quiet dip.\n"
    "Quiet: price barely moved.\n\n"
    "Volume strength sets how busy a day has to be to count. 2x avg means twice the usual number "
    "of shares. Tap any stock to see its price and how busy today was.";

std::string volumeText(double v) {
  // The fraction is cut, not rounded: 1234.9 is formatted as 1234.
  return TurnoverVolumeUtils::formatVolume(static_cast<std::int64_t>(std::trunc(v)));
}

std::optional<std::time_t> timeOf(
    const std::optional<std::chrono::system_clock::time_point>& when) {
  if (!when) return std::nullopt;
  return std::chrono::system_clock::to_time_t(*when);
}

// A choice sheet over (value, label) pairs; the current one is marked.
template <typename T>
void showPickerSheet(ui::BuildContext& ctx, const std::string& title,
                     std::vector<std::pair<T, std::string>> options, std::optional<T> current,
                     std::function<void(const T&)> onPick) {
  // T must be comparable with ==. The title, options and callback are held by value in the sheet's
  // builder, so it does not depend on the caller's variables.
  ui::Haptics::selectionClick();
  ctx.overlay().showSheet(
      [title, options, current, onPick](ui::ModalRef modal) -> Gtk::Widget* {
        ui::Children rows{ui::text(title, AppTextStyle::text16SemiBold().textPrimary()),
                          ui::gap(12)};
        for (const auto& [value, label] : options) {
          // With no current value nothing is marked, which is how a multiplier outside the offered
          // choices looks.
          const bool on = current && *current == value;
          ui::Children line{
              ui::expanded(ui::text(label, on ? AppTextStyle::text14SemiBold().color(kBrandGreen)
                                              : AppTextStyle::text14Medium().textPrimary()))};
          if (on) line.push_back(ui::icon("check", 18, kBrandGreen));
          rows.push_back(ui::card(
              ui::row(line),
              {.radius = 12,
               .color = on ? kBrandGreen.withOpacityFactor(0.12) : AppColors::surface(),
               .padding = Insets::symmetric(14, 12),
               .border =
                   Border{.width = 1,
                          .color = on ? kBrandGreen.withOpacityFactor(0.60) : AppColors::border()},
               .margin = Insets::only(0, 0, 8, 0),
               .onTap = [modal, onPick, v = value] {
                 ui::Haptics::selectionClick();
                 // The sheet is told to close before the pick is reported, so the state change and
                 // redraw that follow come after it. `v` is a copy, as the loop's `value` is gone
                 // by the time of the tap.
                 modal.close();
                 onPick(v);
               }}));
        }
        return ui::padding(ui::column(rows), Insets::only(4, 16, 16, 16));
      },
      {.scrollControlled = true, .maxHeightFactor = 0.8, .color = AppColors::card()});
}

// Builds one bucket's pill, in the bucket's colour when active and neutral otherwise. A missing
// count, as before the first answer, leaves the number out, while a count of 0 is shown as "0".
Gtk::Widget* tabPill(const std::string& key, std::optional<long long> count, bool active,
                     std::function<void()> onTap) {
  const Color c = pvaBucketColor(key);
  // The two confirmed buckets carry the badge whether active or not; just its colour follows the
  // choice.
  const bool marked = key == "bullishConfirmed" || key == "bearishConfirmed";
  ui::Children parts;
  if (marked) parts.push_back(ui::icon("badge-check", 13, active ? c : AppColors::textTertiary()));
  // One line: in the sideways-scrolling row a label that may wrap is squeezed to its narrowest.
  parts.push_back(ui::text(
      pvaBucketLabel(key),
      active ? AppTextStyle::text13SemiBold().color(c) : AppTextStyle::text13Medium().textPrimary(),
      {.ellipsis = false, .wrap = false}));
  if (count) {
    parts.push_back(ui::pill(std::to_string(*count),
                             active ? AppTextStyle::text11Bold().color(c)
                                    : AppTextStyle::text11SemiBold().textSecondary(),
                             {.color = active ? c.withOpacityFactor(0.20)
                                              : AppColors::background().withOpacityFactor(0.6),
                              .padding = Insets::symmetric(7, 1)}));
  }
  return ui::card(
      ui::row(parts, {.spacing = 6}),
      {.radius = 20,
       .color = active ? c.withOpacityFactor(0.16) : AppColors::surface(),
       .padding = Insets::symmetric(12, 8),
       .border = Border{.width = active ? 1.3 : 1.0,
                        .color = active ? c.withOpacityFactor(0.85) : AppColors::border()},
       .onTap = std::move(onTap)});
}

// The bucket pills' row keeps its offset across rebuilds (in `memory`); while `glide` is set it
// moves the active pill to the middle of the row over 260 ms after the row is laid out, and
// clears `glide` once there.
struct PillGlide {
  // Held through the size handler's shared state, so the animation lives as long as that
  // connection does.
  ui::Tween tween;
  // Set at the first usable layout. Later layouts then leave the offset alone, which keeps the
  // user's own scrolling.
  bool placed = false;
};

// Returns the same row, with its offset restored and followed. A row that is not a ScrolledWindow,
// or has no active pill, comes back untouched. `memory` and `glide` are shared with the page, so
// they survive the row being replaced.
Gtk::Widget* followActivePill(Gtk::Widget* row, Gtk::Widget* active,
                              std::shared_ptr<BIPillRowMemory> memory,
                              std::shared_ptr<bool> glide) {
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(row);
  if (scroller == nullptr || active == nullptr) return row;
  scroller->set_name("pva-bucket-pills");
  Glib::RefPtr<Gtk::Adjustment> adj = scroller->get_hadjustment();
  // Uses the adjustment's bare pointer: a RefPtr held by its own handler would form a cycle and
  // keep the adjustment alive. The glide's steps are recorded here too, so a row rebuilt halfway
  // starts from where the old one stood.
  adj->signal_value_changed().connect(
      [memory, a = adj.operator->()] { memory->scroll = a->get_value(); });
  auto state = std::make_shared<PillGlide>();
  // Connected to run after the default handler, so the allocations read here are those of the
  // current layout pass.
  scroller->signal_size_allocate().connect(
      [state, scroller, active, memory, glide, adj](Gtk::Allocation&) {
        if (state->placed) return;
        const Gtk::Allocation a = active->get_allocation();
        Gtk::Widget* line = active->get_parent();
        // GTK reports a size of 1 for a widget not yet laid out, so such a pass is skipped and the
        // next one tried.
        if (line == nullptr || a.get_width() <= 1 || adj->get_page_size() <= 1) return;
        state->placed = true;
        const double maxOffset = std::max(0.0, adj->get_upper() - adj->get_page_size());
        // The remembered offset may come from a longer row: with content 600 wide and 360 visible
        // the limit is 240, and a stored 300 becomes 240.
        const double start = std::clamp(memory->scroll, 0.0, maxOffset);
        adj->set_value(start);
        // Without a glide the restored offset is the final one, as on a redraw with the same
        // bucket.
        if (!*glide) return;
        // The goal is read again on each frame: the first allocation can give the pill less than
        // its final width (its count still being laid out), and a goal read once would stop short.
        auto goal = [active, line, adj] {
          const Gtk::Allocation now = active->get_allocation();
          const double maxOffset = std::max(0.0, adj->get_upper() - adj->get_page_size());
          const double left = now.get_x() - line->get_allocation().get_x();
          // Centres the pill within the row's limits. A pill at 300, 100 wide, with 360 visible
          // gives 300 + 50 - 180 = 170; one at 0 gives -130, held at 0.
          return std::clamp(left + now.get_width() / 2.0 - adj->get_page_size() / 2.0, 0.0,
                            maxOffset);
        };
        // A start of 0 and a goal of 170 put the offset at 85 for t = 0.5. `glide` is cleared at
        // the end and not at the start, so a row rebuilt midway carries on gliding.
        state->tween.start(
            *scroller, 260, Curve::easeOut,
            [adj, start, goal](double t) { adj->set_value(start + (goal() - start) * t); },
            [glide] { *glide = false; });
      },
      true);
  return row;
}

Gtk::Widget* changePill(double pct) {
  // No change counts as up, in step with pvaChangeText, which writes 0 as "+0.00%".
  const bool up = pct >= 0;
  const Color c = up ? AppColors::gain() : AppColors::loss();
  return ui::row({ui::icon(up ? "trending-up" : "trending-down", 12, c),
                  ui::text(pvaChangeText(pct), AppTextStyle::text12Bold().color(c))},
                 {.spacing = 3});
}

// The bucket's colour is used for the dot, the badge and the ratio bar, while the move is coloured
// by its own sign, so the two can differ: a row in the neutral bucket may still show a rise in the
// gain colour.
Gtk::Widget* pvaCard(const PvaRow& row, std::function<void()> onTap) {
  const Color c = pvaBucketColor(row.bucket());
  ui::Children first{ui::box(ui::sized(ui::gap(0), 8, 8), BoxStyle{.color = c, .radius = 4}),
                     ui::text(row.symbol(), AppTextStyle::text15Bold().textPrimary())};
  if (row.volumeConfirmed()) first.push_back(ui::icon("badge-check", 13, c));
  // The empty expanding box pushes the move to the right edge.
  first.push_back(ui::expanded(ui::gap(0)));
  first.push_back(changePill(row.changePct()));
  // Without a company name the sector stands in for it, as in the desktop's Stock column.
  const std::string name = row.companyName().empty() ? row.sector() : row.companyName();
  Gtk::Widget* card = ui::card(
      ui::column({ui::row(first, {.spacing = 6}), ui::gap(2),
                  ui::text(name, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1}),
                  ui::gap(10), pvaVolumeRatioBar(row.volumeRatio(), row.volumeConfirmed(), c),
                  ui::gap(10),
                  ui::row({ui::expanded(pvaMetricCell("Today vol", volumeText(row.volume()))),
                           ui::expanded(pvaMetricCell("Avg vol", volumeText(row.avgVolume()))),
                           ui::expanded(pvaMetricCell("Price", pvaPriceText(row.ltp())))},
                          {.spacing = 8})}),
      {.radius = 16,
       .color = AppColors::card(),
       .padding = Insets::all(14),
       .border = Border{.width = 1, .color = AppColors::border()},
       .shadows = {Shadow{.color = Color::argb(0x14000000), .dy = 2, .blur = 8}},
       .onTap = std::move(onTap)});
  card->set_name("pva-card-" + row.symbol());
  return card;
}

Gtk::Widget* miniSelect(const std::string& icon, const std::string& label, const std::string& value,
                        std::function<void()> onTap, Gtk::Widget* trailing = nullptr) {
  std::string caps = label;
  // std::toupper needs a value in the unsigned char range. A plain char may be negative for bytes
  // above 127, and passing that on is undefined, hence the cast.
  for (char& ch : caps) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // The tap area covers the icon and texts alone. `trailing` is added beside it, so its own tap,
  // such as the sort direction's, does not open the sheet as well.
  Gtk::Widget* main = ui::tap(
      ui::row(
          {ui::icon(icon, 16, AppColors::textSecondary()),
           ui::expanded(ui::column(
               {ui::text(caps, AppTextStyle::text10Medium().textTertiary().letterSpacing(0.8),
                         {.maxLines = 1}),
                ui::text(value, AppTextStyle::text13SemiBold().textPrimary(), {.maxLines = 1})}))},
          {.spacing = 8}),
      std::move(onTap));
  ui::Children parts{ui::expanded(main)};
  if (trailing) parts.push_back(trailing);
  return ui::box(ui::row(parts, {.spacing = 6}),
                 BoxStyle{.color = AppColors::textTertiary().withOpacityFactor(0.08),
                          .radius = 12,
                          .padding = Insets::symmetric(10, 8)});
}

// Serves both a failed discovery and a failed first scan. The card does not change itself on a
// tap; it goes when the retry clears the error in the state and the page redraws.
Gtk::Widget* errorCard(const std::string& title, const std::string& message,
                       std::function<void()> retry) {
  return pvaPanel(ui::column(
      {ui::text(title, AppTextStyle::text14SemiBold().textPrimary()), ui::gap(4),
       ui::text(message, AppTextStyle::text12Regular().textSecondary()), ui::gap(8),
       ui::align(ui::tap(ui::row({ui::icon("refresh-cw", 15, kBrandGreen),
                                  ui::text("Try again",
                                           AppTextStyle::text13SemiBold().color(kBrandGreen))},
                                 {.spacing = 6}),
                         [retry] {
                           ui::Haptics::selectionClick();
                           retry();
                         }),
                 ui::Alignment::centerLeft)}));
}

// Stands in for the list when the active bucket has no rows in the answer held, which is an
// ordinary result and not an error.
Gtk::Widget* emptyPrompt() {
  return pvaPanel(
      ui::column(
          {ui::center(ui::box(ui::center(ui::icon("search-x", 24, kBrandGreen)),
                              BoxStyle{.color = kBrandGreen.withOpacityFactor(0.10),
                                       .radius = 26,
                                       .minWidth = 52,
                                       .minHeight = 52})),
           ui::gap(12),
           ui::text("Nothing in this group right now", AppTextStyle::text14SemiBold().textPrimary(),
                    {.align = ui::TextAlign::center}),
           ui::gap(4),
           ui::text("Try another sector, group, or volume strength.",
                    AppTextStyle::text12Regular().textSecondary(),
                    {.align = ui::TextAlign::center})}),
      20);
}

// Placeholders in roughly the page's own order, so that the content lands near where the bones
// were. They replace the whole body, mode rail included, until an answer or a failure arrives.
Gtk::Widget* skeleton() {
  // Makes fresh widgets on each call, since a GTK widget has one parent and the same card could
  // not be added five times.
  auto rowSkeleton = [] {
    return pvaPanel(ui::column(
        {ui::row({ScannerBone{.width = 8, .height = 8, .radius = 4}.build(),
                  ScannerBone{.width = 70, .height = 14}.build(), ui::expanded(ui::gap(0)),
                  ScannerBone{.width = 60, .height = 18, .radius = 9}.build()},
                 {.spacing = 8}),
         ui::gap(6), ScannerBone{.width = 140, .height = 10}.build(), ui::gap(12),
         ScannerBone{.height = 22, .radius = 11}.build(), ui::gap(12),
         ui::row({ui::expanded(ScannerBone{.height = 26}.build()),
                  ui::expanded(ScannerBone{.height = 26}.build()),
                  ui::expanded(ScannerBone{.height = 26}.build())},
                 {.spacing = 8})}));
  };
  ui::Children parts{ScannerBone{.height = 44, .radius = 12}.build(),
                     ui::gap(12),
                     ui::row({ScannerBone{.width = 110, .height = 36, .radius = 18}.build(),
                              ScannerBone{.width = 100, .height = 36, .radius = 18}.build(),
                              ScannerBone{.width = 110, .height = 36, .radius = 18}.build()},
                             {.spacing = 8}),
                     ui::gap(12),
                     ScannerBone{.height = 12}.build(),
                     ui::gap(12),
                     ui::row({ui::expanded(ScannerBone{.height = 48, .radius = 12}.build()),
                              ui::expanded(ScannerBone{.height = 48, .radius = 12}.build())},
                             {.spacing = 10}),
                     ui::gap(12)};
  for (int i = 0; i < 5; ++i) {
    parts.push_back(rowSkeleton());
    parts.push_back(ui::gap(10));
  }
  return ScannerShimmer{.child = ui::column(parts)}.build();
}

// --- Desktop pieces

Gtk::Widget* ratioCell(const PvaRow& row) {
  // The fixed parts take 52 + 38 + 18 and two gaps of 6, so 120 of the column's 132 pixels.
  // Widening one of them has to stay within that.
  const DeskPalette& p = DeskPalette::of();
  const Color c = deskTone(p, pvaBucketColor(row.bucket()));
  const double ratio = row.volumeRatio();
  // Plain copies of the colours go to the painter, which runs later, when the cell is drawn.
  const Color track = p.border, tick = p.textMuted;
  Gtk::Widget* bar = ui::paint(
      [ratio, c, track, tick](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const double y = (h - 8) / 2;
        // Cairo takes channels from 0 to 1, hence the division by 255; alpha is passed on
        // undivided.
        auto fill = [&](Color col) {
          cr->set_source_rgba(col.red() / 255.0, col.green() / 255.0, col.blue() / 255.0,
                              col.alpha);
        };
        fill(track);
        cr->rectangle(0, y, w, 8);
        cr->fill();
        fill(c.withOpacityFactor(0.9));
        // A ratio of 3 fills 26 of 52 pixels. The minimum of 2 leaves a sliver of colour for a
        // ratio of 0.
        cr->rectangle(0, y, std::max(pvaRatioFill(ratio, w), 2.0), 8);
        cr->fill();
        fill(tick);
        // The tick marks the usual volume: the bar is full at a ratio of 6, so 1 falls at a sixth,
        // 52 / 6 rounded down to pixel 8. It reaches 2 pixels past the bar at the top and at the
        // bottom.
        cr->rectangle(std::floor(w / 6), y - 2, 1, 12);
        cr->fill();
      },
      {.width = 52, .height = 14});
  // An empty box of the icon's size takes its place, which keeps rows with and without the mark in
  // line.
  Gtk::Widget* mark = row.volumeConfirmed() ? static_cast<Gtk::Widget*>(ui::icon("check", 13, c))
                                            : ui::sized(ui::gap(0), 13, 13);
  return ui::row({bar,
                  ui::sized(ui::text(pvaTrimNum(ratio) + "\u00d7", DeskText::number(p),
                                     {.maxLines = 1, .align = ui::TextAlign::end}),
                            38, -1),
                  ui::sized(mark, 18, -1)},
                 {.spacing = 6});
}

// Draws one labelled bar on a scale shared with its neighbour: `max` is the larger of the two
// volumes, so the lengths compare directly. The label's 84 and the figure's 64 pixels are fixed so
// that stacked bars start and end alike.
Gtk::Widget* volBar(const DeskPalette& p, const std::string& label, double value, double max,
                    Color color) {
  // With both volumes at 0 there is nothing to divide by, so the fraction is 0.
  const double f = max > 0 ? value / max : 0;
  return ui::row({ui::sized(ui::text(label, DeskText::label(p), {.maxLines = 1}), 84, -1),
                  ui::expanded(ui::paint(
                      [f, color, max](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
                        // Half of the maximum on a track 200 pixels wide is drawn 100 long.
                        const double len = max > 0 ? std::clamp(f * w, 2.0, w) : 2.0;
                        cr->set_source_rgba(color.red() / 255.0, color.green() / 255.0,
                                            color.blue() / 255.0, color.alpha);
                        const double y = (h - 8) / 2, r = 4;
                        cr->begin_new_sub_path();
                        // Cairo's angles grow clockwise, as y points down: this arc is the right
                        // cap from top to bottom, the next the left cap from bottom to top. The
                        // straight edges come from Cairo joining the two.
                        cr->arc(len - r, y + r, r, -M_PI / 2, M_PI / 2);
                        cr->arc(r, y + r, r, M_PI / 2, 3 * M_PI / 2);
                        cr->close_path();
                        cr->fill();
                      },
                      {.height = 12})),
                  ui::gap(10),
                  ui::sized(ui::text(DeskFormat::compact(value), DeskText::numberSmall(p, p.text),
                                     {.maxLines = 1, .align = ui::TextAlign::end}),
                            64, -1)});
}

// Explains one row in the desktop's detail: the verdict, the two volumes, then the figures.
// `projected` changes just the label to "Today (est.)"; the volume is drawn as the row gives it,
// without scaling here.
Gtk::Widget* deskWhy(const PvaRow& row, bool projected) {
  const DeskPalette& p = DeskPalette::of();
  const Color c = deskTone(p, pvaBucketColor(row.bucket()));
  const int d = pvaDirection(row.bucket());
  const double vmax = std::max(row.volume(), row.avgVolume());
  // Captures the palette by reference, which holds because the lambda is used only inside this
  // call.
  auto signColor = [&p](double v) { return v > 0 ? p.gain : v < 0 ? p.loss : p.textSecondary; };
  std::vector<DeskScanFact> facts{
      {"Vs usual", pvaTrimNum(row.volumeRatio()) + "\u00d7", c},
      {"Vs yesterday", deskPct1(row.volumeChangePct()), signColor(row.volumeChangePct())},
      {"Heavy volume", row.volumeConfirmed() ? "Yes" : "No",
       row.volumeConfirmed() ? c : p.textMuted}};
  // A turnover of 0 or less is left out instead of being shown as zero rupees.
  if (row.turnover() > 0) facts.push_back({"Turnover", DeskFormat::rupees(row.turnover()), {}});
  return DeskScanWhy{
      .children = {DeskScanCallout{.title = pvaVerdictTitle(row.bucket()),
                                   .body = row.stale()
                                               ? std::optional<std::string>("No trades today")
                                               : std::nullopt,
                                   .icon = d > 0   ? "trending-up"
                                           : d < 0 ? "trending-down"
                                                   : "minus",
                                   .color = pvaBucketColor(row.bucket())}
                       .build(),
                   ui::box(ui::column({volBar(p, projected ? "Today (est.)" : "Today", row.volume(),
                                              vmax, c),
                                       volBar(p, "Usual", row.avgVolume(), vmax,
                                              p.textMuted.withOpacityFactor(0.6))},
                                      {.spacing = 8}),
                           [&] {
                             // Starts from the shared group style and changes its padding alone,
                             // so the box follows the rest of that style.
                             BoxStyle s = deskGroup(p);
                             s.padding = Insets::all(10);
                             return s;
                           }()),
                   DeskScanFacts{.facts = facts}.build()}}
      .build();
}

// Turns the labels that fit into real columns, in the order pvaFittedColumns returns them. The
// label is the link between the two: a new column needs an entry in pvaDeskColumnSpecs and a
// branch here with the same text, and the widths should agree or the fit is worked out on wrong
// numbers.
std::vector<DeskColumn<PvaRow>> deskColumns(bool live, double width) {
  using Cols = DeskScanCols<PvaRow>;
  using Num = std::optional<double>;
  const DeskPalette& p = DeskPalette::of();
  // `make` may refer to the palette because it is used within this call. The cell callbacks are
  // handed out with the columns and outlive it, so they hold a copy.
  auto make = [&p](const std::string& label) -> DeskColumn<PvaRow> {
    if (label == "Stock") {
      return Cols::stock(
          [](const PvaRow& r) { return r.companyName().empty() ? r.sector() : r.companyName(); },
          [](const PvaRow& r) { return r.symbol(); },
          [p](const PvaRow& r) -> Gtk::Widget* {
            // Null stands for no mark; a stale row gets the clock with its tooltip.
            if (!r.stale()) return nullptr;
            return ui::tooltip(ui::icon("clock-3", 13, p.textMuted), "No trades today");
          });
    }
    if (label == "LTP") return Cols::ltp([](const PvaRow& r) -> Num { return r.ltp(); }, "LTP", 84);
    if (label == "Change") {
      return Cols::change([](const PvaRow& r) -> Num { return r.changePct(); }, 80);
    }
    if (label == "Vs usual") {
      // The cell is a drawing, so the sort key hands the table the plain ratio to order by.
      return {
          .label = "Vs usual",
          .width = 132,
          .numeric = true,
          .sortKey = [](const PvaRow& r) -> std::optional<DeskSortKey> { return r.volumeRatio(); },
          .cell = [](const PvaRow& r) { return ratioCell(r); },
          .tooltip = "Volume against the usual daily volume"};
    }
    if (label == "Vol") return Cols::volume([](const PvaRow& r) -> Num { return r.volume(); });
    if (label == "Avg vol") {
      return Cols::volume([](const PvaRow& r) -> Num { return r.avgVolume(); }, "Avg vol");
    }
    if (label == "Vol vs prev") {
      return Cols::number([](double v) { return deskPct1(v); }, "Vol vs prev",
                          [](const PvaRow& r) -> Num { return r.volumeChangePct(); }, 104,
                          [p](const PvaRow& r) -> std::optional<Color> {
                            // The comparison with the previous day is coloured by its own sign and
                            // not by the bucket, so a falling stock can show a rise in volume in
                            // the gain colour.
                            const double v = r.volumeChangePct();
                            return v > 0 ? p.gain : v < 0 ? p.loss : p.textSecondary;
                          },
                          true);
    }
    // Reached by "Turnover", the one label left, which the specs add for live scans. A label
    // without a branch above would land here too.
    return Cols::turnover([](const PvaRow& r) -> Num { return r.turnover(); });
  };
  std::vector<DeskColumn<PvaRow>> out;
  for (const std::string& label : pvaFittedColumns(live, width)) out.push_back(make(label));
  return out;
}

}  // namespace

// The two memories are created once, with the page, and shared with the pill rows of later builds.
// Created in buildPhone they would forget the offset on a redraw.
PriceVolumePage::PriceVolumePage()
    : bucketPills_(std::make_shared<BIPillRowMemory>()),
      sectorPills_(std::make_shared<BIPillRowMemory>()) {}

PriceVolumePage::~PriceVolumePage() = default;

void PriceVolumePage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* c = container_;
  // Live mode gets a silent scan to run, so a background refresh raises no loading mark. The
  // lambda holds the container's pointer and not the page.
  liveMode_.start(*this, *c, pvaProvider, [c](std::function<void()> done) {
    c->notifier(pvaProvider).scan(true, std::move(done));
  });
}

bool PriceVolumePage::refresh() {
  // Before start or a build there is no container and so nothing to refresh. True says that a
  // refresh was begun, not that it has finished.
  if (container_ == nullptr) return false;
  container_->notifier(pvaProvider).refresh();
  return true;
}

void PriceVolumePage::openDetail(ui::BuildContext& ctx, const PvaRow& row) {
  openPvaStockSheet(ctx, lifetime(), row);
}

// --- Phone

Gtk::Widget* PriceVolumePage::buildPhone(ui::BuildContext& ctx) {
  // Stored here as well as in start, so the pull to refresh and refresh() have it whichever of the
  // two ran first.
  container_ = &ctx.container();
  Gtk::Widget* info =
      ui::tooltip(ui::tap(ui::icon("info", 20, AppColors::textSecondary()),
                          [this] {
                            ui::Haptics::selectionClick();
                            showPremiumDisclaimerBottomSheet(host(), kAboutText, false);
                          }),
                  "About Price & Volume");
  Gtk::Widget* bar = customAppBar(
      {.title = "Price & Volume", .subtitle = "Is the move backed by volume?", .actions = {info}});
  // The consumer redraws just this body when the state changes; the bar above and the scroller
  // around it are built outside it and stay.
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const PvaState& s = c.watch(pvaProvider);
    // Tap handlers may keep this pointer, as pvaProvider lives as long as the provider scope.
    PvaNotifier* n = &c.notifier(pvaProvider);
    // Watched before the early returns, so the market state is followed while the error card or
    // the skeleton shows too.
    const std::optional<bool> open = liveMode_.watchMarketOpen(c);
    // Tested before the skeleton: a failed first discovery leaves neither an answer nor a scan
    // error, so the skeleton would otherwise stay up and hide the failure.
    if (s.discoveryFailed()) {
      return errorCard("Price & Volume could not load", s.discoveryError.value_or(""),
                       [n] { n->loadAndScan(); });
    }
    if (!s.response && !s.scanError) return skeleton();
    const PvaQuery& q = s.query;
    ui::Children parts;
    parts.push_back(LiveModeRail{.live = q.isLive,
                                 .marketOpen = open,
                                 .onChanged =
                                     [this, n](bool live) {
                                       // The mode is stored first, so sync() runs with the new one
                                       // already in the state.
                                       n->setLive(live);
                                       liveMode_.sync();
                                     },
                                 .settledLabel = "Last session"}
                        .build());
    parts.push_back(ui::gap(12));
    if (s.response && s.response->projected()) {
      // projected() is true just when a pace is held, so the dereference has a value.
      parts.push_back(VolumePaceBanner{.pace = *s.response->sessionPace}.build());
      parts.push_back(ui::gap(12));
    }
    ui::Children pills;
    Gtk::Widget* activePill = nullptr;
    for (const char* key : kPvaBuckets) {
      const std::string k = key;
      std::optional<long long> count;
      // This is the backend's count for the bucket, which can exceed the rows sent.
      if (s.response) count = s.response->countFor(k);
      const auto tap = [n, k] {
        ui::Haptics::selectionClick();
        n->setActiveBucket(k);
      };
      // A pill that gained or lost the choice since the last build eases between its looks
      // over 180 ms.
      const bool now = s.activeBucket == k;
      // On the first build there is no earlier choice, so `was` equals `now` and no pill fades.
      const bool was = shownBucket_ ? *shownBucket_ == k : now;
      if (was == now) {
        pills.push_back(tabPill(k, count, now, tap));
      } else {
        // Begins with the old look and switches to the new one once shown. Going from neutral to
        // bullishWeak fades two pills, one out of the choice and one into it; the others are built
        // plainly.
        ui::CrossFade* fade = ui::crossFade(tabPill(k, count, was, tap), {.durationMs = 180});
        fade->switchToWhenShown(tabPill(k, count, now, tap));
        pills.push_back(fade);
      }
      // Taken from the list after the push, so it is the widget that sits in the row: the fade
      // when there is one. followActivePill reads its position and parent.
      if (s.activeBucket == k) activePill = pills.back();
    }
    // The first build scrolls nothing; another active bucket than the last build's glides in.
    if (shownBucket_ && *shownBucket_ != s.activeBucket) *bucketGlide_ = true;
    // Updated after the pills and the glide test have compared with the old value; moved earlier,
    // neither the fade nor the glide would start.
    shownBucket_ = s.activeBucket;
    parts.push_back(followActivePill(ScannerQuickChipRow{.chips = pills}.build(), activePill,
                                     bucketPills_, bucketGlide_));
    parts.push_back(ui::gap(10));
    parts.push_back(
        ui::text(pvaBucketBlurb(s.activeBucket), AppTextStyle::text13Regular().textSecondary()));
    parts.push_back(ui::gap(12));
    if (s.discovery && !s.discovery->sectors.empty()) {
      std::vector<std::string> slugs;
      for (const PvaSector& sec : s.discovery->sectors) slugs.push_back(sec.slug);
      // A copy for the label lambda, which must not depend on a state that the next change
      // replaces.
      auto sectors = s.discovery->sectors;
      parts.push_back(ScannerSectorPills{.sectors = slugs,
                                         .selected = q.sector,
                                         .label =
                                             [sectors](const std::string& slug) {
                                               for (const PvaSector& sec : sectors) {
                                                 // A slug that matches no sector is shown as itself.
                                                 if (sec.slug == slug) return sec.displayName;
                                               }
                                               return slug;
                                             },
                                         .pick = [n](const auto& o) { n->setSector(o); },
                                         .memory = sectorPills_}
                          .build());
      parts.push_back(ui::gap(12));
    }
    // Copied for the tap handlers, which open sheets after this build has returned.
    ui::BuildContext bc = c;
    // This is what the field shows; the query keeps its own sort until the user picks one.
    const std::string sortKey = pvaEffectiveSort(s);
    // A direction other than "desc" is drawn as ascending, and a tap from there sends "desc".
    const bool desc = q.direction == "desc";
    Gtk::Widget* direction =
        ui::tap(ui::icon(desc ? "arrow-down-wide-narrow" : "arrow-up-narrow-wide", 18,
                         AppColors::textSecondary()),
                [n, desc] {
                  ui::Haptics::selectionClick();
                  n->setDirection(desc ? "asc" : "desc");
                });
    // The sort sheet works from this copy, so its options match the page as it was drawn, even if
    // the state has moved on by the time of the tap.
    const PvaState snapshot = s;
    parts.push_back(ui::row(
        {ui::expanded(miniSelect("gauge", "Volume strength", pvaStrengthText(q.volMultiplier),
                                 [bc, n, v = q.volMultiplier]() mutable {
                                   std::vector<std::pair<double, std::string>> options;
                                   for (double m : kPvaVolMultipliers) {
                                     options.push_back({m, pvaTrimNum(m) + "\u00d7 the average"});
                                   }
                                   std::optional<double> current;
                                   for (double m : kPvaVolMultipliers) {
                                     // Exact comparison is enough, since a pick stores one of
                                     // these same constants. A default of 1.8 from the discovery
                                     // marks nothing, while the field still shows that value.
                                     if (m == v) current = m;
                                   }
                                   showPickerSheet<double>(
                                       bc, "How much volume counts as \u201cconfirmed\u201d?",
                                       options, current,
                                       [n](const double& m) { n->setVolMultiplier(m); });
                                 })),
         ui::expanded(miniSelect(
             "arrow-up-down", "Sort", pvaSortLabel(sortKey),
             [bc, n, snapshot]() mutable {
               std::vector<std::pair<std::string, std::string>> options;
               const std::vector<std::string> keys = pvaSortOptions(snapshot);
               for (const auto& k : keys) options.push_back({k, pvaSortLabel(k)});
               const std::string& sort = snapshot.query.sort;
               // keys.front() exists because pvaSortOptions gives "volumeRatio" when the discovery
               // has no keys.
               const std::string current =
                   std::find(keys.begin(), keys.end(), sort) != keys.end() ? sort : keys.front();
               showPickerSheet<std::string>(bc, "Sort by", options, current,
                                            [n](const std::string& k) { n->setSort(k); });
             },
             direction))},
        {.spacing = 10}));
    parts.push_back(ui::gap(14));
    // The header gets both times: fetchedAt as a moment, asOfDate as a calendar day. A market
    // state not yet known is passed as closed, and the count is 0 until there is an answer.
    parts.push_back(LiveResultHeader{
        .count = static_cast<int>(s.response ? s.response->countFor(s.activeBucket) : 0),
        .noun = "stock",
        .live = q.isLive,
        .marketOpen = open.value_or(false),
        .scanning = s.isScanning,
        .asOf = s.response ? timeOf(s.response->fetchedAt) : std::nullopt,
        .settledDate = s.response && s.response->asOfDate
                           ? std::optional<CalendarDay>(CalendarDay::ofMoment(
                                 std::chrono::system_clock::to_time_t(*s.response->asOfDate)))
                           : std::nullopt}
                        .build());
    parts.push_back(ui::gap(10));
    // The card takes the list's place when there is nothing to show. With an answer held, a
    // failure puts a notice above the rows, which stay.
    if (s.scanError && !s.response) {
      parts.push_back(errorCard("Could not load results", *s.scanError, [n] { n->refresh(); }));
    } else {
      if (s.scanError) {
        parts.push_back(staleNoticeWidget(s.lastUpdated, [n] { n->refresh(); }));
        parts.push_back(ui::gap(10));
      }
      const std::vector<PvaRow> rows =
          s.response ? s.response->listFor(s.activeBucket) : std::vector<PvaRow>{};
      if (rows.empty()) {
        parts.push_back(emptyPrompt());
      } else {
        for (const PvaRow& row : rows) {
          // The row is copied into the handler, because `rows` ends with this build and the tap
          // comes later.
          parts.push_back(pvaCard(row, [this, bc, row]() mutable { openDetail(bc, row); }));
          parts.push_back(ui::gap(10));
        }
      }
    }
    return ui::column(parts);
  });
  ProviderContainer* pc = container_;
  Gtk::Widget* scroller = ui::scroll(ui::padding(body, Insets::symmetric(16, 12)));
  // `done` travels through refresh into the scan, so the pull ends after a failure as well as
  // after a success. It is tested first because calling an empty std::function throws.
  auto* list = ui::refreshable(scroller, [pc](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    pc->notifier(pvaProvider).refresh([done] {
      ui::Haptics::lightImpact();
      if (done) done();
    });
  });
  return ui::box(ui::column({bar, ui::expanded(list)}), BoxStyle{.color = AppColors::background()});
}

// --- Desktop

ui::Children PriceVolumePage::deskFilters(bool marketOpen) {
  const DeskPalette& p = DeskPalette::of();
  ProviderContainer* pc = container_;
  PvaNotifier* n = &pc->notifier(pvaProvider);
  // Read and not watched: the filters callback in buildDesktop watches the state and calls this
  // again on a change.
  const PvaState& s = pc->read(pvaProvider);
  const PvaQuery& q = s.query;
  ui::Children out;
  // Appends straight to `out`, so the order of the calls below is the order of the sections.
  auto section = [&](const std::string& title, Gtk::Widget* child) {
    out.push_back(DeskPaneSection{.title = title, .child = child}.build());
  };
  section("Values", DeskSegmented<bool>{.values = {true, false},
                                        .selected = q.isLive,
                                        .labelOf = [](const bool& live) -> std::string {
                                          return live ? "Live" : "Last session";
                                        },
                                        .onChanged =
                                            [this, n, pc](const bool& live) {
                                              // Picking the current mode again stops here, so it
                                              // neither scans nor syncs. The mode is read afresh
                                              // at the tap, as `q` belongs to the build.
                                              if (pc->read(pvaProvider).query.isLive == live) {
                                                return;
                                              }
                                              n->setLive(live);
                                              liveMode_.sync();
                                            },
                                        .fullWidth = true}
                        .build());
  (void)marketOpen;
  std::vector<DeskOption<std::string>> buckets;
  for (const char* key : kPvaBuckets) {
    DeskOption<std::string> o{
        .value = key, .label = pvaBucketLabel(key), .color = deskTone(p, pvaBucketColor(key))};
    // Without an answer the option has no number, so a 0 keeps its meaning of an empty bucket.
    if (s.response) o.count = static_cast<long long>(s.response->countFor(key));
    buckets.push_back(std::move(o));
  }
  section(
      "Price and volume",
      DeskOptionList<std::string>{.options = buckets,
                                  .selected = s.activeBucket,
                                  .onSelect = [n](const std::string& k) { n->setActiveBucket(k); }}
          .build());
  // The section is left out when no discovery is held or it names no sectors.
  if (s.discovery && !s.discovery->sectors.empty()) {
    std::vector<DeskScanSector> sectors;
    for (const PvaSector& sec : s.discovery->sectors)
      sectors.push_back({sec.slug, sec.displayName});
    section("Sector",
            DeskScanSectorChips{
                .sectors = sectors,
                .selected = q.sector,
                .onPick = [n](std::optional<std::string> slug) { n->setSector(std::move(slug)); }}
                .build());
  }
  // One of the four segments has to be selected. A query of 1.8 selects 2.0, which is 0.2 away
  // against 0.3 for 1.5, and the query itself stays at 1.8 until a pick. The phone's sheet marks
  // nothing in that case.
  const double nearest = kPvaVolMultipliers[pvaNearestMultiplierIndex(q.volMultiplier)];
  section("Heavy volume",
          DeskSegmented<double>{
              .values = {std::begin(kPvaVolMultipliers), std::end(kPvaVolMultipliers)},
              .selected = nearest,
              .labelOf = [](const double& v) { return pvaTrimNum(v) + "\u00d7"; },
              .onChanged = [n](const double& v) { n->setVolMultiplier(v); },
              .fullWidth = true}
              .build());
  return out;
}

// Fills the scanner frame with callbacks for its parts. Freshness, filters, reset and results each
// watch pvaProvider through the context they are given, so none relies on another having done so.
Gtk::Widget* PriceVolumePage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  DeskScannerFrame<PvaRow>::LiveFields live;
  live.fixed.title = "Price & Volume";
  live.fixed.icon = "chart-column-big";
  live.fixed.accent = kBrandGreen;
  live.fixed.onRefresh = [pc] { pc->notifier(pvaProvider).refresh(); };
  live.freshness = [this](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const PvaState& s = c.watch(pvaProvider);
    const bool open = liveMode_.watchMarketOpen(c).value_or(false);
    // No freshness without an answer. Below, a live query gives the moment of the fetch, the last
    // session's query the date it covers.
    if (!s.response) return std::nullopt;
    if (s.query.isLive) {
      return DeskScanFreshness{.live = true, .marketOpen = open, .asOf = s.response->fetchedAt};
    }
    return DeskScanFreshness{.live = false, .asOf = s.response->asOfDate};
  };
  live.filters = [this](ui::BuildContext& c) -> ui::Children {
    const PvaState& s = c.watch(pvaProvider);
    const bool open = liveMode_.watchMarketOpen(c).value_or(false);
    // A failed discovery ends the skeleton too: the filters then show without sectors, from the
    // query as it stands.
    if (!s.discovery && !s.discoveryError) return {deskScanFilterSkeleton()};
    return deskFilters(open);
  };
  live.onReset = [this](ui::BuildContext& c) -> std::function<void()> {
    // The handler is empty until a discovery is held, since its defaults are what the reset goes
    // back to.
    if (!c.watch(pvaProvider).discovery) return {};
    PvaNotifier* n = &c.notifier(pvaProvider);
    return [this, n] {
      n->resetFilters();
      liveMode_.sync();
    };
  };
  live.results = [](ui::BuildContext& c) {
    const PvaState& s = c.watch(pvaProvider);
    PvaNotifier* n = &c.notifier(pvaProvider);
    const bool failed = s.discoveryFailed();
    DeskScanResults<PvaRow> r;
    // Without an answer the rows stay unset, which differs from an empty list: an answer with
    // nothing in this bucket still sets them.
    if (!failed && s.response) r.rows = s.response->listFor(s.activeBucket);
    const long long count = s.response ? s.response->countFor(s.activeBucket) : 0;
    // Loading is for the first answer, refreshing for a scan over an answer already held, so the
    // two are not true together.
    r.loading = !failed && !s.response && !s.scanError;
    r.refreshing = s.isScanning && s.response.has_value();
    // A failed discovery is retried from the start, a failed scan through refresh(), which keeps
    // the discovery if there is one. With an answer held, the scan's error goes out together with
    // the rows and the time they arrived.
    if (failed) {
      r.error = s.discoveryError;
      r.onRetry = [n] { n->loadAndScan(); };
    } else if (s.scanError) {
      r.error = s.scanError;
      r.onRetry = [n] { n->refresh(); };
      r.asOf = s.lastUpdated;
    }
    const std::string bucket = s.activeBucket;
    r.emptyAfter = DeskEmpty{.icon = "search-x", .title = pvaDeskTitle(bucket, count)};
    r.countLabel = [bucket, count](std::size_t shown) {
      // The larger of the two is named: 50 rows with a count of 340 give "340 stocks", and 12 rows
      // with no count sent give "12 stocks".
      return pvaDeskTitle(bucket, std::max(static_cast<long long>(shown), count));
    };
    // 50 rows of 340 give "First 50 of 340"; with at least as many rows as the count there is no
    // note.
    if (r.rows) r.footnote = pvaFirstOfNote(static_cast<long long>(r.rows->size()), count);
    const bool projected = pvaProjected(s);
    if (projected) {
      const double pace = *s.response->sessionPace;
      r.banner = DeskScanNotice{.icon = "trending-up",
                                .text = "Volume projected to the full day",
                                .progress = pace,
                                .progressLabel = pvaPaceLabel(pace)}
                     .build();
    }
    std::vector<DeskOption<std::string>> sorts;
    for (const std::string& k : pvaSortOptions(s))
      sorts.push_back({.value = k, .label = pvaSortLabel(k)});
    const bool desc = s.query.direction == "desc";
    // Both controls change the query and so start a new scan; the rows held are not reordered
    // here.
    r.actions = {
        DeskDropdown<std::string>{.options = sorts,
                                  .selected = pvaEffectiveSort(s),
                                  .onChanged = [n](const std::string& k) { n->setSort(k); },
                                  .icon = "arrow-up-down"}
            .build(),
        DeskSortDirectionButton{.descending = desc,
                                .onTap = [n, desc] { n->setDirection(desc ? "asc" : "desc"); }}
            .build()};
    const bool isLive = s.query.isLive;
    // The columns are worked out for the width passed in, so a narrow table drops those that do
    // not fit. The mode is captured as a value because the call comes after this callback returns.
    r.columnsFor = [isLive](double width) { return deskColumns(isLive, width); };
    r.symbolOf = [](const PvaRow& row) { return row.symbol(); };
    // Names the table by bucket, sort, direction and mode, for example
    // "pva-neutral-volume-desc-true". Sector and multiplier are not part of it, so changing those
    // keeps the key.
    r.tableKey = "pva-" + bucket + "-" + s.query.sort + "-" + s.query.direction + "-" +
                 (isLive ? "true" : "false");
    r.detailTitle = "Volume";
    // `projected` is that of the answer drawn here, so the volume's label and the banner agree.
    r.detail = [projected](ui::BuildContext&, const PvaRow& row) {
      return deskWhy(row, projected);
    };
    r.rowHeight = 44;
    return r;
  };
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro
