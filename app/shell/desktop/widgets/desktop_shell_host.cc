#include "app/shell/desktop/widgets/desktop_shell_host.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/bin.h>
#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "app/core/bootstrap/first_frame_hold.h"
#include "app/core/gen/assets.h"
#include "app/core/notifiers/theme_notifier.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/core/root/desk_shell_hooks.h"
#include "app/core/root/ui/app_root.h"
#include "app/core/root/ui/root_content.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/hideable_slot.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/style_registry.h"
#include "app/core/widgets/custom_container.h"
#include "app/desk_kit/desktop_layout/desktop_layout.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_refresh_target.h"
#include "app/shell/desktop/desk_modal_observer.h"
#include "app/shell/desktop/desk_nav.h"
#include "app/shell/desktop/desk_shortcuts.h"
#include "app/shell/desktop/desk_tray_host.h"
#include "app/shell/desktop/desk_window_chrome.h"
#include "app/shell/desktop/widgets/desk_bars.h"
#include "app/shell/desktop/widgets/desk_command_palette.h"
#include "app/shell/desktop/widgets/desk_dimmer.h"
#include "app/shell/desktop/widgets/desk_notification_host.h"
#include "app/shell/desktop/widgets/desk_sidebar.h"
#include "app/shell/desktop/widgets/desk_update_dialog.h"

namespace veltaro {

namespace {

// The logical key of a press: a lower-case character, or "left" for the left arrow.
std::string logicalKey(guint keyval) {
  if (keyval == GDK_KEY_Left || keyval == GDK_KEY_KP_Left) return "left";
  // The digit shortcuts are the main row's; the keypad's digits are keys of their own.
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return "keypad";
  const guint32 c = gdk_keyval_to_unicode(gdk_keyval_to_lower(keyval));
  if (c > 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  return {};
}

// Lays its child out centred, at most `maxWidth` wide, never asking for more than the child's
// own minimum (so the window can still be made narrower).
class CentredColumn : public Gtk::Bin {
 public:
  explicit CentredColumn(int maxWidth)
      : Glib::ObjectBase("VeltaroDeskCentredColumn"), maxWidth_(maxWidth) {
    set_has_window(false);
  }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child()) {
      child->get_preferred_width(minimum, natural);
      natural = std::max(minimum, std::min(natural, maxWidth_));
    }
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    if (Gtk::Widget* child = get_child()) {
      int minimum = 0;
      int natural = 0;
      child->get_preferred_width(minimum, natural);
      const int width = std::max(minimum, std::min(allocation.get_width(), maxWidth_));
      Gtk::Allocation inner(allocation.get_x() + std::max(0, (allocation.get_width() - width) / 2),
                            allocation.get_y(), width, allocation.get_height());
      child->size_allocate(inner);
    }
  }

 private:
  int maxWidth_;
};

}  // namespace

std::uint32_t deskBarrierArgb(bool clear, const std::optional<Color>& own, bool dark) {
  if (clear) return 0;
  // The standard barrier of the overlay layer (its style sheet's colour).
  const Color c = own.value_or(Color{0x000000, dark ? 0.6 : 0.45});
  const auto alpha = static_cast<std::uint32_t>(std::lround(std::clamp(c.alpha, 0.0, 1.0) * 255));
  return (alpha << 24) | (c.rgb & 0xFFFFFFu);
}

namespace {

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace

DesktopShellHost::DesktopShellHost(ProviderContainer& container, ui::PageHost& pages,
                                   Gtk::Widget* content)
    : container_(container), pages_(pages) {
  set_name("desk-shell");
  ui::BuildContext root(&container_, &pages_, nullptr, nullptr);

  rail_ = ui::consumer(root, [this, token = alive_.token()](ui::BuildContext& ctx) -> Gtk::Widget* {
    // A region the toolkit has not let go of yet builds nothing once the shell is gone.
    if (!token.alive()) return nullptr;
    ctx.watch(themeProvider);
    ctx.watch(deskSidebarCollapsedProvider);
    const auto section = ctx.watch(deskServicesSectionProvider);
    const UserState& userState = ctx.watch(userProvider);
    DeskSidebarProps props;
    props.user = userState.user;
    props.collapsed = collapsed();
    props.activeId = DeskNav::activeId(stack(), section);
    props.onToggleCollapsed = [this] { toggleSidebar(); };
    props.onOpenSettings = [] { DeskNav::openSection("/settings"); };
    props.onOpenProfile = [] { DeskNav::openSection("/profile"); };
    return buildDeskSidebar(container_, props);
  });
  bar_ = ui::consumer(root, [this, token = alive_.token()](ui::BuildContext& ctx) -> Gtk::Widget* {
    // A region the toolkit has not let go of yet builds nothing once the shell is gone.
    if (!token.alive()) return nullptr;
    ctx.watch(themeProvider);
    const auto section = ctx.watch(deskServicesSectionProvider);
    const auto paths = stack();
    DeskTopBarProps props;
    props.canGoBack = paths.size() > 1;
    props.label = deskSectionLabel(paths, DeskNav::activeId(paths, section));
    props.onBack = [] { DeskNav::back(); };
    props.onSearch = [this] { openPalette(); };
    props.onNotifications = [] { DeskNav::openSection("/notifications"); };
    return buildDeskTopBar(ctx, props);
  });
  status_ =
      ui::consumer(root, [this, token = alive_.token()](ui::BuildContext& ctx) -> Gtk::Widget* {
        // A region the toolkit has not let go of yet builds nothing once the shell is gone.
        if (!token.alive()) return nullptr;
        ctx.watch(themeProvider);
        return buildDeskStatusBar(ctx, width_);
      });

  railFrame_ = Gtk::make_managed<DeskSidebarFrame>(*rail_);
  railFrame_->setCollapsed(collapsed(), false);
  railSlot_ = dimmed(railFrame_, false);
  barSlot_ = dimmed(bar_, true);
  statusSlot_ = dimmed(status_, true);
  // The pages never hold the window wider or taller than it is, so the window can always be made
  // narrow enough for the phone layout; a page that needs more room than the window leaves it
  // scrolls as a whole, with a bar, rather than being cut off at the window's edge.
  auto* pageClip = Gtk::make_managed<Gtk::ScrolledWindow>();
  pageClip->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  pageClip->set_shadow_type(Gtk::SHADOW_NONE);
  pageClip->add(content != nullptr ? *content : pages_);
  pageClip->show();
  notifications_ = Gtk::make_managed<DeskNotificationHost>(container_, *pageClip);
  notifications_->set_hexpand(true);
  notifications_->set_vexpand(true);

  auto* right = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  right->pack_start(*barSlot_, Gtk::PACK_SHRINK);
  right->pack_start(*notifications_, Gtk::PACK_EXPAND_WIDGET);
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
  top->pack_start(*railSlot_, Gtk::PACK_SHRINK);
  top->pack_start(*right, Gtk::PACK_EXPAND_WIDGET);
  frame_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  frame_->pack_start(*top, Gtk::PACK_EXPAND_WIDGET);
  frame_->pack_start(*statusSlot_, Gtk::PACK_SHRINK);
  add(*frame_);
  frame_->show_all();
  for (Gtk::Widget* slot : {railSlot_, barSlot_, statusSlot_}) {
    slot->set_no_show_all(true);
    slot->hide();
    // Below the desktop width the bars are hidden: their regions wait to be shown instead of
    // taking in every push.
    ui::markHideableSlot(*slot);
  }

  // The start-up splash covers everything until the hold ends.
  const bool dark = ThemeNotifier::isEffectivelyDark(ThemeMode::system);
  splash_ = Gtk::make_managed<Gtk::EventBox>();
  splash_->set_name("desk-splash");
  ui::styled(splash_, BoxStyle{.color = dark ? Color::hex(0x030712) : Color::hex(0xFFFFFF)});
  const AssetGenImage& logo =
      dark ? Assets::images.veltaroNativeSplashLogoDark : Assets::images.veltaroNativeSplashLogo;
  // The window shows (the start's hold on the first frame ends) once the logo is in, or could
  // not be read, or after a second at most: the splash is never shown without its logo while
  // the logo is still coming.
  auto releaseHold = [this, token = alive_.token()] {
    if (!token.alive() || logoPrecached_) return;
    logoPrecached_ = true;
    logoTimer_.cancel();
    releaseFirstFrame();
  };
  splash_->add(*ui::center(
      logo.image({.width = 390, .height = 390, .shared = false, .onLoaded = releaseHold})));
  logoTimer_.start(std::chrono::seconds(1), releaseHold);
  add_overlay(*splash_);
  splash_->show_all();
  ui::StyleRegistry::instance().flush();

  // Frames phone-only pages in the centred column.
  pages_.setPageFrame([this](Gtk::Widget* content, bool desktopLayout,
                             std::size_t index) -> Gtk::Widget* {
    const auto paths = stack();
    if (paths.empty()) return content;
    const std::size_t at = std::min(index, paths.size() - 1);
    // A page pushed directly has no path of its own: its name stands for it.
    const auto& pages = DeskNav::target().stack();
    const std::string direct = at < pages.size() ? pages[at]->directPage : std::string();
    Gtk::Widget* framed =
        deskRouteFrame(direct.empty() ? paths[at] : direct, content, desktopLayout);
    // Under the top bar the way back is its back button: the page's header shows none.
    const bool barHasBack =
        DeskNav::showsChrome(std::vector<std::string>(paths.begin(), paths.begin() + at + 1), true);
    if (framed == content) {
      // A phone page shown unframed (the search) still leaves the way back to the bar.
      if (!desktopLayout && barHasBack && content != nullptr) markOwnsBackButton(*content);
      return content;
    }
    if (barHasBack) markOwnsBackButton(*framed);
    return framed;
  });

  // Listeners: navigation, the home's mount flag, open dialogs.
  routerListener_ = DeskNav::target().addListener([this] { onChanged(); });
  homeListener_ = deskHomeMounted().addListener([this] { onChanged(); });
  modalListener_ = deskModalObserver().modal().addListener([this] {
    applyModal();
    onChanged();
  });
  pages_.overlay().setModalListener([this](const ui::OverlayLayer::ModalChange& change) {
    DeskObservedRoute route{
        reinterpret_cast<std::uintptr_t>(change.id), true,
        deskBarrierArgb(change.clearBarrier, change.barrierColor, DeskPalette::of().isDark),
        change.dismissible};
    if (change.opened) {
      deskModalObserver().didPush(route);
    } else if (change.removed) {
      deskModalObserver().didRemove(route);
    } else {
      deskModalObserver().didPop(route);
    }
  });
  // A new style sheet (theme mode, or the platform's brightness in system mode) redraws the
  // frame in the new palette, as it does the pages.
  // The surface under the frame fades to the new canvas colour.
  surface_ = DeskPalette::of().canvas;
  themeChanged_ = ui::StyleRegistry::instance().signalThemeChanged().connect([this] {
    for (ui::Region* region : {rail_, bar_, status_}) region->markDirty();
    const Color from = surface_;
    const Color to = DeskPalette::of().canvas;
    surfaceFade_.start(*this, 200, Curve::linear, [this, from, to](double t) {
      surface_ = t >= 1 ? to : from.mix(to, t);
      queue_draw();
    });
  });
  // A new choice of the rail's state moves the rail to its new width.
  collapsedChoice_ = container_.listen(deskSidebarCollapsedProvider,
                                       [this](const std::optional<bool>&) { onChanged(); });
  DeskWindowChrome::listen([this] { openSettings(); });
  tray_ = std::make_unique<DeskTrayHost>(container_);
  refresh();
  show();
}

DesktopShellHost::~DesktopShellHost() {
  alive_.end();
  collapsedChoice_.close();
  surfaceFade_.stop();
  splashFade_.stop();
  holdTimer_.cancel();
  logoTimer_.cancel();
  keyPress_.disconnect();
  keyRelease_.disconnect();
  buttonPress_.disconnect();
  windowState_.disconnect();
  themeChanged_.disconnect();
  DeskWindowChrome::listen(nullptr);
  pages_.overlay().setModalListener(nullptr);
  pages_.setPageFrame(nullptr);
  pages_.setPageTransition(std::nullopt);
  deskModalObserver().clear();
  deskModalObserver().modal().removeListener(modalListener_);
  deskHomeMounted().removeListener(homeListener_);
  try {
    DeskNav::target().removeListener(routerListener_);
  } catch (...) {
  }
  // The pages belong to their owner: they leave the frame before it goes.
  if (Gtk::Container* parent = pages_.get_parent()) parent->remove(pages_);
  // The frame's parts (and the regions in them that follow providers) go now, not whenever the
  // toolkit lets go of this widget.
  ui::discardNow(frame_);
  ui::discardNow(splash_);
  ui::discardNow(palette_);
}

std::vector<std::string> DesktopShellHost::stack() const {
  return DeskNav::stackPaths();
}

bool DesktopShellHost::collapsed() const {
  return deskSidebarCollapsed(container_.read(deskSidebarCollapsedProvider), width_);
}

Gtk::Widget* DesktopShellHost::dimmed(Gtk::Widget* child, bool clip) {
  auto* slot = Gtk::make_managed<Gtk::Overlay>();
  if (clip) {
    // A bar never holds the window wider than it is: what does not fit is cut off. It is as
    // wide as the window, so a figure in it that gains a digit lays out the bar alone.
    auto* clipper = Gtk::make_managed<Gtk::ScrolledWindow>();
    clipper->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
    clipper->add(*ui::widthFromParent(child));
    slot->add(*clipper);
  } else {
    slot->add(*child);
  }
  // A press on the veil closes the dialog when the dialog allows it.
  auto* dimmer = Gtk::make_managed<DeskDimmer>([this] {
    const auto& modal = deskModalObserver().modal().value();
    if (modal && modal->dismissible && pages_.overlay().hasModal()) {
      auto top = pages_.overlay().topModal();
      Glib::signal_idle().connect_once([top] { top.close(); });
    }
  });
  slot->add_overlay(*dimmer);
  dimmers_.push_back(dimmer);
  return slot;
}

void DesktopShellHost::applyModal() {
  const auto& modal = deskModalObserver().modal().value();
  for (DeskDimmer* d : dimmers_) {
    if (modal) {
      d->dim(Color::argb(modal->barrierColor));
    } else {
      d->clear();
    }
  }
}

void DesktopShellHost::onChanged() {
  if (refreshQueued_) return;
  refreshQueued_ = true;
  auto token = alive_.token();
  Glib::signal_idle().connect_once(
      [this, token] {
        if (!token.alive()) return;
        refreshQueued_ = false;
        refresh();
      },
      G_PRIORITY_HIGH_IDLE);
}

void DesktopShellHost::refresh() {
  const auto paths = stack();
  const bool layout = DesktopLayout::isActiveFor(width_);
  const bool signedIn = DeskNav::showsChrome(paths);
  const bool chrome = layout && signedIn;
  // The palette stays over the signed-in pages in either layout.
  if (!signedIn && palette_ != nullptr) closePalette();
  // The rail moves to a new width only while the frame stays on screen.
  railFrame_->setCollapsed(collapsed(), chromeShown_ && chrome);
  // The bars are built again only for what they show of the stack and the width: a dialog or a
  // menu coming and going leaves them (and a menu's anchor on the rail) in place.
  const bool fresh = chrome && !chromeShown_;
  const bool moved = chrome && (fresh || paths != framedPaths_);
  const bool widened = chrome && (fresh || width_ != framedWidth_);
  const bool folded = chrome && (fresh || collapsed() != framedCollapsed_);
  chromeShown_ = chrome;
  if (chrome) {
    framedPaths_ = paths;
    framedWidth_ = width_;
    framedCollapsed_ = collapsed();
  }
  // Inside the frame pages fade in and rise into place; bare pages keep the plain crossfade.
  pages_.setPageTransition(chrome ? std::optional(ui::PageHost::PageTransition{}) : std::nullopt);
  for (Gtk::Widget* slot : {railSlot_, barSlot_, statusSlot_}) slot->set_visible(chrome);
  if (moved || folded) rail_->markDirty();
  if (moved || widened) bar_->markDirty();
  if (widened) status_->markDirty();
  notifications_->setOnNotificationsPage(!paths.empty() && paths.back() == "/notifications");

  const auto answer =
      splashHold_.evaluate(paths, deskHomeMounted().value(), TimerSource::app()->now());
  if (answer.recheckAfter) {
    auto token = alive_.token();
    holdTimer_.start(std::chrono::duration_cast<std::chrono::milliseconds>(*answer.recheckAfter) +
                         std::chrono::milliseconds(1),
                     [this, token] {
                       if (token.alive()) refresh();
                     });
  }
  if (!answer.hold) {
    if (splashHold_.visible() && !splashHold_.fading()) fadeSplash();
    if (!nativeSplashHidden_) {
      nativeSplashHidden_ = true;
      DeskWindowChrome::hideSplash();
    }
  }
}

void DesktopShellHost::fadeSplash() {
  splashHold_.startFade();
  if (splash_ == nullptr) return;
  set_overlay_pass_through(*splash_, true);
  // 250 ms, ease-out; then the splash leaves for good.
  splashFade_.start(
      *splash_, 250, Curve::easeOut,
      [this](double t) {
        if (splash_ != nullptr) splash_->set_opacity(1 - t);
      },
      [this] {
        splashHold_.finishFade();
        if (splash_ == nullptr) return;
        ui::discard(std::exchange(splash_, nullptr));
      });
}

void DesktopShellHost::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Overlay::on_size_allocate(allocation);
  if (allocation.get_width() != width_) {
    width_ = allocation.get_width();
    // The window's scope: its pages are built again only when the layout or the size class
    // changes.
    DeskScope::place(pages_, {.active = DesktopLayout::isActiveFor(width_),
                              .width = static_cast<double>(width_)});
    onChanged();
  }
}

bool DesktopShellHost::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (chromeShown_) {
    cr->set_source_rgba(surface_.red() / 255.0, surface_.green() / 255.0, surface_.blue() / 255.0,
                        surface_.alpha);
    cr->rectangle(0, 0, get_allocated_width(), get_allocated_height());
    cr->fill();
  }
  return Gtk::Overlay::on_draw(cr);
}

void DesktopShellHost::on_hierarchy_changed(Gtk::Widget* previousToplevel) {
  Gtk::Overlay::on_hierarchy_changed(previousToplevel);
  attachWindow();
}

void DesktopShellHost::attachWindow() {
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  if (window == window_) return;
  keyPress_.disconnect();
  keyRelease_.disconnect();
  buttonPress_.disconnect();
  windowState_.disconnect();
  window_ = window;
  if (window_ == nullptr) return;
  keyPress_ = window_->signal_key_press_event().connect(
      [this](GdkEventKey* e) { return handleKey(e); }, false);
  keyRelease_ = window_->signal_key_release_event().connect(
      [this](GdkEventKey* e) {
        keysDown_.erase(e->keyval);
        return false;
      },
      false);
  window_->add_events(Gdk::BUTTON_PRESS_MASK);
  buttonPress_ = window_->signal_button_press_event().connect(
      [this](GdkEventButton* e) {
        // The back button of the mouse goes back while the frame is shown.
        if (e->button == 8 && chromeShown_ && !deskModalObserver().modal().value()) {
          DeskNav::back();
          return true;
        }
        return false;
      },
      false);
  windowState_ = window_->signal_window_state_event().connect(
      [this](GdkEventWindowState* e) {
        if ((e->changed_mask & GDK_WINDOW_STATE_ICONIFIED) &&
            !(e->new_window_state & GDK_WINDOW_STATE_ICONIFIED)) {
          notifications_->onForeground();
        }
        return false;
      },
      false);
}

bool DesktopShellHost::handleKey(GdkEventKey* event) {
  const bool repeat = !keysDown_.insert(event->keyval).second;
  DeskKeyPress press;
  press.key = logicalKey(event->keyval);
  press.control = (event->state & GDK_CONTROL_MASK) != 0;
  press.alt = (event->state & GDK_MOD1_MASK) != 0;
  press.repeat = repeat;
  DeskShortcutState state;
  state.chromeShown = chromeShown_;
  state.signedInPages = DeskNav::showsChrome(stack());
  state.modalOpen = deskModalObserver().modal().value().has_value();
  state.paletteOpen = palette_ != nullptr;
  const auto paths = stack();
  state.topPath = paths.empty() ? std::string() : paths.back();
  const DeskShortcut shortcut = deskShortcutFor(press, state);
  switch (shortcut.action) {
    case DeskShortcutAction::none:
      break;
    case DeskShortcutAction::back:
      DeskNav::back();
      break;
    case DeskShortcutAction::togglePalette:
      togglePalette();
      break;
    case DeskShortcutAction::openPalette:
      openPalette();
      break;
    case DeskShortcutAction::openSettings:
      openSettings();
      break;
    case DeskShortcutAction::refresh:
      // A page without refresh buttons of its own (a phone page in the centred column) keeps
      // its own refresh.
      if (!DeskRefreshTarget::refreshVisible()) pages_.refreshTop();
      break;
    case DeskShortcutAction::toggleSidebar:
      toggleSidebar();
      break;
    case DeskShortcutAction::quit:
      // The same way out as the window's close button.
      if (window_ != nullptr) window_->close();
      break;
    case DeskShortcutAction::openDestination:
      if (const DeskDestination* d = deskDestinationById(shortcut.destinationId)) {
        DeskNav::open(container_, *d);
      }
      break;
  }
  return shortcut.handled;
}

void DesktopShellHost::openPalette() {
  if (palette_ != nullptr) return;
  palette_ = Gtk::make_managed<DeskCommandPalette>(
      container_, [this] { closePalette(); },
      [this](DeskPaletteChoice choice) { this->choose(choice); });
  add_overlay(*palette_);
  palette_->show();
  ui::StyleRegistry::instance().flush();
  palette_->focusField();
}

void DesktopShellHost::closePalette() {
  if (palette_ == nullptr) return;
  DeskCommandPalette* old = palette_;
  palette_ = nullptr;
  old->hide();
  // Removed after the event that closed it is done with it.
  auto token = alive_.token();
  Glib::signal_idle().connect_once([this, token, old] {
    if (token.alive()) ui::discard(old);
  });
}

void DesktopShellHost::togglePalette() {
  if (palette_ == nullptr) {
    openPalette();
  } else {
    closePalette();
  }
}

void DesktopShellHost::toggleSidebar() {
  container_.notifier(deskSidebarCollapsedProvider).set(!collapsed());
}

void DesktopShellHost::openSettings() {
  if (chromeShown_) DeskNav::openSection("/settings");
}

void DesktopShellHost::choose(const DeskPaletteChoice& choice) {
  closePalette();
  std::visit(Overloaded{
                 [this](const DeskPaletteAction& a) {
                   if (a.id == "theme") {
                     const bool dark = DeskPalette::of().isDark;
                     container_.notifier(themeProvider)
                         .setThemeMode(dark ? ThemeMode::light : ThemeMode::dark);
                   } else if (a.id == "sidebar") {
                     toggleSidebar();
                   }
                 },
                 [this](const DeskPaletteService& s) {
                   container_.notifier(deskServicesSectionProvider).set(s.tool.section);
                   DeskNav::openSection("/services");
                   auto open = s.tool.open;
                   auto token = alive_.token();
                   Glib::signal_idle().connect_once([token, open] {
                     if (token.alive() && open) open();
                   });
                 },
                 [](const DeskPalettePage& page) { DeskNav::openSection(page.path); },
                 [this](const DeskPaletteDestination& d) {
                   if (d.destination != nullptr) DeskNav::open(container_, *d.destination);
                 },
                 [](const DeskPaletteStock& s) { DeskNav::push(stockLocation(s.stock.symbol)); },
             },
             choice);
}

Gtk::Widget* deskRouteFrame(const std::string& path, Gtk::Widget* page, bool hasDesktopLayout) {
  const auto width = deskRouteFrameWidth(path, hasDesktopLayout);
  if (!width) return page;
  const DeskPalette& p = DeskPalette::of();
  auto* column = Gtk::make_managed<CentredColumn>(*width);
  column->add(*ui::row(
      {ui::divider({.thickness = 1, .color = p.border, .vertical = true}), ui::expanded(page),
       ui::divider({.thickness = 1, .color = p.border, .vertical = true})},
      {.cross = ui::CrossAxis::stretch}));
  column->show_all();
  return ui::named(ui::box(column, BoxStyle{.color = p.canvas}), "desk-route-frame");
}

void installDesktopShell() {
  setDeskUpdateDialogOpener(showDeskUpdateDialog);
  setRootFrameMaker(
      [](ProviderContainer& container, ui::PageHost& pages, Gtk::Widget& content, Router& router) {
        DeskNav::useRouter(&router);
        return RootFrame(new DesktopShellHost(container, pages, &content), [](Gtk::Widget* shell) {
          delete shell;
          DeskNav::useRouter(nullptr);
        });
      });
}

}  // namespace veltaro
