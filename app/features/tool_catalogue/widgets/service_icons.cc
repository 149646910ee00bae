#include "app/features/tool_catalogue/widgets/service_icons.h"

#include <gtkmm/box.h>

#include "app/core/gen/assets.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"

namespace veltaro {

Gtk::Widget* serviceCardIcon(const ServiceItem& item, Color color, int size) {
  if (item.svgAsset) {
    // The picture keeps its own square in a slot of its own: a size that the caller gives the
    // icon (a wider slot in a row) goes to the slot. Given to the picture, it would stand only
    // while the picture was still being read (its size follows the picture once that is in), and
    // a picture read before, as in a list built again, kept the caller's size: one pixel high
    // in a slot that leaves the height to its content.
    Gtk::Widget* picture = SvgGenImage{item.svgAsset->c_str()}.svg(
        {.width = static_cast<double>(size), .height = static_cast<double>(size), .color = color});
    auto* slot = Gtk::make_managed<Gtk::Box>();
    slot->pack_start(*ui::center(picture), true, true);
    slot->show();
    return slot;
  }
  const ServiceGlyph& glyph = item.cardGlyph ? *item.cardGlyph : item.icon;
  return ui::icon(glyph.iconName, size, color);
}

Gtk::Widget* serviceGlyphIcon(const ServiceItem& item, Color color, int size) {
  return ui::icon(item.icon.iconName, size, color);
}

Gtk::Widget* deskPhoneServiceIcon(const ServiceItem& item) {
  return serviceCardIcon(item, AppColors::iconColor(), 26);
}

Gtk::Widget* deskSmallServiceIcon(const ServiceItem& item, int size) {
  return serviceCardIcon(item, AppColors::iconColor(), size);
}

}  // namespace veltaro
