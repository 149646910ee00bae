/*
 * Builds the notification inbox in a phone and a desktop layout over the same paginated provider.
 * The chosen filter and, on the desktop, the selected id are observable values: consumers watching
 * them rebuild their own part, while key presses, clicks and focus requests only set them. Entries
 * are filtered and then grouped by day in the same way wherever they are listed, so the desktop
 * list, its detail pane and the arrow keys agree on the order. Scrolling drives both the loading
 * of further pages and the day heading pinned over the desktop list.
 */
#include "app/features/notifications/pages/notification_page.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/bin.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/core/router/app_routes.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_list_panes.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/notification_views/utils/notification_routing.h"
#include "app/features/notification_views/widgets/notification_widgets.h"
#include "app/features/notifications/notifiers/desk_notification_focus.h"
#include "app/features/notifications/notifiers/paginated_notifications.h"
#include "app/features/notifications/utils/notification_days.h"
#include "app/features/services/feature_links.h"
#include "app/features/stock/notifiers/stock_list_providers.h"

namespace veltaro {

namespace {

// Shared by the headings in the list, the pinned heading's allocation and the distance over which
// one pushes the other; these must agree for the push to look continuous.
constexpr int kDayHeadingHeight = 34;

// Plain pointers to widgets that live inside the track; the struct owns none of them.
struct FilterChip {
  NotificationFilter filter;
  Gtk::Widget* chip;
  Gtk::Widget* whiteLabel;
};

// The phone inbox's filter chips in a row, with the brand pill drawn behind the selected one;
// a new selection slides the pill there and fades the labels' colours over 280 ms.
class PillTrack : public Gtk::Box {
 public:
  PillTrack() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 2) { show(); }

  // Sets the starting selection without animation. The chips are expected in place before select
  // or reveal runs, as both look them up here.
  void setChips(std::vector<FilterChip> chips, NotificationFilter selected) {
    chips_ = std::move(chips);
    selected_ = selected;
  }

  void select(NotificationFilter filter) {
    if (filter == selected_) return;
    // Read before selected_ changes. During a running slide this is the pill's momentary place, so
    // a quick second choice continues from there and does not jump.
    const auto from = shownRect();
    selected_ = filter;
    from_ = from;
    progress_ = 0;
    // The fade also starts from the opacities shown now. A label at 0.4 that becomes selected is
    // at 0.4 + 0.6 * 0.5 = 0.7 when v is 0.5.
    std::vector<std::pair<Gtk::Widget*, double>> fades;
    for (const FilterChip& c : chips_) {
      fades.emplace_back(c.whiteLabel, c.whiteLabel->get_opacity());
    }
    // When the tween ends, from_ is cleared and the pill follows the selected chip's allocation
    // directly, including later layout changes.
    tween_.start(
        *this, 280, Curve::easeOutCubic,
        [this, fades](double v) {
          progress_ = v;
          for (std::size_t i = 0; i < fades.size(); ++i) {
            // fades was filled in the order of chips_, so one index serves both; the chip list
            // must not change during a fade.
            const double to = chips_[i].filter == selected_ ? 1.0 : 0.0;
            fades[i].first->set_opacity(fades[i].second + (to - fades[i].second) * v);
          }
          queue_draw();
        },
        [this] { from_.reset(); });
  }

  // Scrolls the strip over 280 ms so that the selected chip shows with 12 px to spare.
  void reveal(Gtk::ScrolledWindow& scroller) {
    Gtk::Widget* chip = selectedChip();
    int left = 0, top = 0;
    // Fails while chip and scroller cannot be related, for example before they are realized; the
    // strip then stays where it is.
    if (chip == nullptr || !chip->translate_coordinates(scroller, 0, 0, left, top)) return;
    auto adj = scroller.get_hadjustment();
    const double offset = adj->get_value();
    // left is measured from the visible edge, so adding the offset gives the place in the whole
    // strip. With offset 0, l = 300, w = 80 and v = 320, the right side needs 392 px and the
    // target becomes 72.
    const double l = offset + left, w = chip->get_allocated_width(), v = adj->get_page_size();
    double target = offset;
    if (offset > l - 12) {
      target = l - 12;
    } else if (l + w + 12 > offset + v) {
      target = l + w + 12 - v;
    }
    // A strip narrower than the view has upper - v below lower; the inner max keeps the clamp's
    // bounds in order in that case.
    target = std::clamp(target, adj->get_lower(), std::max(adj->get_lower(), adj->get_upper() - v));
    if (target == offset) return;
    scrollTween_.start(scroller, 280, Curve::easeOutCubic, [adj, offset, target](double t) {
      adj->set_value(offset + (target - offset) * t);
    });
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // The pill is painted before the base class draws the children, which puts the labels on top
    // of it.
    if (auto rect = shownRect()) {
      const double x = rect->first, w = rect->second, h = get_allocated_height();
      // The ends are half circles up to a height of 32 px; beyond that the radius stays at 16.
      const double r = std::min(16.0, h / 2);
      // Without a fresh sub-path, cairo would join the first arc to any current point with a line.
      // The four arcs run clockwise from the top right, and cairo adds the straight edges between
      // them.
      cr->begin_new_sub_path();
      cr->arc(x + w - r, r, r, -M_PI / 2, 0);
      cr->arc(x + w - r, h - r, r, 0, M_PI / 2);
      cr->arc(x + r, h - r, r, M_PI / 2, M_PI);
      cr->arc(x + r, r, r, M_PI, 3 * M_PI / 2);
      cr->close_path();
      cr->set_source_rgba(kBrandGreen.red() / 255.0, kBrandGreen.green() / 255.0,
                          kBrandGreen.blue() / 255.0, 1.0);
      cr->fill();
    }
    return Gtk::Box::on_draw(cr);
  }

 private:
  Gtk::Widget* selectedChip() const {
    for (const FilterChip& c : chips_) {
      if (c.filter == selected_) return c.chip;
    }
    return nullptr;
  }
  // The pill's left edge and width in the track: between the old and the new chip while it
  // slides; none until the chips are laid out.
  std::optional<std::pair<double, double>> shownRect() const {
    const Gtk::Widget* chip = selectedChip();
    // GTK reports a width of 1 for a widget that has not been laid out yet.
    if (chip == nullptr || chip->get_allocated_width() <= 1) return std::nullopt;
    const Gtk::Allocation own = get_allocation();
    const Gtk::Allocation a = chip->get_allocation();
    // Allocations are relative to the enclosing window, not to the parent widget, so the track's
    // own origin is subtracted.
    const std::pair<double, double> to{a.get_x() - own.get_x(), a.get_width()};
    if (!from_) return to;
    // Left edge and width move together: from 0 to 60 at half progress puts the edge at 30.
    return std::pair<double, double>{from_->first + (to.first - from_->first) * progress_,
                                     from_->second + (to.second - from_->second) * progress_};
  }

  std::vector<FilterChip> chips_;
  NotificationFilter selected_ = NotificationFilter::all;
  // Start of the running slide, empty at rest; progress_ matters only while this is set.
  std::optional<std::pair<double, double>> from_;
  double progress_ = 1;
  ui::Tween tween_;
  // Kept apart from the pill's tween because one selection starts both and they run side by side.
  ui::Tween scrollTween_;
};

// A day heading of the desktop list, 34 px high on the pane's surface.
Gtk::Widget* dayHeadingBox(const std::string& text) {
  const DeskPalette& p = DeskPalette::of();
  auto* box = ui::box(
      ui::padding(ui::text(text, DeskText::overline(p).weight(600)), Insets::symmetric(14, 9)),
      BoxStyle{.color = p.surface});
  // Fixes the height only; -1 leaves the width to the layout.
  box->set_size_request(-1, kDayHeadingHeight);
  return box;
}

// Searches depth first, starting with the widget itself, and returns the first label or null.
// deskList uses it to reach the text inside the pinned heading's box.
Gtk::Label* findLabel(Gtk::Widget* w) {
  if (auto* label = dynamic_cast<Gtk::Label*>(w)) return label;
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      if (Gtk::Label* hit = findLabel(child)) return hit;
    }
  }
  return nullptr;
}

// Holds one child at most `cap` pixels wide, centred in the width it is given.
class CappedWidth : public Gtk::Bin {
 public:
  CappedWidth(Gtk::Widget* child, int cap) : cap_(cap) {
    add(*child);
    show();
  }

 protected:
  // Wrapped text gets taller as it gets narrower, so the height has to be asked for a given width.
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
  }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child()) child->get_preferred_width(minimum, natural);
    // The cap limits the wish, not the need: a child whose minimum exceeds the cap still gets its
    // minimum.
    natural = std::max(minimum, std::min(natural, cap_));
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    // Without a given width, the height is the one the child needs at the cap.
    get_preferred_height_for_width_vfunc(cap_, minimum, natural);
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child()) {
      // Measured at the capped width, since that is what the child will get; at the full width a
      // long text would report too few lines.
      child->get_preferred_height_for_width(std::min(width, cap_), minimum, natural);
    }
  }
  void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
    get_preferred_width_vfunc(minimum, natural);
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    Gtk::Widget* child = get_child();
    if (child == nullptr || !child->get_visible()) return;
    int minimum = 0, natural = 0;
    child->get_preferred_width(minimum, natural);
    // For a cap of 680 and 900 px given, the child is 680 wide and starts 110 px in. With 500 px
    // given it takes all 500 and starts at the left edge.
    const int width = std::max(minimum, std::min(allocation.get_width(), cap_));
    Gtk::Allocation inner(allocation.get_x() + std::max(0, (allocation.get_width() - width) / 2),
                          allocation.get_y(), width, allocation.get_height());
    child->size_allocate(inner);
  }

 private:
  int cap_;
};

std::int64_t nowMicros() {
  return DateTime::now().microsecondsSinceEpoch;
}

DeskTime deskTimeOf(const DateTime& t) {
  return DeskTime(std::chrono::microseconds(t.microsecondsSinceEpoch));
}

// The skeleton's blocks shimmer from the border colour to the secondary text colour.
ShimmerOptions skeletonShimmer(double radius) {
  return {.base = AppColors::border().withOpacityFactor(0.72),
          .highlight = AppColors::textSecondary().withOpacityFactor(0.34),
          .radius = radius,
          .period = std::chrono::milliseconds(1150)};
}

// A skeleton row: icon block, title and time bars, two body lines. The title bar and the first
// body line take shares of the width beside the icon, chosen by the row's index.
Gtk::Widget* skeletonRow(int index, bool divider) {
  static const double kTitle[] = {0.48, 0.62, 0.42, 0.55};
  static const double kBody[] = {0.78, 0.68, 0.86, 0.58};
  // The shares repeat every four rows. Row 5 uses entry 1: a title of 0.62, a first body line of
  // 0.68 and a second one of 0.68 * 0.72, about 0.49.
  const double title = kTitle[index % 4], body = kBody[index % 4];
  auto* row = ui::row(
      {appShimmer(40, 40, skeletonShimmer(10)), ui::gap(12),
       ui::expanded(ui::column(
           {ui::row({ui::expanded(ui::named(shimmerShare(12, title, skeletonShimmer(4)),
                                            "notification-loading-title")),
                     ui::gap(12), appShimmer(42, 10, skeletonShimmer(4))}),
            ui::gap(8),
            ui::named(shimmerShare(10, body, skeletonShimmer(4)), "notification-loading-body"),
            ui::gap(6),
            ui::named(shimmerShare(10, body * 0.72, skeletonShimmer(4)),
                      "notification-loading-body")}))},
      {.cross = ui::CrossAxis::start});
  // The divider's indent of 68 is the row's padding of 16, the icon's 40 and the gap of 12, so the
  // line begins under the text.
  return ui::named(ui::column({ui::padding(row, Insets::symmetric(16, 12)),
                               divider ? ui::divider({.indent = 68}) : nullptr}),
                   "notification-loading-row");
}

}  // namespace

Gtk::Widget* notificationLoadingSkeleton() {
  ui::Children rows{ui::padding(ui::center(ui::named(appShimmer(90, 20, skeletonShimmer(10)),
                                                     "notification-loading-date-chip")),
                                Insets::symmetric(0, 10))};
  // Eight rows; the last one goes without a divider.
  for (int i = 0; i < 8; ++i) rows.push_back(skeletonRow(i, i < 7));
  return ui::named(ui::column(rows), "notification-loading-skeleton");
}

namespace {

Gtk::Widget* dayHeading(const std::string& text) {
  return ui::padding(
      ui::center(ui::pill(text, AppTextStyle::text11SemiBold().textSecondary(),
                          {.color = AppColors::background(), .padding = Insets::symmetric(10, 4)})),
      Insets::symmetric(0, 8));
}

}  // namespace

ui::BuildContext notification_inbox::NotificationPage::context() {
  // Put together from the host on each call, so it may only be used while the page has one.
  return ui::BuildContext(host()->container(), host(), this, nullptr);
}

void notification_inbox::NotificationPage::start(ui::BuildContext& ctx) {
  auto& c = ctx.container();
  // Follows the id that a desktop banner leaves for the inbox. focusOn later clears it, and the
  // empty value reported then is ignored here.
  focusSub_ = c.listen(
      deskNotificationFocusProvider,
      [this](const std::optional<std::string>& id) {
        if (id) focusOn(*id);
      },
      true);
}

void notification_inbox::NotificationPage::dispose() {
  // The focus callback captures this page, so its subscription must end before the page does.
  inboxSub_.close();
  focusSub_.close();
}

bool notification_inbox::NotificationPage::refresh() {
  // Nobody waits for the end of this refresh, hence the empty callback.
  onRefresh([] {});
  return true;
}

// The entries in the order in which the desktop list draws them, without the headings. onKey steps
// through this list, so it must filter and group exactly as deskList does.
std::vector<AppNotification> notification_inbox::NotificationPage::visible() const {
  if (!mounted()) return {};
  const auto& state = host()->container()->read(paginatedNotificationsProvider);
  std::vector<AppNotification> flat;
  for (auto& [heading, group] : groupNotificationsByDay(
           applyNotificationFilter(*filter_, state.notifications), nowMicros())) {
    flat.insert(flat.end(), group.begin(), group.end());
  }
  return flat;
}

void notification_inbox::NotificationPage::onRefresh(std::function<void()> done) {
  // The caller's indicator must be released even when there is nothing left to refresh.
  if (!mounted()) return done();
  ui::Haptics::mediumImpact();
  ProviderContainer& c = *host()->container();
  c.notifier(paginatedNotificationsProvider).refresh();
  // The refresh reports no end of its own: the indicator closes once the inbox settles.
  auto sub = std::make_shared<ProviderSubscription>();
  // Both the inbox listener and the timer call finish; this shared flag lets only the first of
  // them through, so done runs once.
  auto finished = std::make_shared<bool>(false);
  auto finish = [sub, finished, done] {
    if (*finished) return;
    *finished = true;
    ui::Haptics::lightImpact();
    // Closed in a later main loop turn because finish may be running inside this very
    // subscription's callback.
    postToMainLoop([sub] { sub->close(); });
    done();
  };
  *sub = c.listen(paginatedNotificationsProvider,
                  [finish](const PaginatedNotificationsState&) { finish(); });
  // Ends the indicator after ten seconds if the inbox has reported no change by then.
  TimerSource::app()->startTimer(std::chrono::seconds(10), finish);
}

// Runs on each move of the scrollbar in both layouts. On the phone there is no pinned heading, and
// updatePinnedDay returns at once.
void notification_inbox::NotificationPage::onScroll() {
  auto* scroller = scroller_.as<Gtk::ScrolledWindow>();
  if (scroller == nullptr || !mounted()) return;
  updatePinnedDay();
  auto adj = scroller->get_vadjustment();
  // True within 200 px of the end: with an upper of 2000 and a page of 600, from a value of 1200
  // on. Repeated calls are harmless, because loadMore ignores them while a load is running.
  if (adj->get_value() >= adj->get_upper() - adj->get_page_size() - 200) {
    host()->container()->notifier(paginatedNotificationsProvider).loadMore();
  }
}

void notification_inbox::NotificationPage::updatePinnedDay() {
  auto* scroller = scroller_.as<Gtk::ScrolledWindow>();
  Gtk::Widget* pinned = pinnedDay_.get();
  auto* label = pinnedDayLabel_.as<Gtk::Label>();
  if (scroller == nullptr || pinned == nullptr || label == nullptr) return;
  // The last heading that has scrolled above the top edge names the day shown there.
  // The next heading pushes it up as it arrives.
  const std::string* day = nullptr;
  int shift = 0;
  // Headings are stored from top to bottom, so the walk can stop at the first one at or below the
  // top edge.
  for (const DayHeading& heading : deskHeadings_) {
    Gtk::Widget* w = heading.widget->get();
    int x = 0, y = 0;
    // A heading of a list that was rebuilt may be gone or not yet placed; it is passed over.
    if (w == nullptr || !w->get_realized() || !w->translate_coordinates(*scroller, 0, 0, x, y)) {
      continue;
    }
    if (y >= 0) {
      // With the next heading 20 px below the top the pinned one moves to 20 - 34 = -14; from 34
      // px on it stays at 0.
      shift = std::min(0, y - kDayHeadingHeight);
      break;
    }
    day = &heading.text;
  }
  // No heading has passed the top edge, so the list's own heading is still fully visible and a
  // pinned copy would double it.
  if (day == nullptr) {
    pinned->hide();
    return;
  }
  // Setting the text or asking for a new layout only on a real change keeps scrolling from causing
  // needless layout work.
  if (label->get_text() != *day) label->set_text(*day);
  if (shift != pinnedShift_) {
    pinnedShift_ = shift;
    // The overlay's position handler reads pinnedShift_ during layout, so a new shift shows only
    // after a resize is queued.
    pinned->queue_resize();
  }
  pinned->show();
}

// Scrolls just far enough to show the row that an arrow key has selected. The direction tells
// which edge matters: the bottom when moving down, the top when moving up.
void notification_inbox::NotificationPage::revealRow(const std::string& id, bool down, int tries) {
  auto* scroller = scroller_.as<Gtk::ScrolledWindow>();
  if (scroller == nullptr || !mounted()) return;
  std::function<Gtk::Widget*(Gtk::Widget*)> find = [&](Gtk::Widget* w) -> Gtk::Widget* {
    // Rows are found by the widget name that deskList gives them, so the two name formats must
    // stay the same.
    if (w->get_name() == "desk-notification:" + id) return w;
    if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
      for (Gtk::Widget* child : c->get_children()) {
        if (Gtk::Widget* hit = find(child)) return hit;
      }
    }
    return nullptr;
  };
  Gtk::Widget* row = find(scroller);
  int x = 0, y = 0;
  if (row == nullptr || !row->get_realized() || row->get_allocated_height() <= 1 ||
      !row->translate_coordinates(*scroller, 0, 0, x, y)) {
    // The list is being rebuilt for the new selection: look again once it is placed.
    if (tries > 1) {
      // Each try waits for one more main loop turn and the count goes down, so an id that never
      // turns up ends the search.
      postToMainLoop(lifetime(), [this, id, down, tries] { revealRow(id, down, tries - 1); });
    }
    return;
  }
  auto adj = scroller->get_vadjustment();
  // A visible pinned heading covers the top of the list, and a row behind it does not count as
  // shown.
  const int top = pinnedDay_.get() != nullptr && pinnedDay_.get()->get_visible()
                      ? pinnedDay_.get()->get_allocated_height()
                      : 0;
  // y is relative to the visible area. A row at 380 that is 60 high ends at 440; in a view of 400
  // the list moves by 40.
  const double bottom = y + row->get_allocated_height();
  const double view = adj->get_page_size();
  if (down && bottom > view) {
    adj->set_value(std::min(adj->get_value() + bottom - view, adj->get_upper() - view));
  } else if (!down && y < top) {
    // Going up, a row at 10 under a pinned heading of 34 moves the list back by 24, but not past
    // its start.
    adj->set_value(std::max(0.0, adj->get_value() + y - top));
  }
}

void notification_inbox::NotificationPage::selectFilter(NotificationFilter filter) {
  ui::Haptics::selectionClick();
  filter_.set(filter);
  // With no chosen id the list and the detail pane fall back to the first entry of the new filter.
  selectedId_.set(std::nullopt);
  if (auto* scroller = scroller_.as<Gtk::ScrolledWindow>()) {
    // A position kept from the longer or shorter previous list would have no meaning in the new
    // one.
    scroller->get_vadjustment()->set_value(0);
  }
}

void notification_inbox::NotificationPage::focusOn(const std::string& id) {
  selectedId_.set(id);
  // The wanted entry may not belong to the current filter, so all entries are shown.
  filter_.set(NotificationFilter::all);
  auto token = lifetime();
  // Posted because this runs inside the focus provider's notification, and clearing changes that
  // same provider. Once it is cleared, the same id can be requested again later.
  postToMainLoop(token, [this] {
    if (!mounted()) return;
    host()->container()->notifier(deskNotificationFocusProvider).clear();
    if (auto* scroller = scroller_.as<Gtk::ScrolledWindow>()) {
      scroller->get_vadjustment()->set_value(0);
    }
  });
}

// Follows the same order as the button in deskDetail: the notification's own action first, then
// its single link. With neither, nothing happens.
void notification_inbox::NotificationPage::openOnDesk(const AppNotification& n) {
  ui::BuildContext ctx = context();
  if (deskNotificationActionLabel(n)) return openNotification(ctx, n);
  const auto& listed = host()->container()->read(listedSymbolsProvider);
  if (auto link = NotificationLinkParser::primaryLink(n.title, n.body, n.data, listed)) {
    openNotificationLink(*link);
  }
}

// Returns true for the keys it handles, which stops the event there; others go on to GTK's usual
// handling.
bool notification_inbox::NotificationPage::onKey(GdkEventKey* event) {
  const auto list = visible();
  if (list.empty()) return false;
  // Without a selection, or with one that the filter hides, index 0 matches the row the list
  // highlights. The first Down therefore selects the second entry.
  std::size_t index = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (selectedId_.value() && list[i].id == *selectedId_.value()) index = i;
  }
  switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      openOnDesk(list[index]);
      return true;
    case GDK_KEY_Down:
    case GDK_KEY_Up: {
      const bool down = event->keyval == GDK_KEY_Down;
      // At either end the index stays, so the selection does not wrap around.
      if (down && index + 1 < list.size()) ++index;
      if (!down && index > 0) --index;
      selectedId_.set(list[index].id);
      // Setting the id rebuilds the list, so the row is looked for in a later turn, when the new
      // widgets can be there.
      postToMainLoop(lifetime(), [this, id = list[index].id, down] { revealRow(id, down); });
      // Loads ahead when one of the last three entries is reached: with 30 entries from index 27
      // on.
      if (index + 3 >= list.size()) {
        host()->container()->notifier(paginatedNotificationsProvider).loadMore();
      }
      return true;
    }
    default:
      return false;
  }
}

// ---- phone ----

Gtk::Widget* notification_inbox::NotificationPage::buildPhone(ui::BuildContext& ctx) {
  // Only the bar watches the filter here, so choosing a chip does not rebuild the strip and its
  // sliding pill.
  auto* appBar = ui::consumer(ctx, [this](ui::BuildContext& c) {
    std::vector<Gtk::Widget*> actions;
    if (c.watch(filter_) == NotificationFilter::bulk) actions.push_back(bulkMuteToggleButton(c));
    return customAppBar({.title = "Notifications", .actions = actions});
  });
  return ui::box(ui::column({appBar, filterStrip(ctx), ui::expanded(phoneList(ctx))}),
                 BoxStyle{.color = AppColors::background()});
}

Gtk::Widget* notification_inbox::NotificationPage::filterStrip(ui::BuildContext&) {
  // Read without watching: the strip is built once for this filter, and later changes arrive
  // through the listener below.
  const NotificationFilter selected = filter_.value();
  auto* track = Gtk::make_managed<PillTrack>();
  std::vector<FilterChip> chips;
  for (NotificationFilter f : kNotificationFilters) {
    const bool on = f == selected;
    const std::string label = notificationFilterLabel(f);
    // The white label lies over the grey one and fades with the selection.
    auto* looks = Gtk::make_managed<Gtk::Overlay>();
    Gtk::Label* grey = ui::text(label, AppTextStyle::text12SemiBold().textSecondary());
    Gtk::Label* white = ui::text(label, AppTextStyle::text12SemiBold().white());
    for (Gtk::Label* l : {grey, white}) l->set_line_wrap(false);
    looks->add(*grey);
    // The starting opacities must match the selection passed to setChips, since select fades from
    // whatever is shown.
    white->set_opacity(on ? 1.0 : 0.0);
    white->set_name("filter-selected:" + label);
    looks->add_overlay(*white);
    looks->show_all();
    Gtk::Button* chip = ui::tap(ui::padding(looks, Insets::symmetric(14, 7)),
                                [this, f] {
                                  ui::Haptics::selectionClick();
                                  // The chip only sets the value; pill, list and app bar each
                                  // react to the change themselves.
                                  filter_.set(f);
                                },
                                {.name = "filter:" + label});
    track->pack_start(*chip, Gtk::PACK_SHRINK);
    chips.push_back({f, chip, white});
  }
  track->setChips(chips, selected);
  auto* strip = ui::scroll(ui::padding(ui::box(track, BoxStyle{.color = AppColors::card(),
                                                               .radius = Corners(20),
                                                               .padding = Insets::all(3)}),
                                       Insets::symmetric(12, 8)),
                           {.vertical = false, .horizontal = true});
  strip->set_size_request(-1, 54);
  // The pill slides to a newly chosen filter, which is brought into view.
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(strip);
  // Captures raw widget pointers, so it must be removed when the track goes away; the data
  // attached below takes care of that.
  const std::uint64_t listener = filter_.addListener([this, track, scroller] {
    track->select(filter_.value());
    // The chips keep their places, so the strip can scroll at once.
    if (scroller != nullptr) track->reveal(*scroller);
  });
  // GTK calls the destroy function of attached data when the widget is finalized, which ties the
  // listener's life to the track. The token covers the other order, in which filter_ is already
  // gone and must not be touched.
  track->set_data("vx-filter-listener",
                  new std::function<void()>([this, listener, alive = filter_.token()] {
                    if (alive.alive()) filter_.removeListener(listener);
                  }),
                  [](void* p) {
                    auto* remove = static_cast<std::function<void()>*>(p);
                    (*remove)();
                    // The function was allocated for the attached data, which owns it, so it is
                    // freed here after its one call.
                    delete remove;
                  });
  return strip;
}

Gtk::Widget* notification_inbox::NotificationPage::phoneList(ui::BuildContext& ctx) {
  auto* content = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(paginatedNotificationsProvider);
    const NotificationFilter filter = c.watch(filter_);
    ProviderContainer* container = &c.container();
    // Comes first because an empty list during the first load means neither an error nor an empty
    // inbox.
    if (state.isLoading) return notificationLoadingSkeleton();
    // An error counts here only when nothing is loaded; after a failed refresh the kept list is
    // shown as usual.
    if (state.error && state.notifications.empty()) {
      return ui::padding(
          ui::column(
              {ui::center(ui::icon("circle-alert", 44, AppColors::loss())), ui::gap(12),
               ui::text("Error loading notifications", AppTextStyle::text16SemiBold().textPrimary(),
                        {.align = ui::TextAlign::center}),
               ui::gap(8),
               ui::center(ui::tap(
                   ui::text("Tap to retry", AppTextStyle::text14SemiBold().color(kBrandGreen)),
                   [container] {
                     container->notifier(paginatedNotificationsProvider).fetchInitial();
                   },
                   {.name = "Tap to retry"}))}),
          Insets::only(120, 24, 24, 24));
    }
    // Filtering happens on the loaded entries only, so an empty result can also mean that matches
    // lie on pages not yet loaded.
    const auto filtered = applyNotificationFilter(filter, state.notifications);
    if (filtered.empty()) {
      return ui::padding(
          ui::column({ui::center(ui::icon("bell-off", 56, AppColors::textTertiary())), ui::gap(12),
                      ui::text("No notifications yet", AppTextStyle::text16Medium().textSecondary(),
                               {.align = ui::TextAlign::center})}),
          Insets::only(120, 24, 24, 24));
    }
    ui::Children col;
    for (auto& [heading, group] : groupNotificationsByDay(filtered, nowMicros())) {
      col.push_back(dayHeading(heading));
      for (std::size_t i = 0; i < group.size(); ++i) {
        const AppNotification& n = group[i];
        const NotificationLook look = notificationPhoneLook(n.type);
        const Color tint = notificationLookColor(look);
        auto* icon =
            ui::box(ui::center(ui::icon(look.icon, 20, tint)),
                    BoxStyle{.color = tint.withOpacityFactor(0.12), .radius = Corners(10)});
        icon->set_size_request(40, 40);
        auto* title = linkedNotificationText(
            c, n.title, AppTextStyle::text14SemiBold().textPrimary(), n.data, {.maxLines = 1});
        auto* line = ui::row({ui::expanded(title), ui::gap(8),
                              ui::text(notificationTimeText(n.createdAt),
                                       AppTextStyle::text11Regular().textTertiary())});
        auto* body = linkedNotificationText(
            c, n.body, AppTextStyle::text12Regular().textSecondary(), n.data, {.maxLines = 2});
        auto* row = ui::row({ui::align(icon, ui::Alignment::topLeft), ui::gap(12),
                             ui::expanded(ui::column({line, ui::gap(4), body}))},
                            {.cross = ui::CrossAxis::start});
        // The tap runs long after this builder, whose groups are local, so the row keeps its own
        // copies of the context and the notification.
        ui::BuildContext rowCtx = c;
        auto* tapRow =
            ui::tap(ui::column({ui::padding(row, Insets::symmetric(16, 12)),
                                i + 1 < group.size() ? ui::divider({.thickness = 0.5, .indent = 68})
                                                     : nullptr}),
                    [rowCtx, n]() mutable { openNotification(rowCtx, n); },
                    {.style = InteractiveStyle{.hoverOverlay = tint.withOpacityFactor(0.04),
                                               .pressedOverlay = tint.withOpacityFactor(0.08)},
                     .name = "notification:" + n.id});
        col.push_back(tapRow);
      }
    }
    if (state.isLoadingMore) {
      // Two placeholder rows stand below the list while the next page is on its way.
      col.push_back(skeletonRow(0, true));
      col.push_back(skeletonRow(1, false));
    } else if (!state.hasMore && state.notifications.size() >= 30) {
      // Shown only at the end of an inbox with at least 30 loaded entries, counted before
      // filtering. An inbox of 12 ends without this line.
      col.push_back(
          ui::padding(ui::text("You're all caught up!", AppTextStyle::text12Medium().textTertiary(),
                               {.align = ui::TextAlign::center}),
                      Insets::all(20)));
    }
    return ui::column(col);
  });
  auto* scroller = ui::scroll(content);
  // Kept as the page's scroller so that onScroll, which has no widget argument, can find it.
  scroller_.reset(scroller);
  if (auto* s = dynamic_cast<Gtk::ScrolledWindow*>(scroller)) {
    s->get_vadjustment()->signal_value_changed().connect([this] { onScroll(); });
  }
  auto* refresh =
      ui::refreshable(scroller, [this](std::function<void()> done) { onRefresh(std::move(done)); });
  refresh->set_vexpand(true);
  return refresh;
}

// ---- desktop ----

Gtk::Widget* notification_inbox::NotificationPage::buildDesktop(ui::BuildContext& ctx) {
  const DeskPalette& p = DeskPalette::of();
  // Before the first layout the host reports a width of 1 or less; the page then assumes the wide
  // form, and the size handler below corrects it.
  wide_ = host() == nullptr || host()->get_allocated_width() <= 1 ||
          host()->get_allocated_width() >= 900;
  auto* header = ui::consumer(ctx, [this](ui::BuildContext& c) {
    const NotificationFilter filter = c.watch(filter_);
    ui::Children actions;
    // The narrow form has no side pane, so its filter choice and settings button move into the
    // header.
    if (!wide_) {
      std::vector<DeskOption<NotificationFilter>> options;
      for (NotificationFilter f : kNotificationFilters) {
        options.push_back(
            {.value = f, .label = notificationFilterLabel(f), .icon = notificationFilterIcon(f)});
      }
      actions.push_back(DeskDropdown<NotificationFilter>{
          .options = options, .selected = filter, .onChanged = [this](const NotificationFilter& f) {
            selectFilter(f);
          }}.build());
    }
    if (filter == NotificationFilter::bulk) actions.push_back(bulkMuteToggleButton(c));
    if (!wide_) {
      actions.push_back(DeskIconButton{.icon = "settings",
                                       .onPressed = [] { NotificationSettingsRoute{}.push(); },
                                       .tooltip = "Notification settings"}
                            .build());
    }
    actions.push_back(DeskIconButton{
        .icon = "refresh-cw", .onPressed = [this] { onRefresh([] {}); }, .tooltip = "Refresh"}
                          .build());
    return DeskToolHeader{.title = "Notifications",
                          .icon = DeskToolIcon{.icon = kNotificationDefaultIcon}.build(),
                          .actions = actions}
        .build();
  });
  // The list at 0.42 of the body, kept between 320 and 440 px, whatever its titles or the
  // selected notification ask for; the detail takes the rest.
  auto* body = Gtk::make_managed<DeskListPanes>(deskList(ctx), deskDetail(ctx), [](int total) {
    // A body of 1000 px gives the list 420; 700 px would give 294 and is raised to 320, and 1200
    // px would give 504 and is cut to 440.
    return static_cast<int>(std::clamp(0.42 * total, 320.0, 440.0));
  });
  // sideMinWidth is the same 900 px at which wide_ flips. If the two differed, the filter choice
  // could show twice or not at all.
  auto* split = Gtk::make_managed<DeskSplitView>(DeskSplitView::Options{.side = deskSide(ctx),
                                                                        .body = body,
                                                                        .sideWidth = 236,
                                                                        .minSide = 210,
                                                                        .maxSide = 300,
                                                                        .sideMinWidth = 900});
  split->show();
  // A plain box takes no key events; the event box can hold the focus and pass the arrow and Enter
  // keys to onKey.
  auto* events = Gtk::make_managed<Gtk::EventBox>();
  events->set_can_focus(true);
  ui::letTabReachInside(*events);
  events->set_name("notifications page");
  events->add(*ui::column({header, ui::expanded(split)}));
  // Connected ahead of the default handler, so the arrow keys reach the list's selection before
  // GTK moves the focus with them.
  events->signal_key_press_event().connect([this](GdkEventKey* e) { return onKey(e); }, false);
  ui::focusWhenShown(*events, {.everyTime = true});
  events->show_all();
  // Crossing 900 px shows or hides the side pane's controls in the header.
  events->signal_size_allocate().connect([this](Gtk::Allocation& a) {
    if (a.get_width() <= 1) return;
    const bool wide = a.get_width() >= 900;
    // Rebuilds only when the width crosses the limit. Doing so on each allocation would trigger
    // another layout, and with it another rebuild.
    if (wide != wide_ && mounted()) setState([this, wide] { wide_ = wide; });
  });
  return ui::box(events, BoxStyle{.color = p.canvas});
}

Gtk::Widget* notification_inbox::NotificationPage::deskSide(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) {
    const DeskPalette& p = DeskPalette::of();
    const auto& state = c.watch(paginatedNotificationsProvider);
    const NotificationFilter filter = c.watch(filter_);
    std::vector<DeskOption<NotificationFilter>> options;
    for (NotificationFilter f : kNotificationFilters) {
      DeskOption<NotificationFilter> o{
          .value = f, .label = notificationFilterLabel(f), .icon = notificationFilterIcon(f)};
      // While the first page loads, the options go without a number, so no misleading zero
      // appears.
      if (!state.isLoading) {
        // Counts the entries loaded so far, so the numbers can grow as further pages arrive.
        o.count = static_cast<long long>(applyNotificationFilter(f, state.notifications).size());
      }
      if (f == NotificationFilter::premium) o.color = p.warning;
      options.push_back(o);
    }
    return ui::padding(
        ui::column({DeskOptionList<NotificationFilter>{
                        .options = options,
                        .selected = filter,
                        .onSelect = [this](const NotificationFilter& f) { selectFilter(f); }}
                        .build(),
                    ui::gap(12),
                    DeskLinkButton{.label = "Notification settings",
                                   .onPressed = [] { NotificationSettingsRoute{}.push(); },
                                   .icon = "settings"}
                        .build()}),
        Insets::all(12));
  });
}

Gtk::Widget* notification_inbox::NotificationPage::deskList(ui::BuildContext& ctx) {
  // The header line stays above the scrolling list.
  auto* header = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const auto& state = c.watch(paginatedNotificationsProvider);
    const NotificationFilter filter = c.watch(filter_);
    const std::size_t shown = applyNotificationFilter(filter, state.notifications).size();
    const std::string title =
        filter == NotificationFilter::all ? "All notifications" : notificationFilterLabel(filter);
    ui::Children head{ui::text(title, DeskText::label(p))};
    // The count is left out while loading and when nothing matches.
    if (!state.isLoading && shown > 0) {
      head.push_back(ui::gap(8));
      head.push_back(DeskCount{.count = static_cast<long long>(shown)}.build());
    }
    return ui::padding(ui::row(head), Insets::symmetric(14, 10));
  });
  auto* content = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const auto& state = c.watch(paginatedNotificationsProvider);
    const NotificationFilter filter = c.watch(filter_);
    const std::optional<std::string> selected = c.watch(selectedId_);
    // The button callbacks below reach the provider through the container and need nothing local
    // to this builder.
    ProviderContainer* container = &c.container();
    const auto filtered = applyNotificationFilter(filter, state.notifications);
    ui::Children col;
    if (state.isLoading) {
      col.push_back(DeskSkeleton::rows(10, 56));
      return ui::column(col);
    }
    if (state.error && state.notifications.empty()) {
      col.push_back(DeskError{
          .onRetry =
              [container] { container->notifier(paginatedNotificationsProvider).fetchInitial(); },
          .compact = true}
                        .build());
      return ui::column(col);
    }
    if (filtered.empty()) {
      // The general view and a narrowed one need different words; only the narrowed one offers a
      // way back to all entries.
      const bool all = filter == NotificationFilter::all;
      DeskEmpty empty{
          .icon = "inbox",
          .title = all ? "No notifications"
                       : std::string("No ") + notificationFilterLabel(filter) + " notifications",
          .compact = true};
      if (!all) {
        empty.actionLabel = "Show all";
        empty.onAction = [this] { selectFilter(NotificationFilter::all); };
      }
      col.push_back(ui::padding(empty.build(), Insets::all(24)));
      return ui::column(col);
    }
    // The selected row: the chosen id when shown, else the first.
    std::string current = filtered.empty() ? "" : filtered.front().id;
    // A chosen id that the filter hides, or that a refresh has removed, does not count; the first
    // entry is highlighted then, as in the detail pane and in onKey.
    bool found = false;
    for (auto& [heading, group] : groupNotificationsByDay(filtered, nowMicros())) {
      for (const auto& n : group) found = found || (selected && n.id == *selected);
    }
    if (found) current = *selected;
    // The headings belong to the list being built, so the previous set is dropped before the new
    // one is collected in display order.
    deskHeadings_.clear();
    for (auto& [heading, group] : groupNotificationsByDay(filtered, nowMicros())) {
      // The two relative names are kept. Any other day is written in the desktop format, taken
      // from the group's first entry because the whole group shares that day.
      const std::string shown = heading == "Today" || heading == "Yesterday"
                                    ? heading
                                    : DeskFormat::day(deskTimeOf(group.front().createdAt));
      auto* dayHeading = dayHeadingBox(shown);
      // The widget tree owns the heading. The page holds a weak reference, which reads as null
      // once a rebuild has destroyed the widget.
      deskHeadings_.push_back({std::make_unique<WeakWidgetRef>(), shown});
      deskHeadings_.back().widget->reset(dayHeading);
      col.push_back(dayHeading);
      for (const AppNotification& n : group) {
        const Color color = notificationDeskColor(n.type, p.isDark);
        auto* title =
            ui::text(FeatureLinks::humanize(n.title), DeskText::label(p), {.maxLines = 1});
        // A small requested width lets a long title be cut with an ellipsis and not widen the
        // pane; the body line below does the same.
        title->set_width_chars(1);
        title->set_name("notification-list-title");
        auto* body = ui::text(collapsedSpaces(FeatureLinks::humanize(n.body)), DeskText::caption(p),
                              {.maxLines = 1});
        body->set_width_chars(1);
        body->set_name("notification-list-body");
        auto* inner = ui::row(
            {ui::align(ui::icon(notificationDeskIcon(n.type), 16, color), ui::Alignment::topLeft),
             ui::gap(10),
             ui::expanded(ui::column({ui::row({ui::expanded(title), ui::gap(8),
                                               ui::text(DeskFormat::time(deskTimeOf(n.createdAt)),
                                                        DeskText::caption(p).color(p.textMuted))}),
                                      ui::gap(3), body}))},
            {.cross = ui::CrossAxis::start});
        const std::string id = n.id;
        // One tap only selects and fills the detail pane; opening takes a double tap or Enter, and
        // both go through openOnDesk.
        col.push_back(Gtk::make_managed<DeskHover>(
            inner, DeskHoverOptions{.onTap = [this, id] { selectedId_.set(id); },
                                    .onDoubleTap = [this, n] { openOnDesk(n); },
                                    .borderRadius = Corners(8),
                                    .padding = Insets::symmetric(12, 10),
                                    .selected = id == current,
                                    .name = "desk-notification:" + id}));
      }
    }
    if (state.isLoadingMore) {
      col.push_back(ui::padding(ui::center(ui::spinner(16, kBrandGreen)), Insets::all(12)));
    } else if (state.hasMore) {
      // Scrolling loads pages by itself, but a list too short to scroll sends no scroll events;
      // this button still reaches the next page.
      col.push_back(
          ui::padding(ui::center(DeskButton{
                          .label = "Load more",
                          .onPressed =
                              [container] {
                                container->notifier(paginatedNotificationsProvider).loadMore();
                              }}.build()),
                      Insets::all(12)));
    }
    return ui::padding(ui::column(col), Insets::only(0, 6, 6, 6));
  });
  auto* scroller = ui::scroll(content);
  scroller_.reset(scroller);
  if (auto* s = dynamic_cast<Gtk::ScrolledWindow*>(scroller)) {
    s->get_vadjustment()->signal_value_changed().connect([this] { onScroll(); });
    // A rebuild moves the headings: pin again once they are placed.
    s->get_vadjustment()->signal_changed().connect([this] { updatePinnedDay(); });
  }
  // The pinned heading lies over the list's top edge, where the list's own headings pass.
  auto* pinned = dayHeadingBox("");
  pinned->set_name("desk-pinned-day");
  // The label is remembered separately because the box around it is what gets shown, hidden and
  // moved, while the text is set on the label.
  pinnedDayLabel_.reset(findLabel(pinned));
  pinnedDay_.reset(pinned);
  pinned->show_all();
  // buildDesktop later calls show_all on the whole page; without this flag that call would bring
  // up the empty heading.
  pinned->set_no_show_all(true);
  pinned->hide();
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->show();
  overlay->add(*scroller);
  overlay->add_overlay(*pinned);
  // Clicks and hover reach the rows that lie under the pinned heading.
  overlay->set_overlay_pass_through(*pinned, true);
  overlay->signal_get_child_position().connect(
      [this, overlay](Gtk::Widget*, Gdk::Rectangle& allocation) {
        // For an overlay of 400 px the heading is 388 wide. A negative shift moves it above the
        // top edge, and the max keeps the width from going below zero before layout.
        const int width = overlay->get_allocated_width();
        // Within the list's side margins, moved up while the next heading pushes it.
        allocation = Gdk::Rectangle(6, pinnedShift_, std::max(0, width - 12), kDayHeadingHeight);
        // Returning true tells the overlay to use this rectangle and not its default placement.
        return true;
      },
      false);
  return ui::column({header, ui::divider(), ui::expanded(overlay)});
}

Gtk::Widget* notification_inbox::NotificationPage::deskDetail(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const auto& state = c.watch(paginatedNotificationsProvider);
    const NotificationFilter filter = c.watch(filter_);
    const std::optional<std::string> selected = c.watch(selectedId_);
    const auto& listed = c.watch(listedSymbolsProvider);
    // Flattened in the list's order, so the fallback to the first entry picks the row that the
    // list highlights.
    std::vector<AppNotification> shown;
    for (auto& [heading, group] : groupNotificationsByDay(
             applyNotificationFilter(filter, state.notifications), nowMicros())) {
      shown.insert(shown.end(), group.begin(), group.end());
    }
    const AppNotification* n = shown.empty() ? nullptr : &shown.front();
    for (const auto& item : shown) {
      if (selected && item.id == *selected) n = &item;
    }
    // An empty pane is shown while loading, even if a selection is still set.
    if (n == nullptr || state.isLoading) return ui::gap(0);
    const Color color = notificationDeskColor(n->type, p.isDark);
    const auto link = NotificationLinkParser::primaryLink(n->title, n->body, n->data, listed);
    Gtk::Widget* action = nullptr;
    // n points into a vector that ends with this builder, so the button's callback needs a copy of
    // its own.
    const AppNotification copy = *n;
    // The notification's own action comes before a link found in its text, so the pane shows one
    // main button at most.
    if (auto label = deskNotificationActionLabel(*n)) {
      ui::BuildContext actionCtx = c;
      action = DeskButton{.label = *label,
                          .onPressed = [actionCtx,
                                        copy]() mutable { openNotification(actionCtx, copy); },
                          .primary = true,
                          .compact = false}
                   .build();
    } else if (link) {
      action = DeskButton{.label = link->isFeature() ? "Open " + link->feature->title
                                                     : "View " + link->symbol,
                          .onPressed = [l = *link] { openNotificationLink(l); },
                          .primary = true,
                          .compact = false}
                   .build();
    }
    auto* head = ui::row(
        {ui::icon(notificationDeskIcon(n->type), 18, color), ui::gap(8),
         ui::text(notificationDeskLabel(n->type), DeskText::label(p).weight(600)), ui::spacer(),
         ui::text(DeskFormat::dateTime(deskTimeOf(n->createdAt)), DeskText::caption(p))});
    ui::Children col{
        linkedNotificationText(c, n->title, AppTextStyle().size(22).weight(600).color(p.text),
                               n->data, {.name = "desk-detail-title"}),
        ui::gap(12),
        linkedNotificationText(c, n->body,
                               AppTextStyle().size(15.5).height(1.6).color(p.textSecondary),
                               n->data, {.name = "desk-detail-body"})};
    // Adds a quote for the stock the notification concerns; without a symbol the column goes
    // straight on to the button.
    if (auto symbol = NotificationLinkParser::quoteSymbol(n->data, link)) {
      col.push_back(ui::gap(20));
      Gtk::Widget* quote = DeskStockQuoteStrip{.symbol = *symbol}.build(c);
      quote->set_name("desk-detail-quote");
      col.push_back(quote);
    }
    if (action) {
      col.push_back(ui::gap(20));
      auto* a = ui::align(action, ui::Alignment::centerLeft);
      col.push_back(a);
    }
    // The header spans the pane; the reading column is at most 680 px, centred.
    auto* content = Gtk::make_managed<CappedWidth>(ui::column(col), 680);
    return ui::scroll(
        ui::padding(ui::column({head, ui::gap(18), content}), Insets::symmetric(28, 24)));
  });
}

}  // namespace veltaro
