/*
 * Renders a card off screen, optionally between a branded header and footer, into a PNG file and
 * hands that file to a share dialog. Each scope lives on its root widget; a share button finds it
 * by walking up the tree and follows its busy state. Rendering ahead of time keeps one image ready
 * while the scope is the active one, and a change of key, title, subtitle or visibility throws it
 * away. Widgets and scope state are touched on the main loop only, while disk writes run on
 * threads that post their result back. Callbacks that can outlive the scope check its `alive_`
 * flag before they use it.
 */
#include "app/core/widgets/branded_share_scope.h"

#include <gdkmm/general.h>
#include <gdkmm/pixbuf.h>
#include <giomm/file.h>
#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/filechooserdialog.h>
#include <gtkmm/image.h>
#include <gtkmm/offscreenwindow.h>
#include <gtkmm/window.h>
#include <qrencode.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/core/gen/assets.h"
#include "app/core/services/app_logger.h"
#include "app/core/share/share_files.h"
#include "app/core/state/main_loop.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/visibility_watcher.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/overlay_access.h"
#include "app/core/widgets/paint_helpers.h"

#ifndef VELTARO_SITE_URL
// The built-in default; a build may define its own, and the environment variable of the same name
// overrides either at run time.
#define VELTARO_SITE_URL "https://veltaro.app"
#endif

namespace veltaro {
namespace {

// The name under which the scope's pointer is stored on its root widget. `create` writes it and
// `maybeOf` reads it, so both must use this one constant.
constexpr const char* kScopeKey = "vx-branded-share-scope";

// The scope that most recently came at least half into view (or was made); only it renders its
// image again after a share or a new key.
BrandedShareScope* activeShareScope = nullptr;

// Empty unless a test sets it; `share` then falls back to `presentShare`.
BrandedShareScope::Presenter& presenterOverride() {
  static BrandedShareScope::Presenter p;
  return p;
}

// Wall-clock time since the Unix epoch. `captureShared` passes it on as milliseconds for the new
// image and divided by 1000 for the sweep of old ones.
std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The app's logo, cropped to fill its square, with rounded corners.
Gtk::Widget* logoMark(int size) {
  Glib::RefPtr<Gdk::Pixbuf> logo;
  if (auto path = Assets::images.veltaroLogo.provider()) {
    try {
      logo = Gdk::Pixbuf::create_from_file(*path);
    } catch (const Glib::Error&) {
      // Not installed: the rounded square stays empty.
    }
  }
  return ui::paint(
      [logo](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        paint::roundedRect(cr, 0, 0, w, h, 9);
        cr->clip();
        if (!logo || logo->get_width() <= 0 || logo->get_height() <= 0) return;
        // The larger ratio fills the square and the clip cuts the excess. A 200 by 100 logo in a
        // square of 34 gets 0.34, becomes 68 by 34 and is shifted 17 to the left to stay centred.
        const double s = std::max(w / logo->get_width(), h / logo->get_height());
        cr->translate((w - logo->get_width() * s) / 2, (h - logo->get_height() * s) / 2);
        cr->scale(s, s);
        Gdk::Cairo::set_source_pixbuf(cr, logo, 0, 0);
        cr->paint();
      },
      {size, size});
}

// An empty title or subtitle leaves its text out altogether; without a subtitle the whole
// right-hand column goes.
Gtk::Widget* frameHeader(const std::string& brand, const std::string& title,
                         const std::string& subtitle) {
  ui::Children names = {ui::text(brand, AppTextStyle().size(15).semiBold().textPrimary())};
  if (!title.empty()) names.push_back(ui::text(title, AppTextStyle::text11Medium().primary()));
  ui::Children row = {logoMark(34), ui::gap(10), ui::column(names, {.main = ui::MainAxis::center}),
                      ui::spacer()};
  if (!subtitle.empty()) {
    row.push_back(ui::column(
        {ui::text(subtitle, AppTextStyle::text15Bold().textPrimary(),
                  {.align = ui::TextAlign::end}),
         ui::text("NEPSE", AppTextStyle::text10Medium().textTertiary().letterSpacing(1.0),
                  {.align = ui::TextAlign::end})},
        {.cross = ui::CrossAxis::end}));
  }
  auto* body = ui::box(
      ui::row(row),
      BoxStyle{
          .gradient = Gradient{{kBrandGreen.withOpacityFactor(0.16), AppColors::background()}, 135},
          .padding = Insets::symmetric(16, 12)});
  return ui::column({body, ui::divider({.color = kBrandGreen.withOpacityFactor(0.3)})});
}

Gtk::Widget* frameFooter(const std::string& brand, const std::string& siteUrl) {
  auto* left = ui::column({
      ui::row({ui::icon("trending-up", 15, kBrandGreen), ui::gap(6),
               ui::text("Get " + brand, AppTextStyle().size(14).semiBold().textPrimary())}),
      ui::gap(4),
      ui::text("NEPSE technicals, signals & more", AppTextStyle::text11Regular().textSecondary()),
      ui::gap(2),
      ui::text(displaySiteAddress(siteUrl), AppTextStyle::text11SemiBold().primary()),
  });
  // The code paints only its dark modules, so this box supplies the light ones. It is white in
  // every theme to keep the contrast.
  auto* qr =
      ui::box(styledQr(siteUrl, 78),
              BoxStyle{.color = Color::hex(0xFFFFFF), .radius = 10, .padding = Insets::all(6)});
  qr->set_valign(Gtk::ALIGN_CENTER);
  auto* body = ui::box(ui::row({ui::expanded(left), ui::gap(12), qr}),
                       BoxStyle{.color = AppColors::card(), .padding = Insets::all(16)});
  return ui::column({ui::divider({.color = kBrandGreen.withOpacityFactor(0.3)}), body});
}

// The default share: a dialog that saves the image or copies it to the clipboard.
void presentShare(Gtk::Widget* context, const std::string& file, const std::string& subject,
                  const std::string& text, std::function<void()> finished) {
  ui::OverlayLayer* layer = overlayLayerOf(context);
  if (!layer) {
    finished();
    return;
  }
  // May be null; the file chooser then simply opens without a parent window.
  auto* window = dynamic_cast<Gtk::Window*>(context->get_toplevel());
  layer->showDialog(
      [file, subject, text, window](ui::ModalRef ref) -> Gtk::Widget* {
        Glib::RefPtr<Gdk::Pixbuf> preview;
        try {
          // Fits the image into 360 by 360 and keeps its proportions. If it cannot be read, the
          // dialog opens without a preview.
          preview = Gdk::Pixbuf::create_from_file(file, 360, 360, true);
        } catch (const Glib::Error&) {
        }
        ui::Children kids = {ui::text(subject, AppTextStyle::text16SemiBold().textPrimary())};
        if (preview) {
          auto* img = Gtk::make_managed<Gtk::Image>(preview);
          img->show();
          kids.push_back(ui::gap(12));
          kids.push_back(img);
        }
        if (!text.empty()) {
          kids.push_back(ui::gap(8));
          kids.push_back(ui::text(text, AppTextStyle::text13Regular().textSecondary()));
        }
        auto look = [](bool filled) {
          return InteractiveStyle{
              .box = BoxStyle{.color = filled ? kBrandGreen : AppColors::surface(),
                              .radius = 12,
                              .padding = Insets::symmetric(14, 10),
                              .border = Border{1, filled ? kBrandGreen : AppColors::border()}},
              .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.05),
              .pressedOverlay = AppColors::textPrimary().withOpacityFactor(0.1)};
        };
        auto* save = ui::tap(
            ui::text("Save image\xE2\x80\xA6", AppTextStyle().size(14).semiBold().white()),
            [file, window] {
              Gtk::FileChooserDialog dialog("Save image", Gtk::FILE_CHOOSER_ACTION_SAVE);
              if (window) dialog.set_transient_for(*window);
              dialog.add_button("Cancel", Gtk::RESPONSE_CANCEL);
              dialog.add_button("Save", Gtk::RESPONSE_ACCEPT);
              dialog.set_do_overwrite_confirmation(true);
              // Suggests the rendered file's own name, without its folder.
              dialog.set_current_name(std::filesystem::path(file).filename().string());
              if (dialog.run() != Gtk::RESPONSE_ACCEPT) return;
              try {
                // Copies instead of moving, so the source stays in place for another save or a
                // copy while the dialog is open. Overwriting is allowed because the chooser has
                // already asked about it.
                Gio::File::create_for_path(file)->copy(
                    Gio::File::create_for_path(dialog.get_filename()), Gio::FILE_COPY_OVERWRITE);
              } catch (const Glib::Error& e) {
                AppLogger::e("BrandedShareScope: saving the image failed", std::string(e.what()));
              }
            },
            {.style = look(true), .name = "Save image"});
        auto* copy = ui::tap(
            ui::text("Copy image", AppTextStyle().size(14).semiBold().textPrimary()),
            [file] {
              try {
                // Loads the image again at full size, not the reduced preview. The clipboard gets
                // pixels and not a path, so closing the dialog, which deletes the file, does not
                // affect it.
                Gtk::Clipboard::get()->set_image(Gdk::Pixbuf::create_from_file(file));
              } catch (const Glib::Error& e) {
                AppLogger::e("BrandedShareScope: copying the image failed", std::string(e.what()));
              }
            },
            {.style = look(false), .name = "Copy image"});
        auto* close = ui::tap(ui::text("Close", AppTextStyle().size(14).semiBold().textPrimary()),
                              [ref] { ref.close(); }, {.style = look(false), .name = "Close"});
        kids.push_back(ui::gap(16));
        kids.push_back(ui::row({save, ui::gap(8), copy, ui::spacer(), close}));
        return ui::padding(ui::column(kids), Insets::all(20));
      },
      {.maxWidth = 440, .onClosed = [finished](std::any) { finished(); }});
}

}  // namespace

std::string productSiteUrl() {
  // A variable that is set but empty counts as unset.
  const char* env = std::getenv("VELTARO_SITE_URL");
  return env && *env ? env : VELTARO_SITE_URL;
}

Gtk::Widget* styledQr(const std::string& text, int size) {
  // Version 0 lets the library pick the smallest symbol that fits the text. When encoding fails
  // the pointer is null and the widget paints nothing.
  auto qr = std::shared_ptr<QRcode>(
      QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
  return ui::paint(
      [qr](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        if (!qr) return;
        const int n = qr->width;
        const int quiet = 2;
        // The size of one module, with two empty modules on each side. A symbol of 25 modules at
        // size 78 gives 78 / 29, about 2.69 pixels.
        const double m = std::min(w, h) / (n + 2 * quiet);
        paint::setColor(cr, kBrandGreen);
        // Only the lowest bit of a module's byte tells dark from light; the others carry the
        // library's own marks and must be masked off.
        auto dark = [&](int x, int y) { return (qr->data[y * n + x] & 1) != 0; };
        // The three 7 by 7 corner patterns are skipped in the dot loop, since they are drawn as
        // rings afterwards.
        auto inFinder = [&](int x, int y) {
          return (x < 7 && y < 7) || (x >= n - 7 && y < 7) || (x < 7 && y >= n - 7);
        };
        for (int y = 0; y < n; ++y) {
          for (int x = 0; x < n; ++x) {
            if (!dark(x, y) || inFinder(x, y)) continue;
            // A radius of 0.45 modules leaves a thin gap between neighbouring dots.
            cr->arc((x + quiet + 0.5) * m, (y + quiet + 0.5) * m, m * 0.45, 0, 2 * M_PI);
            cr->fill();
          }
        }
        // Round finder eyes: a ring and a dot.
        for (auto [fx, fy] : {std::pair{0, 0}, std::pair{n - 7, 0}, std::pair{0, n - 7}}) {
          // The centre of a 7-module pattern lies 3.5 modules in. A line one module wide at radius
          // 3 covers 2.5 to 3.5 and so ends at the pattern's edge; the dot of radius 1.5 stands
          // for the 3 by 3 core.
          double cx = (fx + quiet + 3.5) * m, cy = (fy + quiet + 3.5) * m;
          cr->set_line_width(m);
          cr->arc(cx, cy, 3 * m, 0, 2 * M_PI);
          cr->stroke();
          cr->arc(cx, cy, 1.5 * m, 0, 2 * M_PI);
          cr->fill();
        }
      },
      {size, size});
}

// Passing an empty presenter brings the default dialog back.
void BrandedShareScope::setPresenterForTesting(Presenter p) {
  presenterOverride() = std::move(p);
}

// The returned scope belongs to its root widget and is deleted with it, so callers must not delete
// it or keep the pointer beyond the widget's life.
BrandedShareScope* BrandedShareScope::create(BrandedShareOptions options) {
  auto* s = new BrandedShareScope();
  s->o_ = std::move(options);
  if (s->o_.siteUrl.empty()) s->o_.siteUrl = productSiteUrl();
  Gtk::Widget* child = s->o_.child ? s->o_.child : ui::gap(0);
  auto* root = ui::column({child});
  root->set_name("BrandedShareScope");
  s->root_ = root;
  // Runs when the root widget is finalized. The flag is cleared first so that late callbacks
  // holding it stop, then the timer and the signal are cut, and an unused image is removed before
  // the object goes.
  g_object_set_data_full(G_OBJECT(root->gobj()), kScopeKey, s, [](gpointer d) {
    auto* self = static_cast<BrandedShareScope*>(d);
    *self->alive_ = false;
    if (activeShareScope == self) activeShareScope = nullptr;
    self->prewarmTimer_.cancel();
    self->prewarmOnMap_.disconnect();
    if (self->cachedFile_) self->discardFile(*self->cachedFile_);
    delete self;
  });
  // A new scope counts as active before its visibility is known; the watcher corrects this later.
  activeShareScope = s;
  // Half in view or more: the active scope, rendering ahead of time; less: the image is stale.
  ui::watchVisibility(*root, [s](double fraction) { s->visibilityChanged(fraction); });
  return s;
}

// Starts at the widget itself, so the nearest scope wins when scopes are nested. A null context,
// or one outside any scope, gives null.
BrandedShareScope* BrandedShareScope::maybeOf(Gtk::Widget* context) {
  for (Gtk::Widget* w = context; w != nullptr; w = w->get_parent()) {
    if (auto* s =
            static_cast<BrandedShareScope*>(g_object_get_data(G_OBJECT(w->gobj()), kScopeKey))) {
      return s;
    }
  }
  return nullptr;
}

bool BrandedShareScope::active() const {
  return activeShareScope == this;
}

// At 0.6 in view the scope becomes active and renders after 250 ms; at 0.4 it gives that up and
// drops its image.
void BrandedShareScope::visibilityChanged(double fraction) {
  if (fraction >= 0.5) {
    activeShareScope = this;
    if (o_.prewarmEnabled) schedulePrewarm(250);
    return;
  }
  // Cleared only if it still points here, as another scope may have become active in the meantime.
  if (activeShareScope == this) activeShareScope = nullptr;
  invalidateCache();
}

// The thread works on its own copy of the path and never touches the scope, so it may outlive it.
void BrandedShareScope::discardFile(const std::string& path) {
  std::string p = path;
  std::thread([p] { ::unlink(p.c_str()); }).detach();
}

void BrandedShareScope::invalidateCache() {
  prewarmTimer_.cancel();
  prewarmOnMap_.disconnect();
  // A render already running cannot be stopped. Raising the number lets `prewarm` see on its
  // return that the result is out of date.
  ++generation_;
  if (cachedFile_) discardFile(*cachedFile_);
  cachedFile_.reset();
}

// An unchanged key does nothing, so callers can set it on each refresh without losing the image.
void BrandedShareScope::setCacheKey(const std::string& key) {
  if (key == o_.cacheKey) return;
  o_.cacheKey = key;
  invalidateCache();
  if (o_.prewarmEnabled && active()) schedulePrewarm(250);
}

void BrandedShareScope::setTexts(const std::string& title, const std::string& subtitle,
                                 const std::string& shareText) {
  // The share text is not part of the picture, so it is replaced without discarding the image.
  o_.shareText = shareText;
  if (title == o_.title && subtitle == o_.subtitle) return;
  o_.title = title;
  o_.subtitle = subtitle;
  invalidateCache();
  if (o_.prewarmEnabled && active()) schedulePrewarm(250);
}

void BrandedShareScope::schedulePrewarm(int ms) {
  std::weak_ptr<bool> alive = alive_;
  // Drops an earlier wait for the map signal, so at most one is connected.
  prewarmOnMap_.disconnect();
  prewarmTimer_.start(std::chrono::milliseconds(ms), [this, alive] {
    // Comes before any use of `this`, since the scope may have been deleted while the timer ran.
    if (alive.expired() || !*alive.lock()) return;
    // Gone from sight since (its page covered, its window closing and what it shows with it)
    // before the watcher has settled on it: nothing to render now; once shown again, if still
    // the active scope.
    if (!root_->get_mapped()) {
      // Fires once: it disconnects itself, then goes through the delay again instead of rendering
      // while the page is still appearing.
      prewarmOnMap_ = root_->signal_map().connect([this] {
        prewarmOnMap_.disconnect();
        if (active()) schedulePrewarm(250);
      });
      return;
    }
    prewarm();
  });
}

void BrandedShareScope::prewarm() {
  // One image is enough, and a capture under way is not doubled.
  if (cachedFile_ || capturing_) return;
  int generation = generation_;
  captureShared([this, generation](std::optional<std::string> file, std::string error) {
    if (!file) {
      AppLogger::e("BrandedShareScope: pre-render failed (non-fatal)", error);
      return;
    }
    // If the key changes during a render begun at generation 3, the count is 4 by now and the file
    // is discarded instead of cached.
    if (generation == generation_) {
      cachedFile_ = *file;
    } else {
      discardFile(*file);
    }
  });
}

// Takes over `content` and answers later through `done`, with the PNG bytes or with an empty
// vector and an error. The work stays on the main loop, as GTK needs.
void BrandedShareScope::renderToPng(
    Gtk::Widget* content, int width, int scale,
    std::function<void(std::vector<std::uint8_t>, std::string)> done) {
  auto* window = new Gtk::OffscreenWindow();
  content->set_size_request(width, -1);
  window->add(*content);
  window->show_all();
  // Give the off-screen tree a few turns to lay out and load its styles, then paint it.
  auto passes = std::make_shared<int>(0);
  Glib::signal_timeout().connect(
      [window, content, scale, done, passes] {
        // The timer fires every 90 ms and the painting happens on the fifth turn, about 450 ms
        // after the start.
        if (++*passes < 5) return true;
        std::vector<std::uint8_t> png;
        std::string error;
        int w = content->get_allocated_width(), h = content->get_allocated_height();
        // An allocation of 1 or less means the tree was never laid out; the bytes then stay empty
        // and become the error below.
        if (w > 1 && h > 1) {
          auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w * scale, h * scale);
          // The surface has real pixels while widgets draw in logical units. Content of 400 by 600
          // at scale 2 gives an image of 800 by 1200 with sharp text.
          cairo_surface_set_device_scale(surface->cobj(), scale, scale);
          auto cr = Cairo::Context::create(surface);
          gtk_widget_draw(content->gobj(), cr->cobj());
          surface->flush();
          cairo_surface_write_to_png_stream(
              surface->cobj(),
              [](void* closure, const unsigned char* data, unsigned int length) {
                // Cairo delivers the PNG in pieces, which are appended to the vector passed as the
                // closure.
                auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
                out->insert(out->end(), data, data + length);
                return CAIRO_STATUS_SUCCESS;
              },
              &png);
        }
        if (png.empty()) error = "toByteData returned null";
        // `content` is gone after this, so its size and pixels must have been read before.
        delete window;  // takes the off-screen tree with it
        done(std::move(png), error);
        return false;
      },
      90);
}

void BrandedShareScope::captureShared(
    std::function<void(std::optional<std::string>, std::string)> done) {
  // Requests made during a capture join it: they wait in the list and get the same file or error.
  waiting_.push_back(std::move(done));
  if (capturing_) return;
  capturing_ = true;
  ++captures_;
  // The card is built afresh, because a GTK widget has one parent and the card on screen cannot
  // also sit in the off-screen window.
  Gtk::Widget* card = o_.shareChild ? o_.shareChild() : ui::gap(0);
  Gtk::Widget* content = card;
  if (o_.withFrame) {
    content = ui::box(ui::column({frameHeader(o_.brandName, o_.title, o_.subtitle), card,
                                  frameFooter(o_.brandName, o_.siteUrl)}),
                      BoxStyle{.color = AppColors::background()});
  }
  // Takes the requested width if it is positive, otherwise the window's, and 400 when the window
  // has no real size yet.
  int width = o_.captureWidth.value_or(0);
  if (width <= 0) {
    auto* top = root_->get_toplevel();
    width = top && top->get_allocated_width() > 1 ? top->get_allocated_width() : 400;
  }
  int scale = std::max(1, root_->get_scale_factor());
  std::weak_ptr<bool> alive = alive_;
  // Ends a capture, on the main loop, whether it failed while painting or comes back from the disk
  // thread. If the scope has gone, nobody will use the file, so it is deleted here.
  auto finish = [this, alive](std::optional<std::string> file, std::string error) {
    if (alive.expired() || !*alive.lock()) {
      if (file) ::unlink(file->c_str());
      return;
    }
    capturing_ = false;
    // The list is moved out and `capturing_` cleared before anyone is called, so a waiter that
    // asks for another capture starts a new one instead of joining this finished one.
    auto waiters = std::move(waiting_);
    waiting_.clear();
    for (auto& w : waiters) w(file, error);
  };
  renderToPng(content, width, scale, [finish](std::vector<std::uint8_t> png, std::string error) {
    if (png.empty()) {
      finish(std::nullopt, error);
      return;
    }
    // Disk work off the main loop.
    std::thread([png = std::move(png), finish] {
      std::optional<std::string> file;
      std::string err;
      // An exception leaving a thread would end the program, so it is turned into text and travels
      // back as the error.
      try {
        std::string dir = shareImageDir();
        // Both numbers are in seconds, so the limit for old images is one hour.
        removeStaleShareImages(dir, nowMs() / 1000, 3600);
        file = writeShareImage(dir, png, nowMs());
      } catch (const std::exception& e) {
        err = e.what();
      }
      // Only copies cross over; the scope and its waiters are not touched from the thread.
      postToMainLoop([finish, file, err] { finish(file, err); });
    }).detach();
  });
}

void BrandedShareScope::share() {
  // A second tap while an image is being made or its dialog is open is ignored. Both `fail` and
  // the presenter's closing callback set `busy_` back.
  if (busy_.value()) return;
  busy_.set(true);
  ui::Haptics::mediumImpact();
  std::weak_ptr<bool> alive = alive_;
  // Logs even when the scope has gone; the message on screen and the state need it alive.
  auto fail = [this, alive](const std::string& error) {
    AppLogger::e("BrandedShareScope: capture/share failed", error);
    if (alive.expired() || !*alive.lock()) return;
    SnackBarExtension::showErrorSnackBar(MessageAnchor(root_),
                                         "Could not create the image. Please retry.");
    busy_.set(false);
  };
  auto present = [this, alive, fail](const std::string& file) {
    lastSubject_ = shareSubject(o_.subtitle, o_.brandName);
    lastSharedFile_ = file;
    // The cached image is used once.
    cachedFile_.reset();
    Presenter p = presenterOverride() ? presenterOverride() : Presenter(presentShare);
    // The closing callback deletes the file before it looks at `alive`, so nothing is left on disk
    // when the scope disappears behind the dialog. A scope still active then renders the next
    // image.
    p(root_, file, lastSubject_, o_.shareText, [this, alive, file] {
      ::unlink(file.c_str());
      if (alive.expired() || !*alive.lock()) return;
      busy_.set(false);
      ui::Haptics::lightImpact();
      if (active()) schedulePrewarm(300);
    });
  };
  std::optional<std::string> cached = cachedFile_;
  // The cached file may have been removed since it was rendered, so its presence is checked and a
  // fresh capture takes over if it is missing.
  if (cached && ::access(cached->c_str(), F_OK) == 0) {
    present(*cached);
    return;
  }
  cachedFile_.reset();
  captureShared([present, fail](std::optional<std::string> file, std::string error) {
    try {
      std::string path = ensureShareableFile(std::nullopt, [&] {
        // Turns a failed capture into an exception, so that it ends in the same handler as a
        // problem with the file itself.
        if (!file) throw ShareFileError(error.empty() ? "toByteData returned null" : error, "");
        return *file;
      });
      present(path);
    } catch (const std::exception& e) {
      fail(std::string(e.what()));
    }
  });
}

Gtk::Widget* brandedShareButton(const std::string& label, bool compact) {
  auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  holder->show();
  holder->set_name("BrandedShareButton");
  // The scope is found once the button is placed in the tree.
  holder->signal_hierarchy_changed().connect([holder, label, compact](Gtk::Widget*) {
    // Only a button placed in a window is (re)built: while its tree is being assembled or taken
    // apart, adding a child would touch containers that are half gone.
    Gtk::Widget* top = holder->get_toplevel();
    // The signal also fires on removal, when the top of the tree is no longer a window.
    if (top == nullptr || !top->get_is_toplevel()) return;
    ui::discardChildren(*holder);
    BrandedShareScope* scope = BrandedShareScope::maybeOf(holder);
    if (!scope) return;  // outside any scope: nothing, no space
    // Replaces the whole button, as the spinner and the icon are different widgets. It runs once
    // now and again on each change of the busy state.
    auto build = [holder, scope, label, compact] {
      ui::discardChildren(*holder);
      const bool busy = scope->busy().value();
      Gtk::Widget* content;
      if (busy) {
        auto* spinner = ui::spinner(14, kBrandGreen, 2);
        content = spinner;
      } else {
        content = ui::icon("share-2", 15, kBrandGreen);
      }
      Gtk::Widget* button;
      if (compact) {
        button = ui::tap(
            ui::padding(content, Insets::all(8)), [scope] { scope->share(); },
            {.style = InteractiveStyle{.box = BoxStyle{.radius = 20},
                                       .hoverOverlay = kBrandGreen.withOpacityFactor(0.08),
                                       .pressedOverlay = kBrandGreen.withOpacityFactor(0.16)},
             .enabled = !busy,
             .tooltip = "Share",
             .name = label});
      } else {
        button = ui::tap(
            ui::row(
                {content, ui::gap(6), ui::text(label, AppTextStyle::text11SemiBold().primary())}),
            [scope] { scope->share(); },
            {.style =
                 InteractiveStyle{
                     .box = BoxStyle{.color = kBrandGreen.withOpacityFactor(0.12),
                                     .radius = 20,
                                     .padding = Insets::symmetric(10, 5),
                                     .border = Border{1, kBrandGreen.withOpacityFactor(0.35)}},
                     .hoverOverlay = kBrandGreen.withOpacityFactor(0.08),
                     .pressedOverlay = kBrandGreen.withOpacityFactor(0.16)},
             .enabled = !busy,
             .name = label});
      }
      holder->pack_start(*button, false, false);
    };
    build();
    // The button follows `busy` while both live; whichever goes first ends the binding.
    struct Binding {
      BrandedShareScope* scope;
      std::uint64_t id;
      LifetimeToken token;
    };
    // Stored on the holder so that it ends with it. Setting the same key again, when the button
    // moves to another place, first runs the clean-up for the old binding, so listeners do not
    // pile up.
    auto* binding = new Binding{scope, scope->busy().addListener(build), scope->busy().token()};
    g_object_set_data_full(G_OBJECT(holder->gobj()), "vx-share-binding", binding, [](gpointer d) {
      auto* b = static_cast<Binding*>(d);
      // The token tells whether the scope's busy state still exists; without that check a button
      // outliving its scope would reach into freed memory.
      if (b->token.alive()) b->scope->busy().removeListener(b->id);
      delete b;
    });
  });
  return holder;
}

}  // namespace veltaro
