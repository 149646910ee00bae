#include "app/core/ui/look_fade.h"

#include <algorithm>
#include <utility>

namespace veltaro::ui {

LookFade::LookFade(Gtk::Widget* plain, Gtk::Widget* chosen, std::shared_ptr<CarriedTween> share)
    : plain_(plain), chosen_(chosen), share_(std::move(share)) {
  set_has_window(false);
  set_name("look-fade");
  put(*plain_, 0, 0);
  put(*chosen_, 0, 0);
  plain_->show();
  chosen_->show();
  showShare(share_->value());
}

void LookFade::showShare(double value) {
  value_ = std::clamp(value, 0.0, 1.0);
  // The look that does not show is left unmapped (but measured), so at rest it is not drawn
  // and nothing reads its texts.
  plain_->set_child_visible(value_ < 1);
  chosen_->set_child_visible(value_ > 0);
  queue_draw();
}

void LookFade::choose(bool chosen, bool animate) {
  share_->aim(chosen ? 1 : 0, animate);
  showShare(share_->value());
  share_->drive(*this, [this](double v) { showShare(v); });
}

void LookFade::takeFrom(Gtk::Widget& fresh) {
  if (auto* other = dynamic_cast<LookFade*>(&fresh)) choose(other->chosen());
}

void LookFade::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  Gtk::Allocation clip = allocation;
  for (Gtk::Widget* child : {plain_, chosen_}) {
    child->size_allocate(allocation);
    clip.join(child->get_clip());
  }
  set_clip(clip);
}

bool LookFade::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double v = value_;
  if (v <= 0) {
    propagate_draw(*plain_, cr);
    return false;
  }
  if (v >= 1) {
    propagate_draw(*chosen_, cr);
    return false;
  }
  // Each look in its own group, added at its share: every pixel, its coverage included, is the
  // blend of the two looks (drawing one over the other would let the plain look show through a
  // see-through chosen fill).
  cr->push_group();
  for (auto [child, alpha] : {std::pair{plain_, 1 - v}, std::pair{chosen_, v}}) {
    cr->push_group();
    propagate_draw(*child, cr);
    cr->pop_group_to_source();
    cr->set_operator(Cairo::OPERATOR_ADD);
    cr->paint_with_alpha(alpha);
  }
  cr->pop_group_to_source();
  cr->set_operator(Cairo::OPERATOR_OVER);
  cr->paint();
  return false;
}

LookFade* lookFade(Gtk::Widget* plain, Gtk::Widget* chosenLook, bool chosen,
                   LookFadeOptions options) {
  auto share = options.share ? options.share
                             : std::make_shared<CarriedTween>(options.durationMs, options.curve);
  auto* holder = Gtk::make_managed<LookFade>(plain, chosenLook, share);
  holder->choose(chosen);
  holder->show();
  return holder;
}

}  // namespace veltaro::ui
