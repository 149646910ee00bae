#pragma once

#include <gtkmm/box.h>

#include <functional>

#include "app/core/state/lifetime.h"

namespace veltaro {

// The content of a sheet that is built again from its owner's state whenever that changes.
// `rebuild()` replaces the content on the next main-loop turn (a tap must not destroy its own
// widget inside its handler); after `closed()` nothing is built any more. The box may go before
// its body does (a form built again without it): a rebuild asked for after that builds nothing
// until `create` gives the body a new box.
class SheetBody {
 public:
  SheetBody() = default;
  SheetBody(const SheetBody&) = delete;
  SheetBody& operator=(const SheetBody&) = delete;
  ~SheetBody();

  // How a rebuild shows the new content: in place of the content shown, or carried into it
  // where it has its structure (`ui::patch`: texts and figures change where they are), for a body
  // built from plain builders whose build keeps no widget of its own.
  enum class Update { replace, patch };
  // The box to hand to the sheet, holding the first content `build` makes.
  Gtk::Widget* create(std::function<Gtk::Widget*()> build, Update update = Update::replace);
  void rebuild();
  void rebuildNow();
  // The sheet has gone: drops the box and ends `token()`.
  void closed();
  // The box shown, or null once the sheet (or the box) has gone.
  Gtk::Widget* holder() const { return holder_; }
  // Alive while the sheet is open.
  LifetimeToken token() const { return alive_.token(); }

 private:
  void hold(Gtk::Box* box);
  static void* holderGone(void* self);

  std::function<Gtk::Widget*()> build_;
  Gtk::Box* holder_ = nullptr;
  bool pending_ = false;
  Update update_ = Update::replace;
  Lifetime alive_;
};

}  // namespace veltaro
