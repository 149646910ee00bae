#include "app/features/smc/pages/smc_hub_page.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/layout.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>

#include "app/core/gen/assets.h"
#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/side_swipe.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/smc/notifiers/smc_notifier.h"
#include "app/features/smc/widgets/smc_common.h"
#include "app/features/smc/widgets/smc_desk.h"
#include "app/features/smc/widgets/smc_sheets.h"

namespace veltaro {

SmcHubPage::SmcHubPage() {
  for (auto& v : views_) v = SmcConceptViewMemory::make();
}

void SmcHubPage::dispose() {
  frame_.dispose();
}

bool SmcHubPage::refresh() {
  if (container_ == nullptr) return false;
  const SmcConcept c = deskConcept_.value_or(current());
  auto& n = container_->notifier(smcProvider(c));
  if (container_->read(smcProvider(c)).discovery) {
    n.refreshScan();
  } else {
    n.loadDiscovery();
  }
  return true;
}

void SmcHubPage::selectTab(int index, bool tapped) {
  index = std::clamp(index, 0, static_cast<int>(kSmcConcepts.size()) - 1);
  if (index == tab_) return;
  if (tapped) ui::Haptics::selectionClick();
  setState([this, index] { tab_ = index; });
}

namespace {

// The tab bar's height with the rule under it, at every scroll position, and a tab's: sizes of
// the screen's scale.
int tabBarHeight() {
  return scaledPx(47);
}
int tabHeight() {
  return scaledPx(46);
}

// The introduction and the tab bar, drawn over the top of the tab's list: the introduction goes
// up with the list's scrolling until it is gone, the tab bar rides under it and then stays at the
// top. The list leaves room for both at its top (`overlap`, sized here); the wheel over the header
// scrolls the list.
class SmcNestedHeader : public Gtk::Layout {
 public:
  SmcNestedHeader(Gtk::Widget* hero, Gtk::Widget* tabBar, Gtk::Widget* overlap,
                  Gtk::ScrolledWindow* list)
      : hero_(hero), tabBar_(tabBar), overlap_(overlap), list_(list) {
    set_name("smc-hub-header");
    set_valign(Gtk::ALIGN_START);
    put(*hero_, 0, 0);
    put(*tabBar_, 0, 0);
    add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
    if (list_ != nullptr) {
      auto adjustment = list_->get_vadjustment();
      adjustment->signal_value_changed().connect(sigc::mem_fun(*this, &SmcNestedHeader::place));
      adjustment->signal_changed().connect(sigc::mem_fun(*this, &SmcNestedHeader::place));
    }
    show_all();
  }

  // How far the introduction has gone up.
  int offset() const { return offset_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override {
    Gtk::Layout::on_size_allocate(allocation);
    if (allocation.get_width() != width_) {
      width_ = allocation.get_width();
      hero_->set_size_request(width_, -1);
      tabBar_->set_size_request(width_, tabBarHeight());
      int minimum = 0, natural = 0;
      hero_->get_preferred_height_for_width(width_, minimum, natural);
      heroHeight_ = minimum;
      overlap_->set_size_request(-1, heroHeight_ + tabBarHeight());
      place();
    }
  }
  bool on_scroll_event(GdkEventScroll* event) override {
    // A list not on screen (its tab being built again) takes no events.
    if (list_ == nullptr || !list_->get_realized()) return false;
    return gtk_widget_event(GTK_WIDGET(list_->gobj()), reinterpret_cast<GdkEvent*>(event)) != 0;
  }

 private:
  void place() {
    const double scrolled = list_ != nullptr ? list_->get_vadjustment()->get_value() : 0;
    const int offset = std::clamp(static_cast<int>(scrolled), 0, heroHeight_);
    if (offset == offset_ && shown_ == heroHeight_) return;
    offset_ = offset;
    shown_ = heroHeight_;
    move(*hero_, 0, -offset_);
    move(*tabBar_, 0, heroHeight_ - offset_);
    set_size_request(-1, heroHeight_ - offset_ + tabBarHeight());
  }

  Gtk::Widget* hero_;
  Gtk::Widget* tabBar_;
  Gtk::Widget* overlap_;
  Gtk::ScrolledWindow* list_;
  int width_ = -1;
  int heroHeight_ = 0;
  int shown_ = -1;
  int offset_ = -1;
};

Gtk::Widget* heroBanner() {
  return ui::box(
      ui::row({ui::box(ui::center(Assets::svg.smartMoney.svg(
                           {.width = 24, .height = 24, .color = kSmcGreen})),
                       BoxStyle{.color = kSmcGreen.withOpacityFactor(0.14),
                                .radius = 12,
                                .minWidth = 44,
                                .minHeight = 44}),
               ui::expanded(ui::column(
                   {ui::text("Follow the smart money",
                             AppTextStyle::text14SemiBold().color(AppColors::textPrimary())),
                    ui::text("Seven ways to read what big players leave behind, from market "
                             "structure to liquidity and order blocks. New to a tab? Tap Learn.",
                             AppTextStyle::text12Regular().color(AppColors::textSecondary()))},
                   {.spacing = 3}))},
              {.spacing = 12}),
      BoxStyle{.color = kSmcGreen.withOpacityFactor(0.07),
               .radius = 16,
               .padding = Insets::all(14),
               .border = Border{1, kSmcGreen.withOpacityFactor(0.22)}});
}

}  // namespace

Gtk::Widget* SmcHubPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // A desktop page made later starts from the tab shown now.
  deskConcept_.reset();
  ui::BuildContext context = ctx;
  Gtk::Widget* learn =
      ui::tap(ui::padding(ui::icon("graduation-cap", 20, AppColors::textPrimary()), Insets::all(8)),
              [this, context]() mutable {
                ui::Haptics::lightImpact();
                showSmcInfoSheet(context, current());
              },
              {.tooltip = "Learn", .name = "Learn"});
  ui::Children tabs;
  Gtk::Widget* selected = nullptr;
  for (int i = 0; i < 7; ++i) {
    const SmcConcept c = kSmcConcepts[static_cast<std::size_t>(i)];
    const bool on = i == tab_;
    const Color color = on ? kSmcGreen : AppColors::textSecondary();
    Gtk::Widget* face = ui::column(
        {ui::expanded(ui::center(ui::row(
             {ui::icon(SmcConceptX::icon(c), 15, color),
              ui::text(
                  SmcConceptX::tabLabel(c),
                  (on ? AppTextStyle::text13SemiBold() : AppTextStyle::text13Medium()).color(color),
                  {.maxLines = 1, .ellipsis = false, .wrap = false})},
             {.spacing = 6}))),
         ui::box(ui::gap(0),
                 BoxStyle{
                     .color = on ? kSmcGreen : Color::transparent(), .radius = 2, .minHeight = 2})},
        {});
    tabs.push_back(ui::tap(ui::sized(ui::padding(face, Insets::symmetric(12, 0)), -1, tabHeight()),
                           [this, i] { selectTab(i, true); },
                           {.name = "smc-tab-" + SmcConceptX::name(c)}));
    if (on) selected = tabs.back();
  }
  Gtk::Widget* strip = ui::scroll(ui::row(tabs), {.vertical = false, .horizontal = true});
  // The page is built again on a tab change: the strip brings the chosen tab into view.
  if (auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(strip); scroller && selected) {
    selected->signal_size_allocate().connect([scroller](Gtk::Allocation& a) {
      scroller->get_hadjustment()->clamp_page(a.get_x(), a.get_x() + a.get_width());
    });
  }
  Gtk::Widget* tabBar = ui::box(ui::column({ui::sized(strip, -1, tabBarHeight() - 1),
                                            ui::divider({.color = AppColors::border()})}),
                                BoxStyle{.color = AppColors::background()});
  Gtk::Widget* overlap = ui::gap(0);
  Gtk::ScrolledWindow* list = nullptr;
  Gtk::Widget* view =
      smcConceptView(ctx, current(), views_[static_cast<std::size_t>(tab_)], overlap, &list);
  // Only the current concept's view is built; a swipe over it moves to the neighbouring tab as a
  // tap on that tab does (the page is built again with that view).
  ui::followSideSwipe(*view, {.onSwipe = [this, alive = lifetime()](int step) {
    if (alive.alive()) selectTab(tab_ + step, false);
  }});
  auto* header = Gtk::make_managed<SmcNestedHeader>(
      ui::box(ui::padding(heroBanner(), Insets::only(16, 8, 8, 16)),
              BoxStyle{.color = AppColors::background()}),
      tabBar, overlap, list);
  Gtk::Widget* body = view;
  if (auto* refreshable = dynamic_cast<ui::Refreshable*>(view)) {
    // Over the list, under the pull-to-refresh indicator.
    refreshable->add_overlay(*header);
    refreshable->reorder_overlay(*header, 0);
  } else {
    auto* overlay = Gtk::make_managed<Gtk::Overlay>();
    overlay->add(*view);
    overlay->add_overlay(*header);
    overlay->show();
    body = overlay;
  }
  return ui::box(
      ui::column({customAppBar({.title = "Smart Money", .actions = {learn}}), ui::expanded(body)}),
      BoxStyle{.color = AppColors::background()});
}

Gtk::Widget* SmcHubPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  if (!deskConcept_) deskConcept_ = current();
  return smcDeskPage(ctx, frame_, *deskConcept_,
                     [this](SmcConcept c) { setState([this, c] { deskConcept_ = c; }); });
}

}  // namespace veltaro
