/*
 * Drives a real toolkit window from a test by running the main loop by hand. The constructor
 * starts the toolkit and shows the window; `mount` or `mountPage` puts content in it, and
 * `unmount` ends that content before the window or its providers go. Searches go through `walk`,
 * which visits what is shown, and `tap`, `click`, `enter` and the key methods act on what is
 * found. These finish by calling `pump`, which alternates draining the loop with painting frames,
 * so a test can check the result at once. Widget pointers from a search may be stale after such a
 * pump.
 */
#include "tests/support/ui/ui_tester.h"

#include <gdkmm/frameclock.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/bin.h>
#include <gtkmm/button.h>
#include <gtkmm/container.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/stack.h>

#include <cairomm/surface.h>

#include <filesystem>

#include "app/core/ui/animation.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/toolkit.h"
#include "tests/support/test_display.h"
#include "tests/support/test_paths.h"

namespace veltaro::test {

namespace {

void ensureGtk() {
  static bool done = false;
  if (done) return;
  done = true;
  // The display has to be chosen before `gtk_init`, which opens it.
  useAllocatedDisplay();
  int argc = 0;
  char** argv = nullptr;
  gtk_init(&argc, &argv);
  // No `Gtk::Main` object is made here, so the C++ wrappers have to be registered by hand before
  // any widget is made or wrapped.
  Gtk::Main::init_gtkmm_internals();
}

// A mapped widget counts as shown. An unmapped one counts only if it and its ancestors are all
// visible and its toplevel is not mapped yet; in a mapped window, being unmapped means it is
// really not on view.
bool shown(Gtk::Widget* w) {
  if (w->get_mapped()) return true;
  // Windows that are not mapped yet: visible all the way up.
  for (Gtk::Widget* p = w; p != nullptr; p = p->get_parent()) {
    if (!p->get_visible() || !p->get_child_visible()) return false;
  }
  return !w->get_toplevel()->get_mapped();
}

// Parents come before their children, and a widget that is not shown cuts off its whole subtree.
// Later matches therefore tend to lie on top, which the `find` methods rely on when they take the
// last one.
void walk(Gtk::Widget* w, const std::function<void(Gtk::Widget*)>& fn) {
  if (w == nullptr || !shown(w)) return;
  fn(w);
  if (auto* stack = dynamic_cast<Gtk::Stack*>(w)) {
    // A stack shows one child (the others may linger for a transition).
    walk(stack->get_visible_child(), fn);
    return;
  }
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    // forall includes internal children (overlay layers, scrolled viewports).
    std::vector<Gtk::Widget*> kids;
    gtk_container_forall(
        c->gobj(),
        [](GtkWidget* child, gpointer data) {
          static_cast<std::vector<Gtk::Widget*>*>(data)->push_back(Glib::wrap(child));
        },
        &kids);
    for (Gtk::Widget* k : kids) walk(k, fn);
  }
}

}  // namespace

AnimationsOff::AnimationsOff() {
  // The guard may be made before any `UiTester`, and the default settings exist only once the
  // toolkit has a display.
  ensureGtk();
  g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
}

AnimationsOff::~AnimationsOff() {
  g_object_set(gtk_settings_get_default(), "gtk-enable-animations", TRUE, nullptr);
}

SlowAnimations::SlowAnimations(double factor) {
  ui::setAnimationSlowdownForTesting(factor);
}

SlowAnimations::~SlowAnimations() {
  ui::setAnimationSlowdownForTesting(1);
}

ManualAnimations::ManualAnimations(UiTester& tester) : tester_(tester) {
  // The function reads this object's `nowUs_`, so the destructor has to take it out again before
  // the object is gone.
  ui::setAnimationTimeForTesting([this] { return nowUs_; });
}

ManualAnimations::~ManualAnimations() {
  ui::setAnimationTimeForTesting({});
}

void ManualAnimations::advance(int ms) {
  // Milliseconds become microseconds: `advance(16)` adds 16000. All frames of the pump that
  // follows see the same time, so animations make one jump.
  nowUs_ += static_cast<std::int64_t>(ms) * 1000;
  tester_.pump();
}

UiTester::UiTester() : UiTester(Options{}) {}

UiTester::UiTester(Options options) {
  ensureGtk();
  ui::initialize(options.dark);
  window_ = std::make_unique<Gtk::Window>();
  window_->set_default_size(options.width, options.height);
  window_->resize(options.width, options.height);
  window_->show();
  // The display's pointer rests off the window (the display starts it in the middle of the
  // screen, over the page): a list under a resting pointer holds its order, and a test that
  // wants the pointer on the page moves it there.
  if (GdkDisplay* display = gdk_display_get_default()) {
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    GdkScreen* screen = gdk_display_get_default_screen(display);
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // A display may have no primary monitor; the first one then serves.
    if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
    if (pointer != nullptr && screen != nullptr && monitor != nullptr) {
      GdkRectangle area{};
      gdk_monitor_get_geometry(monitor, &area);
      // The last pixel inside the monitor: one of 1920 by 1080 at the origin gives (1919, 1079).
      gdk_device_warp(pointer, screen, area.x + area.width - 1, area.y + area.height - 1);
    }
  }
  pump();
  // The keyboard's focus is the window's, wherever the pointer is (a display without a window
  // manager gives it to the window under the pointer).
  window_->present();
  pump();
}

UiTester::~UiTester() {
  // Pages go first (their lifetimes end), then the window, then the providers.
  unmount();
  window_->hide();
  window_.reset();
  // These turns do not block and are capped at 100, so a source that is ready without end cannot
  // hang the tear-down. They run before `container_` goes because work still queued may read the
  // providers.
  for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
  container_.reset();
  // Let the toolkit finish with the window before the next test.
  for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

void UiTester::unmount() {
  // A managed widget taken out of the window is not freed: a page host left mounted would
  // outlive the test and, on the next theme change, rebuild its pages against providers that
  // are gone. Its pages end here, while whoever made its providers still holds them.
  if (host_ != nullptr) {
    // The callback holds this tester's address. Taken off here, it cannot write to `host_` after
    // the host has been let go.
    host_->remove_destroy_notify_callback(this);
    host_->shutdown();
  }
  host_ = nullptr;
  if (window_->get_child() != nullptr) window_->remove();
  content_ = nullptr;
}

ui::PageHost& UiTester::mountPage(std::unique_ptr<ui::Page> page, std::vector<Override> overrides) {
  // The old host was built on the old container, so its pages must end before the next line
  // replaces that container.
  unmount();
  container_ = std::make_unique<ProviderContainer>(std::move(overrides));
  mount(Gtk::make_managed<ui::PageHost>(container_.get()));
  host_->push(std::move(page));
  pump();
  return *host_;
}

// Made on first use, without overrides. `mountPage` puts a new container in its place, so a
// reference kept from here does not outlive that call.
ProviderContainer& UiTester::container() {
  if (!container_) container_ = std::make_unique<ProviderContainer>();
  return *container_;
}

void UiTester::mount(Gtk::Widget* content) {
  if (content != content_) {
    // Other content is shut down for good, while the same widget is only taken out and added
    // again, with its pages alive. Null leaves the window empty.
    unmount();
  } else if (window_->get_child() != nullptr) {
    window_->remove();
  }
  content_ = content;
  host_ = dynamic_cast<ui::PageHost*>(content);
  // A test may free the host it mounted itself (in its tear-down); then there is nothing to end.
  if (host_ != nullptr && content != nullptr) {
    // Mounting the same host again would otherwise register the callback twice.
    host_->remove_destroy_notify_callback(this);
    host_->add_destroy_notify_callback(this, [](void* tester) -> void* {
      static_cast<UiTester*>(tester)->host_ = nullptr;
      return nullptr;
    });
  }
  if (content_ != nullptr) {
    content_->get_style_context()->add_class("vx-root");
    window_->add(*content_);
    content_->show();
  }
  pump();
}

void UiTester::resize(int width, int height) {
  window_->resize(width, height);
  // The new size comes back through the main loop, so it has to be waited for. Running out of time
  // is not reported: a test that depends on the exact size must check it.
  pumpUntil([&] {
    return window_->get_allocated_width() == width && window_->get_allocated_height() == height;
  });
  pump();
}

void UiTester::setDark(bool dark) {
  ui::StyleRegistry::instance().applyThemeMode(dark);
  pump();
}

namespace {

// Runs what is ready. A widget that animates without end (a spinner) keeps frames ready on a
// slow machine, so the drain also stops after a while instead of after its 10000 turns.
void drainReady() {
  const gint64 until = g_get_monotonic_time() + 2000000;
  for (int i = 0;
       i < 10000 && g_get_monotonic_time() < until && g_main_context_iteration(nullptr, FALSE);
       ++i) {
  }
}

}  // namespace

// One round is often not enough: painting a frame can lay widgets out and queue more work, which
// needs another frame. `queue_draw` gives each frame something to paint, and the last drain
// handles what the third frame left.
void UiTester::pump() {
  for (int round = 0; round < 3; ++round) {
    drainReady();
    window_->queue_draw();
    paintFrame();
  }
  drainReady();
}

// Unlike `pump`, this asks for one paint and does not mark the window for redrawing, so a test can
// step through frames one by one.
void UiTester::frame() {
  drainReady();
  paintFrame();
  drainReady();
}

void UiTester::paintFrame() {
  auto gdkWindow = window_->get_window();
  if (!gdkWindow || !window_->get_mapped()) return;
  auto clock = gdkWindow->get_frame_clock();
  if (!clock) return;
  bool painted = false;
  gulong id = g_signal_connect(
      clock->gobj(), "after-paint",
      G_CALLBACK(+[](GdkFrameClock*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
      &painted);
  clock->request_phase(Gdk::FRAME_CLOCK_PHASE_PAINT);
  // The qualified name picks the free function instead of the member. After 5 s the wait ends even
  // if no frame came, so a stalled clock cannot hang the test.
  veltaro::test::pumpUntil([&] { return painted; }, 5000);
  // `painted` lives on this stack frame, so the handler must go before the method returns, after a
  // timeout too.
  g_signal_handler_disconnect(clock->gobj(), id);
}

bool UiTester::settle(int timeoutMs) {
  const bool still = pumpUntil([] { return ui::animationsInFlight() == 0; }, timeoutMs);
  // This pump can itself start an animation, for instance from work queued by the one that just
  // ended, so the count is read again below.
  pump();
  return still && ui::animationsInFlight() == 0;
}

void UiTester::advance(std::chrono::milliseconds by) {
  clock_->advance(by);
  pump();
}

bool UiTester::pumpUntil(const std::function<bool()>& done, int timeoutMs) {
  return veltaro::test::pumpUntil(done, timeoutMs);
}

std::vector<Gtk::Widget*> UiTester::findAll(const std::function<bool(Gtk::Widget*)>& match) {
  std::vector<Gtk::Widget*> out;
  walk(window_.get(), [&](Gtk::Widget* w) {
    if (match(w)) out.push_back(w);
  });
  return out;
}

Gtk::Widget* UiTester::find(const std::string& name) {
  // A widget that was given no name answers with its type's name, such as "GtkLabel", so that
  // would match as well.
  auto all = findAll([&](Gtk::Widget* w) { return w->get_name() == name; });
  return all.empty() ? nullptr : all.back();
}

Gtk::Widget* UiTester::findShown(const std::string& text) {
  auto all = findAll([&](Gtk::Widget* w) {
    const char* shown = ui::shownText(w->gobj());
    return shown != nullptr && text == shown;
  });
  return all.empty() ? nullptr : all.back();
}

Gtk::Label* UiTester::findText(const std::string& text) {
  auto all = findAll([&](Gtk::Widget* w) {
    auto* l = dynamic_cast<Gtk::Label*>(w);
    return l != nullptr && l->get_text() == text;
  });
  // The last match lies on top (overlays come after the page).
  return all.empty() ? nullptr : static_cast<Gtk::Label*>(all.back());
}

std::vector<std::string> UiTester::texts() {
  std::vector<std::string> out;
  walk(window_.get(), [&](Gtk::Widget* w) {
    if (const char* shown = ui::shownText(w->gobj())) out.emplace_back(shown);
  });
  return out;
}

bool UiTester::tap(const std::string& nameOrText) {
  Gtk::Widget* target = find(nameOrText);
  if (target == nullptr) target = findShown(nameOrText);
  if (target == nullptr || covered(target)) return false;
  // Text usually sits on a label inside a button, so the nearest button above the target is
  // pressed. An insensitive one fails the tap and is not passed over for another further up.
  // Without a button the target gets a plain click, and true then says only that it was sent.
  for (Gtk::Widget* w = target; w != nullptr; w = w->get_parent()) {
    if (auto* b = dynamic_cast<Gtk::Button*>(w)) {
      if (!b->is_sensitive()) return false;
      b->clicked();
      pump();
      return true;
    }
  }
  click(target);
  return true;
}

bool UiTester::covered(Gtk::Widget* widget) {
  return ui::coveredByBarrier(widget);
}

void UiTester::click(Gtk::Widget* widget) {
  click(widget, widget->get_allocated_width() / 2.0, widget->get_allocated_height() / 2.0);
}

void UiTester::click(Gtk::Widget* widget, double x, double y) {
  auto gdkWindow = widget->get_window();
  if (!gdkWindow) return;
  Gtk::Allocation a = widget->get_allocation();
  // Press and release go out back to back and the loop runs after both. A widget at (30, 40)
  // without its own window, clicked at x = 10, gets an event at x = 40.
  for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEvent* e = gdk_event_new(type);
    e->button.window = GDK_WINDOW(g_object_ref(gdkWindow->gobj()));
    e->button.send_event = TRUE;
    e->button.time = GDK_CURRENT_TIME;
    e->button.button = 1;
    // Event coordinates are relative to the GdkWindow the widget draws on.
    e->button.x = widget->get_has_window() ? x : a.get_x() + x;
    e->button.y = widget->get_has_window() ? y : a.get_y() + y;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdkWindow->gobj()));
    gdk_event_set_device(e, gdk_seat_get_pointer(seat));
    gtk_widget_event(widget->gobj(), e);
    gdk_event_free(e);
  }
  pump();
}

bool UiTester::enter(const std::string& key, const std::string& value) {
  Gtk::Entry* entry = nullptr;
  auto entries = findAll([](Gtk::Widget* w) { return dynamic_cast<Gtk::Entry*>(w) != nullptr; });
  for (Gtk::Widget* w : entries) {
    auto* e = static_cast<Gtk::Entry*>(w);
    // No early exit: of several entries with this name or placeholder the last one wins, which is
    // the topmost.
    if (e->get_name() == key || e->get_placeholder_text() == key) entry = e;
  }
  if (entry == nullptr) {
    // The entry nearest below a label with that text.
    if (Gtk::Label* label = findText(key)) {
      // Climbs from the label one container at a time, and the smallest one that holds an entry
      // decides. If it holds several, the first in tree order is taken.
      for (Gtk::Widget* p = label->get_parent(); p != nullptr && entry == nullptr;
           p = p->get_parent()) {
        walk(p, [&](Gtk::Widget* w) {
          if (entry == nullptr) entry = dynamic_cast<Gtk::Entry*>(w);
        });
      }
    }
  }
  // Text set by code would go into a disabled or read-only entry too, so these are refused as they
  // would refuse a user's typing.
  if (entry == nullptr || !entry->is_sensitive() || !entry->get_editable()) return false;
  entry->grab_focus();
  entry->set_text(value);
  entry->set_position(-1);
  pump();
  return true;
}

void UiTester::sendKey(GdkEventType type, guint keyval, GdkModifierType state) {
  auto gdkWindow = window_->get_window();
  if (!gdkWindow) return;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(gdkWindow->gobj()));
  GdkKeymapKey* keys = nullptr;
  gint n = 0;
  guint16 hardware = 0;
  if (gdk_keymap_get_entries_for_keyval(keymap, keyval, &keys, &n) && n > 0) {
    // Key bindings are matched with the hardware code as well as the key value, so the first key
    // that yields `keyval` lends its code. It stays 0 when the keymap has none.
    hardware = static_cast<guint16>(keys[0].keycode);
  }
  g_free(keys);
  GdkEvent* e = gdk_event_new(type);
  e->key.window = GDK_WINDOW(g_object_ref(gdkWindow->gobj()));
  e->key.send_event = TRUE;
  e->key.time = GDK_CURRENT_TIME;
  e->key.keyval = keyval;
  e->key.state = state;
  e->key.hardware_keycode = hardware;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdkWindow->gobj()));
  gdk_event_set_device(e, gdk_seat_get_keyboard(seat));
  // Goes through the main dispatch to the window, which passes the key on to its focused widget,
  // so focus decides who gets it.
  gtk_main_do_event(e);
  gdk_event_free(e);
}

void UiTester::key(guint keyval, GdkModifierType state, bool thenPump) {
  sendKey(GDK_KEY_PRESS, keyval, state);
  sendKey(GDK_KEY_RELEASE, keyval, state);
  // Without the pump a caller can send several keys before the loop runs, or see what the handlers
  // did at once.
  if (thenPump) pump();
}

void UiTester::keyDown(guint keyval, GdkModifierType state) {
  sendKey(GDK_KEY_PRESS, keyval, state);
  pump();
}

void UiTester::keyUp(guint keyval, GdkModifierType state) {
  sendKey(GDK_KEY_RELEASE, keyval, state);
  pump();
}

std::vector<guint8> onScreen(Gtk::Widget& any, const Gdk::Rectangle& r) {
  auto pixbuf = Gdk::Pixbuf::create(any.get_toplevel()->get_window(), r.get_x(), r.get_y(),
                                    r.get_width(), r.get_height());
  if (!pixbuf) return {};
  std::vector<guint8> out;
  for (int y = 0; y < pixbuf->get_height(); ++y) {
    // Rows may be padded: 3 pixels of 3 channels use 9 bytes of a 12-byte row. Only the pixels are
    // copied, so results for equal areas can be compared byte by byte.
    const guint8* line = pixbuf->get_pixels() + y * pixbuf->get_rowstride();
    out.insert(out.end(), line, line + pixbuf->get_width() * pixbuf->get_n_channels());
  }
  return out;
}

std::string UiTester::screenshot(const std::string& name) {
  pump();
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(outputDir()) / "screenshots";
  std::error_code ec;
  fs::create_directories(dir, ec);
  const int w = window_->get_allocated_width();
  const int h = window_->get_allocated_height();
  // An image needs at least one pixel each way, even if the window has no size yet.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, std::max(1, w), std::max(1, h));
  auto cr = Cairo::Context::create(surface);
  // The image starts out transparent; white beneath keeps see-through parts of the window readable
  // in the picture.
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  gtk_widget_draw(GTK_WIDGET(window_->gobj()), cr->cobj());
  const std::string path = (dir / (name + ".png")).string();
  surface->write_to_png(path);
  return path;
}

}  // namespace veltaro::test
