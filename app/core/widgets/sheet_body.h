#pragma once

#include <gtkmm/box.h>

#include <functional>

#include "app/core/state/lifetime.h"

namespace veltaro {

// The content of a sheet that is built again from its owner's state whenever that changes.
// `rebuild()` replaces the content on the next main-loop turn (a tap must not destroy its own
// widget inside its handler); after `closed()` nothing is built any more.
class SheetBody {
 public:
  // The box to hand to the sheet, holding the first content `build` makes.
  Gtk::Widget* create(std::function<Gtk::Widget*()> build);
  void rebuild();
  void rebuildNow();
  // The sheet has gone: drops the box and ends `token()`.
  void closed();
  // The box shown, or null once the sheet has gone.
  Gtk::Widget* holder() const { return holder_; }
  // Alive while the sheet is open.
  LifetimeToken token() const { return alive_.token(); }

 private:
  std::function<Gtk::Widget*()> build_;
  Gtk::Box* holder_ = nullptr;
  bool pending_ = false;
  Lifetime alive_;
};

}  // namespace veltaro
