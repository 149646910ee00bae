/*
 * Lays out text, measures it and draws it through one common path. The two placing functions end
 * in showLayout, which reports the text's position to the drawn-text notes when those are on and
 * then paints it. Text drawn by calling Pango directly would be missing from the notes.
 */
#include "app/core/widgets/paint_text.h"

#include <pango/pangocairo.h>

#include <cmath>

namespace veltaro::paint {

Glib::RefPtr<Pango::Layout> interText(const Cairo::RefPtr<Cairo::Context>& cr,
                                      const std::string& text, double px, int weight,
                                      double letterSpacing) {
  auto layout = Pango::Layout::create(cr);
  Pango::FontDescription font("Inter");
  // An absolute size is in device units rather than points, so the font's resolution setting does
  // not change it.
  font.set_absolute_size(px * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  layout->set_font_description(font);
  if (letterSpacing != 0) {
    Pango::AttrList attrs;
    // Pango takes spacing in units of 1/1024 pixel: 0.5 becomes 512. The attribute has no range
    // set, so it covers the whole text.
    auto spacing = Pango::Attribute::create_attr_letter_spacing(
        static_cast<int>(std::lround(letterSpacing * PANGO_SCALE)));
    attrs.insert(spacing);
    layout->set_attributes(attrs);
  }
  layout->set_text(text);
  return layout;
}

TextExtent textExtent(const Glib::RefPtr<Pango::Layout>& layout) {
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  return {static_cast<double>(w), static_cast<double>(h)};
}

void showLayout(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Pango::Layout>& layout,
                const Room* room) {
  if (ui::drawnTextsNoted()) {
    double x = 0, y = 0;  // where the text starts: the origin when no point is set
    if (cr->has_current_point()) cr->get_current_point(x, y);
    PangoRectangle ink{};
    // The ink box is relative to the layout's top left and can start away from it: ink (1, 4) in a
    // layout drawn at (10, 20) is noted at (11, 24).
    pango_layout_get_pixel_extents(layout->gobj(), &ink, nullptr);
    ui::noteDrawnText(
        cr->cobj(), pango_layout_get_text(layout->gobj()),
        {x + ink.x, y + ink.y, static_cast<double>(ink.width), static_cast<double>(ink.height)},
        room);
  }
  pango_cairo_show_layout(cr->cobj(), layout->gobj());
}

void showLayoutAt(const Cairo::RefPtr<Cairo::Context>& cr,
                  const Glib::RefPtr<Pango::Layout>& layout, double x, double y, const Room* room) {
  cr->move_to(x, y);
  showLayout(cr, layout, room);
}

void showLayoutCentredAt(const Cairo::RefPtr<Cairo::Context>& cr,
                         const Glib::RefPtr<Pango::Layout>& layout, double cx, double cy,
                         const Room* room) {
  const TextExtent e = textExtent(layout);
  showLayoutAt(cr, layout, cx - e.width / 2, cy - e.height / 2, room);
}

}  // namespace veltaro::paint
