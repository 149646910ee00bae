/*
 * Builds three modal sheets for the swing list: one for settings, one for ordering, and a guide to
 * reading it. The settings sheet writes each change straight to the notifier and listens to the
 * same state, so a change travels out through a control and comes back through an in-place
 * refresh. The ordering sheet reads the state once as it opens, because a pick closes it. The
 * guide doesn't use the notifier and keeps its own set of opened explainers. State that tap and
 * slider handlers need is attached to the widgets as object data, so it has to be set there before
 * the building code returns.
 */
#include "app/features/swing/widgets/swing_sheets.h"

#include <gtkmm/scale.h>

#include <cmath>
#include <memory>
#include <set>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/ui/widget_lifetime.h"
#include "app/core/utils/plain_number.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/swing/models/swing_card_spec.h"
#include "app/features/swing/models/swing_desk_rules.h"
#include "app/features/swing/models/swing_language.h"
#include "app/features/swing/notifiers/swing_notifier.h"
#include "app/features/swing/widgets/swing_common.h"
#include "app/features/swing/widgets/swing_list_widgets.h"

namespace veltaro {

namespace {

// Black at 55 %, behind each of the tool's sheets.
const Color kSheetBarrier = Color::hex(0x000000).withOpacityFactor(0.55);

Gtk::Widget* sheetHeader(const std::string& icon, const std::string& title) {
  return ui::padding(ui::row({ui::icon(icon, 20, kBrandGreen), ui::gap(10),
                              ui::text(title, AppTextStyle().text16().semiBold().textPrimary())}),
                     Insets::symmetric(18, 8));
}

std::string oneDecimal(double x) {
  return plainFixed(x, 1);
}

// A closeness slider: its heading and tag follow the query's value, the thumb the value clamped
// into the slider's range. New values reach the same widgets, so a drag in progress keeps its
// slider and the pointer's place.
class CloseSlider {
 public:
  // The signal handler below captures `this`, so the object must stay at one address and outlive
  // the scale's signals. That is why its owner holds it through a pointer rather than by value.
  // The slider has no range or text until `show` runs for the first time.
  CloseSlider(std::string target, std::function<void(double)> onChanged)
      : target_(std::move(target)) {
    scale_ = Gtk::make_managed<Gtk::Scale>(Gtk::ORIENTATION_HORIZONTAL);
    scale_->set_draw_value(false);
    scale_->set_name("swing-slider-" + target_);
    scale_->signal_value_changed().connect([this, onChanged] {
      // Without this guard, a value written by `show` would be sent to the notifier as if the user
      // had dragged the thumb, with a haptic click as well.
      if (setting_) return;
      ui::Haptics::selectionClick();
      // The scale moves continuously, but the query is given tenths: a thumb at 2.34 reports 2.3.
      // `show` applies the same rounding when it decides whether the thumb has to move.
      onChanged(std::round(scale_->get_value() * 10) / 10);
    });
    scale_->show();
    heading_ = ui::text("", AppTextStyle::text13SemiBold().textPrimary());
    tagText_ = ui::text("", AppTextStyle().text10().bold().color(kBrandGreen), {.maxLines = 1});
    const Color c = kBrandGreen;
    panel_ = swingPanel(ui::column(
        {ui::row({ui::expanded(heading_),
                  ui::box(tagText_, BoxStyle{.color = c.withOpacityFactor(0.12),
                                             .radius = Corners(99),
                                             .padding = Insets::symmetric(8, 3),
                                             .border = Border{1, c.withOpacityFactor(0.35)}})}),
         ui::gap(6), scale_}));
  }

  Gtk::Widget* widget() const { return panel_; }

  // Runs for the first fill and again for each state the sheet hears. `min` must not be greater
  // than `max`, as the clamp below requires. The heading shows the value as given, even when it
  // lies outside the range and the thumb stops at an end.
  void show(double value, double min, double max) {
    ui::setText(heading_, "Within " + oneDecimal(value) + "% of " + target_);
    ui::setText(tagText_, swingClosenessTag(value));
    // Raised before the range is touched, not just before `set_value`, because narrowing a GTK
    // range can itself move the value and emit the change signal.
    setting_ = true;
    // Both remembered ends start as NAN, which is unequal to everything, so the first call always
    // sets the range. Later calls leave it alone unless an end has changed.
    if (min != min_ || max != max_) {
      min_ = min;
      max_ = max;
      // Aims at one step per tenth, between 1 and 200 steps. A range of 0.1 to 10 gives 99 steps
      // of 0.1, while 0 to 50 would give 500, is capped at 200 and so moves by 0.25.
      const int divisions = std::clamp(static_cast<int>(std::lround((max - min) * 10)), 1, 200);
      // The upper end is kept at least 0.1 above the lower one, so the scale has some travel even
      // when both bounds are equal.
      scale_->set_range(min, std::max(max, min + 0.1));
      scale_->set_increments((max - min) / divisions, (max - min) / divisions);
    }
    // The thumb stays where the pointer put it while that place rounds to the value shown.
    const double at = std::clamp(value, min, max);
    // While dragging at 2.34, the query receives 2.3 and sends 2.3 back. The thumb also rounds to
    // 2.3, so it is left at 2.34 instead of jerking away from the pointer.
    if (std::round(scale_->get_value() * 10) / 10 != at) scale_->set_value(at);
    setting_ = false;
  }

 private:
  std::string target_;
  Gtk::Scale* scale_ = nullptr;
  Gtk::Label* heading_ = nullptr;
  Gtk::Label* tagText_ = nullptr;
  Gtk::Widget* panel_ = nullptr;
  // NAN marks that no range has been set yet.
  double min_ = NAN, max_ = NAN;
  bool setting_ = false;  // a value set from the query is not a change of the user's
};

// The position in this list is also the segment number in the bar: `choiceIndex` turns a value
// into a position and the bar's callback turns it back. Reordering the list therefore moves labels
// and values together.
const std::vector<double> kTurns = {5.0, 8.0, 12.0};
// Held as doubles so that `choiceIndex` can serve both lists; the values are converted to whole
// numbers for their labels. It needs as many entries as `kTurns`, since one loop builds the
// options for both bars.
const std::vector<double> kRecents = {5, 10, 20};

// Finds the segment to highlight for a query value that may lie between the choices. If the
// nearest choice to a turn size is 8.0, the result is 1. The exact comparison relies on the helper
// returning one of the listed values unchanged; if nothing matches, the first segment is used.
int choiceIndex(const std::vector<double>& choices, double value) {
  const double nearest = swingNearestChoice(choices, value);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i] == nearest) return static_cast<int>(i);
  }
  return 0;
}

// The settings sheet's controls, made once; each new state of the query reaches them in place.
struct SettingsControls {
  Gtk::Widget* turnBar = nullptr;
  Gtk::Widget* recentBar = nullptr;
  std::unique_ptr<CloseSlider> zone;
  std::unique_ptr<CloseSlider> line;

  // All four controls must exist before this is called, as the pointers are used without a check.
  // It serves both the first fill and every later state, so a reset or a change made elsewhere
  // shows up in the open sheet without rebuilding it.
  void show(const SwingState& s) {
    const SwingQuery& q = s.query;
    swingFilterBarSelect(turnBar, choiceIndex(kTurns, q.thresholdPct));
    swingFilterBarSelect(recentBar, choiceIndex(kRecents, static_cast<double>(q.maxBarsSince)));
    // Gives nothing both when the state has no discovery data and when that data has no bound of
    // this name, so the callers need a single fallback.
    auto bound = [&s](const char* name) {
      return s.discovery ? s.discovery->bound(name) : std::nullopt;
    };
    const auto zoneBound = bound("nearZonePct");
    const auto lineBound = bound("nearLinePct");
    // Without a bound for the zone, the slider runs from 0.1 to 10.
    zone->show(q.nearZonePct, zoneBound ? zoneBound->min : 0.1, zoneBound ? zoneBound->max : 10);
    // Unlike the zone's, this upper end is also held between 1 and 10: a bound of 25 becomes 10,
    // and one of 0.5 becomes 1.
    line->show(q.nearLinePct, lineBound ? lineBound->min : 0.1,
               std::clamp(lineBound ? lineBound->max : 10.0, 1.0, 10.0));
  }
};

// Creates the controls, fills them from the current state, then subscribes them to later states.
// The callbacks keep a raw notifier pointer, so the notifier has to outlive the sheet's widgets.
Gtk::Widget* settingsBody(ProviderContainer* c) {
  SwingNotifier* n = &c->notifier(swingProvider);
  const SwingState& s = c->read(swingProvider);
  auto controls = std::make_shared<SettingsControls>();
  std::vector<SwingFilterOption> turnOptions, recentOptions;
  // One index walks both lists, so an extra entry in `kRecents` alone would never get a segment.
  for (std::size_t i = 0; i < kTurns.size(); ++i) {
    turnOptions.push_back({swingTurnLabel(kTurns[i]), std::nullopt});
    recentOptions.push_back(
        {swingRecencyLabel(static_cast<std::int64_t>(kRecents[i])), std::nullopt});
  }
  controls->turnBar = swingFilterBar(
      turnOptions, choiceIndex(kTurns, s.query.thresholdPct),
      [n](int i) { n->setThresholdPct(kTurns[static_cast<std::size_t>(i)]); }, "swing-turn-size");
  controls->recentBar = swingFilterBar(
      recentOptions, choiceIndex(kRecents, static_cast<double>(s.query.maxBarsSince)),
      [n](int i) { n->setMaxBarsSince(kRecents[static_cast<std::size_t>(i)]); }, "swing-recency");
  controls->zone =
      std::make_unique<CloseSlider>("the zone", [n](double v) { n->setNearZonePct(v); });
  controls->line =
      std::make_unique<CloseSlider>("the line", [n](double v) { n->setNearLinePct(v); });
  // Gives the sliders their first range, thumb place and texts, which they lack after
  // construction. The bars already received their selection when they were made.
  controls->show(s);
  Gtk::Widget* body = ui::column(
      {swingBlockLabel("How big a move counts as a turn"), ui::gap(8), controls->turnBar,
       ui::gap(6),
       ui::text("Smaller finds more, shorter swings. Bigger finds fewer, larger ones.",
                AppTextStyle::text11Medium().textSecondary()),
       ui::gap(18), swingBlockLabel("How recent a move must be"), ui::gap(8), controls->recentBar,
       ui::gap(18), swingBlockLabel("How close counts as near a zone"), ui::gap(8),
       controls->zone->widget(), ui::gap(18), swingBlockLabel("How close counts as on a line"),
       ui::gap(8), controls->line->widget()});
  // The listener holds its own share of the controls, so they can't vanish while a state is being
  // delivered. The subscription sits in a shared pointer so that the destroy handler can close it
  // after this function has returned.
  auto sub = std::make_shared<ProviderSubscription>(
      c->listen(swingProvider, [controls](const SwingState& state) { controls->show(state); }));
  // The controls hear the query while the sheet lives, and last as long as their widgets.
  onWidgetDestroyed(body, [sub] { sub->close(); });
  // This share doesn't depend on the subscription. Closing that may release the listener's share
  // while the scales still have handlers pointing at their `CloseSlider`. Object data is a bare
  // pointer, hence the shared pointer on the heap and the deleter that frees it.
  g_object_set_data_full(G_OBJECT(body->gobj()), "veltaro-swing-settings",
                         new std::shared_ptr<SettingsControls>(controls), [](gpointer data) {
                           delete static_cast<std::shared_ptr<SettingsControls>*>(data);
                         });
  return body;
}

}  // namespace

// The builder captures the container's address instead of `ctx`, so it doesn't depend on the
// context reference lasting beyond this call. Changes take effect as they are made: the apply
// button merely closes the sheet, and closing it another way undoes nothing here.
void showSwingSettingsSheet(ui::BuildContext& ctx) {
  ui::Haptics::selectionClick();
  ProviderContainer* c = &ctx.container();
  ctx.overlay().showSheet(
      [c](ui::ModalRef modal) -> Gtk::Widget* {
        Gtk::Widget* body = settingsBody(c);
        SwingNotifier* n = &c->notifier(swingProvider);
        return ui::column({sheetHeader("sliders-horizontal", "What to look for"), ui::divider(),
                           ui::expanded(ui::scroll(ui::padding(body, Insets::all(18)))),
                           ScannerSheetActionBar{.onReset =
                                                     [n] {
                                                       // The sheet stays open after a reset; the controls
                                                       // move to the restored values through the
                                                       // subscription made in `settingsBody`.
                                                       n->resetSettings();
                                                       ui::Haptics::lightImpact();
                                                     },
                                                 .onApply = [modal] { modal.close(); }}
                               .build()});
      },
      {.scrollControlled = true,
       .outline = true,
       .barrierColor = kSheetBarrier,
       .drag = SheetDrag{.initial = 0.72, .min = 0.45, .max = 0.92}});
}

// Offers the orders that belong to the section selected when the sheet is built. There is no
// subscription, so the check mark wouldn't follow a change of order made elsewhere while the sheet
// is open.
void showSwingSortSheet(ui::BuildContext& ctx) {
  ui::Haptics::selectionClick();
  ProviderContainer* c = &ctx.container();
  ctx.overlay().showSheet(
      [c](ui::ModalRef modal) -> Gtk::Widget* {
        const SwingState& s = c->read(swingProvider);
        SwingNotifier* n = &c->notifier(swingProvider);
        ui::Children tiles{sheetHeader("arrow-up-down", "Order the list"), ui::gap(6)};
        for (SwingSort sort : swingSectionSorts(s.query.section)) {
          const bool on = sort == s.query.sort();
          Gtk::Widget* tile = ui::box(
              ui::row({ui::expanded(
                           ui::column({ui::text(swingSortTitle(sort),
                                                AppTextStyle::text14SemiBold().color(
                                                    on ? kBrandGreen : AppColors::textPrimary())),
                                       ui::text(swingSortDescription(sort),
                                                AppTextStyle::text12Medium().textTertiary())},
                                      {.spacing = 2})),
                       on ? ui::icon("check", 18, kBrandGreen) : nullptr}),
              BoxStyle{.color = on ? kBrandGreen.withOpacityFactor(0.09) : AppColors::card(),
                       .radius = Corners(12),
                       .padding = Insets::symmetric(14, 12),
                       .border = Border{on ? 1.4 : 1.0, on ? kBrandGreen.withOpacityFactor(0.5)
                                                           : AppColors::border()}});
          // The same title-based name goes to both the look and the tap target, so two orders
          // sharing a title would also share a name.
          tiles.push_back(
              ui::padding(ui::tap(swingLook("swing-sort-" + swingSortTitle(sort), on, tile, 170),
                                  [n, sort, modal] {
                                    ui::Haptics::selectionClick();
                                    n->setSort(sort);
                                    modal.close();
                                  },
                                  {.name = "swing-sort-" + swingSortTitle(sort)}),
                          Insets::symmetric(16, 4)));
        }
        tiles.push_back(ui::gap(14));
        return ui::column(tiles);
      },
      {.outline = true, .barrierColor = kSheetBarrier});
}

// Puts the focused section first and the others after it in their usual order, without repeating
// it. For sections A, B, C, a focus on C gives C, A, B; no focus gives A, B, C.
std::vector<SwingSection> swingLearnOrder(std::optional<SwingSection> focus) {
  std::vector<SwingSection> out;
  if (focus) out.push_back(*focus);
  for (SwingSection s : kSwingSections) {
    if (!focus || s != *focus) out.push_back(s);
  }
  return out;
}

void showSwingLearnSheet(ui::BuildContext& ctx, std::optional<SwingSection> focus) {
  // Created outside the builder and shared with the tap handlers, so it outlasts this call. Each
  // opening of the sheet gets a fresh, empty set, so all explainers start closed.
  auto open = std::make_shared<std::set<SwingSetup>>();
  ctx.overlay().showSheet(
      [focus, open](ui::ModalRef) -> Gtk::Widget* {
        struct Point {
          const char* n;
          const char* head;
          const char* text;
        };
        static const Point kPoints[] = {
            {"1", "Price moves in swings",
             "It rarely goes straight up or straight down. It pushes, pauses, pulls back, then "
             "pushes again. The top of each push is a high, the bottom of each pullback is a low."},
            {"2", "The pattern of those swings is the trend",
             "Each low landing higher than the last means buyers are getting more eager, so the "
             "stock is rising. Each high landing lower means the opposite."},
            {"3", "The scanner watches for changes in that pattern",
             "When price breaks a level it had been respecting, or comes back to an area where it "
             "turned before, the stock shows up here. That is your cue to look, not to act."},
            {"4", "A turn is only known after it happens",
             "Nobody can call a low the low on the day it prints. Price has to leave it first, so "
             "every turn here comes with the day it was confirmed, which is the day you could "
             "have acted."}};
        ui::Children basics{
            ui::text("The idea in one minute", AppTextStyle::text14SemiBold().textPrimary()),
            ui::gap(10)};
        for (const Point& p : kPoints) {
          Gtk::Widget* num =
              ui::box(ui::center(ui::text(p.n, AppTextStyle::text11SemiBold().color(kBrandGreen))),
                      BoxStyle{.color = kBrandGreen.withOpacityFactor(0.12),
                               .radius = Corners(11),
                               .minWidth = 22,
                               .minHeight = 22});
          basics.push_back(
              ui::row({ui::align(num, ui::Alignment::topCenter), ui::gap(10),
                       ui::expanded(ui::column(
                           {ui::text(p.head, AppTextStyle::text13SemiBold().textPrimary()),
                            ui::text(p.text, AppTextStyle::text12Medium().textSecondary())},
                           {.spacing = 3}))},
                      {.cross = ui::CrossAxis::start}));
          basics.push_back(ui::gap(10));
        }
        ui::Children items{swingPanel(ui::column(basics)), ui::gap(16)};
        for (SwingSection section : swingLearnOrder(focus)) {
          items.push_back(swingBlockLabel(swingSectionLabel(section)));
          items.push_back(ui::gap(8));
          for (SwingSetup setup : swingSectionSetups(section)) {
            // A fixed place in the list for one explainer. Its contents are replaced on each
            // toggle while the holder stays put, so the neighbouring items needn't be rebuilt.
            auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
            holder->show();
            // Each explainer opens and closes on its own.
            auto fill = std::make_shared<std::function<void()>>();
            // Opening and closing cross-fade the two looks.
            auto look = std::make_shared<ui::SwitchMemory>();
            // Like `look`, this lives outside the rebuild function. Values created inside it would
            // start afresh on each toggle, leaving the new chevron and switch with no earlier
            // state to animate from.
            auto turn = std::make_shared<double>(0);
            *fill = [holder, setup, open, look, turn,
                     weak = std::weak_ptr<std::function<void()>>(fill)] {
              ui::discardChildren(*holder);
              // Read again on each rebuild, so the tap handler needs to do no more than change the
              // set and call the function.
              const bool isOpen = open->count(setup) > 0;
              const Color color = swingColor(swingSetupTone(setup));
              ui::Children parts{
                  ui::tap(
                      ui::row({swingIconTile(swingSetupIcon(setup), color, 30), ui::gap(10),
                               ui::expanded(ui::text(swingSetupTitle(setup),
                                                     AppTextStyle::text13SemiBold().textPrimary())),
                               swingChevron(isOpen, AppColors::textTertiary(), turn,
                                            "swing-chevron-" + swingSetupTitle(setup))}),
                      [setup, open, weak] {
                        // The set has to change before the rebuild, which reads it to choose the
                        // look.
                        if (open->count(setup))
                          open->erase(setup);
                        else
                          open->insert(setup);
                        // The function refers to itself weakly, because a strong capture would
                        // form a cycle and never be freed. Locking it keeps it alive while it
                        // runs. The call comes last because the rebuild discards the row this
                        // handler belongs to, so nothing captured should be used afterwards.
                        if (auto f = weak.lock()) (*f)();
                      },
                      {.name = "swing-learn-" + swingSetupTitle(setup)}),
                  ui::gap(6),
                  ui::text(SwingLanguage::fallback(setup),
                           AppTextStyle::text12Medium().textSecondary())};
              if (isOpen) {
                parts.push_back(ui::gap(8));
                parts.push_back(ui::box(ui::text(SwingLanguage::explanation(setup),
                                                 AppTextStyle::text12Medium().textSecondary()),
                                        BoxStyle{.color = AppColors::surface(),
                                                 .radius = Corners(10),
                                                 .padding = Insets::all(10)}));
              }
              auto* panel = swingPanel(
                  ui::column(parts),
                  isOpen ? std::optional<Color>(color.withOpacityFactor(0.3)) : std::nullopt);
              // The key differs between the two looks, which tells the switch that the content has
              // changed; the shared memory links this new switch to the one just discarded.
              holder->pack_start(*ui::animatedSwitch(isOpen ? "open" : "closed", panel,
                                                     {.durationMs = 220,
                                                      .inCurve = Curve::easeOutCubic,
                                                      .outCurve = Curve::easeOutCubic,
                                                      .slideFraction = 0,
                                                      .memory = look}),
                                 false, false);
            };
            (*fill)();
            // The holder owns the function from here on. The local pointer ends with this loop
            // pass, and without this share the weak lock in the tap handler would fail: a tap
            // would change the set, but the panel would stay as it was.
            holder->set_data(
                "swing-learn-fill", new std::shared_ptr<std::function<void()>>(fill),
                [](void* p) { delete static_cast<std::shared_ptr<std::function<void()>>*>(p); });
            items.push_back(holder);
            items.push_back(ui::gap(10));
          }
          items.push_back(ui::gap(6));
        }
        items.push_back(swingNoteCard(
            "Nothing here is a recommendation to buy or sell. These are places where price has "
            "reacted before, which makes them useful for planning. Decide how much you are "
            "willing to lose before you enter, and stick to it.",
            "shield-alert", "A word on risk"));
        return ui::column(
            {sheetHeader("graduation-cap", "How to read Swing Trades"), ui::divider(),
             ui::expanded(ui::scroll(ui::padding(ui::column(items), Insets::all(16))))});
      },
      {.scrollControlled = true,
       .color = AppColors::background(),
       .outline = true,
       .barrierColor = kSheetBarrier,
       .drag = SheetDrag{.initial = 0.85, .min = 0.5, .max = 0.95}});
}

}  // namespace veltaro
