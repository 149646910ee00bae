/*
 * Wraps the logo image in a managed container that cuts its drawing to rounded corners, and
 * returns it already shown.
 */
#include "app/shell/desktop/widgets/desk_logo.h"

#include <gtkmm/bin.h>

#include "app/core/gen/assets.h"
#include "app/core/widgets/paint_helpers.h"

namespace veltaro {

namespace {

// Draws its child cut to a rounded rectangle.
class RoundedClip : public Gtk::Bin {
 public:
  RoundedClip(Gtk::Widget& child, double radius)
      : Glib::ObjectBase("VeltaroDeskRoundedClip"), radius_(radius) {
    set_has_window(false);
    add(child);
    child.show();
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // Save and restore confine the clip to this child, so widgets drawn later on the same context
    // are not cut.
    cr->save();
    paint::roundedRect(cr, 0, 0, get_allocated_width(), get_allocated_height(), radius_);
    cr->clip();
    Gtk::Bin::on_draw(cr);
    cr->restore();
    return false;
  }

 private:
  double radius_;
};

}  // namespace

Gtk::Widget* deskLogo(int size, double radius, std::optional<int> cacheWidth) {
  // Without a `cacheWidth`, a 36 px logo is decoded 108 px wide.
  Gtk::Widget* logo =
      Assets::images.veltaroLogo.image({.width = static_cast<double>(size),
                                        .height = static_cast<double>(size),
                                        .cacheWidth = cacheWidth.value_or(size * 3)});
  auto* clipped = Gtk::make_managed<RoundedClip>(*logo, radius);
  // Centring keeps the container at the image's size; if stretched, its rounded corners would lie
  // away from the image's corners.
  clipped->set_halign(Gtk::ALIGN_CENTER);
  clipped->set_valign(Gtk::ALIGN_CENTER);
  clipped->show();
  return clipped;
}

}  // namespace veltaro
