#include "app/features/desk_discovery/pages/ai_watchlist_page.h"

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/layout/screen_layout.h"
#include "app/core/models/json_values.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/motion_bin.h"
#include "app/core/ui/press_scale.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/widget_lifetime.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/state_views.h"
#include "app/features/ai_watchlist/notifiers/ai_watchlist_notifier.h"
#include "app/features/desk_discovery/pages/desk_ai_watchlist_page.h"
#include "app/features/desk_discovery/widgets/ai_watchlist_sheets.h"
#include "app/features/discovery_frame/widgets/disco_kit.h"
#include "app/features/scanner_views/widgets/scanner_effects.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"

namespace veltaro {

// Each new scan's rows make their entrance once (rows fading and rising in one after another,
// their gauges counting up); a build with the same scan shows them at rest.
struct AiWatchlistEntrances {
  std::shared_ptr<MotionMemory> played = std::make_shared<MotionMemory>();
  std::optional<WatchlistResponse> last;
  int scan = 0;
  // What the results showed last, so a change of state (scoring, the list, empty) fades in.
  std::shared_ptr<ui::SwitchMemory> shell = std::make_shared<ui::SwitchMemory>();
  // The re-scan's dimming of the list, carried across the list's builds.
  std::shared_ptr<ui::CarriedTween> dim =
      std::make_shared<ui::CarriedTween>(kDiscoDimMs, Curve::easeInOut);
  // The filter button's move between its looks, and whether its dot was shown last (it pops in
  // only as the filters turn active).
  std::shared_ptr<ui::CarriedTween> filterLook =
      std::make_shared<ui::CarriedTween>(200, Curve::easeInOut);
  bool filterDot = false;
};

namespace {

// The filter button: a circle with the filter icon, in the brand green with a dot at its top
// right while the filters narrow the list. It shrinks while held.
Gtk::Widget* filterButton(bool active, AiWatchlistEntrances& motion, std::function<void()> open) {
  auto face = [](bool on) {
    return ui::box(
        ui::icon("sliders-horizontal", 16, on ? kBrandGreen : AppColors::textSecondary()),
        BoxStyle{
            .color = on ? kBrandGreen.withOpacityFactor(0.12) : AppColors::card(),
            .radius = 17,
            .padding = Insets::all(8),
            .border = Border{1, on ? kBrandGreen.withOpacityFactor(0.6) : AppColors::border()}});
  };
  Gtk::Widget* button = ui::lookFade(face(false), face(true), active,
                                     {.durationMs = 200, .share = motion.filterLook});
  if (active) {
    Gtk::Widget* dot = ui::box(ui::gap(0), BoxStyle{.color = kBrandGreen,
                                                    .radius = 5,
                                                    .border = Border{1.2, AppColors::card()},
                                                    .minWidth = 9.4,
                                                    .minHeight = 9.4});
    if (!motion.filterDot) dot = popIn(dot, 220, Curve::easeOutBack);
    dot->set_name("wl-filters-dot");
    dot->set_halign(Gtk::ALIGN_END);
    dot->set_valign(Gtk::ALIGN_START);
    button = ui::stack({button, dot});
  }
  motion.filterDot = active;
  Gtk::Button* target = ui::tap(button,
                                [open = std::move(open)] {
                                  ui::Haptics::lightImpact();
                                  open();
                                },
                                {.tooltip = "Which stocks to include", .name = "wl-filters"});
  // Shrinks while held, with a selection click on the press.
  target->signal_pressed().connect([] { ui::Haptics::selectionClick(); });
  return pressScaleMotion(target, target, 0.92);
}

}  // namespace

namespace {

const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "Dec 15" for an ISO date; empty for anything else.
std::string shortDay(const std::string& iso) {
  const auto day = parseIsoDay(iso);
  if (!day) return "";
  const std::chrono::year_month_day ymd{*day};
  return std::string(kMonths[static_cast<unsigned>(ymd.month()) - 1]) + " " +
         std::to_string(static_cast<unsigned>(ymd.day()));
}

// Where the preset highlight stands (in segments from the left), kept over rebuilds so that a
// new choice slides it from the old place.
struct PresetSlide {
  double at = -1;
  ui::Tween run;
  // Each segment's icon size and share of its chosen label, by preset, across rebuilds.
  std::map<WatchlistPreset, std::shared_ptr<ui::CarriedTween>> grow, label;
};

// The highlight behind the segments of `row`: one segment wide, sliding to `index` (280 ms,
// ease-out-back); drawn before the segments, so under them.
void presetHighlight(Gtk::Widget* row, const std::shared_ptr<PresetSlide>& slide, int index,
                     int count) {
  if (slide->at < 0) slide->at = index;
  row->signal_draw().connect(
      [row, slide, count](const Cairo::RefPtr<Cairo::Context>& cr) {
        const double w = row->get_allocated_width(), h = row->get_allocated_height();
        const double seg = (w - 4.0 * (count - 1)) / count;
        const double x = slide->at * (seg + 4);
        auto g = Cairo::LinearGradient::create(0, 0, 0, h);
        const Color c = kBrandGreen;
        g->add_color_stop_rgba(0, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 0.24);
        g->add_color_stop_rgba(1, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 0.10);
        paint::roundedRect(cr, x + 0.55, 0.55, seg - 1.1, h - 1.1, 11);
        cr->set_source(g);
        cr->fill_preserve();
        cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 0.6);
        cr->set_line_width(1.1);
        cr->stroke();
        return false;
      },
      false);
  row->signal_map().connect([slide, row, index] {
    const double from = slide->at;
    if (from == index) return;
    slide->run.start(*row, 280, Curve::easeOutBack, [slide, row, from, index](double t) {
      slide->at = from + (index - from) * t;
      row->queue_draw();
    });
  });
}

Gtk::Widget* presetSelector(WatchlistPreset selected, AiWatchlistNotifier* n,
                            const std::shared_ptr<PresetSlide>& slide) {
  ui::Children segments;
  const auto& offered = offeredPresets();
  // A preset that is not offered (invest, hold) leaves the highlight under the first segment
  // while no segment reads as chosen.
  const auto found = std::find(offered.begin(), offered.end(), selected);
  const int index = found == offered.end() ? 0 : static_cast<int>(found - offered.begin());
  for (WatchlistPreset p : offered) {
    const bool on = p == selected;
    auto& grow = slide->grow[p];
    if (!grow) grow = std::make_shared<ui::CarriedTween>(240, Curve::easeOutBack);
    auto& label = slide->label[p];
    if (!label) label = std::make_shared<ui::CarriedTween>(200, Curve::easeInOut);
    auto labelLook = [p](bool chosen) {
      return ui::text(watchlistPresetLabel(p),
                      AppTextStyle::text14Medium().semiBold().color(
                          chosen ? AppColors::textPrimary() : AppColors::textSecondary()));
    };
    // The chosen segment's icon grows to 1.12 and its label takes the primary colour.
    Gtk::Widget* icon = ui::named(
        carriedScale(
            ui::icon(watchlistPresetIcon(p), 15, on ? kBrandGreen : AppColors::textSecondary()),
            grow, on ? 1.12 : 1.0),
        "wl-preset-icon-" + watchlistPresetKey(p));
    Gtk::Widget* face = ui::box(
        ui::column({ui::center(ui::row({icon, ui::lookFade(labelLook(false), labelLook(true), on,
                                                           {.share = label})},
                                       {.spacing = 6})),
                    ui::center(ui::text(
                        watchlistPresetTagline(p),
                        AppTextStyle().size(10).color(on ? kBrandGreen : AppColors::textTertiary()),
                        {.maxLines = 1, .ellipsis = true}))},
                   {.spacing = 3}),
        BoxStyle{.color = Color::transparent(), .radius = 11, .padding = Insets::symmetric(8, 8)});
    segments.push_back(ui::expanded(ui::tap(face,
                                            [n, p, on] {
                                              if (on) return;
                                              ui::Haptics::selectionClick();
                                              n->setPreset(p);
                                            },
                                            {.name = "wl-preset-" + watchlistPresetKey(p)})));
  }
  const int count = static_cast<int>(offered.size());
  Gtk::Widget* row = ui::row(segments, {.spacing = 4});
  presetHighlight(row, slide, index, count);
  return ui::box(row, BoxStyle{.color = AppColors::card(),
                               .radius = 14,
                               .padding = Insets::all(4),
                               .border = Border{1, AppColors::border()},
                               .minHeight = 58});
}

// A box of exactly `height` that clips what does not fit, its child at the top.
Gtk::Widget* pinnedBox(Gtk::Widget* child, int height) {
  auto* clip = Gtk::make_managed<Gtk::ScrolledWindow>();
  clip->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_EXTERNAL);
  clip->set_shadow_type(Gtk::SHADOW_NONE);
  clip->set_propagate_natural_width(true);
  clip->set_min_content_height(height);
  clip->set_max_content_height(height);
  clip->set_size_request(-1, height);
  clip->set_vexpand(false);
  child->set_valign(Gtk::ALIGN_START);
  clip->add(*child);
  if (auto* vp = dynamic_cast<Gtk::Viewport*>(clip->get_child())) {
    vp->set_shadow_type(Gtk::SHADOW_NONE);
    vp->show();
  }
  clip->show();
  return ui::named(clip, "wl-controls");
}

// The header's bottom line: shown (fading in and out) only while the list has scrolled under it.
Gtk::Widget* underScrollDivider(Gtk::Widget& scroller) {
  Gtk::Widget* line =
      ui::named(ui::divider({.thickness = 1, .color = AppColors::border()}), "wl-controls-divider");
  line->set_opacity(0);
  auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(&scroller);
  if (sw == nullptr) return line;
  auto fade = std::make_shared<ui::Tween>();
  auto under = std::make_shared<bool>(false);
  Gtk::Adjustment* adj = sw->get_vadjustment().get();
  auto conn = adj->signal_value_changed().connect([line, adj, fade, under] {
    const bool now = adj->get_value() > 0;
    if (now == *under) return;
    *under = now;
    const double from = line->get_opacity();
    const double to = now ? 1 : 0;
    fade->start(*line, 150, Curve::easeOut,
                [line, from, to](double t) { line->set_opacity(from + (to - from) * t); });
  });
  onWidgetDestroyed(line, [conn]() mutable { conn.disconnect(); });
  return line;
}

}  // namespace

void AiWatchlistPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
}

bool AiWatchlistPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(aiWatchlistProvider).refresh();
  return true;
}

AiWatchlistPage::AiWatchlistPage() = default;
AiWatchlistPage::~AiWatchlistPage() = default;

Gtk::Widget* AiWatchlistPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  if (!desk_) desk_ = std::make_unique<DeskAiWatchlistPage>();
  return desk_->build(ctx);
}

Gtk::Widget* AiWatchlistPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ui::BuildContext bc = ctx;
  Gtk::Widget* info =
      ui::tap(ui::padding(ui::icon("circle-help", 20, AppColors::textPrimary()), Insets::all(8)),
              [bc]() mutable {
                ui::Haptics::selectionClick();
                showWatchlistInfoSheet(bc);
              },
              {.tooltip = "How it works", .name = "wl-info"});
  auto pills = std::make_shared<BIPillRowMemory>();
  auto slide = std::make_shared<PresetSlide>();
  Gtk::Widget* controls = ui::consumer(ctx, [pills, slide](ui::BuildContext& c) -> Gtk::Widget* {
    const AiWatchlistState& s = c.watch(aiWatchlistProvider);
    AiWatchlistNotifier* n = &c.notifier(aiWatchlistProvider);
    ui::Children parts{presetSelector(s.query.preset, n, slide)};
    if (s.discovery && !s.discovery->sectors.empty()) {
      std::vector<std::optional<std::string>> options{std::nullopt};
      std::map<std::string, std::string> names;
      for (const WatchlistSector& sec : s.discovery->sectors) {
        options.push_back(sec.slug);
        names[sec.slug] = sec.displayName;
      }
      parts.push_back(BIAnimatedPillRow<std::optional<std::string>>{
          .options = options,
          .selected = s.query.sector,
          .label = [names](const std::optional<std::string>& o) -> std::string {
            if (!o) return "All sectors";
            const auto it = names.find(*o);
            return it == names.end() ? *o : it->second;
          },
          .onSelected =
              [n](const std::optional<std::string>& o) {
                ui::Haptics::selectionClick();
                n->setSector(o);
              },
          .memory = pills}
                          .build());
    }
    // 10 above, the selector, 6 below and the bottom line; the sector pills add their row.
    const bool hasSectors = s.discovery && !s.discovery->sectors.empty();
    return pinnedBox(ui::padding(ui::column(parts, {.spacing = 10}), Insets::only(10, 0, 6, 0)),
                     scaledPx(76 + (hasSectors ? 54 : 0)));
  });
  if (!entrances_) entrances_ = std::make_shared<AiWatchlistEntrances>();
  auto entrances = entrances_;
  Gtk::Widget* results = ui::consumer(ctx, [entrances](ui::BuildContext& c) -> Gtk::Widget* {
    const AiWatchlistState& s = c.watch(aiWatchlistProvider);
    AiWatchlistNotifier* n = &c.notifier(aiWatchlistProvider);
    ui::BuildContext bc = c;
    ui::Children parts;
    if (s.response) {
      ui::Children strip{ui::text("TOP " + std::to_string(s.response->meta.returned),
                                  AppTextStyle::text12SemiBold().textTertiary().letterSpacing(1.2),
                                  {.maxLines = 1, .ellipsis = false, .wrap = false})};
      if (s.isScanning) strip.push_back(ui::spinner(11, kBrandGreen, 1.6));
      strip.push_back(ui::expanded(ui::gap(0)));
      if (const std::string day = shortDay(s.response->meta.asOfDate); !day.empty()) {
        strip.push_back(ui::icon("calendar", 12, AppColors::textTertiary()));
        strip.push_back(ui::text(day, AppTextStyle::text11Medium().textTertiary()));
      }
      strip.push_back(filterButton(s.filtersActive(), *entrances,
                                   [bc]() mutable { showWatchlistFiltersSheet(bc); }));
      parts.push_back(ui::row(strip, {.spacing = 6}));
    }
    // The body under the strip, by what it shows: a change of kind fades the new one in.
    Gtk::Widget* body = nullptr;
    std::string kind;
    if (!s.discovery) {
      if (s.isLoadingDiscovery) {
        kind = "discovery-loading";
        body = ScannerLoadingCard{.message = "Getting things ready\u2026"}.build();
      } else if (s.discoveryError) {
        kind = "discovery-error";
        body = ScannerErrorCard{.title = "Couldn't load",
                                .message = *s.discoveryError,
                                .onRetry = [n] { n->loadDiscovery(); },
                                .retryIcon = "refresh-cw"}
                   .build();
      }
    } else if (s.isScanning && !s.response) {
      kind = "scoring";
      body = ScannerLoadingCard{.message = "Scoring stocks\u2026"}.build();
    } else if (s.scanError && !s.response) {
      kind = "scan-error";
      body = ScannerErrorCard{.title = "Couldn't build the list",
                              .message = *s.scanError,
                              .onRetry = [n] { n->scan(); },
                              .retryIcon = "refresh-cw"}
                 .build();
    } else if (!s.response || s.response->results.empty()) {
      kind = "empty";
      body = wlEmptyCard("No stocks matched. Try another sector.");
    } else {
      kind = "list";
      ui::Children rows;
      int rank = 0;
      const WatchlistPreset preset = s.query.preset;
      const auto weights = s.discovery->weightsFor(preset);
      if (entrances->last != s.response) {
        entrances->last = s.response;
        ++entrances->scan;
      }
      for (const WatchlistRow& row : s.response->results) {
        const std::string key = std::to_string(entrances->scan) + "/" + row.symbol;
        const bool fresh = !entrances->played->played.contains(key);
        rows.push_back(ScannerReveal{.index = rank,
                                     .child = watchlistRowTile(
                                         rank + 1, row,
                                         [bc, preset, row, weights]() mutable {
                                           showWatchlistDetailSheet(bc, preset, row, weights);
                                         },
                                         fresh),
                                     .memory = entrances->played,
                                     .key = key}
                           .build());
        ++rank;
      }
      Gtk::Widget* list = ui::column(rows, {.spacing = 10});
      // A re-scan dims the list it replaces, which takes no taps meanwhile.
      list =
          DiscoDim{.dimmed = s.isScanning, .child = list, .opacity = 0.45, .fade = entrances->dim}
              .build();
      body = s.scanError
                 ? ui::column({staleNoticeWidget(s.lastUpdated, [n] { n->refresh(); }), list},
                              {.spacing = 12})
                 : list;
    }
    if (body != nullptr) {
      parts.push_back(ScannerResultShell{.resultKey = kind,
                                         .child = body,
                                         .memory = entrances->shell,
                                         .inCurve = Curve::easeOutCubic,
                                         .outCurve = Curve::easeOutCubic}
                          .build());
    }
    return ui::column(parts, {.spacing = 12});
  });
  // The controls stay pinned above the list, which scrolls under them.
  Gtk::Widget* scroller = ui::scroll(ui::padding(
      ui::column({results, ui::gap(28)}, {.spacing = 12}), Insets::only(4, 16, 10, 16)));
  // The line lies along the header's bottom edge, inside its height.
  Gtk::Widget* line = underScrollDivider(*scroller);
  line->set_valign(Gtk::ALIGN_END);
  line->set_halign(Gtk::ALIGN_FILL);
  Gtk::Widget* header = ui::stack({ui::padding(controls, Insets::symmetric(16, 0)), line});
  ProviderContainer* pc = container_;
  auto* list = ui::refreshable(scroller, [pc](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    pc->notifier(aiWatchlistProvider).refresh([done] {
      ui::Haptics::lightImpact();
      if (done) done();
    });
  });
  list->setIndicatorColour(kBrandGreen);
  return ui::box(ui::column({customAppBar({.title = "AI Watchlist", .actions = {info}}), header,
                             ui::expanded(list)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
