#include "app/features/desk_market/widgets/desk_treemap.h"

#include <atk/atk.h>
#include <cairomm/surface.h>
#include <pango/pango.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/features/market_views/widgets/desk_market_table.h"
#include "app/features/market_views/widgets/heatmap_paint.h"

namespace veltaro {

namespace {

constexpr Color kWhite = Color::hex(0xFFFFFF);

// One line in Inter at `size` (in quarter pixels, as the heatmap painters step it) and
// `weight`, with tabular figures, laid out in `context`.
Glib::RefPtr<Pango::Layout> line(PangoContext* context, const std::string& text, double size,
                                 int weight) {
  auto layout = Glib::wrap(pango_layout_new(context));
  layout->set_font_description(heatmapFont(size, weight));
  layout->set_text(text);
  PangoAttrList* attrs = pango_attr_list_new();
  pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum"));
  pango_layout_set_attributes(layout->gobj(), attrs);
  pango_attr_list_unref(attrs);
  layout->set_single_paragraph_mode(true);
  return layout;
}

}  // namespace

// The treemap's text lines (tiles and label strips) by text, size and weight, shaped once and
// kept while the treemap shows them, so a paint measures and draws each line once and a repaint
// reuses the unchanged ones. Every line is laid out in one Pango context that follows the
// paint's target: it is brought up to date only when the target's scale or font options differ
// from the last paint's, since updating it marks every line laid out in it as changed, and each
// would then be shaped again at its next use.
class DeskTreemapTextCache {
 public:
  ~DeskTreemapTextCache() {
    lines_.clear();
    if (context_ != nullptr) g_object_unref(context_);
    if (options_ != nullptr) cairo_font_options_destroy(options_);
  }
  // Before a paint on `cr`.
  void painting(const Cairo::RefPtr<Cairo::Context>& cr) {
    cairo_t* c = cr->cobj();
    cairo_matrix_t m;
    cairo_get_matrix(c, &m);
    // The target's options as the context would take them: the surface's, then the paint's own.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(c), options);
    cairo_font_options_t* own = cairo_font_options_create();
    cairo_get_font_options(c, own);
    cairo_font_options_merge(options, own);
    cairo_font_options_destroy(own);
    // Pango lays text out without the translation, so a paint at another place changes nothing.
    const bool sameScale =
        m.xx == matrix_.xx && m.yx == matrix_.yx && m.xy == matrix_.xy && m.yy == matrix_.yy;
    if (context_ != nullptr && sameScale && cairo_font_options_equal(options, options_)) {
      cairo_font_options_destroy(options);
      return;
    }
    if (context_ == nullptr) {
      context_ = pango_cairo_create_context(c);
    } else {
      pango_cairo_update_context(c, context_);
    }
    matrix_ = m;
    if (options_ != nullptr) cairo_font_options_destroy(options_);
    options_ = options;
  }
  // With `width` (Pango units), the line is cut to it with an ellipsis.
  Glib::RefPtr<Pango::Layout> line(const std::string& text, double size, int weight,
                                   int width = -1) {
    std::string key = text;
    key += '\x1f';
    key += std::to_string(std::lround(size * 4));
    key += '/';
    key += std::to_string(weight);
    if (width >= 0) {
      key += '/';
      key += std::to_string(width);
    }
    auto [it, added] = lines_.try_emplace(std::move(key));
    if (added) {
      it->second.layout = veltaro::line(context_, text, size, weight);
      if (width >= 0) {
        it->second.layout->set_width(width);
        it->second.layout->set_ellipsize(Pango::ELLIPSIZE_END);
      }
    }
    it->second.paint = paints_;
    return it->second.layout;
  }
  // The soft shadow of `layout` (one of this cache's lines): its alpha, blurred, on a surface in
  // logical pixels whose origin lies `kShadowReach` up and to the left of the layout's.
  Cairo::RefPtr<Cairo::ImageSurface> shadow(const Glib::RefPtr<Pango::Layout>& layout) {
    const double scale = std::max(1.0, std::hypot(matrix_.xx, matrix_.yx));
    const guint serial = pango_layout_get_serial(layout->gobj());
    Shadow& s = shadows_[layout->gobj()];
    s.paint = paints_;
    if (s.mask && s.serial == serial && s.scale == scale) return s.mask;
    s.layout = layout;
    s.serial = serial;
    s.scale = scale;
    s.mask = blurredAlpha(layout, scale);
    return s.mask;
  }
  // How far the shadow reaches past its text, in logical pixels.
  static constexpr int kShadowReach = 6;
  // How many times a line was laid out: new lines, and kept ones laid out again (their context
  // changed).
  int shaped() const { return shaped_; }
  // After a paint: counts the lines it laid out, and drops the lines no paint of the last few
  // used.
  void painted() {
    for (auto& [key, e] : lines_) {
      if (e.paint != paints_) continue;
      const guint serial = pango_layout_get_serial(e.layout->gobj());
      if (serial != e.serial) {
        ++shaped_;
        e.serial = serial;
      }
    }
    ++paints_;
    if (shadows_.size() >= 512) {
      std::erase_if(shadows_, [this](const auto& e) { return e.second.paint + 4 < paints_; });
    }
    if (lines_.size() < 512) return;
    std::erase_if(lines_, [this](const auto& e) { return e.second.paint + 4 < paints_; });
  }

 private:
  struct Shadow {
    Glib::RefPtr<Pango::Layout> layout;  // keeps the key's layout alive
    Cairo::RefPtr<Cairo::ImageSurface> mask;
    guint serial = 0;
    double scale = 1;
    long long paint = 0;
  };
  // The layout's alpha drawn at `scale` device pixels a pixel and blurred as a Gaussian of
  // blur 3 (sigma 3 × 0.57735 + 0.5), by three box passes each way.
  static Cairo::RefPtr<Cairo::ImageSurface> blurredAlpha(const Glib::RefPtr<Pango::Layout>& layout,
                                                         double scale) {
    int w = 0, h = 0;
    layout->get_pixel_size(w, h);
    const int reach = static_cast<int>(std::ceil(kShadowReach * scale));
    const int sw = static_cast<int>(std::ceil(w * scale)) + 2 * reach;
    const int sh = static_cast<int>(std::ceil(h * scale)) + 2 * reach;
    auto mask = Cairo::ImageSurface::create(Cairo::FORMAT_A8, std::max(1, sw), std::max(1, sh));
    {
      auto cr = Cairo::Context::create(mask);
      cr->translate(reach, reach);
      cr->scale(scale, scale);
      cr->set_source_rgba(0, 0, 0, 1);
      pango_cairo_show_layout(cr->cobj(), layout->gobj());
    }
    mask->flush();
    const double sigma = (3 * 0.57735 + 0.5) * scale;
    const int box = std::max(1, static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1))));
    const int radius = box / 2;
    unsigned char* data = mask->get_data();
    const int stride = mask->get_stride();
    std::vector<int> line(static_cast<std::size_t>(std::max(sw, sh)));
    // One box pass along a line of `n` samples `step` apart from `first`.
    auto pass = [&](unsigned char* first, int n, int step) {
      for (int i = 0; i < n; ++i) line[i] = first[i * step];
      int sum = 0;
      for (int i = -radius; i <= radius; ++i) sum += i >= 0 && i < n ? line[i] : 0;
      for (int i = 0; i < n; ++i) {
        first[i * step] = static_cast<unsigned char>(sum / (2 * radius + 1));
        const int out = i - radius, in = i + radius + 1;
        if (out >= 0) sum -= line[out];
        if (in < n) sum += line[in];
      }
    };
    for (int round = 0; round < 3; ++round) {
      for (int y = 0; y < sh; ++y) pass(data + y * stride, sw, 1);
      for (int x = 0; x < sw; ++x) pass(data + x, sh, stride);
    }
    mask->mark_dirty();
    cairo_surface_set_device_scale(mask->cobj(), scale, scale);
    return mask;
  }

  struct Entry {
    Glib::RefPtr<Pango::Layout> layout;
    guint serial = 0;  // the layout's when it was last counted as laid out
    long long paint = 0;
  };
  PangoContext* context_ = nullptr;
  cairo_matrix_t matrix_{};
  cairo_font_options_t* options_ = nullptr;
  std::unordered_map<std::string, Entry> lines_;
  std::unordered_map<const PangoLayout*, Shadow> shadows_;
  long long paints_ = 0;
  int shaped_ = 0;
};

namespace {

DeskTextExtent extent(const Glib::RefPtr<Pango::Layout>& layout) {
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  return {static_cast<double>(w), static_cast<double>(h)};
}

Color changeColor(const DeskPalette& p, double value) {
  return value > 0 ? p.gain : (value < 0 ? p.loss : p.neutral);
}

double cornerOf(const HeatRect& r) {
  return std::max(0.0, std::min(std::min(r.width(), r.height()) / 4, 6.0));
}

// The tile's rounded shape, grown by `inflate` on every side.
void shape(const Cairo::RefPtr<Cairo::Context>& cr, const HeatRect& r, double inflate = 0) {
  heatmapRoundedRect(cr, r.deflate(-inflate), std::max(0.0, cornerOf(r) + inflate));
}

// White text with its soft shadow (black at 0x40, half a pixel down, blurred), at the top-left
// corner (x, y), inside its tile `room`.
void shadowed(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Pango::Layout>& layout,
              double x, double y, double alpha, const paint::Room& room,
              DeskTreemapTextCache& text) {
  cr->set_source_rgba(0, 0, 0, 0x40 / 255.0);
  // The shadow is the text's own: only the text is noted.
  constexpr int reach = DeskTreemapTextCache::kShadowReach;
  cr->mask(text.shadow(layout), x - reach, y + 0.5 - reach);
  paint::setColor(cr, kWhite, alpha);
  cr->move_to(x, y);
  paint::showLayout(cr, layout, &room);
}

void paintStrip(const Cairo::RefPtr<Cairo::Context>& cr, const DeskPalette& p,
                const HeatmapLayout::Group& g, bool hovered, DeskTreemapTextCache& text) {
  const double pct = std::round(g.percent * 100) / 100;
  auto change = text.line(DeskFormat::percent(pct), 11, 600);
  auto turnover = text.line(DeskFormat::compact(g.turnover), 11, 500);
  auto label = text.line(g.name, 12, 600);
  const DeskTextExtent ce = extent(change), te = extent(turnover), le = extent(label);
  const double left = g.label.left + 3, right = g.label.right - 3;
  const double middle = g.label.top + (g.label.height() - 3) / 2;
  const DeskTreemapStrip fit = deskTreemapStrip(right - left, le.width, ce.width, te.width);
  // The group's strip holds its name and figures.
  const paint::Room strip{g.label.left, g.label.top, g.label.width(), g.label.height()};
  double end = right;
  if (fit.change) {
    paint::setColor(cr, changeColor(p, pct));
    cr->move_to(end - ce.width, middle - ce.height / 2);
    paint::showLayout(cr, change, &strip);
    end -= ce.width + 8;
  }
  if (fit.turnover) {
    paint::setColor(cr, p.textMuted);
    cr->move_to(end - te.width, middle - te.height / 2);
    paint::showLayout(cr, turnover, &strip);
  }
  label = text.line(g.name, 12, 600, static_cast<int>(fit.labelWidth * PANGO_SCALE));
  const DeskTextExtent shown = extent(label);
  if (hovered) {
    paint::setColor(cr, p.isDark ? Color::argb(0xFF009E72) : Color::argb(0xFF007A58));
  } else {
    paint::setColor(cr, p.text, 0.85);
  }
  cr->move_to(left, middle - shown.height / 2);
  paint::showLayout(cr, label, &strip);
}

void paintTile(const Cairo::RefPtr<Cairo::Context>& cr, const HeatmapLayout::Tile& t, bool hovered,
               DeskTreemapTextCache& text) {
  const double w = t.rect.width(), h = t.rect.height();
  if (w < 1 || h < 1) return;
  Color fill = Color::argb(HeatmapColors::forPercent(t.tile.percent));
  if (hovered) fill = fill.mix(kWhite, 0.14);
  shape(cr, t.rect);
  paint::setColor(cr, fill);
  cr->fill();
  const DeskTextMeasure measure = [&text](const std::string& s, double size, int weight) {
    return extent(text.line(s, size, weight));
  };
  const DeskTreemapTileText fit = deskTreemapTileText(t.tile, w, h, measure);
  if (!fit.symbol) return;
  auto symbol = text.line(t.tile.symbol, fit.symbolSize, 700);
  const DeskTextExtent se = extent(symbol);
  Glib::RefPtr<Pango::Layout> change, turnover;
  DeskTextExtent ce, te;
  double block = se.height;
  if (fit.change) {
    change = text.line(DeskFormat::percent(t.tile.percent), fit.changeSize, 600);
    ce = extent(change);
    block += ce.height + 1;
  }
  if (fit.turnover) {
    turnover = text.line(deskTreemapTurnoverText(t.tile.turnover), fit.turnoverSize, 500);
    te = extent(turnover);
    block += te.height + 3;
  }
  const double cx = (t.rect.left + t.rect.right) / 2;
  double y = (t.rect.top + t.rect.bottom) / 2 - block / 2;
  const paint::Room tile{t.rect.left, t.rect.top, w, h};
  shadowed(cr, symbol, cx - se.width / 2, y, 1, tile, text);
  y += se.height;
  if (change) {
    y += 1;
    shadowed(cr, change, cx - ce.width / 2, y, 0.9, tile, text);
    y += ce.height;
  }
  if (turnover) {
    y += 3;
    shadowed(cr, turnover, cx - te.width / 2, y, 0.72, tile, text);
  }
}

// Whether two treemaps lay out the same: the same groups holding the same stocks with the same
// turnover, in the same order.
bool sameSizes(const std::vector<HeatmapGroup>& a, const std::vector<HeatmapGroup>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.label == y.label &&
           std::equal(x.tiles.begin(), x.tiles.end(), y.tiles.begin(), y.tiles.end(),
                      [](const HeatmapTile& s, const HeatmapTile& t) {
                        return s.symbol == t.symbol && s.turnover == t.turnover;
                      });
  });
}

bool overlaps(const HeatRect& r, double x1, double y1, double x2, double y2) {
  return r.left < x2 && x1 < r.right && r.top < y2 && y1 < r.bottom;
}

// How far a tile's paint reaches beyond its rectangle (the selection ring).
constexpr double kPaintOutset = 3;

// The whole pixels a tile's or strip's paint can touch.
cairo_rectangle_int_t paintBox(const HeatRect& r) {
  const int x = static_cast<int>(std::floor(r.left - kPaintOutset));
  const int y = static_cast<int>(std::floor(r.top - kPaintOutset));
  const int right = static_cast<int>(std::ceil(r.right + kPaintOutset));
  const int bottom = static_cast<int>(std::ceil(r.bottom + kPaintOutset));
  return {x, y, right - x, bottom - y};
}

// One labelled line of the hover card.
Gtk::Widget* cardLine(const DeskPalette& p, const std::string& label, const std::string& value,
                      std::optional<Color> color = std::nullopt) {
  return ui::padding(
      ui::row({ui::text(label, DeskText::caption(p).size(11.5), {.maxLines = 1}), ui::spacer(),
               ui::text(value, DeskText::numberSmall(p, color.value_or(p.text)), {.maxLines = 1})}),
      Insets::only(4, 0, 0, 0));
}

}  // namespace

Gtk::Widget* DeskTreemap::build() const {
  auto* view = Gtk::make_managed<DeskTreemapView>(*this);
  view->show_all();
  return ui::named(view, "desk-treemap");
}

DeskTreemapView::DeskTreemapView(DeskTreemap options)
    : o_(std::move(options)),
      memory_(o_.memory ? o_.memory : std::make_shared<DeskTreemapMemory>()),
      text_(std::make_unique<DeskTreemapTextCache>()) {
  auto* area = ui::paint([this](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    relayout(w, h);
    draw(cr);
  });
  area_ = area;
  // The area has a window of its own, so it must ask for the pointer events itself: a window
  // that does not select them passes them to its parent window, past any event box around it.
  area->add_events(Gdk::POINTER_MOTION_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::BUTTON_RELEASE_MASK |
                   Gdk::BUTTON_PRESS_MASK);
  area->signal_motion_notify_event().connect([this](GdkEventMotion* e) {
    moveTo(e->x, e->y);
    return false;
  });
  area->signal_leave_notify_event().connect([this](GdkEventCrossing* e) {
    if (e->detail != GDK_NOTIFY_INFERIOR) leave();
    return false;
  });
  area->signal_button_release_event().connect([this](GdkEventButton* e) {
    if (e->button != 1) return false;
    tapAt(e->x, e->y);
    return true;
  });
  area->signal_size_allocate().connect(
      [this](Gtk::Allocation& a) { relayout(a.get_width(), a.get_height()); });
  set_hexpand(true);
  set_vexpand(true);
  add(*area);
}

DeskTreemapView::~DeskTreemapView() = default;

int DeskTreemapView::shapedLines() const {
  return text_->shaped();
}

void DeskTreemapView::relayout(double width, double height) {
  if (laidOut_ && width == width_ && height == height_) return;
  laidOut_ = true;
  width_ = width;
  height_ = height;
  ++layouts_;
  layout_ = deskTreemapLayout(o_.groups, {0, 0, width, height});
  // With the pointer on the map, the hover is what lies under it in the new layout: a push
  // that moves tiles (turnover reorders them) must not leave the mark and the card on a stock
  // that moved away while the pointer rests on another one, which a click would open.
  if (memory_->pointer) {
    hoverAt(memory_->pointer->x, memory_->pointer->y);
    nameLayout();
    return;
  }
  // Otherwise the hover follows its stock (or sector) into the new layout: a push that moves,
  // adds or drops tiles shifts their indexes, and the old index would mark and card another
  // stock. What the new layout no longer holds is no longer hovered.
  const auto follow = [](std::optional<std::size_t>& index, std::optional<std::string>& name,
                         const auto& items, const auto& nameOf) {
    index.reset();
    if (!name) return;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (nameOf(items[i]) == *name) {
        index = i;
        return;
      }
    }
    name.reset();
  };
  follow(memory_->hoveredTile, memory_->hoveredSymbol, layout_.tiles,
         [](const HeatmapLayout::Tile& t) -> const std::string& { return t.tile.symbol; });
  follow(memory_->hoveredLabel, memory_->hoveredSector, layout_.groups,
         [](const HeatmapLayout::Group& g) -> const std::string& { return g.name; });
  nameLayout();
}

void DeskTreemapView::nameLayout() {
  if (auto* accessible = gtk_widget_get_accessible(GTK_WIDGET(gobj()))) {
    const std::string name =
        "Market heatmap of " + std::to_string(layout_.tiles.size()) + " stocks";
    atk_object_set_name(accessible, name.c_str());
  }
}

void DeskTreemapView::update(DeskTreemap options) {
  if (!options.memory) options.memory = memory_;
  memory_ = options.memory;
  const std::optional<std::string> wasSelected = o_.selected;
  const bool sameLayout = sameSizes(o_.groups, options.groups);
  o_ = std::move(options);
  if (!laidOut_) {
    area_->queue_draw();
    return;
  }
  const HeatmapLayout before = layout_;
  const Hover hoverBefore{memory_->hoveredTile, memory_->hoveredLabel};
  if (sameLayout) {
    // Same places: the tiles and bands take the new figures.
    std::map<std::string_view, const HeatmapTile*> bySymbol;
    std::map<std::string_view, const HeatmapGroup*> byLabel;
    for (const auto& g : o_.groups) {
      byLabel.emplace(g.label, &g);
      for (const auto& t : g.tiles) bySymbol.emplace(t.symbol, &t);
    }
    for (auto& t : layout_.tiles) {
      if (auto it = bySymbol.find(t.tile.symbol); it != bySymbol.end()) t.tile = *it->second;
    }
    for (auto& g : layout_.groups) {
      if (auto it = byLabel.find(g.name); it != byLabel.end()) g.percent = it->second->percent();
    }
  } else {
    laidOut_ = false;
    relayout(width_, height_);
  }
  redrawChanges(before, hoverBefore, wasSelected);
  // The hover card shows the figures of the moment of the stock under the pointer.
  if (card_ != nullptr || memory_->hoveredTile) {
    cardTile_.reset();
    showCard();
  }
}

void DeskTreemapView::redrawChanges(const HeatmapLayout& before, const Hover& hoverBefore,
                                    const std::optional<std::string>& wasSelected) {
  // A tile is drawn again when its rectangle or what it shows changed, in its old and new places,
  // and a stock that left in its old place; label strips likewise. The whole area is queued once
  // when most of it changed anyway.
  std::vector<HeatRect> changed;
  const bool newRing = wasSelected != o_.selected;
  // Matches the items of the two layouts by key; `same(was, j, now, i)` says an item kept its look.
  const auto collect = [&changed](const auto& was, const auto& now, const auto& key,
                                  const auto& rect, const auto& same) {
    std::unordered_map<std::string_view, std::size_t> where;
    for (std::size_t j = 0; j < was.size(); ++j) where.emplace(key(was[j]), j);
    for (std::size_t i = 0; i < now.size(); ++i) {
      const auto it = where.find(key(now[i]));
      if (it == where.end()) {
        changed.push_back(rect(now[i]));
        continue;
      }
      const std::size_t j = it->second;
      where.erase(it);
      if (rect(was[j]) == rect(now[i]) && same(was[j], j, now[i], i)) continue;
      if (!(rect(was[j]) == rect(now[i]))) changed.push_back(rect(was[j]));
      changed.push_back(rect(now[i]));
    }
    for (const auto& [name, j] : where) changed.push_back(rect(was[j]));
  };
  collect(
      before.tiles, layout_.tiles, [](const auto& t) -> std::string_view { return t.tile.symbol; },
      [](const auto& t) { return t.rect; },
      [&](const auto& was, std::size_t j, const auto& now, std::size_t i) {
        const bool ringed =
            newRing && (now.tile.symbol == o_.selected || now.tile.symbol == wasSelected);
        return deskTreemapSameLook(was.tile, now.tile) && !ringed &&
               (hoverBefore.tile == j) == (memory_->hoveredTile == i);
      });
  collect(
      before.groups, layout_.groups, [](const auto& g) -> std::string_view { return g.name; },
      [](const auto& g) { return g.label; },
      [&](const auto& was, std::size_t j, const auto& now, std::size_t i) {
        return deskTreemapSameStrip(was, now) &&
               (hoverBefore.label == j) == (memory_->hoveredLabel == i);
      });
  cairo_region_t* region = cairo_region_create();
  for (const HeatRect& r : changed) {
    if (r.isEmpty()) continue;
    const cairo_rectangle_int_t box = paintBox(r);
    cairo_region_union_rectangle(region, &box);
  }
  double area = 0;
  for (int i = 0, n = cairo_region_num_rectangles(region); i < n; ++i) {
    cairo_rectangle_int_t box;
    cairo_region_get_rectangle(region, i, &box);
    area += static_cast<double>(box.width) * box.height;
  }
  if (area > 0.6 * width_ * height_) {
    area_->queue_draw();
  } else if (area > 0) {
    gtk_widget_queue_draw_region(area_->gobj(), region);
  }
  cairo_region_destroy(region);
}

void DeskTreemapView::draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const DeskPalette& p = DeskPalette::of();
  // Only what falls inside the parts being drawn again is painted (and its text measured): the
  // rectangles of the clip, each grown by what a tile's paint reaches beyond its own.
  ++draws_;
  lastPaint_ = {};
  if (cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr->cobj());
      list->status == CAIRO_STATUS_SUCCESS) {
    for (int i = 0; i < list->num_rectangles; ++i) {
      const cairo_rectangle_t& r = list->rectangles[i];
      lastPaint_.clip.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
    }
    cairo_rectangle_list_destroy(list);
  } else {
    cairo_rectangle_list_destroy(list);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cr->get_clip_extents(x1, y1, x2, y2);
    lastPaint_.clip.push_back({x1, y1, x2, y2});
  }
  const auto drawn = [this](const HeatRect& r) {
    return std::any_of(lastPaint_.clip.begin(), lastPaint_.clip.end(), [&r](const HeatRect& c) {
      return overlaps(r, c.left - kPaintOutset, c.top - kPaintOutset, c.right + kPaintOutset,
                      c.bottom + kPaintOutset);
    });
  };
  text_->painting(cr);
  for (std::size_t i = 0; i < layout_.groups.size(); ++i) {
    const auto& g = layout_.groups[i];
    if (g.label.isEmpty() || !drawn(g.label)) continue;
    paintStrip(cr, p, g, memory_->hoveredLabel == i, *text_);
    ++lastPaint_.strips;
  }
  for (std::size_t i = 0; i < layout_.tiles.size(); ++i) {
    if (!drawn(layout_.tiles[i].rect)) continue;
    paintTile(cr, layout_.tiles[i], memory_->hoveredTile == i, *text_);
    ++lastPaint_.tiles;
  }
  text_->painted();
  if (!o_.selected) return;
  const HeatmapLayout::Tile* ringed = nullptr;
  for (const auto& t : layout_.tiles) {
    if (t.tile.symbol == *o_.selected) ringed = &t;
  }
  if (ringed == nullptr) return;
  shape(cr, ringed->rect, 1.5);
  paint::setColor(cr, p.text);
  cr->set_line_width(2);
  cr->stroke();
}

bool DeskTreemapView::hoverAt(double x, double y) {
  const auto tile = layout_.tileAt(x, y);
  const auto label = tile ? std::nullopt : layout_.bandAt(x, y);
  const bool changed = tile != memory_->hoveredTile || label != memory_->hoveredLabel;
  memory_->hoveredTile = tile;
  memory_->hoveredLabel = label;
  memory_->hoveredSymbol = tile ? std::optional(layout_.tiles[*tile].tile.symbol) : std::nullopt;
  memory_->hoveredSector = label ? std::optional(layout_.groups[*label].name) : std::nullopt;
  if (changed) {
    if (auto window = area_->get_window()) {
      window->set_cursor(tile || label ? Gdk::Cursor::create(get_display(), "pointer")
                                       : Glib::RefPtr<Gdk::Cursor>());
    }
  }
  return changed;
}

void DeskTreemapView::moveTo(double x, double y) {
  memory_->pointer = DeskPoint{x, y};
  if (hoverAt(x, y)) area_->queue_draw();
  showCard();
}

void DeskTreemapView::leave() {
  memory_->hoveredTile.reset();
  memory_->hoveredLabel.reset();
  memory_->hoveredSymbol.reset();
  memory_->hoveredSector.reset();
  memory_->pointer.reset();
  area_->queue_draw();
  if (auto window = area_->get_window()) window->set_cursor(Glib::RefPtr<Gdk::Cursor>());
  showCard();
}

void DeskTreemapView::showCard() {
  const auto tile = memory_->hoveredTile;
  if (!tile || !memory_->pointer || *tile >= layout_.tiles.size()) {
    if (card_ != nullptr) {
      ui::discard(card_);
      card_ = nullptr;
    }
    cardTile_.reset();
    return;
  }
  const DeskPalette& p = DeskPalette::of();
  if (card_ == nullptr || cardTile_ != tile) {
    if (card_ != nullptr) ui::discard(card_);
    const HeatmapTile& t = layout_.tiles[*tile].tile;
    const StockModel* stock = o_.stocks.find(t.symbol);
    ui::Children rows{
        ui::row({ui::expanded(ui::text(t.symbol, DeskText::title(p), {.maxLines = 1})),
                 ui::text(DeskFormat::percent(t.percent),
                          DeskText::number(p, changeColor(p, roundPercent2(t.percent))))})};
    if (stock != nullptr) {
      const std::string name =
          stock->companyName.empty() ? stock->securityName : stock->companyName;
      if (!name.empty()) rows.push_back(ui::text(name, DeskText::caption(p), {.maxLines = 1}));
      rows.push_back(
          cardLine(p, "LTP",
                   DeskFormat::price(stock->ltp) + "   " + DeskFormat::signedValue(stock->change)));
    }
    rows.push_back(cardLine(p, "Turnover", DeskFormat::rupees(t.turnover)));
    BoxStyle style = Desk::surface(p.surface, Desk::shape(10, Border{1, p.border}),
                                   Insets::symmetric(12, 10), Desk::shadow(p, 1.4));
    card_ = ui::named(ui::box(ui::column(rows), style), "desk-treemap-card");
    card_->set_size_request(220, -1);
    card_->set_halign(Gtk::ALIGN_START);
    card_->set_valign(Gtk::ALIGN_START);
    add_overlay(*card_);
    set_overlay_pass_through(*card_, true);
    card_->show_all();
    cardTile_ = tile;
  }
  const DeskPoint at = deskTreemapTooltipAt(*memory_->pointer, width_, height_);
  card_->set_margin_start(static_cast<int>(std::lround(at.x)));
  card_->set_margin_top(static_cast<int>(std::lround(at.y)));
}

void DeskTreemapView::tapAt(double x, double y) {
  if (auto tile = layout_.tileAt(x, y)) {
    const std::string symbol = layout_.tiles[*tile].tile.symbol;
    auto mem = memory_;
    deskRunClick<std::string>(mem->clicks, mem->previewTimer, mem, symbol, symbol, false,
                              o_.onSelect, o_.onOpen, o_.onPreview);
    return;
  }
  if (auto band = layout_.bandAt(x, y)) {
    auto onSector = o_.onSector;
    if (onSector) onSector(layout_.groups[*band].name);
  }
}

}  // namespace veltaro
