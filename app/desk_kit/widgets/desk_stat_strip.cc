#include "app/desk_kit/widgets/desk_stat_strip.h"

#include <algorithm>

namespace veltaro {

namespace {
constexpr int kDivider = 1;
}

DeskStatStrip::DeskStatStrip(Color divider)
    : Glib::ObjectBase("VeltaroDeskStatStrip"), divider_(divider) {
  set_has_window(false);
  set_redraw_on_allocate(true);
}

DeskStatStrip::~DeskStatStrip() = default;

void DeskStatStrip::append(Gtk::Widget& cell) {
  add(cell);
}

void DeskStatStrip::takeFrom(Gtk::Widget& fresh) {
  auto* other = dynamic_cast<DeskStatStrip*>(&fresh);
  if (other == nullptr || other->divider_ == divider_) return;
  divider_ = other->divider_;
  queue_draw();
}

void DeskStatStrip::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  // The callback may remove the child it is given.
  std::vector<Gtk::Widget*> copy = children_;
  for (Gtk::Widget* w : copy) callback(w->gobj(), data);
}

void DeskStatStrip::on_add(Gtk::Widget* child) {
  children_.push_back(child);
  child->set_parent(*this);
}

void DeskStatStrip::on_remove(Gtk::Widget* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  const bool wasVisible = child->get_visible();
  child->unparent();
  children_.erase(it);
  if (wasVisible && get_visible()) queue_resize();
}

GType DeskStatStrip::child_type_vfunc() const {
  return Gtk::Widget::get_type();
}

Gtk::SizeRequestMode DeskStatStrip::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

std::vector<Gtk::Widget*> DeskStatStrip::shown() const {
  std::vector<Gtk::Widget*> out;
  for (Gtk::Widget* w : children_)
    if (w->get_visible()) out.push_back(w);
  return out;
}

int DeskStatStrip::perLine(int width) const {
  const auto cells = shown();
  const int n = static_cast<int>(cells.size());
  if (n == 0) return 1;
  int sum = 0, widest = 0;
  for (Gtk::Widget* w : cells) {
    int min = 0, nat = 0;
    w->get_preferred_width(min, nat);
    nat = std::max(min, nat);
    sum += nat;
    widest = std::max(widest, nat);
  }
  if (sum + (n - 1) * kDivider <= width) return n;
  int k = n - 1;
  while (k > 1 && k * widest + (k - 1) * kDivider > width) --k;
  return std::max(1, k);
}

void DeskStatStrip::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = 0;
  natural = 0;
  const auto cells = shown();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    int min = 0, nat = 0;
    cells[i]->get_preferred_width(min, nat);
    nat = std::max(min, nat);
    // One to a line, the widest stat whole.
    minimum = std::max(minimum, nat);
    natural += nat + (i > 0 ? kDivider : 0);
  }
}

int DeskStatStrip::layout(int width, std::vector<Placed>* out) const {
  const auto cells = shown();
  const int n = static_cast<int>(cells.size());
  if (n == 0) return 0;
  const int k = perLine(width);
  std::vector<int> widths(cells.size());
  if (k == n) {
    // One line: each its natural width and an even share of the rest.
    int sum = 0;
    for (int i = 0; i < n; ++i) {
      int min = 0, nat = 0;
      cells[i]->get_preferred_width(min, nat);
      widths[i] = std::max(min, nat);
      sum += widths[i];
    }
    const int rest = std::max(0, width - sum - (n - 1) * kDivider);
    for (int i = 0; i < n; ++i) widths[i] += rest / n + (i < rest % n ? 1 : 0);
  } else {
    const int each = std::max(0, (width - (k - 1) * kDivider) / k);
    std::fill(widths.begin(), widths.end(), each);
  }
  int y = 0;
  for (int first = 0; first < n; first += k) {
    const int last = std::min(n, first + k);
    int lineHeight = 0;
    for (int i = first; i < last; ++i) {
      int min = 0, nat = 0;
      cells[i]->get_preferred_height_for_width(widths[i], min, nat);
      lineHeight = std::max(lineHeight, std::max(min, nat));
    }
    if (first > 0) y += kDivider;
    int x = 0;
    for (int i = first; i < last; ++i) {
      if (i > first) x += kDivider;
      if (out != nullptr) out->push_back({cells[i], x, y, widths[i], lineHeight});
      x += widths[i];
    }
    y += lineHeight;
  }
  return y;
}

void DeskStatStrip::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                         int& natural) const {
  minimum = natural = layout(width, nullptr);
}

void DeskStatStrip::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int min = 0, nat = 0;
  get_preferred_width_vfunc(min, nat);
  minimum = natural = layout(nat, nullptr);
}

void DeskStatStrip::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void DeskStatStrip::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  placed_.clear();
  layout(allocation.get_width(), &placed_);
  for (const Placed& p : placed_) {
    Gtk::Allocation a(allocation.get_x() + p.x, allocation.get_y() + p.y, p.width, p.height);
    p.child->size_allocate(a);
  }
}

bool DeskStatStrip::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->save();
  cr->set_source_rgba(divider_.red() / 255.0, divider_.green() / 255.0, divider_.blue() / 255.0,
                      divider_.alpha);
  const int width = get_allocated_width();
  for (std::size_t i = 0; i < placed_.size(); ++i) {
    const Placed& p = placed_[i];
    if (i > 0 && placed_[i - 1].y == p.y) {
      cr->rectangle(p.x - kDivider, p.y, kDivider, p.height);
    } else if (i > 0) {
      cr->rectangle(0, p.y - kDivider, width, kDivider);
    }
  }
  cr->fill();
  cr->restore();
  return Gtk::Container::on_draw(cr);
}

}  // namespace veltaro
