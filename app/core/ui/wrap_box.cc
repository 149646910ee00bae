#include "app/core/ui/wrap_box.h"

#include <algorithm>

namespace veltaro::ui {

std::vector<Gtk::Widget*> ChildListContainer::shownChildren() const {
  std::vector<Gtk::Widget*> out;
  for (Gtk::Widget* w : children_)
    if (w->get_visible()) out.push_back(w);
  return out;
}

void ChildListContainer::arrange(const std::vector<Gtk::Widget*>& order) {
  std::vector<Gtk::Widget*> next;
  next.reserve(children_.size());
  for (Gtk::Widget* w : order)
    if (std::find(children_.begin(), children_.end(), w) != children_.end()) next.push_back(w);
  for (Gtk::Widget* w : children_)
    if (std::find(next.begin(), next.end(), w) == next.end()) next.push_back(w);
  if (next == children_) return;
  children_ = std::move(next);
  queue_resize();
}

void ChildListContainer::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  // The callback may remove the child it is given.
  std::vector<Gtk::Widget*> copy = children_;
  for (Gtk::Widget* w : copy) callback(w->gobj(), data);
}

void ChildListContainer::on_add(Gtk::Widget* child) {
  children_.push_back(child);
  child->set_parent(*this);
}

void ChildListContainer::on_remove(Gtk::Widget* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  const bool wasVisible = child->get_visible();
  child->unparent();
  children_.erase(it);
  if (wasVisible && get_visible()) queue_resize();
}

GType ChildListContainer::child_type_vfunc() const {
  return Gtk::Widget::get_type();
}

WrapBox::WrapBox(int spacing, int runSpacing)
    : Glib::ObjectBase("VeltaroWrapBox"), spacing_(spacing), runSpacing_(runSpacing) {
  set_has_window(false);
  set_redraw_on_allocate(false);
}

WrapBox::~WrapBox() = default;

void WrapBox::append(Gtk::Widget& child) {
  add(child);
}

void WrapBox::takeFrom(Gtk::Widget& fresh) {
  auto* other = dynamic_cast<WrapBox*>(&fresh);
  if (other == nullptr || (other->spacing_ == spacing_ && other->runSpacing_ == runSpacing_))
    return;
  spacing_ = other->spacing_;
  runSpacing_ = other->runSpacing_;
  queue_resize();
}

Gtk::SizeRequestMode WrapBox::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void WrapBox::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = 0;
  natural = 0;
  bool first = true;
  for (Gtk::Widget* w : children()) {
    if (!w->get_visible()) continue;
    int min = 0, nat = 0;
    w->get_preferred_width(min, nat);
    minimum = std::max(minimum, min);
    natural += nat + (first ? 0 : spacing_);
    first = false;
  }
}

int WrapBox::layout(int width, std::vector<Placed>* out) const {
  int x = 0, y = 0, lineHeight = 0;
  bool lineEmpty = true;
  for (Gtk::Widget* w : children()) {
    if (!w->get_visible()) continue;
    int minW = 0, natW = 0;
    w->get_preferred_width(minW, natW);
    int cw = std::min(std::max(minW, natW), std::max(width, minW));
    if (!lineEmpty && x + spacing_ + cw > width) {
      y += lineHeight + runSpacing_;
      x = 0;
      lineHeight = 0;
      lineEmpty = true;
    }
    if (!lineEmpty) x += spacing_;
    int minH = 0, natH = 0;
    w->get_preferred_height_for_width(cw, minH, natH);
    if (out != nullptr) out->push_back(Placed{w, x, y, cw, natH});
    x += cw;
    lineHeight = std::max(lineHeight, natH);
    lineEmpty = false;
  }
  return lineEmpty && y == 0 && lineHeight == 0 ? 0 : y + lineHeight;
}

void WrapBox::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  minimum = natural = layout(width, nullptr);
}

void WrapBox::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int minW = 0, natW = 0;
  get_preferred_width_vfunc(minW, natW);
  // Without a width: the height at the narrowest width (the most lines). The toolkit needs the
  // natural height to be at least the minimum, and the one-line height at the natural width is
  // less.
  minimum = layout(minW, nullptr);
  natural = std::max(minimum, layout(natW, nullptr));
}

void WrapBox::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void WrapBox::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  std::vector<Placed> placed;
  layout(allocation.get_width(), &placed);
  // Children of one line share the line's top; each keeps its own height.
  for (const Placed& p : placed) {
    Gtk::Allocation a(allocation.get_x() + p.x, allocation.get_y() + p.y, p.width, p.height);
    p.child->size_allocate(a);
  }
}

}  // namespace veltaro::ui
