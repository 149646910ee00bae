/*
 * Lays a column of short-lived banners over the content and feeds it from the notifications
 * controller. An arrival passes from onArrivals to addBanner, which builds the widgets, starts the
 * slide and arms a timer. The timer, the close button, a tap, too many banners, the notifications
 * page and a change of controller all end in dismiss, which plays the exit before the banner is
 * removed. Host, controller and banner can each go first, so late callbacks check a lifetime token
 * or a weak pointer.
 */
#include "app/shell/desktop/widgets/desk_notification_host.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>

#include <algorithm>
#include <cmath>

#include "app/core/state/timer_source.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/style_registry.h"
#include "app/core/utils/curves.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_pointer_stay.h"
#include "app/shell/desktop/desk_notifications_controller.h"
#include "app/shell/desktop/widgets/desk_logo.h"

namespace veltaro {

// How a banner comes and goes: it slides in from 0.6 of its width to the right while it fades in
// and its slot grows from no height (320 ms, ease-out cubic); it leaves the same way back (220 ms,
// ease-in cubic). A turn part-way starts from where the banner is.
class DeskBannerMotion : public Gtk::Bin {
 public:
  static constexpr int kInMs = 320;
  static constexpr int kOutMs = 220;
  // Pixels the clip in on_draw leaves free to the left, right and top of the slot.
  static constexpr double kOverhang = 40;

  explicit DeskBannerMotion(Gtk::Widget& child) : Glib::ObjectBase("VeltaroDeskBannerMotion") {
    set_has_window(false);
    set_name("desk-banner-motion");
    add(child);
  }

  // The animation's raw value (0 gone, 1 in place) and the eased value drawn.
  double value() const { return value_; }
  // value_ itself moves linearly and is eased only when read, with the curve chosen by the current
  // direction. The slot's height, the slide and the opacity all use this one result, so they stay
  // in step.
  double shown() const {
    return applyCurve(forward_ ? Curve::easeOutCubic : Curve::easeInCubic, value_);
  }

  void enter() { run(true, {}); }
  void leave(std::function<void()> onDone) { run(false, std::move(onDone)); }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
  }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child()) child->get_preferred_width(minimum, natural);
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child()) child->get_preferred_height(minimum, natural);
    // Minimum and natural height shrink together, so the column gives the slot just the part that
    // has grown: a 70 px banner at 0.5 asks for 35 px.
    minimum = natural = scaled(natural);
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child()) {
      child->get_preferred_height_for_width(width, minimum, natural);
    }
    minimum = natural = scaled(natural);
  }
  void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
    get_preferred_width_vfunc(minimum, natural);
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    if (Gtk::Widget* child = get_child(); child != nullptr && child->get_visible()) {
      // The banner keeps its own height and place; its slot shows as much as has grown.
      int minimum = 0;
      int natural = 0;
      child->get_preferred_height_for_width(allocation.get_width(), minimum, natural);
      Gtk::Allocation inner = allocation;
      // In a 35 px slot a 70 px banner still gets its 70 px, so its content is not squeezed while
      // the slot grows.
      inner.set_height(std::max(natural, allocation.get_height()));
      child->size_allocate(inner);
      // The card's shadow reaches past the slot: it is drawn, not cut off at the slot's edge.
      Gtk::Allocation clip = child->get_clip();
      clip.join(allocation);
      set_clip(clip);
      return;
    }
    set_clip(allocation);
  }
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double shown = this->shown();
    // A banner in place takes the plain drawing path, without the cost of a group; one at zero
    // draws nothing.
    if (shown >= 1) return Gtk::Bin::on_draw(cr);
    if (shown <= 0) return false;
    const double width = get_allocated_width();
    // Only the slot's bottom edge cuts (the card grows downwards into view); the shadow and the
    // slide may reach past its other edges.
    cr->save();
    cr->rectangle(-kOverhang, -kOverhang, width + 2 * kOverhang,
                  kOverhang + get_allocated_height());
    cr->clip();
    // A 376 px wide banner at 0.5 is drawn 0.5 * 0.6 * 376 = 112.8 px to the right of its place.
    cr->translate((1 - shown) * 0.6 * width, 0);
    // The banner is drawn into a group first and faded as one picture. Fading each part by itself
    // would let the card show through the text and the shadow through the card.
    cr->push_group();
    Gtk::Bin::on_draw(cr);
    cr->pop_group_to_source();
    cr->paint_with_alpha(shown);
    cr->restore();
    return false;
  }

 private:
  int scaled(int height) const {
    return std::max(0, static_cast<int>(std::lround(height * shown())));
  }

  void run(bool forward, std::function<void()> onDone) {
    forward_ = forward;
    const double from = value_;
    const double to = forward ? 1 : 0;
    // The time shrinks with the distance left, which keeps the speed the same: a banner dismissed
    // at 0.5 leaves in 110 ms instead of 220.
    const int ms = static_cast<int>(std::lround((forward ? kInMs : kOutMs) * std::abs(to - from)));
    tween_.start(
        *this, ms, Curve::linear,
        [this, from, to](double t) {
          value_ = from + (to - from) * t;
          // The slot's height depends on value_, so each step needs a new layout and not just a
          // redraw.
          queue_resize();
        },
        std::move(onDone));
  }

  ui::Tween tween_;
  double value_ = 0;
  bool forward_ = true;
};

// Held by shared pointer in banners_, while its timer and widget handlers keep weak pointers, so
// they do not keep it alive themselves.
struct DeskNotificationHost::Banner {
  AppNotification notification;
  DeskBannerMotion* motion = nullptr;
  Gtk::Widget* close = nullptr;
  Timer timer;
  bool hovered = false;
  // Set once by dismiss and never cleared. The banner stays in banners_ until its exit has played,
  // so code that counts or compares banners has to skip those with this set.
  bool dismissing = false;
};

namespace {

std::chrono::system_clock::time_point timeOf(const DateTime& t) {
  return std::chrono::system_clock::time_point(std::chrono::microseconds(t.microsecondsSinceEpoch));
}

}  // namespace

DeskNotificationHost::DeskNotificationHost(ProviderContainer& container, Gtk::Widget& child)
    : container_(container) {
  set_name("desk-notification-host");
  add(child);
  column_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  column_->set_name("desk-banners");
  column_->set_halign(Gtk::ALIGN_END);
  column_->set_valign(Gtk::ALIGN_START);
  column_->set_margin_top(4);
  column_->set_margin_end(6);
  column_->set_size_request(376, -1);
  add_overlay(*column_);
  // Presses on the empty parts of the column go through to the content below it.
  set_overlay_pass_through(*column_, true);
  column_->show();

  follow();
  // The poller is per user: sign-out and sign-in drop it and the container builds a new one,
  // which this host attaches in its turn.
  rebuilt_ = container_.listen(deskNotificationsProvider, [this](int) {
    // The listener also runs for ordinary value changes. While the attached controller is alive
    // there is nothing to do; follow runs only once it has gone.
    if (controller() == nullptr) follow();
  });
}

// The token ends first, so callbacks still waiting in the main loop return without touching the
// host. The banner timers check no token and use the host directly, so they have to be cancelled
// here.
DeskNotificationHost::~DeskNotificationHost() {
  alive_.end();
  arrivals_.cancel();
  rebuilt_.close();
  try {
    if (auto* c = controller()) c->detach();
  } catch (...) {
    // The provider scope is already gone.
  }
  for (auto& b : banners_) b->timer.cancel();
}

// The container owns the controller, and controller_ alone cannot tell whether it still exists.
// Callers go through this method and must handle null.
DeskNotificationsController* DeskNotificationHost::controller() const {
  return controllerAlive_.alive() ? controller_ : nullptr;
}

void DeskNotificationHost::follow() {
  arrivals_.cancel();
  // Null only on the first call. Later the pointer may refer to a controller that has gone, so it
  // is compared but not dereferenced. The loop walks a copy, so it does not depend on banners_
  // staying unchanged.
  if (controller_ != nullptr) {
    auto shown = banners_;
    for (auto& b : shown) dismiss(b);
  }
  controller_ = &container_.notifier(deskNotificationsProvider);
  controllerAlive_ = controller_->lifetime();
  auto token = alive_.token();
  // Subscribed before attach, so arrivals that attaching might set off are not missed. syncPage
  // comes last because the new controller has not yet been told which page is open.
  arrivals_ = controller_->arrivals().listen([this, token](const auto& list) {
    if (token.alive()) onArrivals(list);
  });
  controller_->attach();
  syncPage();
}

// Banners still playing their exit are not counted.
std::size_t DeskNotificationHost::liveBannerCount() const {
  return std::count_if(banners_.begin(), banners_.end(), [](auto& b) { return !b->dismissing; });
}

void DeskNotificationHost::setOnNotificationsPage(bool value) {
  if (value == onNotificationsPage_) return;
  onNotificationsPage_ = value;
  syncPage();
}

void DeskNotificationHost::onForeground() {
  if (auto* c = controller()) c->pollNow();
}

void DeskNotificationHost::syncPage() {
  if (onNotificationsPage_) {
    auto copy = banners_;
    for (auto& b : copy) dismiss(b);
  }
  auto token = alive_.token();
  // The flag is read when the idle callback runs, not when it is queued, so after two quick page
  // changes the controller is told the latest state.
  Glib::signal_idle().connect_once([this, token] {
    if (!token.alive()) return;
    if (auto* c = controller()) c->setOnNotificationsPage(onNotificationsPage_);
  });
}

void DeskNotificationHost::onArrivals(const std::vector<AppNotification>& list) {
  if (onNotificationsPage_ || list.empty()) return;
  // System notifications are not raised on this platform.
  const auto& settings = container_.read(deskNotificationSettingsProvider);
  if (!settings.banners) return;
  const std::size_t n = std::min<std::size_t>(3, list.size());
  // Goes backwards because each banner is put on top: for A, B, C, D it adds C, B, A, and the
  // column reads A, B, C from the top. D is past the limit of three and gets no banner.
  for (std::size_t i = n; i-- > 0;) addBanner(list[i]);
  int live = 0;
  auto copy = banners_;
  for (auto& b : copy) {
    if (b->dismissing) continue;
    // banners_ runs from newest to oldest, so the fourth live banner and those after it are the
    // oldest. If E arrives above A, B, C, then C is dismissed.
    if (++live > 3) dismiss(b);
  }
}

void DeskNotificationHost::addBanner(const AppNotification& notification) {
  // A notification already on show is not added twice. One whose banner is on its way out may get
  // a new banner.
  for (const auto& b : banners_) {
    if (!b->dismissing && b->notification.id == notification.id) return;
  }
  const DeskPalette& p = DeskPalette::of();
  auto banner = std::make_shared<Banner>();
  banner->notification = notification;

  const auto now = std::chrono::system_clock::now();
  auto* title = ui::text(deskBannerPlain(notification.title), DeskText::title(p).weight(600),
                         {.maxLines = 1});
  auto* time = ui::text(deskBannerTime(timeOf(notification.createdAt), now),
                        DeskText::caption(p).color(p.textMuted));
  auto* body = ui::text(deskBannerPlain(notification.body),
                        DeskText::body(p).size(12.5).color(p.textSecondary), {.maxLines = 1});
  Gtk::Widget* logo = deskLogo(36, 9, 108);
  Gtk::Widget* content =
      ui::row({logo, ui::gap(11),
               ui::expanded(ui::column(
                   {ui::row({ui::expanded(title), ui::gap(10), time}), ui::gap(2), body}))});
  const Color fill = p.isDark ? Color::hex(0x1C2738) : Color::hex(0xFFFFFF);
  Gtk::Widget* card =
      ui::box(content, BoxStyle{.color = fill,
                                .radius = 18,
                                .padding = Insets::only(12, 14, 12, 12),
                                .border = Border{1, p.isDark ? Color{0xFFFFFF, 0.12} : p.border},
                                .shadows = {Shadow{Color{0, p.isDark ? 0.45 : 0.13}, 0, 8, 24, 0},
                                            Shadow{Color{0, p.isDark ? 0.30 : 0.05}, 0, 1, 2, 0}}});
  std::weak_ptr<Banner> weak = banner;
  auto* hover = deskHover(card, {.onTap =
                                     [this, weak] {
                                       if (auto b = weak.lock()) open(b);
                                     },
                                 .borderRadius = 18,
                                 .name = "desk-banner"});
  auto* closeButton =
      deskHover(ui::box(ui::sized(ui::center(ui::icon("x", 11, p.textSecondary)), 20, 20),
                        BoxStyle{.color = fill,
                                 .radius = 10,
                                 .border = Border{1, p.borderStrong},
                                 .shadows = Desk::shadow(p, 0.5)}),
                {.onTap =
                     [this, weak] {
                       if (auto b = weak.lock()) dismiss(b);
                     },
                 .borderRadius = 10,
                 .tooltip = "",
                 .name = "desk-banner-close"});
  closeButton->set_halign(Gtk::ALIGN_START);
  closeButton->set_valign(Gtk::ALIGN_START);
  closeButton->set_margin_start(3);
  closeButton->set_margin_top(1);
  // The button stays hidden through any show_all and appears only while the pointer is over the
  // banner.
  closeButton->set_no_show_all(true);
  closeButton->hide();
  banner->close = closeButton;

  // The pointer's stay is taken over the card and its close button together (the button has
  // a window of its own beside the card's).
  auto token = alive_.token();
  deskPointerStay({hover, closeButton}, [this, weak, token](bool inside) {
    // The token is checked before anything else because the handler calls a method of the host,
    // which may be gone by then.
    if (!token.alive()) return;
    if (auto b = weak.lock()) this->hover(b, inside);
  });

  auto* layered = Gtk::make_managed<Gtk::Overlay>();
  layered->add(*ui::padding(hover, Insets::only(8, 10, 2, 10)));
  layered->add_overlay(*closeButton);
  layered->show();

  auto* motion = Gtk::make_managed<DeskBannerMotion>(*layered);
  motion->show();
  banner->motion = motion;
  column_->pack_start(*motion, Gtk::PACK_SHRINK);
  // Moving the widget to the top matches the insertion at the front of banners_. Both must stay
  // newest first, as onArrivals drops banners from the end.
  column_->reorder_child(*motion, 0);
  banners_.insert(banners_.begin(), banner);
  ui::StyleRegistry::instance().flush();
  motion->enter();
  // The six seconds start together with the slide, so they include its 320 ms.
  arm(banner, 6000);
}

void DeskNotificationHost::arm(const std::shared_ptr<Banner>& banner, int ms) {
  std::weak_ptr<Banner> weak = banner;
  banner->timer.start(std::chrono::milliseconds(ms), [this, weak] {
    if (auto b = weak.lock()) dismiss(b);
  });
}

void DeskNotificationHost::hover(const std::shared_ptr<Banner>& banner, bool hovering) {
  // A banner on its way out ignores the pointer; otherwise the pointer leaving it would arm the
  // timer again.
  if (banner->dismissing) return;
  banner->hovered = hovering;
  if (banner->close != nullptr) banner->close->set_visible(hovering);
  if (hovering) {
    banner->timer.cancel();
  } else {
    // The pointer leaving gives the banner a fresh three seconds, whatever was left of the first
    // six.
    arm(banner, 3000);
  }
}

void DeskNotificationHost::dismiss(const std::shared_ptr<Banner>& banner) {
  // Several paths can reach the same banner, such as a tap just before its timer. The flag is set
  // before the exit starts, so the exit runs once.
  if (banner->dismissing) return;
  banner->dismissing = true;
  banner->timer.cancel();
  if (banner->motion == nullptr) return;
  auto token = alive_.token();
  // The callback holds the banner by shared pointer, so it is still there to discard its widget
  // after it has been erased from banners_.
  banner->motion->leave([this, token, banner] {
    if (!token.alive()) return;
    // Removed after the event or frame that ended the motion is done with it.
    Glib::signal_idle().connect_once([this, token, banner] {
      if (!token.alive()) return;
      banners_.erase(std::remove(banners_.begin(), banners_.end(), banner), banners_.end());
      ui::discard(banner->motion);
      banner->motion = nullptr;
    });
  });
}

void DeskNotificationHost::open(const std::shared_ptr<Banner>& banner) {
  // The copy is taken first, so what is opened does not depend on the banner being dismissed.
  // Without a live controller the tap only dismisses it.
  const AppNotification n = banner->notification;
  dismiss(banner);
  if (auto* c = controller()) c->open(n);
}

}  // namespace veltaro
