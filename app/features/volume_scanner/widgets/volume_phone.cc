/*
 * Builds the phone screens of the volume scanner: a tab of current spikes, a grid of stocks that
 * spiked on several days, a sheet of filter choices and a preview sheet for one stock. The two
 * tabs are built from the VolumeScannerState they are handed and send taps out through the
 * functions in VolumePhoneActions. The two sheets watch volumeScannerProvider instead, so their
 * content follows new state while they are open, and the filter sheet calls the notifier directly.
 * A half-typed custom threshold or period lives in a CustomFieldMemory shared by its chip and its
 * field, and reaches the notifier only once VolumeCustomField accepts it.
 */
#include "app/features/volume_scanner/widgets/volume_phone.h"

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <chrono>
#include <ctime>
#include <map>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/state_views.h"
#include "app/core/widgets/widget_helpers.h"
#include "app/features/scanner_views/widgets/live_scanner_bar.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/stock/utils/turnover_volume_utils.h"
#include "app/features/volume_scanner/models/volume_views.h"
#include "app/features/volume_scanner/notifiers/volume_scanner_notifier.h"
#include "app/features/volume_scanner/utils/volume_format.h"
#include "app/features/volume_scanner/widgets/volume_charts.h"

namespace veltaro {

namespace {

// Black at alpha 0x8C, which is 140 of 255 or about 55 percent, so the page stays visible behind a
// sheet. Both sheets use it and so dim the page equally.
const Color kBarrier = Color::argb(0x8C000000);

// Drops the fraction before formatting, so 1234.9 shares are formatted as 1234 and never rounded
// up to a share that was not traded. The value must be finite and fit in std::int64_t, because
// converting any other double is undefined.
std::string volumeText(double v) {
  return TurnoverVolumeUtils::formatVolume(static_cast<std::int64_t>(std::trunc(v)));
}

// Splits a day into year, month and day numbers for the result header; no day in gives no day out.
// The month and day go through unsigned first because the chrono types convert explicitly to
// unsigned and not to int.
std::optional<CalendarDay> calendarOf(const std::optional<Day>& day) {
  if (!day) return std::nullopt;
  const std::chrono::year_month_day ymd(*day);
  return CalendarDay{static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                     static_cast<int>(unsigned(ymd.day()))};
}

// Turns the time point into the std::time_t the result header and its asOf field take. Precision
// finer than time_t is lost, and a missing time stays missing instead of becoming the epoch.
std::optional<std::time_t> timeOf(
    const std::optional<std::chrono::system_clock::time_point>& when) {
  if (!when) return std::nullopt;
  return std::chrono::system_clock::to_time_t(*when);
}

// Gives a day as text for the result key: its count since the epoch, so the day after the epoch
// gives "1". A missing day gives "null", which no count can equal, so dated and undated results
// never share a key.
std::string dateKey(const std::optional<Day>& day) {
  if (!day) return "null";
  return std::to_string(day->time_since_epoch().count());
}

// One colour, picked from the direction, serves the text, the faint fill and the border, so the
// badge reads as a single tint. The minimum width keeps badges with short and long ratios aligned
// down the list.
Gtk::Widget* ratioBadge(double ratio, const std::string& direction) {
  const Color c = volumeDirectionColor(direction);
  return ui::box(
      ui::column({ui::center(ui::text(volumeTimes(ratio), AppTextStyle::text15Bold().color(c))),
                  ui::center(ui::text("NORMAL", AppTextStyle::text10Medium().color(c),
                                      {.maxLines = 1, .wrap = false}))},
                 {.spacing = 1}),
      BoxStyle{.color = c.withOpacityFactor(0.12),
               .radius = 12,
               .padding = Insets::symmetric(4, 6),
               .border = Border{1, c.withOpacityFactor(0.4)},
               .minWidth = scaledPx(66)});
}

// Picks the one thing to show under the chips: loading, error, waiting, nothing found, or the
// rows. The order of the checks matters. The first two apply only without rows to show, so a
// reload or a failed reload never wipes a list the user is reading.
Gtk::Widget* resultsFor(const VolumeScannerState& s, bool marketOpen, const VolumePhoneActions& a) {
  // Live mode and the filtered scan keep separate responses, busy flags, errors and loaded flags
  // in the state. Everything below must be taken from the same side, or a failure of one would be
  // shown over the rows of the other.
  const bool live = s.mode == VolumeViewMode::live;
  // Points into s and is used only during this build; whatever a tap needs later is copied into
  // its callback.
  const VolumeScanResponse* source = nullptr;
  if (live && s.today) source = &*s.today;
  if (!live && s.response) source = &*s.response;
  const bool busy = live ? s.isLoadingToday : s.isScanning;
  const auto& error = live ? s.todayError : s.scanError;
  const bool loaded = live ? s.hasLoadedToday : s.hasApplied;
  // No response and a response without rows count the same here, so a retry after either shows the
  // loading card. The checks further down tell the two apart.
  const bool empty = source == nullptr || source->results.empty();
  // Comes before the error check, so a retry shows the loading card even while the error of the
  // last attempt is still in the state.
  if (busy && empty) {
    return ScannerLoadingCard{.message = live ? "Loading live spikes..." : "Scanning for spikes..."}
        .build();
  }
  if (error && empty) {
    return ScannerErrorCard{.title = live ? "Live spikes could not load" : "Scan did not finish",
                            .message = *error,
                            .onRetry = live ? a.refreshToday : a.refreshScan}
        .build();
  }
  // Nothing has finished yet and nothing has failed, as on the first frame before a request
  // starts. Past this check source is not null, which the code below relies on when it
  // dereferences it.
  if (!loaded || source == nullptr) {
    return ScannerEmptyCard{.title = "Getting today's spikes",
                            .message =
                                "One moment. Loading the stocks trading above normal "
                                "volume.",
                            .icon = "audio-lines"}
        .build();
  }
  // The request did finish and found nothing. Live mode and the filtered scan get different
  // advice, since in live mode the hour of the day may be the reason while in a scan it is the
  // filters.
  if (source->results.empty()) {
    return ScannerEmptyCard{
        .title = "Nothing unusual yet",
        .message = live ? "No stock is trading far above its normal volume right now. Early in "
                          "the day this is common. Check back later, or try a lower number "
                          "under More options."
                        : "No stocks match these filters. Try a lower number, a wider window, "
                          "or clear the sector.",
        .icon = "search-x"}
        .build();
  }
  // The header also shows the busy flag, which is how a reload becomes visible while the old rows
  // stay: with 12 rows and busy set, the loading card was skipped and the count still says 12.
  ui::Children items = {LiveResultHeader{.count = static_cast<int>(source->results.size()),
                                         .noun = "stock",
                                         .live = live,
                                         .marketOpen = marketOpen,
                                         .scanning = busy,
                                         .asOf = timeOf(source->updatedAt),
                                         .settledDate = calendarOf(source->date)}
                            .build(),
                        ui::gap(10)};
  // Reached with an error only when there are rows, because an error without rows returned its
  // card above. The notice takes the fetch time and the retry of the mode on screen.
  if (error) {
    // A failed reload: the rows stay, marked with when they arrived.
    items.push_back(staleNoticeWidget(live ? s.todayFetchedAt : s.scanUpdatedAt,
                                      live ? a.refreshToday : a.refreshScan));
    items.push_back(ui::gap(10));
  }
  for (const VolumeStockResult& r : source->results) {
    // Both the function and the row are captured by value. The tap comes long after this build,
    // when the references a and r may no longer be valid.
    auto open = a.openPreview;
    items.push_back(volumeResultCard(r, [open, r] {
      if (open) open(r);
    }));
    items.push_back(ui::gap(scaledPx(10)));
  }
  // Made of mode, row count and day: 12 live rows without a date give "true_12_null". A reload
  // with the same three parts gives the same key even if the rows differ, so the key marks a
  // change of result set and not a change of figures.
  const std::string key = std::string(live ? "true" : "false") + "_" +
                          std::to_string(source->results.size()) + "_" + dateKey(source->date);
  return ScannerResultShell{.resultKey = key, .child = ui::column(items)}.build();
}

// One day of one stock in the trend grid. Both forms of the cell, the dash and the chip, have the
// same minimum size, radius and border width, so a day without a spike leaves the grid even.
Gtk::Widget* trendCell(const VolumeTrendCell& cell) {
  // A missing ratio is different from a small one: it gets a dash on a faint background and never
  // reaches the intensity and alpha functions, which need a number.
  if (!cell.ratio) {
    return ui::box(
        ui::center(ui::text("—", AppTextStyle::text11Medium().color(AppColors::textTertiary()))),
        BoxStyle{.color = AppColors::background().withOpacityFactor(0.4),
                 .radius = 8,
                 .border = Border{1, AppColors::border().withOpacityFactor(0.4)},
                 .minWidth = 38,
                 .minHeight = 26});
  }
  // A cell with a ratio but no direction counts as "flat", which volumeDirectionColor turns into
  // the neutral text colour.
  const Color c = volumeDirectionColor(cell.direction.value_or("flat"));
  // White reads on the stronger fills; on the faint ones the text takes the chip's colour.
  const Color text = volumeTrendIntensity(*cell.ratio) >= 0.35 ? Color::hex(0xFFFFFF) : c;
  return ui::box(
      ui::center(ui::text(volumeTimes(*cell.ratio), AppTextStyle::text11SemiBold().color(text),
                          {.maxLines = 1, .wrap = false})),
      BoxStyle{.color = c.withOpacityFactor(volumeTrendAlpha(*cell.ratio)),
               .radius = 8,
               .border = Border{1, c.withOpacityFactor(0.4)},
               .minWidth = 38,
               .minHeight = 26});
}

// ---- The custom value field of the advanced sheet ----------------------------------------

// Whether the field is open and what was typed, kept for as long as the sheet is open so a
// new scanner state (after a submit, say) leaves the field as the user left it.
struct CustomFieldMemory {
  // Watched by the chips and by the field, so one change swaps them: while it is false the chips
  // end with the "Custom" chip, and while it is true the chip is gone and the field stands below.
  ui::Observable<bool> editing{false};
  // Set once by startCustomField and never cleared, so later builds leave editing and text alone.
  bool started = false;
  // An empty field was submitted: its line says "Enter a number" until the text changes.
  bool emptySubmitted = false;
  // The text outlives the entry widget: it is copied here on every change, and a rebuilt field
  // starts from it.
  std::string text;
};

// At its first build the field opens on a value that is no preset.
void startCustomField(CustomFieldMemory& memory, const VolumeCustomField& field, bool threshold,
                      const VolumeScannerState& s) {
  // Called from both the chips' builder and the field's builder, since either may run first. The
  // first call decides and later ones return here; without this, a preset tapped while the field
  // is open would overwrite the typed text.
  if (memory.started) return;
  // Without discovery data there are no presets to compare with, so the field starts closed. It
  // also stays closed when the data comes later, because started is set either way.
  const bool custom =
      s.discovery && (threshold ? volumeCustomThreshold(*s.discovery, s.query.threshold)
                                : volumeCustomPeriod(*s.discovery, s.query.period));
  // Marked before editing is set, so a rebuild caused by that change would find the start already
  // made and return at once.
  memory.started = true;
  memory.editing.set(custom);
  memory.text = field.seedText(threshold ? s.query.threshold : s.query.period);
}

// The closed field: a "Custom" chip, lit while the value is no preset; a tap opens the field.
Gtk::Widget* customChip(std::shared_ptr<CustomFieldMemory> memory, VolumeCustomField field,
                        bool threshold, const VolumeScannerState& s, const std::string& name) {
  // Worked out again at each build, unlike the start value: choosing a preset turns the chip off
  // and a value between the presets lights it.
  const bool custom =
      s.discovery && (threshold ? volumeCustomThreshold(*s.discovery, s.query.threshold)
                                : volumeCustomPeriod(*s.discovery, s.query.period));
  // The value as of this build. The chips' builder watches the state and makes a new chip after
  // each change, so a tap seeds the field with the query's present number.
  const double current = threshold ? s.query.threshold : s.query.period;
  return ui::named(ScannerQuickChip{.label = "Custom",
                                    .selected = custom,
                                    .onTap =
                                        [memory, field, current] {
                                          // The text goes in before editing changes, because that
                                          // change is what builds the field and the field reads
                                          // its first text from memory.
                                          memory->text = field.seedText(current);
                                          memory->editing.set(true);
                                        },
                                    .icon = "pencil"}
                       .build(),
                   name + "-chip");
}

// The open field on a line of its own under the chips; nothing while it is closed (the chip
// then ends the chips' wrap).
Gtk::Widget* customField(ui::BuildContext& ctx, std::shared_ptr<CustomFieldMemory> memory,
                         VolumeCustomField field, bool threshold, std::string suffix,
                         std::string name) {
  return ui::consumer(
      ctx, [memory, field, threshold, suffix, name](ui::BuildContext& c) -> Gtk::Widget* {
        // Read and not watched on purpose of the design noted above: a new scanner state does not
        // rebuild this part, so the entry, its cursor and its focus survive while the chips next
        // to it are redrawn.
        startCustomField(*memory, field, threshold, c.read(volumeScannerProvider));
        // The only thing this builder watches, so the field is built when editing turns true and
        // is not rebuilt by anything typed.
        if (!c.watch(memory->editing)) return nullptr;
        VolumeScannerNotifier* n = &c.notifier(volumeScannerProvider);
        auto text = std::make_shared<TextController>(memory->text);
        // The line under the field names the rule the text breaks as it is typed, and the
        // outline takes the loss colour with it; an emptied field waits without a line until it
        // is submitted.
        auto check = [field, memory](const std::string& typed) -> std::string {
          // Spaces alone count as empty. An empty text returns no message until emptySubmitted is
          // set, while any other text is judged at once.
          if (trimmed(typed).empty() && !memory->emptySubmitted) return {};
          // Despite its name, submit on the field description serves here as a test that returns a
          // value or an error. It runs on every change; the query itself changes only through
          // setThreshold or setPeriod.
          return field.submit(typed).error.value_or("");
        };
        // The entry, known once the field is built (Apply goes into it).
        auto entry = std::make_shared<Gtk::Entry*>(nullptr);
        // Shared by the Apply chip and the Enter key, so both follow the same rules. The entry is
        // reached through a shared pointer to a pointer because Apply must exist before the input
        // it is placed beside, and the slot is filled in afterwards.
        auto submit = [memory, field, threshold, n, entry, text] {
          memory->text = text->text();
          const auto r = field.submit(memory->text);
          // A refused text leaves the query as it was and keeps the focus in the field. Apply is
          // insensitive then, but Enter still arrives here, so the test cannot be left to the
          // button.
          if (!r.value) {
            // Enter in an empty field: the field checks its text again and says why.
            if (*entry != nullptr && trimmed(memory->text).empty()) {
              // Must be set before the signal goes out, because the check run by that signal reads
              // it to decide whether an empty text gets a message.
              memory->emptySubmitted = true;
              g_signal_emit_by_name((*entry)->gobj(), "changed");
            }
            return;
          }
          // GTK returns the topmost ancestor, which need not be a window when the entry is not
          // placed in one, so the cast is tested before the focus is dropped.
          if (Gtk::Widget* top = *entry != nullptr ? (*entry)->get_toplevel() : nullptr) {
            if (auto* win = dynamic_cast<Gtk::Window*>(top)) win->unset_focus();
          }
          ui::Haptics::selectionClick();
          if (threshold) {
            n->setThreshold(*r.value);
          } else {
            // The notifier takes the period as an int, so the cast would drop any fraction. The
            // period field is the one without decimals, and a value such as 20.0 becomes 20.
            n->setPeriod(static_cast<int>(*r.value));
          }
        };
        // The text stays as typed; while it is refused Apply waits.
        Gtk::Widget* apply =
            ScannerQuickChip{.label = "Apply", .selected = true, .onTap = submit, .icon = "check"}
                .build();
        // The field gets the same rule twice, by two paths: check produces the line and outline
        // under it, and follow, below, switches Apply. Both call field.submit, so they cannot
        // disagree about a text.
        Gtk::Widget* input = appTextField(
            {.hint = field.rangeHint(),
             .controller = text,
             .numeric = true,
             .name = name,
             .trailing = ui::text(suffix, AppTextStyle::text16Regular().textSecondary()),
             .beside = apply,
             .check = check,
             .outlineRefusal = true});
        *entry = entryIn(input);
        // A period takes whole days: its keyboard offers no decimal point.
        if (!field.decimal) (*entry)->set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
        // Holds the controller by plain pointer because the listener is stored in that same
        // controller: a shared pointer here would make the controller own itself and never be
        // freed. Any edit also withdraws the message about an empty submission.
        auto follow = [memory, field, apply, text = text.get()] {
          memory->text = text->text();
          memory->emptySubmitted = false;
          apply->set_sensitive(field.submit(memory->text).value.has_value());
        };
        text->addListener(follow);
        (*entry)->signal_activate().connect(submit);
        // The seeded number is selected on focus, so the first key typed replaces it instead of
        // being added to its end.
        ui::focusWhenShown(**entry, {.selectAll = true, .everyTime = true});
        // Run once by hand, since the listener fires only on changes. Without it Apply would start
        // out enabled even over a seeded text that the rule refuses.
        follow();
        return input;
      });
}

}  // namespace

// The match is exact and in lower case. Every other string, "flat" and the empty string included,
// gets the neutral colour, so callers may pass a direction without testing it first.
Color volumeDirectionColor(const std::string& direction) {
  if (direction == "bullish") return kVolumeGreen;
  if (direction == "bearish") return AppColors::loss();
  return AppColors::textTertiary();
}

// Amber and the loss colour are the exceptions; the scans for active and bullish stocks share the
// default green.
Color volumeQuickScanAccent(VolumeQuickScan scan) {
  switch (scan) {
    case VolumeQuickScan::big:
      return kVolumeAmber;
    case VolumeQuickScan::bearish:
      return AppColors::loss();
    default:
      return kVolumeGreen;
  }
}

// Written without a default case, so compilers that check enum switches can point out a scan added
// later without an icon. The return after the switch covers a value outside the named ones.
std::string volumeQuickScanIcon(VolumeQuickScan scan) {
  switch (scan) {
    case VolumeQuickScan::active:
      return "audio-lines";
    case VolumeQuickScan::big:
      return "flame";
    case VolumeQuickScan::bullish:
      return "trending-up";
    case VolumeQuickScan::bearish:
      return "trending-down";
  }
  return "audio-lines";
}

// Builds one row of the list: symbol and badge on top, a bar of volume against its average, then
// four figures. The symbol goes into the widget names, so cards can be told apart as long as no
// symbol is listed twice.
Gtk::Widget* volumeResultCard(const VolumeStockResult& r, std::function<void()> onTap) {
  const Color c = volumeDirectionColor(r.direction);
  ui::Children name = {ui::text(
      r.symbol, AppTextStyle::text14SemiBold().color(AppColors::textPrimary()), {.maxLines = 1})};
  // The flame depends on the ratio alone and is always amber, so it can stand on a rising or a
  // falling stock, whose direction shows in the icon tile and the badge.
  if (volumeIsHot(r.ratio)) {
    name.push_back(ui::named(ui::icon("flame", 14, kVolumeAmber), "volume-hot"));
  }
  Gtk::Widget* head =
      ui::row({ScannerIconTile{.icon = r.direction == "bearish" ? "trending-down" : "trending-up",
                               .color = c}
                   .build(),
               ui::expanded(ui::column(
                   {ui::row(name, {.spacing = 4}),
                    ui::text(r.companyName.empty() ? r.sector : r.companyName,
                             AppTextStyle::text12Regular().color(AppColors::textSecondary()),
                             {.maxLines = 1})},
                   {.spacing = 2})),
               ratioBadge(r.ratio, r.direction)},
              {.spacing = 10});
  // The percentage comes from the closing prices and not from the direction, so its colour is
  // decided separately below: zero or more is green, anything under zero takes the loss colour.
  const double ch = volumeChangePct(r.close, r.prevClose);
  // A close of exactly 0 is treated as no price and shown as a dash. The four cells are expanded
  // equally with dividers between them, so the figures line up from card to card.
  Gtk::Widget* stats = ui::row(
      {ui::expanded(ScannerMiniStat{.label = "PRICE",
                                    .value = r.close == 0 ? "—" : volumeFormatPrice(r.close)}
                        .build()),
       ScannerStatDivider{.height = 22}.build(),
       ui::expanded(ScannerMiniStat{.label = "CHANGE",
                                    .value = volumeChangeText(ch),
                                    .valueColor = ch >= 0 ? kVolumeGreen : AppColors::loss()}
                        .build()),
       ScannerStatDivider{.height = 22}.build(),
       ui::expanded(ScannerMiniStat{.label = "VOLUME", .value = volumeText(r.volume)}.build()),
       ScannerStatDivider{.height = 22}.build(),
       ui::expanded(ScannerMiniStat{.label = "AVG", .value = volumeText(r.avgVolume)}.build())},
      {.spacing = 8});
  Gtk::Widget* card =
      ScannerPanel{.child = ui::column({head,
                                        ui::named(volumeBar({.volume = r.volume,
                                                             .average = r.avgVolume,
                                                             .fill = c,
                                                             .track = AppColors::border(),
                                                             .marker = AppColors::textTertiary()},
                                                            -1, scaledPx(26)),
                                                  "volume-bar-" + r.symbol),
                                        stats},
                                       {.spacing = 12})}
          .build();
  return ui::tap(card, std::move(onTap), {.name = "volume-card-" + r.symbol});
}

// Stacks the mode bar, quick scans, the filter button and the results. It keeps nothing itself:
// the selected segment and chip come from s, so a tap shows only once the caller has changed the
// state and built the tab again.
Gtk::Widget* volumeSpikingNowTab(const VolumeScannerState& s, bool marketOpen,
                                 const VolumePhoneActions& a) {
  // Copied out of the actions so the callback owns it. Callbacks here test the function first,
  // because calling an empty std::function throws; an action left unset makes its control do
  // nothing.
  auto setMode = a.setViewMode;
  ui::Children parts = {
      ScannerSegmentBar{.labels = {"Live", "1D", "1W", "1M"},
                        .selectedIndex = volumeSegmentOf(s.mode, s.query.timeframe),
                        .onChanged =
                            [setMode](int i) {
                              // Index and mode are converted by a pair of functions,
                              // volumeSegmentOf for the selection and volumeModeOfSegment for the
                              // tap. They must match the order of the four labels, so a new label
                              // needs a change in both.
                              if (setMode) setMode(volumeModeOfSegment(i));
                            }}
          .build(),
      ui::gap(14), ScannerBlockLabel{.text = "QUICK SCANS"}.build(), ui::gap(8)};
  std::vector<Gtk::Widget*> chips;
  // The chips come out in the order of kVolumeQuickScans. Both the function and q are captured by
  // value, so each chip keeps its own scan after the loop moves on.
  for (VolumeQuickScan q : kVolumeQuickScans) {
    auto apply = a.applyQuickScan;
    chips.push_back(ScannerQuickChip{.label = volumeQuickScanLabel(q),
                                     .selected = s.activeQuickScan == q,
                                     .onTap =
                                         [apply, q] {
                                           if (apply) apply(q);
                                         },
                                     .icon = volumeQuickScanIcon(q),
                                     .color = volumeQuickScanAccent(q)}
                        .build());
  }
  parts.push_back(ScannerQuickChipRow{.chips = chips}.build());
  parts.push_back(ui::gap(12));
  Gtk::Widget* trigger = ui::box(
      ui::row({ui::icon("sliders-horizontal", 18, kVolumeGreen),
               ui::expanded(ui::column(
                   {ui::text("More options",
                             AppTextStyle::text14SemiBold().color(AppColors::textPrimary())),
                    ui::text(volumeAdvancedSummary(s.query),
                             AppTextStyle::text12Regular().color(AppColors::textTertiary()),
                             {.maxLines = 1})},
                   {.spacing = 2})),
               ui::icon("chevron-right", 18, AppColors::textTertiary())},
              {.spacing = 12}),
      BoxStyle{.color = AppColors::card(),
               .radius = 14,
               .padding = Insets::symmetric(14, 12),
               .border = Border{1, AppColors::border()}});
  // The line under "More options" sums up the query, so active filters can be read without opening
  // the sheet.
  auto open = a.openAdvanced;
  parts.push_back(ui::tap(trigger,
                          [open] {
                            if (open) open();
                          },
                          {.name = "volume-more-options"}));
  parts.push_back(ui::gap(14));
  parts.push_back(resultsFor(s, marketOpen, a));
  return ui::column(parts);
}

namespace {
// The stock column of the trend grid, the same width in the header and every row.
int trendStockColumn() {
  // Header and rows are separate widgets that do not measure each other, so the day columns align
  // only because both take this same width for the first cell.
  return scaledPx(96);
}
}  // namespace

// Shows the loading and error cards only while no trend is held; with one in the state, a reload
// leaves the grid on screen. A trend without days or without rows gets the empty card, so the code
// after the checks can count on at least one of each.
Gtk::Widget* volumeTrendTab(const VolumeScannerState& s, const VolumePhoneActions& a) {
  if (s.isLoadingTrend && !s.trend) {
    return ScannerLoadingCard{.message = "Looking back over recent days..."}.build();
  }
  if (s.trendError && !s.trend) {
    return ScannerErrorCard{
        .title = "Trend could not load", .message = *s.trendError, .onRetry = a.refreshTrend}
        .build();
  }
  if (!s.trend || s.trend->days.empty() || s.trend->results.empty()) {
    return ScannerEmptyCard{.title = "No repeat spikes",
                            .message =
                                "No stock has spiked more than once in the last few days. "
                                "Try a lower multiplier under More options, then come "
                                "back.",
                            .icon = "calendar-x"}
        .build();
  }
  const VolumeTrendResponse& t = *s.trend;
  // Built once for the whole table and then searched for each row, since it depends on the state
  // and not on the row.
  const auto listed = volumeTrendLookupList(s);
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  ui::Children header = {
      ui::sized(ui::text("STOCK", AppTextStyle::text10Medium().color(AppColors::textTertiary())),
                trendStockColumn(), -1)};
  // Chrono counts months from 1 and the array from 0, hence the minus one: month 3 reads index 2,
  // "Mar".
  for (const Day& d : t.days) {
    const std::chrono::year_month_day ymd(d);
    header.push_back(ui::expanded(ui::center(ui::text(
        std::string(kMonths[unsigned(ymd.month()) - 1]) + " " + std::to_string(unsigned(ymd.day())),
        AppTextStyle::text10Medium().color(AppColors::textTertiary()),
        {.maxLines = 1, .align = ui::TextAlign::center}))));
  }
  ui::Children rows = {ui::padding(ui::row(header, {.spacing = 4}), Insets::symmetric(8, 4)),
                       ui::divider({.color = AppColors::border()})};
  // The header already ends in a full divider, so the fainter line between rows starts with the
  // second row.
  for (std::size_t i = 0; i < t.results.size(); ++i) {
    const VolumeTrendRow& row = t.results[i];
    if (i > 0) rows.push_back(ui::divider({.color = AppColors::border().withOpacityFactor(0.4)}));
    // The badge gives the days with a spike out of the days covered: daysSeen of 3 with 5 cells
    // reads "3/5".
    ui::Children first = {ui::row(
        {ui::text(row.symbol, AppTextStyle::text13Bold().color(AppColors::textPrimary()),
                  {.maxLines = 1}),
         ui::box(ui::text(std::to_string(row.daysSeen) + "/" + std::to_string(row.cells.size()),
                          AppTextStyle::text10Bold().color(kVolumeGreen)),
                 BoxStyle{.color = kVolumeGreen.withOpacityFactor(0.14),
                          .radius = 8,
                          .padding = Insets::symmetric(5, 1)})},
        {.spacing = 4})};
    if (!row.companyName.empty()) {
      Gtk::Label* name =
          ui::text(row.companyName, AppTextStyle::text10Regular().color(AppColors::textTertiary()),
                   {.maxLines = 1});
      // The stock column keeps its width in every row: a long name is cut.
      name->set_max_width_chars(1);
      // The two label settings work together: the small maximum keeps a long name from asking for
      // its full width, and ellipsizing lets the label be narrower than its text.
      name->set_ellipsize(Pango::ELLIPSIZE_END);
      first.push_back(name);
    }
    ui::Children line = {ui::sized(ui::column(first, {.spacing = 2}), trendStockColumn(), -1)};
    // Cells are placed by position only. They stand under the right date only when the row holds
    // one cell for each entry of days, in the same order.
    for (const VolumeTrendCell& cell : row.cells) {
      line.push_back(ui::expanded(ui::center(trendCell(cell))));
    }
    auto open = a.openPreview;
    // The preview takes a VolumeStockResult, which a trend row is not, so one is made from the row
    // and the listed results. It is built now and captured by value, which keeps the tap
    // independent of the state.
    const VolumeStockResult result = volumeTrendTapResult(row, listed);
    rows.push_back(ui::tap(ui::padding(ui::row(line, {.spacing = 4}), Insets::symmetric(8, 8)),
                           [open, result] {
                             if (open) open(result);
                           },
                           {.name = "volume-trend-" + row.symbol}));
  }
  return ui::column(
      {ui::text("Spiked repeatedly",
                AppTextStyle::text14SemiBold().color(AppColors::textPrimary())),
       ui::text("Across the last " + std::to_string(t.days.size()) +
                    " trading sessions · brighter = bigger spike.",
                AppTextStyle::text12Regular().color(AppColors::textTertiary())),
       ui::gap(6), ScannerPanel{.child = ui::column(rows), .insets = Insets::all(4)}.build()},
      {.spacing = 4});
}

// Opens the filter sheet. Presets, directions and accepted custom values go to the notifier as
// soon as they are chosen, so there is nothing to confirm at the end and nothing is undone by
// dragging the sheet away.
void showVolumeAdvancedSheet(ui::BuildContext& ctx, const VolumeDiscovery& discovery) {
  // A copy for the builders below, which may run after this function has returned and its
  // reference parameters are gone. The discovery data is captured by value for the same reason.
  ui::BuildContext context = ctx;
  // Made outside the sheet's builder, so if the builder runs again it finds the same open fields
  // and typed texts. Made anew on each call, so a sheet opened later starts from the query again.
  auto thresholdMemory = std::make_shared<CustomFieldMemory>();
  auto periodMemory = std::make_shared<CustomFieldMemory>();
  ctx.overlay().showSheet(
      [context, discovery, thresholdMemory,
       periodMemory](ui::ModalRef ref) mutable -> Gtk::Widget* {
        auto hint = [](const std::string& t) {
          return ui::text(t, AppTextStyle::text12Regular().color(AppColors::textTertiary()));
        };
        const VolumeCustomField thresholdField = volumeThresholdField(discovery.bounds);
        const VolumeCustomField periodField = volumePeriodField(discovery.bounds);
        Gtk::Widget* thresholdChips = ui::consumer(context, [discovery, thresholdMemory,
                                                             thresholdField](ui::BuildContext& c) {
          const VolumeScannerState& s = c.watch(volumeScannerProvider);
          // Has to come before editing is watched below, or the first build would show the
          // "Custom" chip even for a query whose value is no preset.
          startCustomField(*thresholdMemory, thresholdField, true, s);
          VolumeScannerNotifier* n = &c.notifier(volumeScannerProvider);
          ui::Children chips;
          // Thresholds are doubles, so a preset counts as selected within 0.0001: a query of
          // 2.50001 still lights 2.5. When the value matches no preset, none of these chips is
          // lit.
          for (double p : volumeThresholdPresets(discovery)) {
            chips.push_back(ScannerQuickChip{.label = volumeTimes(p),
                                             .selected = std::fabs(p - s.query.threshold) < 1e-4,
                                             .onTap = [n, p] { n->setThreshold(p); },
                                             .color = kVolumeAmber}
                                .build());
          }
          // While the field is open the chip is left out, since the field below already shows the
          // custom value.
          if (!c.watch(thresholdMemory->editing)) {
            chips.push_back(
                customChip(thresholdMemory, thresholdField, true, s, "volume-custom-threshold"));
          }
          return ui::wrap(chips, {.spacing = 8, .runSpacing = 8});
        });
        Gtk::Widget* periodChips =
            ui::consumer(context, [discovery, periodMemory, periodField](ui::BuildContext& c) {
              const VolumeScannerState& s = c.watch(volumeScannerProvider);
              startCustomField(*periodMemory, periodField, false, s);
              VolumeScannerNotifier* n = &c.notifier(volumeScannerProvider);
              ui::Children chips;
              // The period is a whole number and is compared exactly, without the tolerance the
              // thresholds need.
              for (int p : volumePeriodPresets(discovery)) {
                chips.push_back(ScannerQuickChip{
                    .label = std::to_string(p) + " days",
                    .selected = p == s.query.period,
                    .onTap = [n, p] {
                      n->setPeriod(p);
                    }}.build());
              }
              if (!c.watch(periodMemory->editing)) {
                chips.push_back(
                    customChip(periodMemory, periodField, false, s, "volume-custom-period"));
              }
              return ui::wrap(chips, {.spacing = 8, .runSpacing = 8});
            });
        // A builder of its own, so it follows the state separately from the two groups of chips
        // and from the custom fields.
        Gtk::Widget* directions = ui::consumer(context, [discovery](ui::BuildContext& c) {
          const VolumeScannerState& s = c.watch(volumeScannerProvider);
          VolumeScannerNotifier* n = &c.notifier(volumeScannerProvider);
          ui::Children tiles;
          for (const VolumeDirectionOption& o : discovery.directions) {
            const bool on = o.key == s.query.direction;
            // The accent is used only on the selected tile's icon and label; the others stay
            // neutral. A key other than "bullish" or "bearish" gets the minus icon and the neutral
            // accent.
            const Color accent = volumeDirectionColor(o.key);
            const std::string icon = o.key == "bullish"   ? "trending-up"
                                     : o.key == "bearish" ? "trending-down"
                                                          : "minus";
            const std::string key = o.key;
            tiles.push_back(ui::expanded(ScannerChoiceTile{
                .selected = on,
                .onTap = [n, key] { n->setDirection(key); },
                .child = ui::column(
                    {ui::center(ui::icon(icon, 18, on ? accent : AppColors::textSecondary())),
                     ui::center(ui::text(o.label,
                                         AppTextStyle::text12SemiBold().color(
                                             on ? accent : AppColors::textPrimary()),
                                         {.maxLines = 1}))},
                    {.spacing = 4}),
                .color = accent}
                                             .build()));
          }
          Gtk::Widget* row = ui::row(tiles, {.spacing = 8});
          // Tiles of equal width, whatever their labels.
          if (auto* box = dynamic_cast<Gtk::Box*>(row)) box->set_homogeneous(true);
          return row;
        });
        // Each custom field sits straight after its chips and adds no widget while closed. The
        // flag passed with it, true for the threshold and false for the period, must match the one
        // given to the chips above, since both sides share one memory.
        Gtk::Widget* body = ui::column(
            {ScannerBlockLabel{.text = "HOW BIG A SPIKE"}.build(),
             hint("Today's volume must be at least this many times the average."), thresholdChips,
             customField(context, thresholdMemory, thresholdField, true, "times",
                         "volume-custom-threshold"),
             ui::gap(10), ScannerBlockLabel{.text = "AVERAGE OVER"}.build(),
             hint("How many trading days make up the \"normal\" baseline."), periodChips,
             customField(context, periodMemory, periodField, false, "days", "volume-custom-period"),
             ui::gap(10), ScannerBlockLabel{.text = "DIRECTION"}.build(),
             hint("Was the price up or down on the spike?"), directions},
            {.spacing = 8});
        // The choices scroll; the divider and "Show results" stay at the foot of the sheet.
        Gtk::Widget* foot =
            ui::column({ui::divider({.color = AppColors::border()}),
                        ui::padding(ScannerSolidButton{.label = "Show results",
                                                       .onTap = [ref]() mutable { ref.close(); },
                                                       .icon = "check"}
                                        .build(),
                                    Insets::only(10, 16, 16, 16))});
        // The expanded scroll area takes the height left over by the foot, so the button stays in
        // view at any drag height. That button only closes the sheet, because the choices have
        // already been sent.
        return ui::named(
            ui::column(
                {ui::expanded(ui::scroll(ui::padding(body, Insets::only(16, 16, 12, 16)))), foot}),
            "volume-advanced-sheet");
      },
      {.color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .barrierColor = kBarrier,
       .drag = SheetDrag{.initial = 0.7, .min = 0.5, .max = 0.92},
       .header = [context](ui::ModalRef) mutable -> Gtk::Widget* {
         // The header is built apart from the body and gets its own notifier pointer. Reset goes
         // to the notifier alone: the chips follow the new state, while an open custom field keeps
         // what was typed.
         VolumeScannerNotifier* n = &context.notifier(volumeScannerProvider);
         return ui::column(
             {ui::padding(
                  ui::row({ui::icon("sliders-horizontal", 18, kVolumeGreen),
                           ui::expanded(ui::text("More options", AppTextStyle::text16Bold().color(
                                                                     AppColors::textPrimary()))),
                           ui::tap(ui::text("Reset",
                                            AppTextStyle::text13SemiBold().color(kVolumeGreen)),
                                   [n] {
                                     ui::Haptics::selectionClick();
                                     n->resetFilters();
                                   },
                                   {.name = "volume-advanced-reset"})},
                          {.spacing = 10}),
                  Insets::symmetric(16, 10)),
              ui::divider({.color = AppColors::border()})});
       },
       .followTheme = true});
}

// Opens the preview of one stock and later tells the caller how it ended: closed receives true
// after the details button was pressed and false after any other way of closing.
void showVolumePreviewSheet(ui::BuildContext& ctx, const VolumeStockResult& result,
                            std::function<void(bool)> closed) {
  ui::BuildContext context = ctx;
  // Shared by the button that sets it and the close callback that reads it. Both outlive this
  // function, so a local variable would not do.
  auto opened = std::make_shared<bool>(false);
  ctx.overlay().showSheet(
      [context, result, opened](ui::ModalRef ref) mutable -> Gtk::Widget* {
        return ui::named(
            ui::consumer(
                context,
                [result, opened, ref](ui::BuildContext& c) mutable -> Gtk::Widget* {
                  // Watching the state lets the sheet open at once with the figures of the tapped
                  // row and fill in the snapshot and history when they arrive. The row itself was
                  // copied at opening and does not change with the state.
                  const VolumeScannerState& s = c.watch(volumeScannerProvider);
                  const VolumeScanQuery& q = s.query;
                  // Stays null until a snapshot for this symbol is in the map. The pointer leads
                  // into the watched state, so it is used within this build and not kept by a
                  // callback.
                  const VolumeSymbolSnapshot* snap = nullptr;
                  if (auto it = s.snapshotBySymbol.find(result.symbol);
                      it != s.snapshotBySymbol.end())
                    snap = &it->second;
                  const VolumeSeriesResponse* series = nullptr;
                  if (auto it = s.seriesBySymbol.find(result.symbol); it != s.seriesBySymbol.end())
                    series = &it->second;
                  // The state names the one symbol being loaded, so the spinners appear only when
                  // it is this stock and not while another one loads.
                  const bool snapLoading = s.snapshotLoadingSymbol == result.symbol;
                  const bool seriesLoading = s.seriesLoadingSymbol == result.symbol;
                  // Gathers ratio, price and volumes in one place from the row, the query and, if
                  // present, the snapshot. The badge in the header makes the same call, so both
                  // parts of the sheet show the same ratio.
                  const VolumePreviewFigures f = volumePreviewFigures(result, q, snap);
                  const double ch = volumeChangePct(result.close, result.prevClose);
                  const Color dir = volumeDirectionColor(result.direction);
                  ui::Children items;
                  items.push_back(ui::box(
                      ui::row(
                          {ui::icon("lightbulb", 16, kVolumeGreen),
                           ui::expanded(ui::text(
                               volumeReadingLine(f.ratio, q.period, result.direction),
                               AppTextStyle::text12Regular().color(AppColors::textSecondary())))},
                          {.spacing = 10, .cross = ui::CrossAxis::start}),
                      BoxStyle{.color = kVolumeGreen.withOpacityFactor(0.07),
                               .radius = 14,
                               .padding = Insets::all(12),
                               .border = Border{1, kVolumeGreen.withOpacityFactor(0.2)}}));
                  items.push_back(ScannerPanel{
                      .child = ui::row(
                          {ui::expanded(ScannerMiniStat{
                               .label = "PRICE",
                               .value = f.price == 0 ? "—" : volumeFormatPrice(f.price),
                               .alignment = ScannerStatAlign::center}
                                            .build()),
                           ScannerStatDivider{}.build(),
                           ui::expanded(ScannerMiniStat{
                               .label = "CHANGE",
                               .value = volumeChangeText(ch),
                               .valueColor = ch >= 0 ? kVolumeGreen : AppColors::loss(),
                               .alignment = ScannerStatAlign::center}
                                            .build()),
                           ScannerStatDivider{}.build(),
                           ui::expanded(ScannerMiniStat{.label = "VS NORMAL",
                                                        .value = volumeTimes(f.ratio),
                                                        .valueColor = dir,
                                                        .alignment = ScannerStatAlign::center}
                                            .build())})}
                                      .build());
                  // The label follows the query's period, so a period of 20 reads "20-DAY AVG" and
                  // changes with the filter.
                  items.push_back(ScannerPanel{
                      .child = ui::row(
                          {ui::expanded(ScannerMiniStat{.label = "TODAY VOLUME",
                                                        .value = volumeText(f.volume),
                                                        .alignment = ScannerStatAlign::center}
                                            .build()),
                           ScannerStatDivider{}.build(),
                           ui::expanded(
                               ScannerMiniStat{.label = std::to_string(q.period) + "-DAY AVG",
                                               .value = volumeText(f.avgVolume),
                                               .alignment = ScannerStatAlign::center}
                                   .build())})}
                                      .build());
                  items.push_back(ui::text("VOLUME HISTORY", AppTextStyle::text11SemiBold()
                                                                 .color(AppColors::textTertiary())
                                                                 .letterSpacing(1.1)));
                  // History that is already held wins: the spinner and the error appear only
                  // without it. A response that came back without points gets its own text, so the
                  // chart below always has at least one point.
                  Gtk::Widget* chart = nullptr;
                  if (seriesLoading && series == nullptr) {
                    chart = ui::sized(ui::center(ui::spinner(20, kVolumeGreen)), -1, 80);
                  } else if (s.seriesError && series == nullptr) {
                    chart = ui::text(*s.seriesError,
                                     AppTextStyle::text12Regular().color(AppColors::loss()));
                  } else if (series == nullptr || series->series.empty()) {
                    chart = ui::center(
                        ui::text("No history available for this stock yet.",
                                 AppTextStyle::text12Regular().color(AppColors::textSecondary())));
                  } else {
                    // Draws the key beside a label. A dot is 8 by 8 with radius 4, which makes a
                    // full circle; a line is 14 by 3. The shape matters because "Up day" and
                    // "Average" are both green.
                    auto legend = [](Color c, const std::string& label, bool line) {
                      return ui::row({ui::box(ui::gap(0), BoxStyle{.color = c,
                                                                   .radius = line ? 1.0 : 4.0,
                                                                   .minWidth = line ? 14 : 8,
                                                                   .minHeight = line ? 3 : 8}),
                                      ui::text(label, AppTextStyle::text11Regular().color(
                                                          AppColors::textSecondary()))},
                                     {.spacing = 5});
                    };
                    // The threshold comes from the query and not from the series, so changing the
                    // filter redraws the chart without loading the history again.
                    chart = ui::column(
                        {volumeSeriesChart({.points = series->series,
                                            .threshold = q.threshold,
                                            .baseline = AppColors::border().withOpacityFactor(0.5),
                                            .average = kVolumeGreen,
                                            .up = kVolumeGreen,
                                            .down = AppColors::loss(),
                                            .flat = AppColors::textTertiary()},
                                           150),
                         ui::row({legend(kVolumeGreen, "Up day", false),
                                  legend(AppColors::loss(), "Down day", false),
                                  legend(kVolumeGreen, "Average", true)},
                                 {.spacing = 12, .main = ui::MainAxis::spaceBetween})},
                        {.spacing = 8});
                  }
                  items.push_back(
                      ui::named(ScannerPanel{.child = chart}.build(), "volume-preview-chart"));
                  // Loading is mentioned only while no snapshot is held and takes the place of an
                  // older error. The error line does not look at snap, so it can stand below
                  // figures that are still shown.
                  if (snapLoading && snap == nullptr) {
                    items.push_back(
                        ScannerPanel{.child = ui::row({ui::spinner(14, kVolumeGreen),
                                                       ui::text("Fetching latest snapshot...",
                                                                AppTextStyle::text12Regular().color(
                                                                    AppColors::textSecondary()))},
                                                      {.spacing = 8})}
                            .build());
                  } else if (s.snapshotError) {
                    items.push_back(ScannerPanel{
                        .child = ui::text(*s.snapshotError,
                                          AppTextStyle::text12Regular().color(AppColors::loss()))}
                                        .build());
                  }
                  items.push_back(
                      ScannerPrimaryButton{.label = "Open " + result.symbol + " details",
                                           .onTap =
                                               [opened, ref]() mutable {
                                                 *opened = true;
                                                 // The flag is set before closing because the close
                                                 // callback reads it and may run inside this call; in
                                                 // the other order the caller could be told that the
                                                 // details were not wanted.
                                                 ref.close();
                                               },
                                           .icon = "arrow-up-right"}
                          .build());
                  return ui::padding(ui::column(items, {.spacing = 12}),
                                     Insets::only(16, 14, 24, 16));
                }),
            "volume-preview-sheet");
      },
      {.color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .onClosed =
           [opened, closed](std::any) {
             // The value a sheet closes with is ignored, since the shared flag carries the answer.
             // A caller that passed no function is simply not told.
             if (closed) closed(*opened);
           },
       .barrierColor = kBarrier,
       .drag = SheetDrag{.initial = 0.88, .min = 0.5, .max = 0.95},
       .header = [context, result](ui::ModalRef) mutable -> Gtk::Widget* {
         return ui::column(
             {ui::padding(
                  ui::row(
                      {ui::expanded(ui::column(
                           {ui::text(result.symbol,
                                     AppTextStyle::text18Bold().color(AppColors::textPrimary())),
                            ui::text(
                                result.sector.empty() ? result.companyName : result.sector,
                                AppTextStyle::text12Regular().color(AppColors::textSecondary()),
                                {.maxLines = 1})},
                           {.spacing = 2})),
                       ui::consumer(context,
                                    [result](ui::BuildContext& c) -> Gtk::Widget* {
                                      // The header is not part of the body's builder, so the badge
                                      // watches the state for itself and changes with a new
                                      // snapshot or filter while the symbol beside it stays.
                                      const VolumeScannerState& s = c.watch(volumeScannerProvider);
                                      const VolumeSymbolSnapshot* snap = nullptr;
                                      if (auto it = s.snapshotBySymbol.find(result.symbol);
                                          it != s.snapshotBySymbol.end())
                                        snap = &it->second;
                                      const auto f = volumePreviewFigures(result, s.query, snap);
                                      // Direction colours the badge only while the figures count
                                      // as a spike. A bullish stock under the threshold gets the
                                      // neutral colour and the "activity" icon in place of "zap".
                                      const Color col = f.spiking
                                                            ? volumeDirectionColor(result.direction)
                                                            : AppColors::textTertiary();
                                      return ui::named(
                                          ui::box(
                                              ui::row({ui::icon(f.spiking ? "zap" : "activity", 13,
                                                                col),
                                                       ui::text(
                                                           volumeSpikeBadgeText(f.ratio, f.spiking),
                                                           AppTextStyle::text11Bold().color(col))},
                                                      {.spacing = 4}),
                                              BoxStyle{
                                                  .color = col.withOpacityFactor(0.14),
                                                  .radius = 20,
                                                  .padding = Insets::symmetric(10, 5),
                                                  .border = Border{1, col.withOpacityFactor(0.4)}}),
                                          "volume-spike-badge");
                                    })},
                      {.spacing = 10}),
                  Insets::symmetric(16, 10)),
              ui::divider({.color = AppColors::border()})});
       },
       .followTheme = true});
}

}  // namespace veltaro
