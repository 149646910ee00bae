/*
 * Builds the alert editor in two nested consumers. The outer one follows the alert provider and
 * shows an error with a retry, a spinner, or the loaded settings. The inner one follows a working
 * copy and a busy flag, both held in one shared memory object, so an edit redraws the settings
 * without going back to the provider. Chips replace the working copy as a whole, and nothing
 * reaches the notifier until the footer's save or delete is tapped. Either action raises the busy
 * flag, then on success closes the host and shows a message, while a failure leaves the editor
 * open with its edits.
 */
#include "app/features/volume_scanner/widgets/volume_spike_alert_sheet.h"

#include <gtkmm/box.h>
#include <gtkmm/switch.h>

#include <map>

#include "app/core/errors/app_exception.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/overlay_access.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/market_scanners/repositories/market_scanner_repository.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/volume_scanner/models/volume_views.h"
#include "app/features/volume_scanner/notifiers/volume_spike_alert_notifier.h"
#include "app/features/volume_scanner/widgets/volume_phone.h"

namespace veltaro {

namespace {

// Black at alpha 0x8C, which is 140 of 255 or about 55 percent, drawn behind the bottom sheet.
const Color kBarrier = Color::argb(0x8C000000);

// A row whose children share its width equally.
Gtk::Widget* evenRow(ui::Children children) {
  Gtk::Widget* row = ui::row(std::move(children), {.spacing = 8});
  // Equal widths come from the GTK box's homogeneous setting. Should the row not be a Gtk::Box, it
  // is returned with its ordinary layout.
  if (auto* box = dynamic_cast<Gtk::Box*>(row)) box->set_homogeneous(true);
  return row;
}

// What the sheet keeps while it is open.
struct AlertSheetMemory {
  // Empty until the first loaded value arrives. The inner consumer draws nothing while it is
  // empty, and save does nothing.
  ui::Observable<std::optional<VolumeSpikeConfig>> working;
  // One flag covers both actions, so a save and a delete started from this sheet cannot overlap.
  ui::Observable<int> busy{0};  // 0 idle, 1 saving, 2 deleting
  Lifetime alive;
  // Each chip's share of its chosen look, kept across the rebuilds an edit makes.
  std::map<std::string, std::shared_ptr<ui::CarriedTween>> looks;
};

// Turns the exception into the market scanner's wording first, then passes that through the volume
// feature's own clean-up. The load error and both footer actions use it, so the same failure reads
// the same everywhere in the sheet.
std::string failureText(const std::exception_ptr& error) {
  return volumeCleanError(marketScannerErrorText(error));
}

// The title is held to one line without wrapping or an ellipsis, while the explanation under it is
// free to wrap.
Gtk::Widget* sectionLabel(const std::string& icon, const std::string& title,
                          const std::string& line) {
  return ui::column(
      {ui::row(
           {ui::icon(icon, 13, AppColors::textSecondary()),
            ui::text(
                title,
                AppTextStyle::text11SemiBold().color(AppColors::textSecondary()).letterSpacing(1.2),
                {.maxLines = 1, .ellipsis = false, .wrap = false})},
           {.spacing = 6}),
       ui::text(line, AppTextStyle::text12Regular().color(AppColors::textTertiary()))},
      {.spacing = 4});
}

// A chip in both its looks: a pick moves it from one to the other over 180 ms, carried across
// the sheet's rebuilds by the share `memory` keeps under the chip's name.
Gtk::Widget* chip(AlertSheetMemory& memory, const std::string& label, bool selected, Color tint,
                  std::function<void()> onTap, const std::string& name,
                  const std::string& icon = {}, bool segment = false) {
  // Builds one complete face for the given state. Both faces are needed at once because the fade
  // runs between two finished widgets. They share padding and corner radius, and differ in colours
  // and in border width, 1.3 when chosen against 1 when not.
  auto look = [&](bool on) {
    const Color text = on ? tint : AppColors::textPrimary();
    ui::Children inner;
    if (!icon.empty()) {
      inner.push_back(ui::icon(icon, 15, on ? tint : AppColors::textSecondary()));
    }
    inner.push_back(ui::text(label, AppTextStyle::text13SemiBold().color(text), {.maxLines = 1}));
    Gtk::Widget* face = ui::row(inner, {.spacing = 6, .main = ui::MainAxis::center});
    return ui::box(face, on ? BoxStyle{.color = tint.withOpacityFactor(segment ? 0.14 : 0.16),
                                       .radius = segment ? Corners(12) : Corners(40),
                                       .padding = Insets::symmetric(14, 9),
                                       .border = Border{1.3, tint.withOpacityFactor(0.85)}}
                            : BoxStyle{.color = AppColors::background().withOpacityFactor(0.55),
                                       .radius = segment ? Corners(12) : Corners(40),
                                       .padding = Insets::symmetric(14, 9),
                                       .border = Border{1, AppColors::border()}});
  };
  // The lookup inserts an empty pointer the first time a name is seen, and the next line fills it.
  // Names must therefore be unique within the sheet: two chips with the same name would share one
  // tween and fade together.
  auto& share = memory.looks[name];
  if (!share) share = std::make_shared<ui::CarriedTween>(180, Curve::linear);
  return ui::tap(ui::lookFade(look(false), look(true), selected, {.share = share}),
                 [onTap = std::move(onTap)] {
                   ui::Haptics::selectionClick();
                   onTap();
                 },
                 {.name = name});
}

// The settings' scroller grows with them up to this height before it scrolls.
constexpr int kSettingsMostHeight = 100000;

// The settings scroll on their own between the header above and the footer, which stay in
// place.
Gtk::Widget* loadedBody(ui::BuildContext& ctx, const std::shared_ptr<AlertSheetMemory>& memory,
                        const VolumeSpikeAlertState& value, std::function<void()> close) {
  // The loaded state is captured by value, so the builder can run again on every edit without
  // depending on the caller's reference.
  return ui::consumer(ctx, [memory, value, close](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& working = c.watch(memory->working);
    if (!working) return nullptr;
    // A copy, because the tap handlers below keep it after this build ends. Each edit starts from
    // this snapshot and sets the observable, which rebuilds the chips with handlers that hold the
    // new snapshot.
    const VolumeSpikeConfig w = *working;
    const VolumeSpikeOptions& o = value.options;
    // Every change goes through here as a whole new config. The callers fill copyWith by position:
    // direction, mode, multiplier, period, symbols. An empty {} stands for a field the edit does
    // not touch, so the third place alone changes the multiplier.
    auto edit = [memory](VolumeSpikeConfig next) { memory->working.set(std::move(next)); };

    ui::Children multipliers;
    for (double m : volumeAlertMultiplierChoices(o, w.multiplier)) {
      // Multipliers are floating point, so the chosen one is matched within 0.0001 and not by
      // equality: 2.00005 counts as 2, while 2.001 does not. The formatted number also goes into
      // the chip's name, which is the key of its fade.
      multipliers.push_back(chip(
          *memory, volumeAlertFmt(m) + "× normal", std::fabs(m - w.multiplier) < 1e-4, kVolumeGreen,
          [edit, w, m] { edit(w.copyWith({}, {}, m)); }, "alert-multiplier-" + volumeAlertFmt(m)));
    }
    ui::Children periods;
    for (int p : volumeAlertPeriodChoices(o, w.period)) {
      // Periods are whole numbers, so plain equality is enough to find the chosen one.
      periods.push_back(chip(
          *memory, "Last " + std::to_string(p) + " days", p == w.period, kVolumeGreen,
          [edit, w, p] { edit(w.copyWith({}, {}, {}, p)); }, "alert-period-" + std::to_string(p)));
    }
    ui::Children directions;
    for (const std::string& key : volumeAlertDirectionKeys(o)) {
      // Any key other than bullish or bearish gets the neutral icon. The tint below splits
      // differently: only bearish takes the loss colour, and the rest are green.
      const std::string icon = key == "bullish"   ? "trending-up"
                               : key == "bearish" ? "trending-down"
                                                  : "activity";
      directions.push_back(ui::expanded(chip(
          *memory, volumeAlertDirectionLabel(key), key == w.direction,
          key == "bearish" ? AppColors::loss() : kVolumeGreen,
          [edit, w, key] { edit(w.copyWith(key)); }, "alert-direction-" + key, icon, true)));
    }
    // Choosing a mode passes only the mode to copyWith, not the symbols. The list of picks further
    // down is drawn only in selected mode.
    ui::Children modes = {
        ui::expanded(chip(
            *memory, "Whole market", w.mode == VolumeSpikeMode::all, kVolumeGreen,
            [edit, w] { edit(w.copyWith({}, VolumeSpikeMode::all)); }, "alert-mode-all", "globe",
            true)),
        ui::expanded(chip(
            *memory, "My picks", w.mode == VolumeSpikeMode::selected, kVolumeGreen,
            [edit, w] { edit(w.copyWith({}, VolumeSpikeMode::selected)); }, "alert-mode-selected",
            "list-checks", true))};

    // A fixed indicator, not a control: it is switched on, insensitive and has no handler, so it
    // neither reads nor changes the config. It is shown explicitly because GTK 3 widgets start
    // hidden.
    auto* toggle = Gtk::make_managed<Gtk::Switch>();
    toggle->set_active(true);
    toggle->set_sensitive(false);
    toggle->set_valign(Gtk::ALIGN_CENTER);
    toggle->show();
    // The order here is the order on screen. The picks box, when there is one, and the closing
    // note are appended after these.
    ui::Children items = {
        ui::row({ui::icon("bell-ring", 18, kVolumeGreen),
                 ui::expanded(ui::column(
                     {ui::text("Push notifications",
                               AppTextStyle::text14SemiBold().color(AppColors::textPrimary())),
                      ui::text("Alerts delivered to this device",
                               AppTextStyle::text12Regular().color(AppColors::textTertiary()))},
                     {.spacing = 2})),
                 toggle},
                {.spacing = 12}),
        sectionLabel("zap", "HOW BIG A JUMP",
                     "Ping me when a stock trades at least this many times its normal volume."),
        ui::wrap(multipliers, {.spacing = 8, .runSpacing = 8}),
        sectionLabel("calendar", "COMPARE AGAINST",
                     "How many days of trading make up the \"normal\" amount."),
        ui::wrap(periods, {.spacing = 8, .runSpacing = 8}),
        sectionLabel("activity", "PRICE DIRECTION",
                     "Only alert me when the price is moving this way."),
        evenRow(directions),
        sectionLabel("layers", "WHICH STOCKS",
                     "Watch the whole market, or just the stocks you pick."),
        evenRow(modes)};
    if (w.mode == VolumeSpikeMode::selected) {
      ui::Children symbols;
      for (const std::string& sym : w.symbols) {
        // The remove handler keeps its own copies of the config and the symbol, since the loop's
        // references end with this build.
        symbols.push_back(
            ui::box(ui::row({ui::text(sym, AppTextStyle::text12Bold().color(kVolumeGreen)),
                             ui::tap(ui::icon("x", 12, kVolumeGreen),
                                     [edit, w, sym] {
                                       ui::Haptics::selectionClick();
                                       auto next = w.symbols;
                                       // Removes the first match only, and leaves the list as it
                                       // was if the symbol is not found. Removing B from A, B, C
                                       // gives A, C.
                                       if (auto it = std::find(next.begin(), next.end(), sym);
                                           it != next.end())
                                         next.erase(it);
                                       edit(w.copyWith({}, {}, {}, {}, next));
                                     },
                                     {.name = "alert-remove-" + sym})},
                            {.spacing = 4}),
                    BoxStyle{.color = kVolumeGreen.withOpacityFactor(0.12),
                             .radius = 14,
                             .padding = Insets::symmetric(10, 5)}));
      }
      // The tap happens after this builder has returned, so the handler takes its own copy of the
      // context instead of the reference. The lambda is mutable so that it can pass that copy on
      // as non-const.
      ui::BuildContext bc = c;
      Gtk::Widget* add = ui::tap(
          ui::box(
              ui::row({ui::icon("plus", 15, kVolumeGreen),
                       ui::text("Add a stock", AppTextStyle::text13SemiBold().color(kVolumeGreen))},
                      {.spacing = 6, .main = ui::MainAxis::center}),
              BoxStyle{.color = kVolumeGreen.withOpacityFactor(0.08),
                       .radius = 12,
                       .padding = Insets::symmetric(12, 10)}),
          [memory, bc]() mutable {
            ui::Haptics::lightImpact();
            showStockSearchSheet(
                bc, [memory, alive = memory->alive.token()](std::optional<StockModel> picked) {
                  // No pick means the search ended without a choice, and the working copy then
                  // stays as it is.
                  if (!alive.alive() || !picked || !memory->working.value()) return;
                  // Read again here and not taken from the build's snapshot, because the search
                  // sheet answers later. The symbol is added to the settings as they stand at that
                  // moment.
                  const VolumeSpikeConfig now = *memory->working.value();
                  memory->working.set(now.copyWith(
                      {}, {}, {}, {}, volumeAlertAddSymbol(now.symbols, picked->symbol)));
                });
          },
          {.name = "alert-add-stock"});
      // With no picks a hint takes the place of the symbol chips. The add button follows in both
      // cases.
      items.push_back(ui::box(
          ui::column({symbols.empty()
                          ? ui::text("No stocks yet. Add the ones you want to watch.",
                                     AppTextStyle::text12Regular().color(AppColors::textTertiary()))
                          : ui::wrap(symbols, {.spacing = 6, .runSpacing = 6}),
                      add},
                     {.spacing = 10}),
          BoxStyle{
              .radius = 14, .padding = Insets::all(12), .border = Border{1, AppColors::border()}}));
    }
    items.push_back(ui::row(
        {ui::icon("info", 15, AppColors::textTertiary()),
         ui::expanded(ui::text("You get one alert per stock each day, only while the market is "
                               "open. Early in the day volume is still building, so spikes "
                               "usually show up later.",
                               AppTextStyle::text12Regular().color(AppColors::textTertiary())))},
        {.spacing = 8, .cross = ui::CrossAxis::start}));

    // The footer.
    const int busy = c.watch(memory->busy);
    // Decided by the loaded alert, not by the working copy, so edits never make the delete button
    // appear or change the save button's label.
    const bool saved = value.config.has_value();
    VolumeSpikeAlertNotifier* n = &c.notifier(volumeSpikeAlertProvider);
    // Made during the build and copied into the handlers. On success the message is shown after
    // close() has been called, so it goes through this anchor and not through the builder's
    // context.
    const MessageAnchor anchor(c);
    ui::Children footer;
    if (saved) {
      Gtk::Widget* face = busy == 2 ? ui::spinner(16, AppColors::loss())
                                    : ui::icon("trash-2", 18, AppColors::loss());
      footer.push_back(ui::tap(
          ui::box(ui::center(face), BoxStyle{.color = AppColors::loss().withOpacityFactor(0.12),
                                             .radius = 12,
                                             .minWidth = 56,
                                             .minHeight = 50}),
          [memory, n, close, anchor] {
            // Tests the flag's current value instead of the one read at build time, so a second
            // tap is ignored even before the footer has been redrawn.
            if (memory->busy.value() != 0) return;
            ui::Haptics::selectionClick();
            // Raised before the request starts. If the callback ran at once, raising it afterwards
            // would leave the footer locked.
            memory->busy.set(2);
            n->remove([memory, close, anchor, alive = memory->alive.token()](Outcome<void> r) {
              if (!alive.alive()) return;
              // Cleared for both outcomes, so after a failure the buttons work again and the user
              // can retry.
              memory->busy.set(0);
              if (r.ok()) {
                close();
                ui::Haptics::mediumImpact();
                SnackBarExtension::showSuccessSnackBar(anchor, "Alert turned off.");
              } else {
                SnackBarExtension::showErrorSnackBar(anchor, failureText(r.error()));
              }
            });
          },
          {.name = "alert-delete"}));
    }
    // The save button is always there and takes the width that is left. With no saved alert it is
    // the only thing in the footer.
    footer.push_back(ui::expanded(ScannerSolidButton{
        .label = saved ? "Save changes" : "Turn on alerts",
        .onTap =
            [memory, n, close, anchor] {
              if (memory->busy.value() != 0 || !memory->working.value()) return;
              const VolumeSpikeConfig cfg = *memory->working.value();
              // Selected mode with an empty list is refused here, before the busy flag is raised,
              // so there is nothing to undo on the early return. Whole-market mode passes with no
              // symbols.
              if (cfg.mode == VolumeSpikeMode::selected && cfg.symbols.empty()) {
                SnackBarExtension::showErrorSnackBar(anchor,
                                                     "Pick at least one stock to watch first.");
                return;
              }
              // The value 1 puts the loading state on the save button, while 2 puts the spinner on
              // the delete button. Both disable saving.
              memory->busy.set(1);
              n->save(cfg, [memory, close, anchor, alive = memory->alive.token()](Outcome<void> r) {
                if (!alive.alive()) return;
                memory->busy.set(0);
                if (r.ok()) {
                  close();
                  ui::Haptics::mediumImpact();
                  SnackBarExtension::showSuccessSnackBar(
                      anchor, "Alert saved. We will ping you on big volume jumps.");
                } else {
                  // The sheet stays open and the working copy is untouched, so the same edits can
                  // be sent again.
                  SnackBarExtension::showErrorSnackBar(anchor, failureText(r.error()));
                }
              });
            },
        .icon = "bell",
        .loading = busy == 1,
        .enabled = busy == 0}
                                      .build()));
    Gtk::Widget* foot = ui::named(ui::row(footer, {.spacing = 12}), "alert-footer");
    // The settings ask for their whole height, so a host that sizes to its content (the
    // desktop dialog) opens as tall as they are and only scrolls them when it is capped.
    return ui::column({ui::expanded(ui::scroll(ui::padding(ui::column(items, {.spacing = 14}),
                                                           Insets::only(0, 0, 14, 0)),
                                               {.maxHeight = kSettingsMostHeight})),
                       ui::divider({.color = AppColors::border()}),
                       ui::padding(foot, Insets::only(14, 0, 0, 0))});
  });
}

}  // namespace

// Each call creates its own memory, kept alive by the closures that share it. A newly opened sheet
// therefore starts without earlier edits, chip fades or a busy flag.
Gtk::Widget* volumeSpikeAlertSheet(ui::BuildContext& ctx, std::function<void()> close,
                                   Gtk::Widget* headerEnd) {
  auto memory = std::make_shared<AlertSheetMemory>();
  ui::Children titleRow = {
      ui::box(ui::center(ui::icon("bell-ring", 20, kVolumeGreen)),
              BoxStyle{.color = kVolumeGreen.withOpacityFactor(0.12),
                       .radius = 12,
                       .minWidth = 42,
                       .minHeight = 42}),
      ui::expanded(
          ui::column({ui::text("Volume spike alerts",
                               AppTextStyle::text16Bold().color(AppColors::textPrimary())),
                      ui::text("We ping you when a stock suddenly trades much more than usual.",
                               AppTextStyle::text12Regular().color(AppColors::textSecondary()))},
                     {.spacing = 2}))};
  if (headerEnd != nullptr) titleRow.push_back(ui::align(headerEnd, ui::Alignment::topRight));
  Gtk::Widget* header =
      ui::column({ui::row(titleRow, {.spacing = 12}), ui::divider({.color = AppColors::border()})},
                 {.spacing = 12});
  Gtk::Widget* body = ui::consumer(ctx, [memory, close](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& async = c.watch(volumeSpikeAlertProvider);
    // Tested before the data, so an error takes the whole body even if a value is also held. The
    // header stays in place, being built outside this consumer.
    if (async.hasError()) {
      VolumeSpikeAlertNotifier* n = &c.notifier(volumeSpikeAlertProvider);
      return ui::column(
          {ui::center(ui::icon("triangle-alert", 28, AppColors::loss())),
           ui::center(ui::text("Could not load alert settings",
                               AppTextStyle::text14SemiBold().color(AppColors::textPrimary()))),
           ui::center(ui::text(failureText(async.error()),
                               AppTextStyle::text12Regular().color(AppColors::textSecondary()),
                               {.align = ui::TextAlign::center})),
           ui::center(ui::tap(
               ui::row({ui::icon("refresh-cw", 14, kVolumeGreen),
                        ui::text("Try again", AppTextStyle::text13SemiBold().color(kVolumeGreen))},
                       {.spacing = 6}),
               [n] { n->refresh(); }, {.name = "alert-try-again"}))},
          {.spacing = 10});
    }
    // Must come before the dereference below, which needs a value to be present. A retry shows the
    // spinner too, even when data is at hand.
    if (!async.hasData() || async.isRetrying()) {
      return ui::sized(ui::center(ui::spinner(24, kVolumeGreen)), -1, 160);
    }
    const VolumeSpikeAlertState& value = *async.value();
    // The working copy is taken once, from the first value; later values leave it alone.
    if (!memory->working.value()) {
      // Has to happen before loadedBody, which draws nothing from an empty copy. This consumer
      // does not watch the working copy, so setting it here does not make it run again. If the
      // user has picked another period and the provider then delivers a new value, the picked
      // period stays.
      memory->working.set(value.config ? *value.config : VolumeSpikeConfig::initial(value.options));
    }
    return loadedBody(c, memory, value, close);
  });
  return ui::named(ui::padding(ui::column({header, ui::expanded(body)}, {.spacing = 14}),
                               Insets::only(16, 8, 20, 16)),
                   "volume-alert-sheet");
}

void showVolumeSpikeAlertSheet(ui::BuildContext& ctx) {
  // The overlay is given a builder that holds its own copy of the context, so it does not rely on
  // the caller's reference. No header widget is passed, so the title row ends with the text.
  ui::BuildContext context = ctx;
  ctx.overlay().showSheet(
      [context](ui::ModalRef ref) mutable -> Gtk::Widget* {
        // The grab handle, the header and the footer stay; the settings between them scroll.
        return volumeSpikeAlertSheet(context, [ref]() mutable { ref.close(); });
      },
      {.handleColor = AppColors::border(),
       .color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .barrierColor = kBarrier,
       .drag = SheetDrag{.initial = 0.88, .min = 0.5, .max = 0.95},
       .followTheme = true});
}

}  // namespace veltaro
