#include "app/core/ui/consumer.h"
#include "app/core/ui/hideable_slot.h"

#include <gdkmm/frameclock.h>
#include <glibmm/main.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/core/services/app_logger.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/page_root.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/ui_probe.h"
#include "app/core/utils/probe_counters.h"

namespace veltaro::ui {

namespace {

Gtk::Widget* outOfSightRoot(Region& region);
void waitForSight(Region& region, Gtk::Widget& root);

// Pending rebuilds, run once per frame (in the frame clock's update phase) or, without a
// realised window, on the next idle turn before drawing. Each dirty region asks its own window's
// clock for the frame, so a window that closes before its frame never holds back the regions of
// another; once no region is dirty, nothing stays armed.
class RebuildScheduler {
 public:
  static RebuildScheduler& instance() {
    static RebuildScheduler* s = new RebuildScheduler();
    return *s;
  }

  void add(Region* region) {
    if (dirty_.insert(region).second) ++added_;
    GdkFrameClock* clock = nullptr;
    if (region->get_realized()) clock = gtk_widget_get_frame_clock(GTK_WIDGET(region->gobj()));
    if (clock != nullptr) {
      if (clocks_.find(clock) == clocks_.end()) {
        g_object_ref(clock);
        clocks_[clock] = g_signal_connect(
            clock, "update",
            G_CALLBACK(+[](GdkFrameClock*, gpointer) { RebuildScheduler::instance().flush(); }),
            nullptr);
      }
      gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_UPDATE);
    } else if (!idle_.connected()) {
      idle_ = Glib::signal_idle().connect(
          [] {
            RebuildScheduler::instance().flush();
            return false;
          },
          G_PRIORITY_HIGH_IDLE + 10);
    }
  }

  void remove(Region* region) {
    dirty_.erase(region);
    if (dirty_.empty()) disarm();
  }

  void flush() {
    disarm();
    const long long started = probeCountsEnabled() && !dirty_.empty() ? threadCpuMicros() : 0;
    // Outer regions first: rebuilding one takes out the regions inside it (which then never
    // build, see `Region::rebuild`). Depths are read once for the regions dirty at the start
    // of a pass; a region made dirty during the pass starts a new one, so an outer region is
    // still never rebuilt after one inside it.
    std::vector<std::pair<int, Region*>> order;
    while (!dirty_.empty()) {
      order.clear();
      for (Region* r : dirty_) {
        int d = 0;
        for (GtkWidget* p = gtk_widget_get_parent(GTK_WIDGET(r->gobj())); p != nullptr;
             p = gtk_widget_get_parent(p)) {
          ++d;
        }
        order.emplace_back(d, r);
      }
      std::sort(order.begin(), order.end());
      const unsigned long pass = ++added_;
      for (const auto& [depth, next] : order) {
        if (added_ != pass) break;
        if (dirty_.erase(next) == 0) continue;
        // Marked in sight and gone out of it before its frame (its page covered since).
        if (Gtk::Widget* root = outOfSightRoot(*next)) {
          waitForSight(*next, *root);
          continue;
        }
        // This runs from the toolkit's frame clock and idle callbacks: an exception must never
        // unwind through their C frames (that leaves the toolkit's signal state corrupted). A
        // region whose build fails keeps what it showed.
        try {
          next->rebuild();
        } catch (...) {
          AppLogger::e("Region: rebuild failed", std::current_exception());
        }
      }
    }
    // The looks the builds made first place their rules now, before the frame measures what
    // was built: left to their idle turn, after the frame, the new widgets would be laid out and
    // drawn once without their padding, border and colours, and a box measured so could be
    // placed in less room than its padding when its rule then came in.
    // (Nothing to place costs a comparison.)
    StyleRegistry::instance().flush();
    if (started != 0) addProbeCount("ui-us:rebuilds", threadCpuMicros() - started);
  }

 private:
  void disarm() {
    for (auto& [clock, handler] : clocks_) {
      // The clock of a window closed since (a dialog's) dropped its handlers as it went; the
      // reference kept the clock, not them.
      if (g_signal_handler_is_connected(clock, handler))
        g_signal_handler_disconnect(clock, handler);
      g_object_unref(clock);
    }
    clocks_.clear();
    idle_.disconnect();
  }

  std::set<Region*> dirty_;
  unsigned long added_ = 0;  // counts regions made dirty, to tell a pass that new ones came
  std::map<GdkFrameClock*, gulong> clocks_;
  sigc::connection idle_;
};

}  // namespace

constexpr const char* kOwnerKey = "vx-region-owner";

namespace {

constexpr const char* kSightWaitKey = "vx-region-sight-wait";
constexpr const char* kHideableSlotKey = "vx-hideable-slot";

// The widget the page host shows for the page `widget` is in (null outside a page, e.g. in the
// shell's bars or a sheet of the overlay layer).
// (The walks read the toolkit's own objects: each is run for every region a push marks.)
GtkWidget* pageRootOf(GtkWidget* widget) {
  for (; widget != nullptr; widget = gtk_widget_get_parent(widget)) {
    if (g_object_get_data(G_OBJECT(widget), kPageRootKey) != nullptr) return widget;
  }
  return nullptr;
}

// The nearest part above `widget` that its holder shows and hides (a tab) and that is hidden
// now; null when there is none below the page.
GtkWidget* hiddenSlotOf(GtkWidget* widget) {
  for (; widget != nullptr; widget = gtk_widget_get_parent(widget)) {
    if (g_object_get_data(G_OBJECT(widget), kPageRootKey) != nullptr) return nullptr;
    if (g_object_get_data(G_OBJECT(widget), kHideableSlotKey) != nullptr &&
        !gtk_widget_get_mapped(widget)) {
      return widget;
    }
  }
  return nullptr;
}

int fadesRunning = 0;

}  // namespace

int pageFadesRunning() {
  return fadesRunning;
}
void notePageFade(bool running) {
  fadesRunning += running ? 1 : -1;
}

namespace {

// A page just covered by another: the host's stack shows another page, and this one is still
// mapped only while the stack fades to it, drawn from the picture taken as the fade began.
bool leavingPage(GtkWidget* root) {
  GtkWidget* parent = gtk_widget_get_parent(root);
  return parent != nullptr && GTK_IS_STACK(parent) &&
         gtk_stack_get_visible_child(GTK_STACK(parent)) != root;
}

// Out of sight: neither the region nor its page is mapped in a window that has been shown, that
// is the page is under another in its host, or the window (or the part holding the host) is
// hidden; or the page has just been covered and is fading out; or the region lies in a hideable
// slot (a tab) of a shown page that is hidden now. Any other region unmapped inside a shown page
// still builds, so a build that shows its own parent is never kept waiting; so does anything in
// a window not yet shown.
Gtk::Widget* outOfSightRoot(Region& region) {
  GtkWidget* self = GTK_WIDGET(region.gobj());
  GtkWidget* wait = nullptr;
  if (gtk_widget_get_mapped(self)) {
    // A covered page fades for a moment as a picture: what it builds then is never seen. It is
    // mapped under another only while a fade runs.
    if (fadesRunning == 0) return nullptr;
    GtkWidget* root = pageRootOf(self);
    if (root == nullptr || !leavingPage(root)) return nullptr;
    wait = root;
  } else {
    GtkWidget* root = pageRootOf(self);
    wait = root != nullptr && (!gtk_widget_get_mapped(root) || leavingPage(root))
               ? root
               : hiddenSlotOf(self);
  }
  if (wait == nullptr) return nullptr;
  GtkWidget* top = gtk_widget_get_toplevel(wait);
  if (top == nullptr || top == wait || !gtk_widget_is_toplevel(top) ||
      !gtk_widget_get_realized(top)) {
    return nullptr;
  }
  return Glib::wrap(wait);
}

// A stale region out of sight waits for its page (or itself) to be mapped, then builds once.
struct SightWait {
  sigc::connection page;
  sigc::connection own;
  sigc::connection shown;  // a page still fading out that its host shows again
  ~SightWait() {
    page.disconnect();
    own.disconnect();
    shown.disconnect();
  }
};

void dropSightWait(Region& region) {
  // A region freed with its toolkit object (the last reference went) has no object left: its
  // data, the wait among them, is already being freed with it.
  if (region.gobj() == nullptr) return;
  g_object_set_data(G_OBJECT(region.gobj()), kSightWaitKey, nullptr);
}

void waitForSight(Region& region, Gtk::Widget& root) {
  GObject* object = G_OBJECT(region.gobj());
  if (g_object_get_data(object, kSightWaitKey) != nullptr) return;
  auto* wait = new SightWait();
  Region* target = &region;
  auto caughtUp = [target] {
    Region* r = target;  // the wait (and this function) goes next
    dropSightWait(*r);
    if (r->dirty()) RebuildScheduler::instance().add(r);
  };
  wait->page = root.signal_map().connect(caughtUp);
  if (&root != static_cast<Gtk::Widget*>(&region))
    wait->own = region.signal_map().connect(caughtUp);
  // A page covered and shown again before its fade ended was never unmapped: it maps no more.
  if (GtkWidget* parent = gtk_widget_get_parent(root.gobj());
      parent != nullptr && GTK_IS_STACK(parent) &&
      g_object_get_data(G_OBJECT(root.gobj()), kPageRootKey) != nullptr) {
    GtkWidget* page = root.gobj();
    auto* stack = Glib::wrap(GTK_STACK(parent));
    wait->shown = stack->property_visible_child().signal_changed().connect([stack, page, caughtUp] {
      if (stack->get_visible_child() == Glib::wrap(page) && gtk_widget_get_mapped(page)) caughtUp();
    });
  }
  g_object_set_data_full(object, kSightWaitKey, wait,
                         [](gpointer w) { delete static_cast<SightWait*>(w); });
}

}  // namespace

bool outOfSight(Region& region) {
  return outOfSightRoot(region) != nullptr;
}

void markHideableSlot(Gtk::Widget& slot) {
  g_object_set_data(G_OBJECT(slot.gobj()), kHideableSlotKey, GINT_TO_POINTER(1));
}

// ----- BuildContext -----

ProviderContainer& BuildContext::container() const {
  if (container_ == nullptr) throw std::logic_error("no provider container for this build");
  return *container_;
}

LifetimeToken BuildContext::lifetime() const {
  if (page_ != nullptr) return page_->lifetime();
  if (region_ != nullptr) return region_->lifetime();
  return LifetimeToken::always();
}

bool BuildContext::isDesktop() const {
  return host_ != nullptr && host_->isDesktop();
}

OverlayLayer& BuildContext::overlay() const {
  if (host_ == nullptr) throw std::logic_error("no page host for this build");
  return host_->overlay();
}

bool BuildContext::watching(const void* key) {
  auto& now = region_->newWatches_;
  if (std::any_of(now.begin(), now.end(), [key](const Region::Watch& w) { return w.key == key; }))
    return true;
  auto& before = region_->watches_;
  auto it = std::find_if(before.begin(), before.end(), [key](const Region::Watch& w) {
    return w.key == key && (!w.holds || w.holds());
  });
  if (it == before.end()) return false;
  it->kept = true;
  now.push_back(std::move(*it));
  before.erase(it);
  return true;
}

void BuildContext::addWatch(const void* key, std::function<void()> close,
                            std::function<bool()> holds) {
  region_->newWatches_.push_back({key, std::move(close), std::move(holds)});
}

// ----- Region -----

namespace {
ErrorViewBuilder& errorViewBuilder() {
  static ErrorViewBuilder builder;
  return builder;
}
}  // namespace

void setErrorViewBuilder(ErrorViewBuilder builder) {
  errorViewBuilder() = std::move(builder);
}

Region::Region(BuildContext parent, BuildFn build)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      context_(parent.hasContainer() ? &parent.container() : nullptr, parent.host(), parent.page(),
               this),
      build_(std::move(build)) {
  // The page the region is built for: once it is disposed the region never builds again (its
  // widgets may outlive it for a moment, e.g. while the page host changes pages).
  if (parent.page() != nullptr) {
    g_object_set_data_full(G_OBJECT(gobj()), kOwnerKey, new LifetimeToken(parent.lifetime()),
                           [](gpointer token) { delete static_cast<LifetimeToken*>(token); });
  }
  rebuild();
  show();
}

Region::~Region() {
  dropSightWait(*this);
  RebuildScheduler::instance().remove(this);
  lifetime_.end();
  for (auto& w : watches_) w.close();
}

void Region::markDirty() {
  if (building_) return;  // a change during the build is already seen by it
  dirty_ = true;
  // Already waiting to be shown (its page or tab was out of sight at an earlier change): the wait
  // builds it once it maps, whatever changed meanwhile, so a push walks no tree for it.
  if (g_object_get_data(G_OBJECT(gobj()), kSightWaitKey) != nullptr) return;
  // Out of sight (its page under another, a hidden window): built once when it is shown again,
  // so hidden pages cost a live push nothing.
  if (Gtk::Widget* root = outOfSightRoot(*this)) {
    waitForSight(*this, *root);
    return;
  }
  RebuildScheduler::instance().add(this);
}

void Region::rebuild() {
  dirty_ = false;
  RebuildScheduler::instance().remove(this);
  if (auto* owner = static_cast<LifetimeToken*>(g_object_get_data(G_OBJECT(gobj()), kOwnerKey));
      owner != nullptr && !owner->alive()) {
    return;
  }
  // Taken out for good (an outer region's build replaced it) and freed on the next turn.
  if (discardedTree(*this)) return;
  const long long started = probeRegionTimes() ? threadCpuMicros() : 0;
  building_ = true;
  newWatches_.clear();
  Gtk::Widget* child = nullptr;
  try {
    child = build_ ? build_(context_) : nullptr;
  } catch (...) {
    building_ = false;
    if (!errorViewBuilder()) {
      // The build before keeps what it watched.
      for (auto& w : newWatches_) {
        if (w.kept) {
          watches_.push_back(std::move(w));
        } else {
          w.close();
        }
      }
      newWatches_.clear();
      throw;
    }
    child = errorViewBuilder()(std::current_exception());
  }
  building_ = false;
  ++builds_;
  // What the build replaced is freed (a build may hand back the widget it already shows).
  discardChildren(*this, child);
  const bool fresh = child != nullptr && child->get_parent() != this;
  if (fresh) {
    pack_start(*child, true, true);
    child->show();
  }
  // New watches are open before the old ones close, so nothing watched is dropped between; what
  // both builds watched stays open.
  for (auto& w : watches_) w.close();
  watches_ = std::move(newWatches_);
  newWatches_.clear();
  if (started != 0) {
    // Inclusive: a build that makes regions inside it counts their first builds too.
    const long long spent = threadCpuMicros() - started;
    // Named once for what it shows, in its place in a window: a build that keeps its widgets
    // keeps its name (a first build, before the region is placed, is named again later).
    if (fresh || !probeNamed_) {
      probeName_ = regionProbeName(GTK_WIDGET(gobj()), child ? child->gobj() : nullptr);
      probeNamed_ = get_toplevel()->get_is_toplevel();
    }
    const std::string& name = probeName_;
    addProbeCount("ui-us:build:" + name, spent);
    countProbeEvent("ui-builds:" + name);
    // A build that handed back new widgets, not the ones shown with new figures.
    if (fresh) countProbeEvent("ui-fresh:" + name);
  }
}

Region* consumer(const BuildContext& parent, BuildFn build) {
  return Gtk::make_managed<Region>(parent, std::move(build));
}

void flushRebuilds() {
  RebuildScheduler::instance().flush();
}

}  // namespace veltaro::ui
