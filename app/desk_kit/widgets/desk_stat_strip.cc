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

void DeskStatStrip::append(Gtk::Widget& cell, int share, bool divided) {
  shapes_[&cell] = Shape{.share = std::max(0, share), .divided = divided};
  add(cell);
}

void DeskStatStrip::on_remove(Gtk::Widget* child) {
  shapes_.erase(child);
  ui::ChildListContainer::on_remove(child);
}

DeskStatStrip::Shape DeskStatStrip::shapeOf(Gtk::Widget* cell) const {
  const auto it = shapes_.find(cell);
  return it != shapes_.end() ? it->second : Shape{};
}

std::vector<int> DeskStatStrip::lineWidths(const std::vector<Gtk::Widget*>& cells,
                                           const std::vector<int>& natural, int width) const {
  const std::size_t n = cells.size();
  std::vector<int> widths = natural;
  int sum = 0;
  for (int w : natural) sum += w;
  int room = std::max(0, width - static_cast<int>(n - 1) * kDivider);
  const bool shared = std::all_of(cells.begin(), cells.end(),
                                  [this](Gtk::Widget* c) { return shapeOf(c).share > 0; });
  if (!shared) {
    // Each its natural width and an even share of the rest.
    const int rest = std::max(0, room - sum);
    for (std::size_t i = 0; i < n; ++i)
      widths[i] +=
          rest / static_cast<int>(n) + (static_cast<int>(i) < rest % static_cast<int>(n) ? 1 : 0);
    return widths;
  }
  // By the shares; a stat its part would cut takes its natural width, the rest part the room left.
  std::vector<bool> held(n, false);
  for (bool again = true; again;) {
    again = false;
    int shares = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (!held[i]) shares += shapeOf(cells[i]).share;
    if (shares == 0) break;
    for (std::size_t i = 0; i < n; ++i) {
      if (held[i]) continue;
      if (static_cast<long long>(room) * shapeOf(cells[i]).share < 1LL * natural[i] * shares) {
        held[i] = true;
        room -= natural[i];
        again = true;
        break;
      }
    }
    if (again) continue;
    int given = 0, last = -1;
    for (std::size_t i = 0; i < n; ++i) {
      if (held[i]) continue;
      widths[i] = static_cast<int>(static_cast<long long>(room) * shapeOf(cells[i]).share / shares);
      given += widths[i];
      last = static_cast<int>(i);
    }
    if (last >= 0) widths[static_cast<std::size_t>(last)] += std::max(0, room - given);
  }
  return widths;
}

void DeskStatStrip::takeFrom(Gtk::Widget& fresh) {
  auto* other = dynamic_cast<DeskStatStrip*>(&fresh);
  if (other == nullptr || other->divider_ == divider_) return;
  divider_ = other->divider_;
  queue_draw();
}

Gtk::SizeRequestMode DeskStatStrip::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

int DeskStatStrip::perLine(int width) const {
  const auto cells = shownChildren();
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
  const auto cells = shownChildren();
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
  const auto cells = shownChildren();
  const int n = static_cast<int>(cells.size());
  if (n == 0) return 0;
  const int k = perLine(width);
  std::vector<int> widths(cells.size());
  if (k == n) {
    std::vector<int> natural(cells.size());
    for (int i = 0; i < n; ++i) {
      int min = 0, nat = 0;
      cells[i]->get_preferred_width(min, nat);
      natural[i] = std::max(min, nat);
    }
    widths = lineWidths(cells, natural, width);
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
      if (shapeOf(p.child).divided) cr->rectangle(p.x - kDivider, p.y, kDivider, p.height);
    } else if (i > 0) {
      cr->rectangle(0, p.y - kDivider, width, kDivider);
    }
  }
  cr->fill();
  cr->restore();
  return Gtk::Container::on_draw(cr);
}

}  // namespace veltaro
