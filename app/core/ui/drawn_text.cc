#include "app/core/ui/drawn_text.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veltaro::ui {

namespace {

bool& noted() {
  static bool on = false;
  return on;
}

// The widget whose paint runs now: the context it paints into, and the matrix from that
// context's device space back to the widget's own coordinates (the paint's start puts the
// widget's top left at the user space's origin).
struct Painting {
  GtkWidget* widget = nullptr;
  cairo_t* cr = nullptr;
  cairo_surface_t* target = nullptr;
  cairo_matrix_t toWidget{};
};

Painting& painting() {
  static Painting p;
  return p;
}

// A widget's texts of its last paint, with the size it painted at.
struct WidgetTexts {
  int width = 0, height = 0;
  std::vector<DrawnText> texts;
};

GQuark textsQuark() {
  static const GQuark quark = g_quark_from_static_string("veltaro-drawn-texts");
  return quark;
}

// Each widget's paint starts here, before any handler of its own: its list starts anew.
gboolean paintStarts(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  auto* widget = GTK_WIDGET(g_value_get_object(&values[0]));
  auto* cr = static_cast<cairo_t*>(g_value_get_boxed(&values[1]));
  if (widget == nullptr || cr == nullptr) return TRUE;
  Painting& p = painting();
  p.widget = widget;
  p.cr = cr;
  p.target = cairo_get_target(cr);
  cairo_get_matrix(cr, &p.toWidget);
  if (cairo_matrix_invert(&p.toWidget) != CAIRO_STATUS_SUCCESS) p.widget = nullptr;
  if (auto* texts = static_cast<WidgetTexts*>(g_object_get_qdata(G_OBJECT(widget), textsQuark()))) {
    texts->texts.clear();
    texts->width = gtk_widget_get_allocated_width(widget);
    texts->height = gtk_widget_get_allocated_height(widget);
  }
  return TRUE;
}

// The toolkit paints a widget without a draw handler by calling its class's draw directly, past
// the signal and so past the hook: every widget gets a handler that does nothing, so that each
// paint is an emission the hook sees.
GQuark heldQuark() {
  static const GQuark quark = g_quark_from_static_string("veltaro-drawn-texts-held");
  return quark;
}

void holdPaints(GtkWidget* widget) {
  if (g_object_get_qdata(G_OBJECT(widget), heldQuark()) != nullptr) return;
  g_object_set_qdata(G_OBJECT(widget), heldQuark(), GINT_TO_POINTER(1));
  g_signal_connect(widget, "draw",
                   G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer) -> gboolean { return FALSE; }),
                   nullptr);
}

void holdPaintsWithin(GtkWidget* widget) {
  holdPaints(widget);
  if (!GTK_IS_CONTAINER(widget)) return;
  gtk_container_forall(
      GTK_CONTAINER(widget), [](GtkWidget* child, gpointer) { holdPaintsWithin(child); }, nullptr);
}

gboolean widgetMaps(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  if (auto* widget = GTK_WIDGET(g_value_get_object(&values[0]))) holdPaints(widget);
  return TRUE;
}

bool overlaps(const DrawnRect& a, const DrawnRect& b) {
  const double across = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const double down = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return across > 1 && down > 1;
}

// Whether `inner` runs more than a pixel past `outer` on any side.
bool runsPast(const DrawnRect& inner, const DrawnRect& outer) {
  return inner.x < outer.x - 1 || inner.y < outer.y - 1 ||
         inner.x + inner.width > outer.x + outer.width + 1 ||
         inner.y + inner.height > outer.y + outer.height + 1;
}

void appendRect(std::string& out, const DrawnRect& r) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", std::lround(r.x), std::lround(r.y),
                std::lround(r.width), std::lround(r.height));
  out += text;
}

}  // namespace

bool drawnTextsNoted() {
  return noted();
}

void noteDrawnTexts() {
  if (noted()) return;
  noted() = true;
  g_signal_add_emission_hook(g_signal_lookup("draw", GTK_TYPE_WIDGET), 0, paintStarts, nullptr,
                             nullptr);
  // Each widget shown from now on, and those shown already.
  g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, widgetMaps, nullptr,
                             nullptr);
  GList* windows = gtk_window_list_toplevels();
  for (GList* l = windows; l != nullptr; l = l->next) holdPaintsWithin(GTK_WIDGET(l->data));
  g_list_free(windows);
}

void noteDrawnText(cairo_t* cr, std::string_view text, const DrawnRect& ink,
                   const DrawnRect* room) {
  if (!noted()) return;
  Painting& p = painting();
  if (p.widget == nullptr || cr != p.cr || cairo_get_target(cr) != p.target) return;
  auto* texts = static_cast<WidgetTexts*>(g_object_get_qdata(G_OBJECT(p.widget), textsQuark()));
  if (texts == nullptr) {
    texts = new WidgetTexts{
        gtk_widget_get_allocated_width(p.widget), gtk_widget_get_allocated_height(p.widget), {}};
    g_object_set_qdata_full(G_OBJECT(p.widget), textsQuark(), texts,
                            [](gpointer data) { delete static_cast<WidgetTexts*>(data); });
  }
  // From the user space now to the widget's: the bounds of the rectangle's corners (a rotated
  // text's too).
  cairo_matrix_t now{};
  cairo_get_matrix(cr, &now);
  cairo_matrix_t toWidget{};
  cairo_matrix_multiply(&toWidget, &now, &p.toWidget);
  auto inWidget = [&toWidget](const DrawnRect& r) {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const auto& [cx, cy] :
         {std::pair{r.x, r.y}, std::pair{r.x + r.width, r.y}, std::pair{r.x, r.y + r.height},
          std::pair{r.x + r.width, r.y + r.height}}) {
      double x = cx, y = cy;
      cairo_matrix_transform_point(&toWidget, &x, &y);
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    return DrawnRect{x0, y0, x1 - x0, y1 - y0};
  };
  DrawnText& t = texts->texts.emplace_back();
  t.text = text;
  t.ink = inWidget(ink);
  if (room != nullptr) {
    t.hasRoom = true;
    t.room = inWidget(*room);
  }
}

const std::vector<DrawnText>* drawnTexts(GtkWidget* widget) {
  const auto* texts =
      static_cast<const WidgetTexts*>(g_object_get_qdata(G_OBJECT(widget), textsQuark()));
  if (texts == nullptr || texts->texts.empty()) return nullptr;
  if (texts->width != gtk_widget_get_allocated_width(widget) ||
      texts->height != gtk_widget_get_allocated_height(widget))
    return nullptr;
  return &texts->texts;
}

std::string drawnTextFaults(const std::vector<DrawnText>& texts, std::size_t i, int width,
                            int height) {
  std::string out;
  auto word = [&out](const std::string& w) {
    if (!out.empty()) out += ' ';
    out += w;
  };
  const DrawnText& t = texts[i];
  if (t.ink.width <= 0 || t.ink.height <= 0) return out;  // blank: nothing shows
  if (runsPast(t.ink, DrawnRect{0, 0, static_cast<double>(width), static_cast<double>(height)}))
    word("past-edge");
  if (t.hasRoom && runsPast(t.ink, t.room)) word("past-room");
  for (std::size_t j = 0; j < texts.size(); ++j) {
    if (j == i || texts[j].ink.width <= 0 || texts[j].ink.height <= 0) continue;
    // The same text over itself (a shadow, an outline under the fill) is one text.
    if (texts[j].text == t.text && std::abs(texts[j].ink.x - t.ink.x) <= 2 &&
        std::abs(texts[j].ink.y - t.ink.y) <= 2)
      continue;
    if (overlaps(t.ink, texts[j].ink)) word("into:" + std::to_string(j));
  }
  return out;
}

void appendDrawnTexts(std::string& out, GtkWidget* widget) {
  const std::vector<DrawnText>* texts = drawnTexts(widget);
  if (texts == nullptr) return;
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  for (std::size_t i = 0; i < texts->size(); ++i) {
    const DrawnText& t = (*texts)[i];
    out += "drawn\t";
    appendRect(out, t.ink);
    out += '\t';
    if (t.hasRoom) {
      appendRect(out, t.room);
    } else {
      out += '-';
    }
    out += '\t';
    out += drawnTextFaults(*texts, i, width, height);
    out += '\t';
    for (const char c : t.text) out += (c == '\n' || c == '\t' || c == '\r') ? ' ' : c;
    out += '\n';
  }
}

}  // namespace veltaro::ui
