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

}  // namespace veltaro::paint
