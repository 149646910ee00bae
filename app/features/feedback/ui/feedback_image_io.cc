/*
 * Makes feedback images from two sources: a picture file or a widget on the screen.
 * pickFeedbackImage has a file chosen and passes its bytes to compressFeedbackImage, which
 * decodes, scales and encodes them on a worker. captureFeedbackScreen draws the widget on the
 * calling thread, converts Cairo's pixels to plain RGBA and leaves the encoding to
 * feedbackImageFromRgba. Picking reports errors to its caller, while a failed capture is logged
 * and answered with no image.
 */
#include "app/features/feedback/ui/feedback_image_io.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <giomm/file.h>
#include <glibmm/main.h>
#include <glibmm/miscutils.h>
#include <gtk/gtk.h>

#include <stdexcept>

#include "app/core/services/app_logger.h"
#include "app/core/ui/cross_fade.h"
#include "app/features/auth/widgets/image_file_chooser.h"
#include "app/features/feedback/services/feedback_image_codec.h"

namespace veltaro {

namespace {

// Non-premultiplied RGBA rows of a pixbuf (RGB or RGBA, any row stride).
std::vector<std::uint8_t> rgbaOf(GdkPixbuf* pixbuf) {
  const int w = gdk_pixbuf_get_width(pixbuf);
  const int h = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  if (pixels == nullptr || w <= 0 || h <= 0 || channels < 3) {
    throw FeedbackImageException(kFeedbackImageUnreadable);
  }
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // Rows are found by stride, not by w * channels, because a pixbuf may pad the end of a row.
    const guchar* row = pixels + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < w; ++x) {
      const guchar* p = row + x * channels;
      std::uint8_t* o = &out[(static_cast<std::size_t>(y) * w + x) * 4];
      o[0] = p[0];
      o[1] = p[1];
      o[2] = p[2];
      o[3] = alpha ? p[3] : 255;
    }
  }
  return out;
}

// Pixels with the size they really have after scaling, which is the size the encoder must be
// given.
struct Decoded {
  std::vector<std::uint8_t> rgba;
  int width = 0;
  int height = 0;
};

// The loader emits this once it knows the picture's size and before it allocates pixels, the point
// at which a new size still takes effect. A large photo is thus never held at full size in the
// final pixbuf.
void onSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer) {
  const ImageSize target = feedbackTargetSize(width, height);
  if (target.width != width || target.height != height) {
    gdk_pixbuf_loader_set_size(loader, target.width, target.height);
  }
}

// Decodes at the target size: the loader scales while decoding.
Decoded decodeAtTargetSize(const std::vector<std::uint8_t>& bytes) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), nullptr);
  GError* error = nullptr;
  bool ok = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error);
  // A loader has to be closed before its last reference goes, even after a failed write. In that
  // case the error is already set, and GLib does not allow a set error to be passed in again, so
  // null is given.
  if (!gdk_pixbuf_loader_close(loader, ok ? &error : nullptr)) ok = false;
  // Copied because the message is freed with the error on the next line.
  std::string why = error ? error->message : "no image";
  if (error) g_error_free(error);
  // The loader owns this pixbuf and no reference is added, so the pixels must be copied out before
  // the loader is released.
  GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;  // the first frame
  Decoded d;
  try {
    if (pixbuf == nullptr) throw std::runtime_error(why);
    d.width = gdk_pixbuf_get_width(pixbuf);
    d.height = gdk_pixbuf_get_height(pixbuf);
    d.rgba = rgbaOf(pixbuf);
  } catch (...) {
    g_object_unref(loader);
    throw;
  }
  g_object_unref(loader);
  return d;
}

}  // namespace

void compressFeedbackImage(std::vector<std::uint8_t> bytes,
                           std::function<void(Outcome<FeedbackImage>)> done) {
  runAsync(
      LifetimeToken::always(),
      [bytes = std::move(bytes)] {
        Decoded d = decodeAtTargetSize(bytes);
        return feedbackImageFromJpeg(encodeFeedbackJpeg(d.rgba, d.width, d.height));
      },
      [done = std::move(done)](Outcome<FeedbackImage> result) {
        if (result.ok()) {
          done(std::move(result));
          return;
        }
        // Rethrown to sort by type. A FeedbackImageException, such as the one for a picture that
        // is too big, already carries text for the person and passes through; anything else is
        // logged and replaced by the general unreadable message.
        try {
          std::rethrow_exception(result.error());
        } catch (const FeedbackImageException&) {
          done(std::move(result));
        } catch (...) {
          AppLogger::w("Feedback image could not be compressed", result.error());
          done(Outcome<FeedbackImage>::failure(
              std::make_exception_ptr(FeedbackImageException(kFeedbackImageUnreadable))));
        }
      });
}

void captureFeedbackScreen(Gtk::Widget* boundary, double devicePixelRatio,
                           std::function<void(std::optional<FeedbackImage>)> done) {
  // A widget that is not realized, or is at most 1 pixel wide or high, is taken as having nothing
  // to draw yet.
  if (boundary == nullptr || !boundary->get_realized() || boundary->get_allocated_width() <= 1 ||
      boundary->get_allocated_height() <= 1) {
    done(std::nullopt);
    return;
  }
  try {
    const double w = boundary->get_allocated_width();
    const double h = boundary->get_allocated_height();
    // A 540 by 1200 widget at device ratio 2 gets min(2, 1080 / 1200) = 0.9, so the surface is 486
    // by 1080.
    const double ratio = feedbackCaptureRatio(w, h, devicePixelRatio);
    const int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
    const int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, pw, ph);
    {
      auto cr = Cairo::Context::create(surface);
      // Scaling the context lets the widget draw in its own logical coordinates while filling the
      // smaller or larger surface.
      cr->scale(ratio, ratio);
      ui::drawLaidOut(*boundary, cr);
    }
    // Cairo may hold back drawing; the flush must come before the bytes are read directly.
    surface->flush();
    const unsigned char* data = surface->get_data();
    const int stride = surface->get_stride();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pw) * ph * 4);
    for (int y = 0; y < ph; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      for (int x = 0; x < pw; ++x) {
        const std::uint32_t px = row[x];  // premultiplied ARGB in native order
        const unsigned a = px >> 24;
        std::uint8_t* o = &rgba[(static_cast<std::size_t>(y) * pw + x) * 4];
        for (int c = 0; c < 3; ++c) {
          const unsigned v = (px >> (16 - 8 * c)) & 0xFF;
          // Undoes the premultiplication, since the encoder multiplies by alpha itself. A stored
          // 64 at alpha 128 becomes (64 * 255 + 64) / 128 = 128. Alpha 0 is handled apart to avoid
          // dividing by zero. The shifts 16, 8 and 0 pick red, green and blue.
          o[c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (v * 255 + a / 2) / a));
        }
        o[3] = static_cast<std::uint8_t>(a);
      }
    }
    feedbackImageFromRgba(std::move(rgba), pw, ph, [done](Outcome<FeedbackImage> image) {
      if (!image.ok()) {
        AppLogger::w("Feedback screen capture failed", image.error());
        done(std::nullopt);
        return;
      }
      done(std::move(image).value());
    });
  } catch (...) {
    AppLogger::w("Feedback screen capture failed", std::current_exception());
    done(std::nullopt);
  }
}

void pickFeedbackImage(Gtk::Widget* context,
                       std::function<void(Outcome<std::optional<FeedbackImage>>)> done) {
  constexpr std::size_t kMaxPickBytes = 64u * 1024 * 1024;
  chooseImageFile(context, kMaxPickBytes, [done](Outcome<std::optional<PickedFile>> picked) {
    using Result = Outcome<std::optional<FeedbackImage>>;
    // Cancelling is a success without an image, so the caller shows no error.
    if (picked.ok() && !picked.value()) {
      done(Result::success(std::nullopt));
      return;
    }
    // The limit is checked again on the bytes received, and an empty file is refused before any
    // decoding starts.
    if (!picked.ok() || !picked.value()->bytes || picked.value()->bytes->empty() ||
        picked.value()->bytes->size() > kMaxPickBytes) {
      done(Result::failure(
          std::make_exception_ptr(FeedbackImageException(kFeedbackImageUnreadable))));
      return;
    }
    compressFeedbackImage(*picked.value()->bytes, [done](Outcome<FeedbackImage> image) {
      if (!image.ok()) {
        // compressFeedbackImage has already turned the error into a FeedbackImageException, so it
        // goes on unchanged.
        done(Result::failure(image.error()));
        return;
      }
      done(Result::success(std::move(image).value()));
    });
  });
}

}  // namespace veltaro
