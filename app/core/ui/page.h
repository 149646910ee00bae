#pragma once

#include <functional>
#include <optional>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"

namespace veltaro::ui {

class PageHost;

// A screen. It owns its state; the host builds one of its two layouts from the window width
// and builds it again (keeping this object and so the state) when the layout switches, the
// theme changes or `setState` is called.
//
// Lifecycle: constructed -> first build -> start() -> builds ... -> dispose() -> destroyed.
// `lifetime()` ends just before dispose(): give it to every asynchronous step, and the
// continuation of a step that finishes after the page is gone is dropped.
class Page {
 public:
  Page() = default;
  virtual ~Page();
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // The phone layout (windows narrower than 960 px).
  virtual Gtk::Widget* buildPhone(BuildContext& ctx) = 0;
  // The desktop layout; null (the default) shows the phone layout in the desktop frame too.
  virtual Gtk::Widget* buildDesktop(BuildContext& /*ctx*/) { return nullptr; }
  // Runs once, after the first build is in place (start loads here).
  virtual void start(BuildContext& /*ctx*/) {}
  // Runs once, when the page leaves the stack (its lifetime has already ended).
  virtual void dispose() {}
  // Keyboard refresh (F5, Ctrl+R) when the page shows no refreshable list. True when handled.
  virtual bool refresh() { return false; }

  // A page that comes and goes with a fade of its own, whatever the host's transition: it fades
  // in over `inMs` (ease-out) and out over `outMs`, and never rises or sinks.
  struct OwnFade {
    int inMs = 0;
    int outMs = 0;
  };
  // None (the default): the host's transition.
  virtual std::optional<OwnFade> ownFade() const { return std::nullopt; }

  LifetimeToken lifetime() const { return lifetime_.token(); }
  // True from the first build until the page is disposed.
  bool mounted() const { return host_ != nullptr && lifetime_.alive(); }
  PageHost* host() const { return host_; }

  // Applies `change` (if any) and rebuilds the page's layout in the next frame. Prefer small
  // consumer regions watching an Observable for parts that change often.
  void setState(const std::function<void()>& change = {});

 private:
  friend class PageHost;
  Lifetime lifetime_;
  PageHost* host_ = nullptr;
  Region* region_ = nullptr;
  bool started_ = false;
};

}  // namespace veltaro::ui
