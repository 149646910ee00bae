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
#include "app/features/services/widgets/scanner_kit.h"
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
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", x);
  return buf;
}

Gtk::Widget* closeSlider(double value, double min, double max, const std::string& target,
                         std::function<void(double)> onChanged) {
  auto* scale = Gtk::make_managed<Gtk::Scale>(Gtk::ORIENTATION_HORIZONTAL);
  const int divisions = std::clamp(static_cast<int>(std::lround((max - min) * 10)), 1, 200);
  scale->set_range(min, std::max(max, min + 0.1));
  scale->set_increments((max - min) / divisions, (max - min) / divisions);
  scale->set_draw_value(false);
  scale->set_value(std::clamp(value, min, max));
  scale->set_name("swing-slider-" + target);
  scale->signal_value_changed().connect(
      [scale, onChanged] { onChanged(std::round(scale->get_value() * 10) / 10); });
  scale->show();
  return swingPanel(
      ui::column({ui::row({ui::expanded(ui::text("Within " + oneDecimal(value) + "% of " + target,
                                                 AppTextStyle::text13SemiBold().textPrimary())),
                           swingTag(swingClosenessTag(value), kBrandGreen)}),
                  ui::gap(6), scale}));
}

}  // namespace

void showSwingSettingsSheet(ui::BuildContext& ctx) {
  ProviderContainer* c = &ctx.container();
  ctx.overlay().showSheet(
      [c](ui::ModalRef modal) -> Gtk::Widget* {
        ui::BuildContext root(c, nullptr, nullptr, nullptr);
        Gtk::Widget* body = ui::consumer(root, [](ui::BuildContext& b) -> Gtk::Widget* {
          const SwingState& s = b.watch(swingProvider);
          SwingNotifier& n = b.notifier(swingProvider);
          const SwingQuery& q = s.query;
          const std::vector<double> turns = {5.0, 8.0, 12.0};
          const std::vector<double> recents = {5, 10, 20};
          std::vector<SwingFilterOption> turnOptions, recentOptions;
          int turnSel = 0, recentSel = 0;
          const double turn = swingNearestChoice(turns, q.thresholdPct);
          const double recent = swingNearestChoice(recents, static_cast<double>(q.maxBarsSince));
          for (int i = 0; i < 3; ++i) {
            turnOptions.push_back({swingTurnLabel(turns[i]), std::nullopt});
            recentOptions.push_back(
                {swingRecencyLabel(static_cast<std::int64_t>(recents[i])), std::nullopt});
            if (turns[i] == turn) turnSel = i;
            if (recents[i] == recent) recentSel = i;
          }
          auto bound = [&s](const char* name) {
            return s.discovery ? s.discovery->bound(name) : std::nullopt;
          };
          const auto zone = bound("nearZonePct");
          const auto line = bound("nearLinePct");
          const double zoneMin = zone ? zone->min : 0.1, zoneMax = zone ? zone->max : 10;
          const double lineMin = line ? line->min : 0.1;
          const double lineMax = std::clamp(line ? line->max : 10.0, 1.0, 10.0);
          return ui::column(
              {swingBlockLabel("How big a move counts as a turn"), ui::gap(8),
               swingFilterBar(
                   turnOptions, turnSel, [&n, turns](int i) { n.setThresholdPct(turns[i]); },
                   "swing-turn-size"),
               ui::gap(6),
               ui::text("Smaller finds more, shorter swings. Bigger finds fewer, larger ones.",
                        AppTextStyle::text11Medium().textSecondary()),
               ui::gap(18), swingBlockLabel("How recent a move must be"), ui::gap(8),
               swingFilterBar(
                   recentOptions, recentSel,
                   [&n, recents](int i) { n.setMaxBarsSince(recents[i]); }, "swing-recency"),
               ui::gap(18), swingBlockLabel("How close counts as near a zone"), ui::gap(8),
               closeSlider(q.nearZonePct, zoneMin, zoneMax, "the zone",
                           [&n](double v) { n.setNearZonePct(v); }),
               ui::gap(18), swingBlockLabel("How close counts as on a line"), ui::gap(8),
               closeSlider(q.nearLinePct, lineMin, lineMax, "the line",
                           [&n](double v) { n.setNearLinePct(v); })});
        });
        SwingNotifier* n = &c->notifier(swingProvider);
        return ui::column({sheetHeader("sliders-horizontal", "What to look for"), ui::divider(),
                           ui::expanded(ui::scroll(ui::padding(body, Insets::all(18)))),
                           ScannerSheetActionBar{.onReset = [n] { n->resetSettings(); },
                                                 .onApply = [modal] { modal.close(); }}
                               .build()});
      },
      {.scrollControlled = true,
       .barrierColor = kSheetBarrier,
       .drag = SheetDrag{.initial = 0.72, .min = 0.45, .max = 0.92}});
}

void showSwingSortSheet(ui::BuildContext& ctx) {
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
          tiles.push_back(
              ui::padding(ui::tap(swingLook("swing-sort-" + swingSortTitle(sort), on, tile, 170),
                                  [n, sort, modal] {
                                    n->setSort(sort);
                                    modal.close();
                                  },
                                  {.name = "swing-sort-" + swingSortTitle(sort)}),
                          Insets::symmetric(16, 4)));
        }
        tiles.push_back(ui::gap(14));
        return ui::column(tiles);
      },
      {.barrierColor = kSheetBarrier});
}

std::vector<SwingSection> swingLearnOrder(std::optional<SwingSection> focus) {
  std::vector<SwingSection> out;
  if (focus) out.push_back(*focus);
  for (SwingSection s : kSwingSections) {
    if (!focus || s != *focus) out.push_back(s);
  }
  return out;
}

void showSwingLearnSheet(ui::BuildContext& ctx, std::optional<SwingSection> focus) {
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
            auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
            holder->show();
            // Each explainer opens and closes on its own.
            auto fill = std::make_shared<std::function<void()>>();
            // Opening and closing cross-fade the two looks.
            auto look = std::make_shared<ui::SwitchMemory>();
            auto turn = std::make_shared<double>(0);
            *fill = [holder, setup, open, look, turn,
                     weak = std::weak_ptr<std::function<void()>>(fill)] {
              ui::discardChildren(*holder);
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
                        if (open->count(setup))
                          open->erase(setup);
                        else
                          open->insert(setup);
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
              holder->pack_start(*ui::animatedSwitch(isOpen ? "open" : "closed", panel,
                                                     {.durationMs = 220,
                                                      .inCurve = Curve::easeOutCubic,
                                                      .outCurve = Curve::easeOutCubic,
                                                      .slideFraction = 0,
                                                      .memory = look}),
                                 false, false);
            };
            (*fill)();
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
       .barrierColor = kSheetBarrier,
       .drag = SheetDrag{.initial = 0.85, .min = 0.5, .max = 0.95}});
}

}  // namespace veltaro
