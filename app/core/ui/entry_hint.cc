#include "app/core/ui/entry_hint.h"

#include <gtk/gtk.h>
#include <gtkmm/cssprovider.h>

#include <map>

#include "app/core/ui/drawn_text.h"

namespace veltaro::ui {

namespace {

gboolean (*toolkitEntryDraw)(GtkWidget*, cairo_t*) = nullptr;

gboolean drawEntryWithHint(GtkWidget* widget, cairo_t* cr) {
  const gboolean handled = toolkitEntryDraw != nullptr ? toolkitEntryDraw(widget, cr) : FALSE;
  GtkEntry* entry = GTK_ENTRY(widget);
  const char* hint = gtk_entry_get_placeholder_text(entry);
  if (hint == nullptr || *hint == '\0' || !gtk_widget_has_focus(widget) ||
      gtk_entry_get_text_length(entry) != 0 || gtk_entry_get_buffer(entry) == nullptr) {
    return handled;
  }
  // Where the entry lays its own text out.
  GdkRectangle area;
  gtk_entry_get_text_area(entry, &area);
  int x = 0, y = 0;
  gtk_entry_get_layout_offsets(entry, &x, &y);
  PangoLayout* layout = gtk_widget_create_pango_layout(widget, hint);
  // The toolkit's own hint colour: the theme's named colour, else its mid grey.
  GdkRGBA color{0.5, 0.5, 0.5, 1};
  gtk_style_context_lookup_color(gtk_widget_get_style_context(widget), "placeholder_text_color",
                                 &color);
  if (gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL) {
    int width = 0;
    pango_layout_get_pixel_size(layout, &width, nullptr);
    x = area.x + area.width - width;
  }
  cairo_save(cr);
  cairo_rectangle(cr, area.x, area.y, area.width, area.height);
  cairo_clip(cr);
  gdk_cairo_set_source_rgba(cr, &color);
  cairo_move_to(cr, x, y);
  if (drawnTextsNoted()) {
    // The hint has the field's text area to itself, which cuts what runs past it.
    PangoRectangle ink{};
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    const DrawnRect room{static_cast<double>(area.x), static_cast<double>(area.y),
                         static_cast<double>(area.width), static_cast<double>(area.height)};
    noteDrawnText(cr, hint,
                  {static_cast<double>(x + ink.x), static_cast<double>(y + ink.y),
                   static_cast<double>(ink.width), static_cast<double>(ink.height)},
                  &room);
  }
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
  return handled;
}

constexpr const char* kHintProviderKey = "vx-hint-colour";

}  // namespace

void setHintColour(Gtk::Entry& entry, const Color& colour) {
  // The toolkit reads the hint colour as a named colour of the entry's style, so a colour of its
  // own is a one-line sheet on that entry: one sheet a colour, shared by the entries that use it.
  static std::map<std::string, Glib::RefPtr<Gtk::CssProvider>> sheets;
  const std::string css = colour.css();
  auto& sheet = sheets[css];
  if (!sheet) {
    sheet = Gtk::CssProvider::create();
    sheet->load_from_data("@define-color placeholder_text_color " + css + ";");
  }
  GtkStyleContext* context = gtk_widget_get_style_context(GTK_WIDGET(entry.gobj()));
  if (auto* shown = static_cast<GtkStyleProvider*>(
          g_object_get_data(G_OBJECT(entry.gobj()), kHintProviderKey))) {
    if (shown == GTK_STYLE_PROVIDER(sheet->gobj())) return;
    gtk_style_context_remove_provider(context, shown);
  }
  gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(sheet->gobj()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 2);
  g_object_set_data(G_OBJECT(entry.gobj()), kHintProviderKey, sheet->gobj());
  entry.queue_draw();
}

void keepEntryHintsWhileFocused() {
  if (toolkitEntryDraw != nullptr) return;
  auto* klass = GTK_WIDGET_CLASS(g_type_class_ref(GTK_TYPE_ENTRY));
  toolkitEntryDraw = klass->draw;
  klass->draw = drawEntryWithHint;
}

}  // namespace veltaro::ui
