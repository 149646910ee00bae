/*
 * Renders a window into an in-memory image to read one pixel, and asks a widget's style context
 * for its colours, turned into the app's `Color` by `colourOf`.
 */
#include "tests/support/ui/drawn_colour.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/window.h>

#include <cmath>
#include <cstdint>

namespace veltaro::test {

int redInTheMiddle(Gtk::Window& window) {
  const int w = window.get_allocated_width(), h = window.get_allocated_height();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
  {
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(window.gobj()), cr->cobj());
  }
  surface->flush();
  // Rows are `get_stride()` bytes apart and pixels 4; on a little-endian machine ARGB32 lies as
  // blue, green, red, alpha, so red is at offset 2.
  return surface->get_data()[(h / 2) * surface->get_stride() + (w / 2) * 4 + 2];
}

namespace {

Color colourOf(const Gdk::RGBA& c) {
  auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
  return Color{byte(c.get_red()) << 16 | byte(c.get_green()) << 8 | byte(c.get_blue()),
               c.get_alpha()};
}

}  // namespace

Color styledFill(Gtk::Widget& widget) {
  GtkStyleContext* ctx = gtk_widget_get_style_context(widget.gobj());
  GdkRGBA* fill = nullptr;
  gtk_style_context_get(ctx, gtk_style_context_get_state(ctx), "background-color", &fill, nullptr);
  // `true` copies the colour, so `fill` can be freed next.
  const Gdk::RGBA drawn(fill, true);
  gdk_rgba_free(fill);
  return colourOf(drawn);
}

Color styledTextColour(Gtk::Widget& widget) {
  return colourOf(widget.get_style_context()->get_color(widget.get_state_flags()));
}

}  // namespace veltaro::test
