/*
 * Draws a single text that shrinks to the width it is given instead of being cut off or wrapped.
 * Measuring and drawing both build their layout through layout(), so the natural width and the
 * drawn scale come from the same font settings.
 */
#include "app/desktop/widgets/desk_fit_text.h"

#include <pango/pango-attributes.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>

namespace veltaro {

DeskFitText::DeskFitText(std::string text, AppTextStyle style, bool alignEnd)
    : text_(std::move(text)), style_(std::move(style)), alignEnd_(alignEnd) {
  set_hexpand(false);
  // Found by tests and read by screen readers like any label.
  set_tooltip_text("");
  set_has_tooltip(false);
  show();
}

Glib::RefPtr<Pango::Layout> DeskFitText::layout() const {
  auto l = const_cast<DeskFitText*>(this)->create_pango_layout(text_);
  const TextStyle& s = style_.style();
  Pango::FontDescription font;
  font.set_family(s.family.value_or("Inter"));
  // An absolute size is in device units, so the text does not change with the font resolution
  // setting.
  font.set_absolute_size(s.size.value_or(13) * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(s.weight.value_or(400)));
  l->set_font_description(font);
  PangoAttrList* attrs = pango_attr_list_new();
  if (s.tabularFigures) pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum 1"));
  if (s.letterSpacing) {
    pango_attr_list_insert(
        attrs, pango_attr_letter_spacing_new(static_cast<int>(*s.letterSpacing * PANGO_SCALE)));
  }
  pango_layout_set_attributes(l->gobj(), attrs);
  // The layout keeps its own reference to the list, so the one created here is released.
  pango_attr_list_unref(attrs);
  return l;
}

void DeskFitText::get_preferred_width_vfunc(int& minimum, int& natural) const {
  int w = 0, h = 0;
  layout()->get_pixel_size(w, h);
  // A zero minimum lets the parent allocate less than the text needs; on_draw then scales it down.
  minimum = 0;
  natural = w;
}

void DeskFitText::get_preferred_height_vfunc(int& minimum, int& natural) const {
  const double size = style_.style().size.value_or(13);
  const double lineHeight = style_.style().height.value_or(1.2);
  // Height comes from the style, not the text, so it stays the same however far the text shrinks:
  // 13 × 1.2 = 15.6 becomes 16.
  minimum = natural = static_cast<int>(std::ceil(size * lineHeight));
}

bool DeskFitText::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  auto l = layout();
  int w = 0, h = 0;
  l->get_pixel_size(w, h);
  const double width = get_allocated_width();
  const double height = get_allocated_height();
  // Text is never enlarged. A 120 px text in 90 px is drawn at 0.75, while a 60 px one keeps 1.0
  // and, with alignEnd_, starts at x = 30.
  const double scale = w > width && w > 0 ? width / w : 1.0;
  lastScale_ = scale;
  const Color c = style_.style().color.value_or(Color::hex(0x000000));
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
  const double x = alignEnd_ ? width - w * scale : 0;
  const double y = (height - h * scale) / 2;
  // Moving before scaling keeps x and y in widget pixels; the other order would scale the offsets
  // too.
  cr->translate(x, y);
  cr->scale(scale, scale);
  l->show_in_cairo_context(cr);
  return true;
}

}  // namespace veltaro
