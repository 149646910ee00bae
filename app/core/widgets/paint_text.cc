#include "app/core/widgets/paint_text.h"

namespace veltaro::paint {

Glib::RefPtr<Pango::Layout> interText(const Cairo::RefPtr<Cairo::Context>& cr,
                                      const std::string& text, double px, int weight) {
  auto layout = Pango::Layout::create(cr);
  Pango::FontDescription font("Inter");
  font.set_absolute_size(px * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  layout->set_font_description(font);
  layout->set_text(text);
  return layout;
}

TextExtent textExtent(const Glib::RefPtr<Pango::Layout>& layout) {
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  return {static_cast<double>(w), static_cast<double>(h)};
}

void drawText(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Pango::Layout>& layout,
              double x, double top) {
  cr->move_to(x, top);
  layout->show_in_cairo_context(cr);
}

}  // namespace veltaro::paint
