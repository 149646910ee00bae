#pragma once

#include <memory>

#include "app/core/ui/animation.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/shared_place.h"
#include "app/core/utils/curves.h"

namespace veltaro::ui {

// A control shown in one of two looks, plain or chosen (a pill, a chip, a tab), that moves from
// one to the other over a run: both looks sit in one place and are drawn blended, each pixel
// going from its colour in one look to its colour in the other (fill, border, glow and text
// alike), so nothing is rebuilt or restyled while the look moves. At rest only the look shown is
// mapped. The holder is as large as the larger look and takes no input of its own: the caller
// wraps it in its tap target.
//
// The share of the chosen look is a `CarriedTween` (0 plain, 1 chosen) that the caller may keep,
// so a holder built anew during a run (a page that rebuilds its body) carries the run on; a patch
// carries a fresh holder's choice over to the shown one, which then moves to it.
class LookFade : public SharedPlace, public Patchable {
 public:
  LookFade(Gtk::Widget* plain, Gtk::Widget* chosen, std::shared_ptr<CarriedTween> share);

  // Moves to the chosen look (or the plain one) from the look shown; without `animate` at once.
  void choose(bool chosen, bool animate = true);
  bool chosen() const { return share_->target() >= 0.5; }
  // The share of the chosen look drawn now.
  double share() const { return value_; }
  Gtk::Widget& plainLook() const { return *plain_; }
  Gtk::Widget& chosenLook() const { return *chosen_; }

  void takeFrom(Gtk::Widget& fresh) override;

 protected:
  std::vector<const Gtk::Widget*> sizingChildren() const override { return {plain_, chosen_}; }
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void showShare(double value);

  Gtk::Widget* plain_;
  Gtk::Widget* chosen_;
  std::shared_ptr<CarriedTween> share_;
  double value_ = 0;
};

struct LookFadeOptions {
  int durationMs = 200;
  Curve curve = Curve::easeInOut;
  // The share kept by the caller across its rebuilds; none: the holder's own.
  std::shared_ptr<CarriedTween> share;
};

// A new LookFade (managed, shown) over two managed looks, showing `chosen`'s: at once the first
// time a share is aimed, else moving there from where the share stands.
LookFade* lookFade(Gtk::Widget* plain, Gtk::Widget* chosenLook, bool chosen,
                   LookFadeOptions options = {});

}  // namespace veltaro::ui
