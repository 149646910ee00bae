// Drawing the asset catalogue's pictures: bitmaps through GdkPixbuf, vector pictures in the
// small form the app reads itself drawn directly (app/core/utils/line_icon.h), others through
// librsvg. Files are read and decoded off the main loop and kept once decoded; a missing or
// unreadable file leaves the box empty.
#include <gdkmm/general.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/drawingarea.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

#include "app/core/gen/assets.h"
#include "app/core/state/async.h"
#include "app/core/ui/assets.h"
#include "app/core/ui/svg_renderer.h"
#include "app/core/widgets/paint_helpers.h"

namespace veltaro {

namespace {

using Ctx = Cairo::RefPtr<Cairo::Context>;

// A decoded picture: its natural size and how to draw it into a box of a given size.
struct Picture {
  double width = 0;
  double height = 0;
  Glib::RefPtr<Gdk::Pixbuf> pixbuf;
  std::optional<LineIcon> lines;
  std::shared_ptr<RsvgHandle> svg;
};

using PictureKey = std::pair<std::string, int>;
std::map<PictureKey, std::shared_ptr<const Picture>>& pictureCache() {
  static std::map<PictureKey, std::shared_ptr<const Picture>> cache;
  return cache;
}

// Runs on a worker: reads and decodes one file; null when it cannot.
std::shared_ptr<const Picture> decode(const std::string& file, bool vector, int cacheWidth) {
  auto picture = std::make_shared<Picture>();
  if (vector) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    if (const std::string svg = text.str(); !svg.empty() && (picture->lines = readLineIcon(svg))) {
      picture->width = picture->lines->width;
      picture->height = picture->lines->height;
      return picture;
    }
    const ui::SvgRenderer* rsvg = ui::svgRenderer();
    if (rsvg == nullptr) return nullptr;
    GError* error = nullptr;
    RsvgHandle* handle = rsvg->newFromFile(file.c_str(), &error);
    if (handle == nullptr) {
      if (error != nullptr) g_error_free(error);
      return nullptr;
    }
    picture->svg = std::shared_ptr<RsvgHandle>(handle, g_object_unref);
    gdouble w = 0, h = 0;
    if (!rsvg->intrinsicSizeInPixels(handle, &w, &h) || w <= 0 || h <= 0) {
      RsvgRectangle ink{}, logical{};
      if (!rsvg->geometryForElement(handle, nullptr, &ink, &logical, nullptr)) {
        return nullptr;
      }
      w = logical.width;
      h = logical.height;
    }
    if (w <= 0 || h <= 0) return nullptr;
    picture->width = w;
    picture->height = h;
    return picture;
  }
  try {
    picture->pixbuf = cacheWidth > 0 ? Gdk::Pixbuf::create_from_file(file, cacheWidth, -1, true)
                                     : Gdk::Pixbuf::create_from_file(file);
  } catch (const Glib::Error&) {
    return nullptr;
  }
  if (!picture->pixbuf) return nullptr;
  picture->width = picture->pixbuf->get_width();
  picture->height = picture->pixbuf->get_height();
  return picture;
}

class AssetView : public Gtk::DrawingArea {
 public:
  AssetView(const char* path, bool vector, std::optional<double> width,
            std::optional<double> height, ImageFit fit, std::optional<Color> color, int cacheWidth,
            bool shared = true, std::function<void()> onLoaded = {})
      : vector_(vector), width_(width), height_(height), fit_(fit), color_(color) {
    // A picture takes no input: drawn in its parent's window, it never lies over a tap target's
    // input window (taking its clicks), and a parent that draws itself scaled or shifted draws
    // it so too.
    set_has_window(false);
    set_name(path);
    get_accessible()->set_name(path);
    applySize();
    const auto file = resolveAssetPath(path);
    if (!file) {
      if (onLoaded) postToMainLoop(alive_.token(), std::move(onLoaded));
      return;
    }
    const PictureKey key{*file, cacheWidth};
    if (auto it = shared ? pictureCache().find(key) : pictureCache().end();
        it != pictureCache().end()) {
      picture_ = it->second;
      applySize();
      if (onLoaded) postToMainLoop(alive_.token(), std::move(onLoaded));
      return;
    }
    // A shared picture is kept for later views also when this one has gone meanwhile (a view
    // rebuilt more often than a decode takes would otherwise never show it).
    runAsync(
        LifetimeToken::always(),
        [file = *file, vector, cacheWidth] { return decode(file, vector, cacheWidth); },
        [this, key, shared, view = alive_.token(),
         onLoaded = std::move(onLoaded)](Outcome<std::shared_ptr<const Picture>> result) {
          const bool decoded = result.ok() && result.value();
          if (decoded && shared) pictureCache()[key] = result.value();
          if (!view.alive()) return;
          if (decoded) showPicture(result.value());
          if (onLoaded) onLoaded();
        });
  }

  bool loaded() const { return picture_ != nullptr; }

 protected:
  bool on_draw(const Ctx& cr) override {
    if (!picture_) return true;
    const double boxW = get_allocated_width(), boxH = get_allocated_height();
    if (boxW <= 0 || boxH <= 0) return true;
    cr->rectangle(0, 0, boxW, boxH);
    cr->clip();
    const auto [sx, sy] = imageFitScale(vector_ ? ImageFit::contain : fit_, boxW, boxH,
                                        picture_->width, picture_->height);
    const double drawW = picture_->width * sx, drawH = picture_->height * sy;
    cr->translate((boxW - drawW) / 2, (boxH - drawH) / 2);
    if (color_) cr->push_group();
    if (picture_->lines) {
      ui::drawLineIcon(cr, *picture_->lines, drawW, drawH, Color::hex(0x000000));
    } else if (picture_->svg) {
      RsvgRectangle viewport{0, 0, drawW, drawH};
      ui::svgRenderer()->renderDocument(picture_->svg.get(), cr->cobj(), &viewport, nullptr);
    } else {
      cr->scale(sx, sy);
      Gdk::Cairo::set_source_pixbuf(cr, picture_->pixbuf, 0, 0);
      cr->paint();
    }
    if (color_) {
      // Every drawn part in the one colour, keeping its coverage.
      auto shape = cr->pop_group();
      paint::setColor(cr, *color_);
      cr->mask(shape);
    }
    return true;
  }

 private:
  void applySize() {
    double w = width_.value_or(-1), h = height_.value_or(-1);
    if (picture_ && picture_->width > 0 && picture_->height > 0) {
      // One side given: the other follows the picture's proportions.
      if (w < 0 && h >= 0) w = h * picture_->width / picture_->height;
      if (h < 0 && w >= 0) h = w * picture_->height / picture_->width;
      if (w < 0) w = picture_->width;
      if (h < 0) h = picture_->height;
    }
    set_size_request(w < 0 ? -1 : static_cast<int>(std::lround(w)),
                     h < 0 ? -1 : static_cast<int>(std::lround(h)));
  }

  void showPicture(std::shared_ptr<const Picture> picture) {
    picture_ = std::move(picture);
    applySize();
    queue_draw();
  }

  bool vector_;
  std::optional<double> width_, height_;
  ImageFit fit_;
  std::optional<Color> color_;
  std::shared_ptr<const Picture> picture_;
  Lifetime alive_;
};

}  // namespace

Gtk::Widget* AssetGenImage::image(const ImageOptions& options) const {
  auto* view = Gtk::make_managed<AssetView>(path, false, options.width, options.height, options.fit,
                                            options.color, options.cacheWidth.value_or(0),
                                            options.shared, options.onLoaded);
  view->show();
  return view;
}

std::optional<std::string> AssetGenImage::provider() const {
  return resolveAssetPath(path);
}

Gtk::Widget* SvgGenImage::svg(const SvgOptions& options) const {
  auto* view = Gtk::make_managed<AssetView>(path, true, options.width, options.height,
                                            ImageFit::contain, options.color, 0);
  view->show();
  return view;
}

}  // namespace veltaro
