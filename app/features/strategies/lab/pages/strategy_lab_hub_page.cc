/*
 * Shows the plans as pages of one Gtk::Stack under a banner that folds as the visible list
 * scrolls. Taps and swipes both go through selectTab, which records the tab, builds its body if
 * needed, slides to it and takes the fold from that list's offset. Scrolling runs from the list's
 * adjustment through setCollapseFrom to applyCollapse, which resizes the fold. The kStrategyKinds
 * index ties together tabs, slots, scrollers and scroll places, so their order must match.
 * buildPhone replaces the widget pointers on each build, while the tab, the fold, the open toggles
 * and the scroll places carry over.
 */
#include "app/features/strategies/lab/pages/strategy_lab_hub_page.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>
#include <gtkmm/viewport.h>

#include <algorithm>
#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/hideable_slot.h"
#include "app/core/ui/side_swipe.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/class_scans/widgets/range_scan_parts.h"
#include "app/features/strategies/lab/notifiers/strategies_notifier.h"
#include "app/features/strategies/lab/pages/strategy_alpha_page.h"
#include "app/features/strategies/lab/pages/strategy_detail_page.h"
#include "app/features/strategies/lab/utils/strategy_lab_texts.h"
#include "app/features/strategies/lab/widgets/strategy_sheets.h"

namespace veltaro {

namespace {

// Names the pages of both the banner stack and the body stack, so one index switches the two
// together. The index is not checked here: callers keep it in 0..5.
std::string hubTabName(int i) {
  return strategyKindInfo(kStrategyKinds[static_cast<std::size_t>(i)]).key;
}

Gtk::Widget* hubBannerContent(StrategyKind kind) {
  const StrategyKindInfo& info = strategyKindInfo(kind);
  return ui::row(
      {ui::box(ui::sized(ui::center(ui::icon(info.icon, 20, kLabGreen)), 40, 40),
               BoxStyle{.color = kLabGreen.withOpacityFactor(0.16), .radius = Corners(10)}),
       ui::gap(12),
       ui::expanded(ui::column(
           {ui::text(info.title, AppTextStyle::text14SemiBold().textPrimary()), ui::gap(2),
            ui::text(info.description,
                     AppTextStyle::text12Regular().textSecondary().height(1.45))}))},
      {.cross = ui::CrossAxis::start});
}

}  // namespace

// Refreshes the shown plan only. The flagship has a notifier of its own; the other plans share a
// provider keyed by kind.
bool StrategyLabHubPage::refresh() {
  if (!container_) return false;
  const StrategyKind kind = kStrategyKinds[static_cast<std::size_t>(*tab_)];
  if (kind == StrategyKind::alpha) {
    container_->notifier(strategiesNotifierProvider).refresh();
  } else {
    container_->notifier(strategyNotifierProvider(kind)).refresh();
  }
  return true;
}

void StrategyLabHubPage::selectTab(int index, bool tapped) {
  // A swipe past either end stops here: from tab 5 a step of +1 gives 6, clamped to 5, which is
  // the current tab, so nothing moves.
  index = std::clamp(index, 0, 5);
  if (index == *tab_) return;
  if (tapped) ui::Haptics::selectionClick();
  const int from = *tab_;
  // Set before the tab is filled, because the list's scroll handler compares its index with tab_
  // and would otherwise ignore offsets the new list takes on.
  tab_.set(index);
  fillTab(index);
  if (bodies_) {
    // A higher index slides in from the right and a lower one from the left, matching the order of
    // the strip.
    bodies_->set_transition_type(index > from ? Gtk::STACK_TRANSITION_TYPE_SLIDE_LEFT
                                              : Gtk::STACK_TRANSITION_TYPE_SLIDE_RIGHT);
    bodies_->set_visible_child(hubTabName(index));
  }
  if (bannerStack_) bannerStack_->set_visible_child(hubTabName(index));
  // Each tab brings back its own fold.
  if (auto* s = scrollers_[static_cast<std::size_t>(index)]) {
    // Switching tabs moves no list, so no scroll signal would update the fold; the offset is read
    // here instead.
    setCollapseFrom(s->get_vadjustment()->get_value());
  }
}

// Turns a list offset into the share of the banner folded away. bannerHeight_ stays empty until a
// layout has measured the banner, and is passed on empty until then.
void StrategyLabHubPage::setCollapseFrom(double offset) {
  // Measured once, the first time a list moves with the banner fully open.
  if (!bannerHeight_ && collapse_ == 0 && contentHeight_ > 1) bannerHeight_ = contentHeight_;
  collapse_ = strategyLabCollapse(offset, bannerHeight_);
  applyCollapse();
}

// Applies collapse_ to the current fold. Before the first measurement only the opacity can be set,
// since there is no height to take a share of.
void StrategyLabHubPage::applyCollapse() {
  if (!fold_) return;
  fold_->set_opacity(strategyLabBannerOpacity(collapse_));
  if (contentHeight_ <= 0) return;
  // Clipped to (1 - c) of its height, anchored at its bottom edge: the top goes first.
  const int shown = static_cast<int>(std::lround((1 - collapse_) * contentHeight_));
  // Acts only on a real change, so scrolling that rounds to the same pixel height doesn't ask for
  // another layout.
  if (fold_->get_min_content_height() != shown || fold_->get_max_content_height() != shown) {
    // GTK refuses a maximum below the current minimum. Shrinking from 90 to 40 would fail with the
    // minimum still at 90, so it is cleared first, then the maximum is set, then the minimum.
    fold_->set_min_content_height(-1);
    fold_->set_max_content_height(shown);
    fold_->set_min_content_height(shown);
  }
  // With a height of 120 and a collapse of 0.25, lround gives 90 shown and an offset of 30: the
  // top 30 pixels are hidden.
  fold_->get_vadjustment()->set_value(contentHeight_ - shown);
}

Gtk::Widget* StrategyLabHubPage::banner() {
  auto* stack = Gtk::make_managed<Gtk::Stack>();
  stack->set_homogeneous(true);  // one height for every plan: the tallest description's
  stack->set_transition_type(Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
  stack->set_transition_duration(220);
  for (int i = 0; i < 6; ++i) {
    stack->add(*hubBannerContent(kStrategyKinds[static_cast<std::size_t>(i)]), hubTabName(i));
  }
  stack->show();
  stack->set_visible_child(hubTabName(*tab_));
  bannerStack_ = stack;
  bannerCard_ = ui::box(stack, BoxStyle{.gradient = Gradient{{kLabGreen.withOpacityFactor(0.16),
                                                              kLabGreen.withOpacityFactor(0.04)},
                                                             135},
                                        .radius = Corners(14),
                                        .padding = Insets::all(14),
                                        .border = Border{1, kLabGreen.withOpacityFactor(0.25)}});
  auto* fold = Gtk::make_managed<Gtk::ScrolledWindow>();
  // EXTERNAL draws no scrollbar yet lets the window be shorter than its content, which the fold
  // needs; NEVER would force the full height. Across, NEVER ties the width to the content's needs.
  fold->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_EXTERNAL);
  fold->set_propagate_natural_height(true);
  fold->set_shadow_type(Gtk::SHADOW_NONE);
  fold->add(*ui::padding(bannerCard_, Insets::only(8, 16, 8, 16)));
  // GTK wraps a child that can't scroll by itself in a Viewport, which has a shadow of its own to
  // turn off.
  if (auto* port = dynamic_cast<Gtk::Viewport*>(fold->get_child())) {
    port->set_shadow_type(Gtk::SHADOW_NONE);
  }
  fold->set_name("lab-banner");
  fold->show_all();
  fold_ = fold;
  // Forces a new measurement for the new widgets. collapse_ is kept, so a rebuild in mid-scroll
  // comes back folded by the same share.
  contentHeight_ = 0;
  // The banner's own height at the width it is given, followed after each layout (a size is
  // never changed inside an allocation: the next idle turn does it).
  fold->signal_size_allocate().connect([this, fold](Gtk::Allocation& a) {
    Gtk::Widget* child = fold->get_child();
    // After a rebuild the old fold may still be laid out once more; it must not overwrite the new
    // one's height.
    if (fold_ != fold || child == nullptr) return;
    int min = 0, nat = 0;
    child->get_preferred_height_for_width(a.get_width(), min, nat);
    // Ends the loop: applyCollapse resizes the fold, which brings another allocation, but at the
    // same width the natural height is unchanged and nothing more is queued.
    if (nat == contentHeight_) return;
    contentHeight_ = nat;
    Glib::signal_idle().connect_once([this, fold, alive = lifetime()] {
      // The page may be gone by the idle turn, so `alive` is tested before fold_, which is read
      // through `this`.
      if (alive.alive() && fold_ == fold) applyCollapse();
    });
  });
  // The fold's range follows its size only after a layout: the offset is put back each time.
  fold->get_vadjustment()->signal_changed().connect([this, fold] {
    if (fold_ == fold && contentHeight_ > 0) {
      // The adjustment limits its value to the range it has at that moment, so an offset set
      // before the layout may have been cut short.
      const int shown = static_cast<int>(std::lround((1 - collapse_) * contentHeight_));
      fold->get_vadjustment()->set_value(contentHeight_ - shown);
    }
  });
  applyCollapse();
  return fold;
}

Gtk::Widget* StrategyLabHubPage::tabStrip(ui::BuildContext& ctx) {
  Gtk::Widget* tabs = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    // Watched inside the consumer, so a tab change rebuilds the strip alone and leaves the lists
    // as they are.
    const int selected = c.watch(tab_);
    ui::Children items;
    for (int i = 0; i < 6; ++i) {
      const StrategyKindInfo& info = strategyKindInfo(kStrategyKinds[static_cast<std::size_t>(i)]);
      const bool on = i == selected;
      const Color colour = on ? kLabGreen : AppColors::textSecondary();
      Gtk::Widget* label = ui::row({ui::icon(info.icon, 16, colour),
                                    ui::text(info.shortTitle,
                                             on ? AppTextStyle::text13SemiBold().color(colour)
                                                : AppTextStyle::text13Medium().color(colour),
                                             {.maxLines = 1, .ellipsis = false, .wrap = false})},
                                   {.spacing = 7});
      // Unselected tabs get a transparent line rather than none, so labels keep their height as
      // the selection moves.
      Gtk::Widget* line =
          ui::box(nullptr, BoxStyle{.color = on ? kLabGreen : Color::argb(0x00000000),
                                    .radius = Corners(1),
                                    .minHeight = 2.4});
      Gtk::Widget* tab =
          ui::column({ui::expanded(ui::center(label)), ui::align(line, ui::Alignment::fill)});
      items.push_back(ui::tap(ui::sized(ui::padding(tab, Insets::symmetric(12, 0)), -1, 46),
                              [this, i] { selectTab(i, true); },
                              {.name = std::string("lab-tab-") + info.key}));
    }
    return ui::row(items);
  });
  return ui::column({ui::scroll(tabs, {.vertical = false, .horizontal = true}),
                     ui::divider({.color = AppColors::border()})});
}

// Needs container_, ctx_ and the slot from buildPhone. A slot that already has a child is left
// alone, so returning to a tab neither rebuilds it nor loses its state.
void StrategyLabHubPage::fillTab(int i) {
  Gtk::Box* slot = slots_[static_cast<std::size_t>(i)];
  if (!slot || !ctx_ || !slot->get_children().empty()) return;
  ProviderContainer* pc = container_;
  const StrategyKind kind = kStrategyKinds[static_cast<std::size_t>(i)];
  auto& place = places_[static_cast<std::size_t>(i)];
  // Made once and kept across builds, which lets a rebuilt tab find its old scroll position.
  if (!place) place = std::make_shared<ui::ScrollPlace>();
  // No header card here, as the banner already names the plan.
  Gtk::Widget* body = kind == StrategyKind::alpha ? strategyAlphaBody(*ctx_, open_)
                                                  : strategyDetailBody(*ctx_, kind, open_, false);
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(
      ui::scroll(ui::padding(body, Insets::only(12, 16, 24, 16))));
  ui::keepScroll(*scroller, place);
  scrollers_[static_cast<std::size_t>(i)] = scroller;
  scroller->get_vadjustment()->signal_value_changed().connect([this, i, scroller] {
    // Hidden lists can still change their offset, for example during a layout; only the visible
    // one may move the banner.
    if (i == *tab_) setCollapseFrom(scroller->get_vadjustment()->get_value());
  });
  Gtk::Widget* pull = range_scan::pullToRefresh(scroller, [pc, kind](std::function<void()> done) {
    if (kind == StrategyKind::alpha) {
      pc->notifier(strategiesNotifierProvider).refresh(std::move(done));
    } else {
      pc->notifier(strategyNotifierProvider(kind)).refresh(std::move(done));
    }
  });
  pull->set_vexpand(true);
  slot->pack_start(*pull, Gtk::PACK_EXPAND_WIDGET);
}

Gtk::Widget* StrategyLabHubPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ui::BuildContext bc = ctx;
  auto* help = ui::tap(ui::icon("circle-help", 20, AppColors::textPrimary()),
                       [this, bc]() mutable {
                         ui::Haptics::selectionClick();
                         // Read at the tap, not at build time, so the explainer matches the tab
                         // shown now.
                         const StrategyKind kind = kStrategyKinds[static_cast<std::size_t>(*tab_)];
                         if (kind == StrategyKind::alpha) {
                           showStrategyAlphaExplainer(bc);
                         } else {
                           showStrategyDetailExplainer(bc, kind);
                         }
                       },
                       {.tooltip = "What is this?", .name = "lab-help"});
  Gtk::Widget* top = banner();
  auto* stack = Gtk::make_managed<Gtk::Stack>();
  stack->set_transition_duration(220);
  stack->set_vexpand(true);
  stack->set_name("lab-tabs");
  ctx_ = ctx;
  // Drops the pointers to the previous build's lists. selectTab skips a null entry, and fillTab
  // sets each one again when its tab is first shown.
  scrollers_ = {};
  for (int i = 0; i < 6; ++i) {
    auto* slot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    slot->set_name("lab-tab-body-" + hubTabName(i));
    // A Gtk::Stack won't switch to a hidden child, so each slot is made visible before it is named
    // as the visible one.
    slot->show();
    // A tab out of sight costs a change nothing once it was built.
    ui::markHideableSlot(*slot);
    slots_[static_cast<std::size_t>(i)] = slot;
    stack->add(*slot, hubTabName(i));
  }
  // A plan's tab is built, and its plan loaded, when it first comes into sight.
  fillTab(*tab_);
  stack->show();
  stack->set_visible_child(hubTabName(*tab_));
  bodies_ = stack;
  // A sideways drag over the lists moves to the neighbouring plan.
  ui::followSideSwipe(*stack, {.onSwipe = [this, alive = lifetime()](int step) {
    // `step` is relative to the tab shown, and selectTab handles the ends. Passing false leaves
    // out the selection tick that a tap gives.
    if (alive.alive()) selectTab(*tab_ + step, false);
  }});
  return ui::box(ui::column({customAppBar({.title = "Strategy Lab", .actions = {help}}), top,
                             tabStrip(ctx), ui::expanded(stack)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
