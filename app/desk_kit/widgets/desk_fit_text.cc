#include "app/desk_kit/widgets/desk_fit_text.h"

#include <pango/pango-attributes.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>

#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"

namespace veltaro {

DeskFitText::DeskFitText(std::string text, AppTextStyle style, bool alignEnd)
    : text_(std::move(text)), style_(std::move(style)), alignEnd_(alignEnd) {
  set_hexpand(false);
  // Found by tests and read by screen readers like any label.
  set_tooltip_text("");
  set_has_tooltip(false);
  show();
}

void DeskFitText::on_map() {
  Gtk::DrawingArea::on_map();
  // Named for screen readers once shown (a copy built only to be patched in never is).
  get_accessible()->set_name(text_);
}

void DeskFitText::takeFrom(Gtk::Widget& fresh) {
  if (auto* from = dynamic_cast<DeskFitText*>(&fresh))
    showText(from->text_, from->style_, from->alignEnd_);
}

void DeskFitText::setText(const std::string& text) {
  showText(text, style_, alignEnd_);
}

void DeskFitText::on_style_updated() {
  Gtk::DrawingArea::on_style_updated();
  forgetLayout();
}

void DeskFitText::on_screen_changed(const Glib::RefPtr<Gdk::Screen>& previous) {
  Gtk::DrawingArea::on_screen_changed(previous);
  forgetLayout();
}

void DeskFitText::forgetLayout() {
  layout_.reset();
  size_ = {-1, -1};
}

void DeskFitText::showText(const std::string& text, const AppTextStyle& style, bool alignEnd) {
  if (text == text_ && style == style_ && alignEnd == alignEnd_) return;
  const int before = size().first;
  const bool sameStyle = style == style_;
  text_ = text;
  alignEnd_ = alignEnd;
  if (sameStyle) {
    if (layout_) layout_->set_text(text_);
    size_ = {-1, -1};
  } else {
    style_ = style;
    forgetLayout();
  }
  if (get_mapped()) get_accessible()->set_name(text_);
  // A new figure as wide as the one shown (digits of one width) only redraws.
  if (sameStyle && size().first == before) {
    queue_draw();
    return;
  }
  queue_resize();
}

const Glib::RefPtr<Pango::Layout>& DeskFitText::layout() const {
  if (layout_) return layout_;
  layout_ = const_cast<DeskFitText*>(this)->create_pango_layout(text_);
  const TextStyle& s = style_.style();
  Pango::FontDescription font;
  font.set_family(s.family.value_or("Inter"));
  font.set_absolute_size(s.size.value_or(13) * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(s.weight.value_or(400)));
  layout_->set_font_description(font);
  PangoAttrList* attrs = pango_attr_list_new();
  if (s.tabularFigures) pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum 1"));
  if (s.letterSpacing) {
    pango_attr_list_insert(
        attrs, pango_attr_letter_spacing_new(static_cast<int>(*s.letterSpacing * PANGO_SCALE)));
  }
  pango_layout_set_attributes(layout_->gobj(), attrs);
  pango_attr_list_unref(attrs);
  return layout_;
}

std::pair<int, int> DeskFitText::size() const {
  if (size_.first < 0) layout()->get_pixel_size(size_.first, size_.second);
  return size_;
}

void DeskFitText::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = 0;
  natural = size().first;
}

void DeskFitText::get_preferred_height_vfunc(int& minimum, int& natural) const {
  const double size = style_.style().size.value_or(13);
  const double lineHeight = style_.style().height.value_or(1.2);
  minimum = natural = static_cast<int>(std::ceil(size * lineHeight));
}

bool DeskFitText::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const auto& l = layout();
  const auto [w, h] = size();
  const double width = get_allocated_width();
  const double height = get_allocated_height();
  const double scale = w > width && w > 0 ? width / w : 1.0;
  lastScale_ = scale;
  const Color c = style_.style().color.value_or(Color::hex(0x000000));
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
  const double x = alignEnd_ ? width - w * scale : 0;
  const double y = (height - h * scale) / 2;
  cr->translate(x, y);
  cr->scale(scale, scale);
  paint::showLayout(cr, l);
  return true;
}

}  // namespace veltaro

namespace veltaro {

DeskScaleDown::DeskScaleDown(Gtk::Widget* child) : Glib::ObjectBase("VeltaroDeskScaleDown") {
  set_has_window(false);
  add(*child);
  child->show();
  show();
}

void DeskScaleDown::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child()) {
    int childMinimum = 0;
    child->get_preferred_width(childMinimum, natural);
    natural = std::max(childMinimum, natural);
    // Any width will do: less than the child's own is made up by scaling it down.
    minimum = std::min(natural, 1);
  }
}

void DeskScaleDown::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child()) child->get_preferred_height(minimum, natural);
}

void DeskScaleDown::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  Gtk::Widget* child = get_child();
  if (child == nullptr) return;
  int minimum = 0;
  int natural = 0;
  child->get_preferred_width(minimum, natural);
  const int width = std::max(minimum, natural);
  scale_ = width > allocation.get_width() && width > 0
               ? std::max(allocation.get_width(), 1) / static_cast<double>(width)
               : 1.0;
  int minimumHeight = 0;
  int naturalHeight = 0;
  child->get_preferred_height_for_width(width, minimumHeight, naturalHeight);
  childHeight_ = std::max(minimumHeight, naturalHeight);
  // The child keeps its own size; drawing scales it into the space given.
  Gtk::Allocation inner(allocation.get_x(), allocation.get_y(),
                        scale_ < 1 ? width : allocation.get_width(),
                        scale_ < 1 ? childHeight_ : allocation.get_height());
  child->size_allocate(inner);
  set_clip(allocation);
}

bool DeskScaleDown::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  Gtk::Widget* child = get_child();
  if (child == nullptr) return false;
  if (scale_ >= 1) {
    propagate_draw(*child, cr);
    return false;
  }
  cr->save();
  cr->translate(0, (get_allocated_height() - childHeight_ * scale_) / 2);
  cr->scale(scale_, scale_);
  propagate_draw(*child, cr);
  cr->restore();
  return false;
}

}  // namespace veltaro

namespace veltaro {

DeskRoundedClip::DeskRoundedClip(Gtk::Widget* child, double radius)
    : Glib::ObjectBase("VeltaroDeskRoundedClip"), radius_(radius) {
  set_has_window(false);
  add(*child);
  child->show();
  show();
}

void DeskRoundedClip::takeFrom(Gtk::Widget& fresh) {
  auto* from = dynamic_cast<DeskRoundedClip*>(&fresh);
  if (from == nullptr || from->radius_ == radius_) return;
  radius_ = from->radius_;
  queue_draw();
}

bool DeskRoundedClip::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  Gtk::Widget* child = get_child();
  if (child == nullptr) return false;
  cr->save();
  paint::roundedRect(cr, 0, 0, get_allocated_width(), get_allocated_height(), radius_);
  cr->clip();
  propagate_draw(*child, cr);
  cr->restore();
  return false;
}

}  // namespace veltaro
