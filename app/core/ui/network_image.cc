/*
 * Fetches pictures by address, decodes and shrinks them, shares the results through one in-memory
 * cache and draws them in a stack that starts on a placeholder. A view asks loadNetworkImage,
 * which answers from the cache, from a remembered failure, or by joining or starting a Pending
 * fetch. Fetched bytes go through runAsync to decode, and settle then records the outcome and
 * calls the waiters. The cache, its failures and its pending table have no lock, so only decode,
 * which touches none of them, may run off the main loop.
 */
#include "app/core/ui/network_image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdkmm/general.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/stack.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/core/network/image_fetch.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/async.h"

namespace veltaro::ui {

namespace {

using Clock = std::chrono::steady_clock;
using Pixbuf = Glib::RefPtr<Gdk::Pixbuf>;

// Pictures larger than this (declared width times height) are refused before their pixels are
// decoded.
constexpr double kMaxDeclaredPixels = 50.0 * 1000 * 1000;
// A failed address is not asked again for this long (pages rebuild often).
constexpr auto kFailureMemo = std::chrono::seconds(30);

// Counts whole rows, padding included, so the figure follows the memory held: 512 x 512 at 4 bytes
// a pixel is 2048 * 512 = 1 MiB, and sixteen of those fill the cache.
std::size_t pixelBytes(const Pixbuf& p) {
  return static_cast<std::size_t>(p->get_rowstride()) * static_cast<std::size_t>(p->get_height());
}

// entries_ and order_ hold the same addresses, most recently used first in order_, and bytes_ is
// the sum of the entries' sizes. A change to one of the three must change the others too.
class ImageCache {
 public:
  static ImageCache& shared() {
    static ImageCache cache;
    return cache;
  }

  Pixbuf find(const std::string& address) {
    auto it = entries_.find(address);
    if (it == entries_.end()) return {};
    // Splicing moves the list node without copying it, so the iterator stored in the entry stays
    // valid.
    order_.splice(order_.begin(), order_, it->second.position);
    return it->second.pixbuf;
  }

  void put(const std::string& address, Pixbuf pixbuf) {
    // Taking the old entry out first keeps bytes_ right when an address is put twice. It also
    // means a picture too large for the whole cache leaves nothing behind for its address.
    forget(address);
    const std::size_t size = pixelBytes(pixbuf);
    if (size > kNetworkImageCacheBytes) return;
    order_.push_front(address);
    entries_[address] = Entry{std::move(pixbuf), order_.begin(), size};
    bytes_ += size;
    while (bytes_ > kNetworkImageCacheBytes && !order_.empty()) forget(order_.back());
  }

  void forget(const std::string& address) {
    auto it = entries_.find(address);
    if (it == entries_.end()) return;
    bytes_ -= it->second.bytes;
    // `address` may refer to this very list node (put passes order_.back()), so it must not be
    // read after this line; the map entry is erased through its iterator.
    order_.erase(it->second.position);
    entries_.erase(it);
  }

  void clear() {
    entries_.clear();
    order_.clear();
    bytes_ = 0;
    failures_.clear();
    // Dropping these expires the weak pointers held by the fetch callbacks, so a fetch begun
    // before the clear does not refill the emptied cache.
    pending_.clear();
  }

  // The 30 seconds run from the failure itself and are not extended by asking. An expired record
  // is erased here, on the first question after that.
  bool recentlyFailed(const std::string& address) {
    auto it = failures_.find(address);
    if (it == failures_.end()) return false;
    if (Clock::now() - it->second < kFailureMemo) return true;
    failures_.erase(it);
    return false;
  }
  void forgetFailure(const std::string& address) { failures_.erase(address); }
  void failed(const std::string& address) {
    // Bounds the map at 257 records by dropping them all at once; the dropped addresses may then
    // be asked again early.
    if (failures_.size() > 256) failures_.clear();
    failures_[address] = Clock::now();
  }

  struct Waiter {
    LifetimeToken owner;
    std::function<void(Pixbuf)> done;
  };
  // One fetch and decode shared by all who asked for the same key. `alive` is the owner given to
  // the decode's runAsync.
  struct Pending {
    std::unique_ptr<ImageFetch> fetch;
    std::vector<Waiter> waiters;
    Lifetime alive;
  };
  std::map<std::string, std::shared_ptr<Pending>>& pending() { return pending_; }

 private:
  struct Entry {
    Pixbuf pixbuf;
    std::list<std::string>::iterator position;
    std::size_t bytes = 0;
  };
  std::map<std::string, Entry> entries_;
  std::list<std::string> order_;
  std::size_t bytes_ = 0;
  std::map<std::string, Clock::time_point> failures_;
  std::map<std::string, std::shared_ptr<Pending>> pending_;
};

struct LoaderSize {
  int maxSide = kNetworkImageMaxSide;
  bool tooLarge = false;
};

void onSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* size = static_cast<LoaderSize*>(data);
  // Multiplied as doubles because the product can pass the range of int: 50000 x 50000 is 2.5
  // billion. Exactly 50 million pixels is still accepted.
  if (width <= 0 || height <= 0 ||
      static_cast<double>(width) * static_cast<double>(height) > kMaxDeclaredPixels) {
    size->tooLarge = true;
    // The write in progress cannot be stopped from here, so the loader is asked for a tiny result,
    // and decode feeds it no further chunk once the flag is set.
    gdk_pixbuf_loader_set_size(loader, 1, 1);
    return;
  }
  const int longer = std::max(width, height);
  if (longer > size->maxSide) {
    // With maxSide 512, 4000 x 3000 gives k = 0.128 and 512 x 384. For 5000 x 4 the height would
    // round to 0, so each side is kept at 1 or more. Smaller pictures are not enlarged.
    const double k = static_cast<double>(size->maxSide) / longer;
    gdk_pixbuf_loader_set_size(loader, std::max(1, static_cast<int>(std::lround(width * k))),
                               std::max(1, static_cast<int>(std::lround(height * k))));
  }
}

// Runs on a worker: the first frame of `bytes`, at most `maxSide` on its longer side; null when
// the bytes are not a picture the loader can read.
std::shared_ptr<GdkPixbuf> decode(const std::string& bytes, int maxSide) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  LoaderSize size{.maxSide = maxSide};
  g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &size);
  bool ok = true;
  constexpr std::size_t kChunk = 16384;
  for (std::size_t at = 0; ok && at < bytes.size() && !size.tooLarge; at += kChunk) {
    const std::size_t n = std::min(kChunk, bytes.size() - at);
    ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data() + at), n,
                                 nullptr);
  }
  // The close stands left of && so that it runs even after a failed write: a loader has to be
  // closed before its last reference goes. A truncated picture can also first show up as an error
  // here.
  ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
  std::shared_ptr<GdkPixbuf> out;
  if (ok && !size.tooLarge) {
    if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
      // Orientation tags of camera photos.
      GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(pixbuf);
      // The loader only lends its pixbuf, while `upright` is a reference of our own, so it
      // outlives the loader released below.
      if (upright != nullptr) out = std::shared_ptr<GdkPixbuf>(upright, g_object_unref);
    }
  }
  g_object_unref(loader);
  return out;
}

// The pending fetches of one address and size are kept under this key; the usual size's is the
// address itself.
std::string pendingKey(const std::string& address, int maxSide) {
  if (maxSide == kNetworkImageMaxSide) return address;
  return address + '\n' + std::to_string(maxSide);
}

void settle(const std::string& address, int maxSide,
            const std::shared_ptr<ImageCache::Pending>& pending, Pixbuf pixbuf) {
  auto& cache = ImageCache::shared();
  auto it = cache.pending().find(pendingKey(address, maxSide));
  // False when the table was cleared or the key was taken by a newer fetch meanwhile. Such a late
  // result is neither cached nor remembered as a failure, but its waiters still get it.
  const bool current = it != cache.pending().end() && it->second == pending;
  if (current) {
    // Removed before the waiters run, so one that asks for the same picture again cannot add
    // itself to the vector being walked below. The caller's own shared pointer keeps `pending`
    // alive.
    cache.pending().erase(it);
    if (!pixbuf) {
      // Recorded under the bare address, so a failure at one size holds back fetches of every
      // size.
      cache.failed(address);
    } else if (maxSide == kNetworkImageMaxSide) {
      cache.put(address, pixbuf);
    }
  }
  for (auto& waiter : pending->waiters) {
    if (waiter.owner.alive()) waiter.done(pixbuf);
  }
  pending->waiters.clear();
}

class NetworkImageView : public Gtk::Stack {
 public:
  NetworkImageView(Gtk::Widget* placeholder, NetworkImageOptions options)
      : options_(std::move(options)) {
    set_name("network-image");
    set_homogeneous(true);
    set_transition_type(Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
    set_transition_duration(static_cast<guint>(std::max(0, options_.fadeMs)));
    set_size_request(options_.width > 0 ? options_.width : -1,
                     options_.height > 0 ? options_.height : -1);
    if (placeholder != nullptr) add(*placeholder, "placeholder");
  }

  void load(const std::string& address) {
    // This path settles at once, so `failed` and `onSettled` run before networkImage has returned
    // the view.
    if (address.empty() || classifyImageAddress(address) == ImageAddressKind::refused) {
      settled(false);
      return;
    }
    loadNetworkImage(
        address, alive_.token(),
        [this](Pixbuf pixbuf) {
          if (!pixbuf) return settled(false);
          showPicture(std::move(pixbuf));
        },
        options_.maxSide > 0 ? options_.maxSide : kNetworkImageMaxSide);
  }

  bool shown() const { return picture_ != nullptr; }
  std::pair<int, int> pictureSize() const {
    return picture_ != nullptr ? picture_->size() : std::pair{0, 0};
  }

 private:
  class Picture : public Gtk::DrawingArea {
   public:
    Picture(Pixbuf pixbuf, const NetworkImageOptions& options)
        : pixbuf_(std::move(pixbuf)), radius_(options.radius), fit_(options.fit) {
      set_name("network-image-picture");
    }
    std::pair<int, int> size() const { return {pixbuf_->get_width(), pixbuf_->get_height()}; }

   protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
      const double w = get_allocated_width(), h = get_allocated_height();
      if (w <= 0 || h <= 0 || !pixbuf_) return true;
      // Limited to half the shorter side so the corner arcs cannot overlap: a radius of 24 in a 40
      // x 30 box becomes 15.
      const double r = std::min({radius_, w / 2, h / 2});
      if (r > 0) {
        cr->begin_new_sub_path();
        cr->arc(w - r, r, r, -M_PI / 2, 0);
        cr->arc(w - r, h - r, r, 0, M_PI / 2);
        cr->arc(r, h - r, r, M_PI / 2, M_PI);
        cr->arc(r, r, r, M_PI, 3 * M_PI / 2);
        cr->close_path();
      } else {
        cr->rectangle(0, 0, w, h);
      }
      cr->clip();
      const double pw = pixbuf_->get_width(), ph = pixbuf_->get_height();
      const auto [sx, sy] = imageFitScale(fit_, w, h, pw, ph);
      const int scale = std::max(1, get_scale_factor());
      // The picture's size in device pixels. A 512 x 384 picture with sx = sy = 1/6 on a display
      // of scale 2 gives 171 x 128; in a 64 x 64 box it is then shifted by about -10.7
      // horizontally, and the clip cuts the overhang.
      const int dw = std::max(1, static_cast<int>(std::lround(pw * sx * scale)));
      const int dh = std::max(1, static_cast<int>(std::lround(ph * sy * scale)));
      cr->translate((w - pw * sx) / 2, (h - ph * sy) / 2);
      if (dw > pw || dh > ph) {
        // Enlarged (a zoomed picture): drawn from the decoded pixels as it is painted, only
        // where it is in sight, not from an enlarged copy of the whole of it.
        scaled_.reset();
        cr->scale(sx, sy);
        Gdk::Cairo::set_source_pixbuf(cr, pixbuf_, 0, 0);
        // The filter belongs to the source pattern installed by the line above, so it has to be
        // set after it.
        cairo_pattern_set_filter(cairo_get_source(cr->cobj()), CAIRO_FILTER_GOOD);
        cr->paint();
        return true;
      }
      // Scaled down once per size to the device pixels, so a large photo in a small circle stays
      // smooth.
      if (!scaled_ || scaled_->get_width() != dw || scaled_->get_height() != dh) {
        scaled_ = pixbuf_->scale_simple(dw, dh, Gdk::INTERP_BILINEAR);
      }
      if (!scaled_) return true;
      // `scaled_` is measured in device pixels but the context draws in logical ones; without this
      // the picture would come out `scale` times too large.
      cr->scale(1.0 / scale, 1.0 / scale);
      Gdk::Cairo::set_source_pixbuf(cr, scaled_, 0, 0);
      cr->paint();
      return true;
    }

   private:
    Pixbuf pixbuf_;
    Pixbuf scaled_;
    double radius_;
    ImageFit fit_;
  };

  void showPicture(Pixbuf pixbuf) {
    picture_ = Gtk::make_managed<Picture>(std::move(pixbuf), options_);
    // A stack does not switch to a hidden child, so the picture is shown before it is made the
    // visible one.
    picture_->show();
    add(*picture_, "picture");
    set_visible_child(*picture_);
    settled(true);
  }

  void settled(bool shown) {
    if (!shown && options_.failed) {
      // A builder that returns null leaves the placeholder in place.
      if (Gtk::Widget* instead = options_.failed()) {
        instead->show();
        add(*instead, "failed");
        set_visible_child(*instead);
      }
    }
    // Comes last, so the listener finds the final child in place and, on success,
    // networkImageShown already true.
    if (options_.onSettled) options_.onSettled(shown);
  }

  NetworkImageOptions options_;
  Picture* picture_ = nullptr;
  // Its token guards the load callback, which captures `this`. Being the last member it ends first
  // on destruction, before the options that callback uses.
  Lifetime alive_;
};

}  // namespace

void loadNetworkImage(const std::string& address, LifetimeToken owner,
                      std::function<void(Pixbuf)> done, int maxSide) {
  // Anything below the usual size, 0 included, becomes 512, and 3000 becomes 2048.
  maxSide = std::clamp(maxSide, kNetworkImageMaxSide, kNetworkImageLargestSide);
  auto& cache = ImageCache::shared();
  if (Pixbuf hit = maxSide == kNetworkImageMaxSide ? cache.find(address) : Pixbuf()) {
    // Posted rather than called directly, so a cache hit does not run `done` inside the caller's
    // own call.
    postToMainLoop(std::move(owner), [done = std::move(done), hit] { done(hit); });
    return;
  }
  if (cache.recentlyFailed(address)) {
    postToMainLoop(std::move(owner), [done = std::move(done)] { done({}); });
    return;
  }
  // The lookup creates an empty slot for a new key: a filled one means a fetch is under way to
  // join, an empty one is filled below.
  auto& pending = cache.pending()[pendingKey(address, maxSide)];
  if (pending) {
    pending->waiters.push_back({std::move(owner), std::move(done)});
    return;
  }
  pending = std::make_shared<ImageCache::Pending>();
  pending->waiters.push_back({std::move(owner), std::move(done)});
  // Weak, because Pending owns the fetch: a shared pointer in the fetch's callback could keep both
  // alive through each other.
  std::weak_ptr<ImageCache::Pending> weak = pending;
  pending->fetch = ImageFetch::start(address, [address, maxSide, weak](Outcome<std::string> bytes) {
    auto self = weak.lock();
    if (!self) return;
    if (!bytes.ok()) {
      AppLogger::w("Picture not loaded: " + describeError(bytes.error()));
      settle(address, maxSide, self, {});
      return;
    }
    runAsync(
        self->alive.token(),
        [bytes = std::move(bytes).value(), maxSide] { return decode(bytes, maxSide); },
        [address, maxSide, weak](Outcome<std::shared_ptr<GdkPixbuf>> decoded) {
          auto self = weak.lock();
          if (!self) return;
          Pixbuf pixbuf;
          if (decoded.ok() && decoded.value()) {
            // `true` takes an extra reference, as `decoded` gives up its own when it goes.
            pixbuf = Glib::wrap(decoded.value().get(), true);
          } else {
            AppLogger::w("Picture not loaded: the bytes cannot be decoded");
          }
          settle(address, maxSide, self, std::move(pixbuf));
        });
  });
}

Gtk::Widget* networkImage(const std::string& address, Gtk::Widget* placeholder,
                          NetworkImageOptions options) {
  auto* view = Gtk::make_managed<NetworkImageView>(placeholder, std::move(options));
  view->show();
  view->load(address);
  return view;
}

bool networkImageShown(Gtk::Widget* view) {
  // The cast yields null for a null pointer or a widget of another kind, which then counts as not
  // shown.
  auto* image = dynamic_cast<NetworkImageView*>(view);
  return image != nullptr && image->shown();
}

std::pair<int, int> networkImagePictureSize(Gtk::Widget* view) {
  auto* image = dynamic_cast<NetworkImageView*>(view);
  return image != nullptr ? image->pictureSize() : std::pair{0, 0};
}

void forgetNetworkImage(const std::string& address) {
  auto& cache = ImageCache::shared();
  cache.forget(address);
  // Without this, an address that failed a moment ago would stay refused until its 30 seconds ran
  // out.
  cache.forgetFailure(address);
}

void clearNetworkImageCache() {
  ImageCache::shared().clear();
}

}  // namespace veltaro::ui
