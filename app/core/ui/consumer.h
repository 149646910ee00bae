#pragma once

// Consumer regions: a part of a screen that rebuilds when what it watches changes.
//
//   ui::consumer(ctx, [](ui::BuildContext& ctx) {
//     const auto& quote = ctx.watch(quoteProvider);   // rebuild this region on change
//     return ui::text(formatNpr(quote.price), AppTextStyle::text16Bold());
//   });
//
// Changes are coalesced: however often a watched provider changes, a region rebuilds at most
// once per frame. Keep regions small, and keep scroll containers and text entries outside them
// so a rebuild keeps the scroll position and the caret.

#include <gtkmm/box.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"

namespace veltaro::ui {

class PageHost;
class Page;
class OverlayLayer;
class Region;

// What a build function sees: the providers, the page and its host, the layout in force.
class BuildContext {
 public:
  BuildContext(ProviderContainer* container, PageHost* host, Page* page, Region* region)
      : container_(container), host_(host), page_(page), region_(region) {}

  // Reads a provider and rebuilds the enclosing region when it changes.
  template <typename P>
  const typename P::Value& watch(const P& provider);
  // Reads an observable and rebuilds the enclosing region when it changes.
  template <typename T>
  const T& watch(const Observable<T>& observable);
  // Reads a provider once, without rebuilding on change.
  template <typename P>
  const typename P::Value& read(const P& provider) {
    return container().read(provider);
  }
  template <typename N>
  N& notifier(const NotifierProvider<N>& provider) {
    return container().notifier(provider);
  }

  ProviderContainer& container() const;
  bool hasContainer() const { return container_ != nullptr; }
  PageHost* host() const { return host_; }
  Page* page() const { return page_; }
  Region* region() const { return region_; }
  // The page's lifetime (the region's when there is no page): pass it to asynchronous work.
  LifetimeToken lifetime() const;
  // Whether the desktop layout is in force (the window is at least 960 px wide).
  bool isDesktop() const;
  OverlayLayer& overlay() const;

 private:
  // Whether this build watches `key` already: it did earlier in the build, or the build before
  // watched it in a way that still holds, and that watch is kept for this build instead of being
  // opened again (a push rebuilds a region; its watches stay). Otherwise the caller opens one.
  bool watching(const void* key);
  void addWatch(const void* key, std::function<void()> close, std::function<bool()> holds = {});
  void markRegionDirty();

  ProviderContainer* container_;
  PageHost* host_;
  Page* page_;
  Region* region_;
};

using BuildFn = std::function<Gtk::Widget*(BuildContext&)>;

// The widget of a region: holds the built subtree and rebuilds it when marked dirty.
class Region : public Gtk::Box {
 public:
  Region(BuildContext parent, BuildFn build);
  ~Region() override;

  // Asks for a rebuild in the next frame (coalesced).
  void markDirty();
  bool dirty() const { return dirty_; }
  // Rebuilds now (the scheduler calls this; tests may too).
  void rebuild();
  int buildCount() const { return builds_; }
  LifetimeToken lifetime() const { return lifetime_.token(); }

 private:
  friend class BuildContext;
  BuildContext context_;
  BuildFn build_;
  struct Watch {
    const void* key;              // the provider or observable watched
    std::function<void()> close;  // ends it
    std::function<bool()> holds;  // whether it still listens to `key` (none: while open)
    bool kept = false;            // opened by an earlier build
  };
  std::vector<Watch> watches_;     // the current build's; during a build, those not kept yet
  std::vector<Watch> newWatches_;  // what the build running watches
  bool dirty_ = false;
  bool building_ = false;
  int builds_ = 0;
  std::string probeName_;    // what the measure of the live program calls it
  bool probeNamed_ = false;  // named in its place in a window
  Lifetime lifetime_;
};

// A region under `parent`'s context (same providers, page and host).
Region* consumer(const BuildContext& parent, BuildFn build);

// Runs every pending region rebuild now (tests; the frame clock does it otherwise).
void flushRebuilds();

// Whether `region` is out of sight: its page is under another or its window is hidden (a
// hidden tab or slot of a shown page is in sight). Such a region only marks itself on a change.
bool outOfSight(Region& region);

// What a region shows in place of a build that threw (the root view sets it). The region keeps
// what the failed build watched, so a later change can bring the content back. Unset, the error
// goes on to the caller of the build.
using ErrorViewBuilder = std::function<Gtk::Widget*(std::exception_ptr error)>;
void setErrorViewBuilder(ErrorViewBuilder builder);

// ---------------------------------------------------------------------------------------------

template <typename P>
const typename P::Value& BuildContext::watch(const P& provider) {
  ProviderContainer& c = container();
  if (region_ != nullptr && !watching(&provider)) {
    auto token = region_->lifetime();
    Region* region = region_;
    // The region reads the new value when it builds again (out of sight: once it is shown).
    auto sub = std::make_shared<ProviderSubscription>(c.listenStale(
        provider,
        [token, region] {
          if (token.alive()) region->markDirty();
        },
        [token, region] { return !token.alive() || outOfSight(*region); }));
    addWatch(&provider, [sub] { sub->close(); });
  }
  return c.read(provider);
}

template <typename T>
const T& BuildContext::watch(const Observable<T>& observable) {
  if (region_ != nullptr && !watching(&observable)) {
    auto token = region_->lifetime();
    Region* region = region_;
    auto& obs = const_cast<Observable<T>&>(observable);
    const std::uint64_t id = obs.addListener([token, region] {
      if (token.alive()) region->markDirty();
    });
    auto alive = obs.token();
    // An observable freed since (another made in its place) is watched anew.
    addWatch(
        &observable,
        [alive, &obs, id] {
          if (alive.alive()) obs.removeListener(id);
        },
        [alive] { return alive.alive(); });
  }
  return observable.value();
}

}  // namespace veltaro::ui
