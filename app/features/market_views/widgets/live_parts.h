#pragma once

// Live parts: a part built once whose figures a push changes where they are. The part's texts,
// figures and drawings are found when it is built; each new view sets their texts and styles and
// repaints its drawings, so nothing is built, and nothing is laid out unless a text's width moved.
//
//   auto* part = build(view);
//   auto figures = live::all<ui::FigureLabel>(part);    // in tree order
//   ...
//   live::setText(figures[0], DeskFormat::price(next.value));
//   live::setStyle(figures[1], DeskText::number(p, p.change(next.change)));

#include <gtk/gtk.h>
#include <gtkmm/container.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/view_region.h"

namespace veltaro::live {

namespace detail {
template <typename W>
void collect(Gtk::Widget* w, std::vector<W*>& out) {
  if (auto* hit = dynamic_cast<W*>(w)) out.push_back(hit);
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) collect(child, out);
  }
}
}  // namespace detail

// The widgets of type W in `root` (itself included), in tree order.
template <typename W>
std::vector<W*> all(Gtk::Widget* root) {
  std::vector<W*> out;
  if (root != nullptr) detail::collect(root, out);
  return out;
}

// Sets the text of a label or a figure label when it differs from the one shown.
inline void setText(Gtk::Widget* text, const std::string& value) {
  if (auto* figure = dynamic_cast<ui::FigureLabel*>(text)) {
    figure->setText(value);
  } else if (auto* label = dynamic_cast<Gtk::Label*>(text)) {
    ui::setText(label, value);
  }
}

// Gives a label or a figure label the look of `style` (its text class); nothing changes when it
// has it already. The style last given is kept on the widget, so a push that keeps it costs one
// comparison.
inline void setStyle(Gtk::Widget* text, const AppTextStyle& style) {
  if (text == nullptr) return;
  static const char* const kShownStyle = "live-text-style";
  auto* object = G_OBJECT(text->gobj());
  if (auto* shown = static_cast<AppTextStyle*>(g_object_get_data(object, kShownStyle));
      shown != nullptr && *shown == style) {
    return;
  }
  if (auto* label = dynamic_cast<Gtk::Label*>(text)) {
    ui::setTextStyle(label, style);
  } else {
    ui::setLook(*text, ui::StyleRegistry::instance().classFor(style.style()));
  }
  g_object_set_data_full(object, kShownStyle, new AppTextStyle(style),
                         [](gpointer shown) { delete static_cast<AppTextStyle*>(shown); });
}

// Gives a box made by `ui::box` the look of `style`.
inline void setLook(Gtk::Widget* box, const BoxStyle& style) {
  if (box != nullptr) ui::setLook(*box, ui::StyleRegistry::instance().classFor(style));
}

inline void setTooltip(Gtk::Widget* widget, const std::string& tooltip) {
  if (widget == nullptr) return;
  gchar* shown = gtk_widget_get_tooltip_text(widget->gobj());
  const bool same = shown != nullptr ? tooltip == shown : tooltip.empty();
  g_free(shown);
  if (!same) widget->set_tooltip_text(tooltip);
}

// A drawing of a value the part changes: `set` repaints only when the value differs.
template <typename T>
class Drawing {
 public:
  using Draw = std::function<void(const Cairo::RefPtr<Cairo::Context>&, double, double, const T&)>;
  Drawing(T value, Draw draw, ui::PaintOptions options)
      : value_(std::make_shared<T>(std::move(value))) {
    area_ = ui::paint(
        [value = value_, draw = std::move(draw)](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                                 double h) { draw(cr, w, h, *value); },
        options);
  }
  Gtk::Widget* widget() const { return area_; }
  void set(const T& value) {
    if (*value_ == value) return;
    *value_ = value;
    area_->queue_draw();
  }

 private:
  std::shared_ptr<T> value_;
  Gtk::Widget* area_ = nullptr;
};

}  // namespace veltaro::live
