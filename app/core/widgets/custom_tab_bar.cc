/*
 * Builds two tab strips driven by a TabController: one alone, and one above a stack of pages. A
 * tap on a tab only calls animateTo(); the controller's listener then updates the widgets, so a
 * change made elsewhere on the same controller takes the same path. The lone strip keeps its
 * widgets and tweens in a shared StripState, the other keeps them in the captures of its closures.
 * Both tie their clean-up to the root widget, which removes the listener when it goes away.
 */
#include "app/core/widgets/custom_tab_bar.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/hideable_slot.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets_logic/festive_geometry.h"

namespace veltaro {
namespace {

// The lone strip's state. The root widget holds the strong reference, while the signal handlers
// and the controller's listener hold weak ones. The widget pointers are not owned and are valid
// only while `alive` is true.
struct StripState {
  CustomTabBarOnlyOptions o;
  std::shared_ptr<TabController> controller;
  int listener = 0;
  Gtk::Box* strip = nullptr;
  Gtk::ScrolledWindow* scroller = nullptr;
  std::vector<Gtk::Widget*> tabs;
  ui::Tween scroll;
  // The underline style's labels and bars, restyled in place when the selection moves so that a
  // bar can fade its colour in or out.
  struct Underline {
    Gtk::Label* label = nullptr;
    Gtk::Widget* bar = nullptr;
    double shown = 0;  // 1: the bar in the indicator colour, 0: transparent
    // Held by pointer so that the tween itself stays in place when the vector grows and moves its
    // elements.
    std::shared_ptr<ui::Tween> fade = std::make_shared<ui::Tween>();
  };
  std::vector<Underline> underlines;
  // False once the strip's root widget is destroyed: a tab change can rebuild the page that
  // holds the strip (onTabChanged), and the old strip must not touch its widgets after that.
  bool alive = true;

  // A controller passed in by the caller can outlive the strip, so the listener has to be removed
  // here.
  ~StripState() {
    if (controller) controller->removeListener(listener);
  }

  // A text style given in the options is taken whole, its colour included; selectedColor and
  // unselectedColor apply only to the default style.
  AppTextStyle labelStyle(bool selected) const {
    AppTextStyle base = AppTextStyle::text14Medium().poppins();
    return selected ? o.selectedTextStyle.value_or(base.color(o.selectedColor))
                    : o.unselectedTextStyle.value_or(base.color(o.unselectedColor));
  }

  // Scales the indicator's own opacity, so a translucent colour keeps its strength: alpha 0.8 at
  // shown 0.5 passes 0.4.
  BoxStyle barStyle(double shown) const {
    return BoxStyle{.color = o.indicatorColor.withOpacityFactor(o.indicatorColor.alpha * shown),
                    .radius = scaled(1)};
  }

  // The underline strip after a change: labels take their style and each bar whose tab was
  // chosen or left fades its colour over 300 ms.
  void restyleUnderlines() {
    for (std::size_t i = 0; i < underlines.size(); ++i) {
      Underline& u = underlines[i];
      const bool selected = controller->index() == static_cast<int>(i);
      ui::setTextStyle(u.label, labelStyle(selected));
      const double target = selected ? 1 : 0;
      // A settled bar is skipped, but a running fade is restarted even when `shown` equals the
      // target: it may just have started towards the other end and would carry on there.
      if (u.shown == target && !u.fade->running()) continue;
      // Starting from the current value avoids a jump: a bar at 0.4 on its way to 1 that is left
      // again fades from 0.4 to 0.
      const double from = u.shown;
      Gtk::Widget* bar = u.bar;
      u.fade->start(*bar, 300, Curve::linear, [this, i, bar, from, target](double v) {
        // rebuild() may have replaced the bars since the fade began, so the index and the bar
        // pointer must both still match.
        if (!alive || i >= underlines.size() || underlines[i].bar != bar) return;
        underlines[i].shown = from + (target - from) * v;
        ui::restyled(bar, barStyle(underlines[i].shown));
      });
    }
  }

  // Recreates the tabs from the options and the controller's index, so strip and controller must
  // be set first. Both vectors are cleared along with the children because they point at those
  // widgets.
  void rebuild() {
    ui::discardChildren(*strip);
    tabs.clear();
    underlines.clear();
    const int count = static_cast<int>(o.labels.size());
    for (int i = 0; i < count; ++i) {
      const bool selected = controller->index() == i;
      const AppTextStyle style = labelStyle(selected);
      // The tap handlers capture the controller and not the state: the state is held by the root
      // widget, and a strong reference from its own children would keep both alive.
      auto ctrl = controller;
      Gtk::Widget* tab;
      if (!o.underline) {
        tab = customButton(
            {.label = o.labels[i],
             .onPressed = [ctrl, i] { ctrl->animateTo(i); },
             .labelStyle = style,
             .color = selected ? o.selectedBackground.value_or(kBrandGreen.withOpacityFactor(0.25))
                               : Color::transparent(),
             .radius = scaled(6)});
        tab->set_hexpand(false);
      } else {
        const bool starred = o.starredTabs.count(i) > 0;
        Gtk::Label* text = ui::text(o.labels[i], style, {.maxLines = 1, .ellipsis = false});
        ui::Children label = {text};
        if (starred) {
          label.push_back(ui::gap(scaledPx(4)));
          label.push_back(ui::icon("star", scaledPx(12), Color::hex(0xFF9500)));
        }
        auto* bar = ui::box(nullptr, barStyle(selected ? 1 : 0));
        // `shown` starts at the bar's real look, so the next restyle fades only the bars whose
        // selection changed.
        underlines.push_back({.label = text, .bar = bar, .shown = selected ? 1.0 : 0.0});
        bar->set_size_request(static_cast<int>(scaled(tabUnderlineWidth(o.labels[i], starred))),
                              scaledPx(2));
        // Centring keeps the bar at its requested width instead of being stretched across the
        // column.
        bar->set_halign(Gtk::ALIGN_CENTER);
        auto* col = ui::column({ui::padding(ui::row(label, {.main = ui::MainAxis::center}),
                                            Insets::symmetric(scaled(8), scaled(12))),
                                bar});
        tab = ui::tap(col, [ctrl, i] { ctrl->animateTo(i); },
                      {.style = InteractiveStyle{}, .name = o.labels[i]});
      }
      tabs.push_back(tab);
      strip->pack_start(*tab, false, false);
      if (i + 1 < count) strip->pack_start(*ui::gap(scaledPx(10)), false, false);
    }
  }

  // Scrolls (300 ms, ease-in-out) so that the active tab sits in the middle of the strip, as far
  // as it can scroll.
  // A strip taken out of the window (its page rebuilt on a tab change) is left alone: its
  // scroller is unrealized, and it scrolls again on its next allocation if it comes back.
  void keepActiveInView() {
    if (!alive || !scroller || !scroller->get_realized()) return;
    int i = controller->index();
    // Covers a strip without tabs and an index that has no tab.
    if (i < 0 || i >= static_cast<int>(tabs.size())) return;
    auto adj = scroller->get_hadjustment();
    Gtk::Widget* tab = tabs[i];
    double target;
    // GTK reports a width of 1 before the first allocation. Until then the tab's place is
    // estimated at 100 px per tab: tab 3 in a 300 px page gives 300 - 150 + 50 = 200. Once
    // allocated, a tab at x = 240 that is 80 wide gives 280 - 150 = 130.
    if (tab->get_allocated_width() > 1) {
      auto a = tab->get_allocation();
      target = a.get_x() + a.get_width() / 2.0 - adj->get_page_size() / 2;
    } else {
      target = i * 100.0 - adj->get_page_size() / 2 + 50;
    }
    // When the tabs are narrower than the page, upper minus page size falls below lower; the inner
    // max then leaves lower as the only position.
    target = std::clamp(target, adj->get_lower(),
                        std::max(adj->get_lower(), adj->get_upper() - adj->get_page_size()));
    const double from = adj->get_value();
    // This also runs on each allocation of the strip, so a tab already in place must not start
    // another tween.
    if (std::abs(target - from) < 0.5) return;
    scroll.start(*scroller, 300, Curve::easeInOut,
                 [adj, from, target](double v) { adj->set_value(from + (target - from) * v); });
  }
};

}  // namespace

Gtk::Widget* customTabBarOnly(CustomTabBarOnlyOptions options) {
  auto s = std::make_shared<StripState>();
  s->o = std::move(options);
  // With the caller's controller the strip follows changes made elsewhere; otherwise it gets one
  // of its own, starting at initialIndex.
  s->controller = s->o.tabController ? s->o.tabController
                                     : std::make_shared<TabController>(
                                           static_cast<int>(s->o.labels.size()), s->o.initialIndex);
  s->strip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  s->strip->show();
  s->rebuild();
  Gtk::Widget* root = s->strip;
  if (s->o.scrollable) {
    auto* sw = static_cast<Gtk::ScrolledWindow*>(
        ui::scroll(s->strip, {.vertical = false, .horizontal = true}));
    // The external policy keeps the strip scrollable without showing a scrollbar.
    sw->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
    s->scroller = sw;
    root = sw;
    // Tab widths are known only after an allocation, so the first exact scroll to the active tab
    // happens from here.
    s->strip->signal_size_allocate().connect(
        [weak = std::weak_ptr<StripState>(s)](Gtk::Allocation&) {
          if (auto st = weak.lock()) st->keepActiveInView();
        });
  }
  std::weak_ptr<StripState> weak = s;
  s->listener = s->controller->addListener([weak] {
    auto st = weak.lock();
    if (!st) return;
    // The callback may destroy this very strip. The locked `st` keeps the state in memory
    // meanwhile, and `alive` is checked afterwards, before any widget is touched.
    if (st->o.onTabChanged) st->o.onTabChanged(st->controller->index());
    if (!st->alive) return;
    // Underlined tabs are restyled in place because a rebuild would replace the bars and cut off
    // their fades.
    if (st->o.underline && st->underlines.size() == st->o.labels.size()) {
      st->restyleUnderlines();
    } else {
      st->rebuild();
    }
    st->keepActiveInView();
  });
  // This heap-allocated shared_ptr is the strong reference that outlasts the function; it is
  // released with the root widget.
  auto* holder = new std::shared_ptr<StripState>(s);
  g_object_set_data_full(G_OBJECT(root->gobj()), "vx-tab-strip", holder,
                         [](gpointer d) { delete static_cast<std::shared_ptr<StripState>*>(d); });
  // "destroy" can come well before the object data is freed, as others may still hold a reference
  // to the widget, so it marks the state dead separately. The handler's weak_ptr is deleted with
  // its closure.
  g_signal_connect_data(
      root->gobj(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer d) {
        if (auto st = static_cast<std::weak_ptr<StripState>*>(d)->lock()) st->alive = false;
      }),
      new std::weak_ptr<StripState>(s),
      [](gpointer d, GClosure*) { delete static_cast<std::weak_ptr<StripState>*>(d); },
      GConnectFlags{});
  root->set_name("CustomTabBarOnly");
  return root;
}

// Builds the strip with its pages. Titles and views are matched by position, and pages are added
// only up to the shorter of the two lists.
Gtk::Widget* customTabBarWidget(CustomTabBarWidgetOptions o) {
  const int count = static_cast<int>(o.titles.size());
  // An index out of range falls back to the first tab: 5 with three titles becomes 0.
  const int first = o.initialIndex >= 0 && o.initialIndex < count ? o.initialIndex : 0;
  auto controller = std::make_shared<TabController>(count, first);
  auto* stack = Gtk::make_managed<Gtk::Stack>();
  stack->set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  for (std::size_t i = 0; i < o.titles.size() && i < o.views.size(); ++i) {
    // The name is the link to the listener below, which picks the page by "tab" plus the index;
    // change both together.
    stack->add(*o.views[i], "tab" + std::to_string(i));
    // A tab not shown builds its live parts once it is shown, not on every push.
    ui::markHideableSlot(*o.views[i]);
    if (static_cast<int>(i) == first) {
      // GtkStack switches only to a child that is itself visible, so show() has to come first.
      o.views[i]->show();
      stack->set_visible_child(*o.views[i]);
    }
  }
  stack->show();
  auto* strip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  strip->show();
  const Color selectedColor = o.selectedColor.value_or(kBrandViolet.withOpacityFactor(0.6));
  // Captures the options by copy because it runs again on every tab change, long after this
  // function has returned.
  auto rebuild = [strip, controller, o, selectedColor] {
    ui::discardChildren(*strip);
    for (std::size_t i = 0; i < o.titles.size(); ++i) {
      const bool selected = controller->index() == static_cast<int>(i);
      AppTextStyle style = AppTextStyle::text16SemiBold()
                               .poppins()
                               .size(o.labelFontSize)
                               .weight(o.labelFontWeight)
                               .color(selected ? Color::hex(0xFFFFFF) : AppColors::textSecondary());
      auto* tab = customButton(
          {.label = o.titles[i],
           .onPressed = [controller, i] { controller->animateTo(static_cast<int>(i)); },
           .labelStyle = style,
           .color = selected ? selectedColor : Color::transparent(),
           .radius = o.radius});
      tab->set_hexpand(false);
      strip->pack_start(*tab, false, false);
      if (i + 1 < o.titles.size()) strip->pack_start(*ui::gap(scaledPx(10)), false, false);
    }
  };
  rebuild();
  auto onTabChanged = o.onTabChanged;
  // The page and the strip are updated before the caller is told, so the callback finds the new
  // tab in place, and no widget is used here after it.
  int id = controller->addListener([controller, stack, rebuild, onTabChanged] {
    stack->set_visible_child("tab" + std::to_string(controller->index()));
    rebuild();
    if (onTabChanged) onTabChanged(controller->index());
  });
  auto* root = ui::column({ui::scroll(ui::padding(strip, Insets::symmetric(scaled(16), 0)),
                                      {.vertical = false, .horizontal = true}),
                           ui::gap(scaledPx(16)), ui::expanded(stack)});
  auto* holder = new std::pair<std::shared_ptr<TabController>, int>(controller, id);
  g_object_set_data_full(G_OBJECT(root->gobj()), "vx-tab-widget", holder, [](gpointer d) {
    auto* h = static_cast<std::pair<std::shared_ptr<TabController>, int>*>(d);
    // The listener holds the controller that stores it. Removing it breaks that cycle and ends the
    // use of the strip and stack pointers.
    h->first->removeListener(h->second);
    delete h;
  });
  root->set_name("CustomTabBarWidget");
  return root;
}

}  // namespace veltaro
