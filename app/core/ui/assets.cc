/*
 * Finds the app's asset folder, makes its fonts known to fontconfig and Pango, and turns icon
 * names into Cairo pictures. An icon goes from name to path to file text; text that readLineIcon
 * accepts is drawn by drawLineIcon, and other text goes to the SVG renderer when there is one. If
 * neither gives a picture, a rounded square outline takes its place. The font count and the
 * picture cache are function statics without a lock, so calls must not overlap on different
 * threads.
 */
#include "app/core/ui/assets.h"

#include "app/core/ui/svg_renderer.h"
#include "app/core/utils/line_icon.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string_view>
#include <tuple>

namespace veltaro::ui {

namespace fs = std::filesystem;

namespace {

// <prefix>/share/veltaro of a program installed as <prefix>/lib/veltaro/veltaro, if it has them.
std::string installedAssetDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // Three steps up drop the file name and two folders: /usr/lib/veltaro/veltaro gives /usr, and so
  // /usr/share/veltaro.
  const fs::path dir = exe.parent_path().parent_path().parent_path() / "share" / "veltaro";
  if (fs::is_directory(dir / "fonts", ec) || fs::is_directory(dir / "icons", ec)) {
    return dir.string();
  }
  return {};
}

}  // namespace

std::string assetDir() {
  // The variable is read on each call and an empty one counts as unset, while the installed folder
  // is looked up once per process.
  if (const char* env = g_getenv("VELTARO_ASSET_DIR"); env != nullptr && *env != '\0') return env;
  static const std::string installed = installedAssetDir();
  if (!installed.empty()) return installed;
#ifdef VELTARO_THIRD_PARTY_DIR
  return VELTARO_THIRD_PARTY_DIR;
#else
  return "third_party";
#endif
}

int registerAppFonts() {
  // -1 means not run yet; later calls return the first count and leave fontconfig alone.
  static int found = -1;
  if (found >= 0) return found;
  found = 0;
  const fs::path dir = fs::path(assetDir()) / "fonts";
  std::error_code ec;
  if (fs::is_directory(dir, ec)) {
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      if (entry.is_regular_file()) ++found;
    }
  }
  FcConfig* config = FcConfigGetCurrent();
  if (found > 0) {
    FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(dir.c_str()));
  }
  // The names the app uses for families whose files say them with a space.
  static const char* kAliases =
      "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
      "<alias binding=\"same\"><family>SpaceGrotesk</family>"
      "<prefer><family>Space Grotesk</family><family>Inter</family></prefer></alias>"
      "<alias binding=\"same\"><family>Baloo2</family>"
      "<prefer><family>Baloo 2</family><family>Inter</family></prefer></alias>"
      "<alias binding=\"same\"><family>Poppins</family>"
      "<prefer><family>Poppins</family><family>Inter</family></prefer></alias>"
      "</fontconfig>";
  // Loaded even when no font file was found, since the real families may be installed on the
  // system. A request for "Baloo2" then tries "Baloo 2" first and Inter next.
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kAliases), FcFalse);
  PangoFontMap* map = pango_cairo_font_map_get_default();
  // Pango keeps results from the old configuration, so it is told last, after both the folder and
  // the aliases are in.
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
  return found;
}

namespace {

fs::path iconPath(const std::string& name) {
  // Icon names are the app's own, but keep them to one plain file name all the same.
  for (char c : name) {
    // Dots and slashes are refused, so "../x" gives an empty path, which callers take as no icon.
    // A colon is refused too, so iconSurface cuts off ":filled" before it asks.
    if (!(g_ascii_isalnum(c) || c == '-' || c == '_')) return {};
  }
  if (name.empty()) return {};
  return fs::path(assetDir()) / "icons" / (name + ".svg");
}

std::string hexColor(Color c) {
  char buf[16];
  // Padded to six digits, so 0x00ff7f becomes "#00ff7f" and not "#ff7f". Opacity is left out
  // because iconSurface applies it to the whole picture.
  std::snprintf(buf, sizeof buf, "#%06x", c.rgb);
  return buf;
}

Cairo::RefPtr<Cairo::ImageSurface> placeholder(int size, Color color, int scale) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size * scale, size * scale);
  cairo_surface_set_device_scale(surface->cobj(), scale, scale);
  auto cr = Cairo::Context::create(surface);
  // Size 20 gives an inset of 4, a side of 12, a corner radius of 3 and a line about 1.67 wide;
  // below size 12 the line stays at 1.
  const double inset = size * 0.2;
  const double side = size - 2 * inset;
  const double r = side * 0.25;
  cr->set_source_rgba(color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0,
                      color.alpha * 0.6);
  cr->set_line_width(std::max(1.0, size / 12.0));
  // Starts with no current point, so no stray line leads into the first arc; cairo joins the four
  // corner arcs with the straight sides.
  cr->begin_new_sub_path();
  cr->arc(inset + side - r, inset + r, r, -G_PI / 2, 0);
  cr->arc(inset + side - r, inset + side - r, r, 0, G_PI / 2);
  cr->arc(inset + r, inset + side - r, r, G_PI / 2, G_PI);
  cr->arc(inset + r, inset + r, r, G_PI, 3 * G_PI / 2);
  cr->close_path();
  cr->stroke();
  return surface;
}

}  // namespace

void drawLineIcon(const Cairo::RefPtr<Cairo::Context>& cr, const LineIcon& icon, double width,
                  double height, Color current) {
  // The smaller ratio keeps the whole view box inside: 24 x 24 in a 48 x 32 box scales by 1.33 to
  // 32 x 32, and the translation centres it 8 from the left. Both view sizes must be above zero,
  // as they are divisors.
  const double scale = std::min(width / icon.viewWidth, height / icon.viewHeight);
  cr->save();
  cr->translate((width - icon.viewWidth * scale) / 2, (height - icon.viewHeight * scale) / 2);
  cr->scale(scale, scale);
  cr->translate(-icon.viewX, -icon.viewY);
  auto setPaint = [&](const LineIcon::Paint& paint) {
    const uint32_t rgb = paint.kind == LineIcon::Paint::Kind::current ? current.rgb : paint.rgb;
    cr->set_source_rgb(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
  };
  for (const auto& shape : icon.shapes) {
    cr->begin_new_path();
    // `p` walks one flat list of numbers: a move or line takes 2, a curve 6 and a close none. The
    // points must therefore match the steps; move, line, curve, close needs 10.
    const double* p = shape.points.data();
    for (const auto step : shape.steps) {
      switch (step) {
        case LineIcon::Step::move:
          cr->move_to(p[0], p[1]);
          p += 2;
          break;
        case LineIcon::Step::line:
          cr->line_to(p[0], p[1]);
          p += 2;
          break;
        case LineIcon::Step::curve:
          cr->curve_to(p[0], p[1], p[2], p[3], p[4], p[5]);
          p += 6;
          break;
        case LineIcon::Step::close:
          cr->close_path();
          break;
      }
    }
    if (shape.fill.kind != LineIcon::Paint::Kind::none) {
      setPaint(shape.fill);
      // The path is kept so that the stroke below can follow the same outline, on top of the fill.
      cr->fill_preserve();
    }
    if (shape.stroke.kind != LineIcon::Paint::Kind::none && shape.strokeWidth > 0) {
      setPaint(shape.stroke);
      // In view box units, so the scale set above applies: a width of 1.5 at scale 2 comes out 3
      // wide.
      cr->set_line_width(shape.strokeWidth);
      cr->set_line_cap(shape.cap == LineIcon::Cap::round    ? Cairo::LINE_CAP_ROUND
                       : shape.cap == LineIcon::Cap::square ? Cairo::LINE_CAP_SQUARE
                                                            : Cairo::LINE_CAP_BUTT);
      cr->set_line_join(shape.join == LineIcon::Join::round   ? Cairo::LINE_JOIN_ROUND
                        : shape.join == LineIcon::Join::bevel ? Cairo::LINE_JOIN_BEVEL
                                                              : Cairo::LINE_JOIN_MITER);
      // Set for each stroked shape, so an empty list clears the dashes of the one before.
      cr->set_dash(shape.dashes, 0);
      cr->stroke_preserve();
    }
  }
  // The path is not part of what cairo saves and restores, so the last shape's kept path is
  // cleared by hand; otherwise the caller's next drawing would add to it.
  cr->begin_new_path();
  cr->restore();
}

bool hasIcon(const std::string& name) {
  std::error_code ec;
  fs::path p = iconPath(name);
  return !p.empty() && fs::is_regular_file(p, ec);
}

Cairo::RefPtr<Cairo::ImageSurface> iconSurface(const std::string& name, int size, Color color,
                                               int scale) {
  size = std::max(1, size);
  scale = std::max(1, scale);
  using Key = std::tuple<std::string, int, uint32_t, int, int>;
  // Entries stay for the life of the process, and callers share the stored surface, so drawing on
  // a returned picture would change it for its other users.
  static std::map<Key, Cairo::RefPtr<Cairo::ImageSurface>> cache;
  // Opacity is cut to thousandths, so 0.5001 and 0.5004 share a picture. The name keeps its
  // ":filled" ending here, which holds the two forms apart.
  Key key{name, size, color.rgb, static_cast<int>(color.alpha * 1000), scale};
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  // A size x size picture at `scale` that `draw` paints in the colour, given the colour's opacity;
  // null when `draw` fails.
  auto picture = [&](const std::function<bool(const Cairo::RefPtr<Cairo::Context>&)>& draw) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size * scale, size * scale);
    cairo_surface_set_device_scale(surface->cobj(), scale, scale);
    auto cr = Cairo::Context::create(surface);
    // A see-through icon is painted opaque into a group and faded once as a whole; fading each
    // shape would show darker patches where fill and stroke overlap.
    if (color.alpha < 1.0) cr->push_group();
    if (!draw(cr)) return Cairo::RefPtr<Cairo::ImageSurface>();
    if (color.alpha < 1.0) {
      cr->pop_group_to_source();
      cr->paint_with_alpha(color.alpha);
    }
    return surface;
  };
  Cairo::RefPtr<Cairo::ImageSurface> result;
  // "star:filled": the icon's closed shapes filled in its colour (a set mark, a chosen star).
  constexpr std::string_view kFilled = ":filled";
  const bool filled = name.ends_with(kFilled);
  const fs::path path = iconPath(filled ? name.substr(0, name.size() - kFilled.size()) : name);
  std::ifstream in(path);
  if (!path.empty() && in) {
    std::stringstream buf;
    buf << in.rdbuf();
    std::string svg = buf.str();
    // The icon set's own small form is drawn directly; anything else goes to the SVG renderer.
    if (auto icon = readLineIcon(svg)) {
      if (filled) {
        for (auto& shape : icon->shapes) {
          // Only a shape whose last step is a close gets filled, so open strokes stay lines.
          const bool closed = !shape.steps.empty() && shape.steps.back() == LineIcon::Step::close;
          if (closed) shape.fill.kind = LineIcon::Paint::Kind::current;
        }
      }
      result = picture([&](const Cairo::RefPtr<Cairo::Context>& cr) {
        drawLineIcon(cr, *icon, size, size, color);
        return true;
      });
    } else if (const SvgRenderer* rsvg = svgRenderer()) {
      const std::string fill = hexColor(color);
      for (std::size_t pos = svg.find("currentColor"); pos != std::string::npos;
           pos = svg.find("currentColor", pos + fill.size())) {
        // 12 is the length of "currentColor"; the search goes on after the inserted colour.
        svg.replace(pos, 12, fill);
      }
      GError* error = nullptr;
      if (RsvgHandle* handle =
              rsvg->newFromData(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error)) {
        result = picture([&](const Cairo::RefPtr<Cairo::Context>& cr) {
          RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
          return rsvg->renderDocument(handle, cr->cobj(), &viewport, &error) != FALSE;
        });
        g_object_unref(handle);
      }
      // Loading and rendering share `error`. Rendering runs only when loading gave a handle, so
      // one check after both covers either failure.
      if (error != nullptr) {
        g_warning("icon %s: %s", name.c_str(), error->message);
        g_error_free(error);
      }
    }
  }
  // The placeholder is cached like a real picture, so an icon file added later does not show under
  // the same key until the app restarts.
  if (!result) result = placeholder(size, color, scale);
  cache.emplace(std::move(key), result);
  return result;
}

}  // namespace veltaro::ui
