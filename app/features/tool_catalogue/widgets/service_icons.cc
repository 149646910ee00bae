#include "app/features/tool_catalogue/widgets/service_icons.h"

#include "app/core/gen/assets.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"

namespace veltaro {

Gtk::Widget* serviceCardIcon(const ServiceItem& item, Color color, int size) {
  if (item.svgAsset) {
    return SvgGenImage{item.svgAsset->c_str()}.svg(
        {.width = static_cast<double>(size), .height = static_cast<double>(size), .color = color});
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
