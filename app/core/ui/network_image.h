// Pictures named by an address (a profile photo): fetched off the main loop, decoded on a worker,
// kept in a bounded in-memory cache by address, drawn fitted into a box with rounded corners.
// The placeholder shows while the picture loads and stays when it cannot be shown, so a view
// never shows a broken picture.
#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/widget.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "app/core/gen/assets.h"
#include "app/core/state/lifetime.h"

namespace veltaro::ui {

struct NetworkImageOptions {
  int width = 0;
  int height = 0;
  // Rounds the picture's corners; half the size makes a circle.
  double radius = 0;
  ImageFit fit = ImageFit::cover;
  // How long the placeholder takes to cross-fade into the picture.
  int fadeMs = 200;
  // Builds what shows instead of the placeholder once the picture cannot be shown; without
  // it the placeholder stays.
  std::function<Gtk::Widget*()> failed;
  // Runs on the main loop once the picture shows, or once it is known that it cannot be shown.
  std::function<void(bool shown)> onSettled;
  // Decodes the picture at most this many pixels on its longer side (up to
  // kNetworkImageLargestSide) instead of kNetworkImageMaxSide: for a view that shows it larger
  // (a zoomed screenshot). Such a picture is decoded for this view alone and goes with it; the
  // cache keeps only pictures of the usual size. 0: the usual size.
  int maxSide = 0;
};

// A view of the picture at `address`, showing `placeholder` (a shown, managed widget) until
// the picture is there. An empty or refused address keeps the placeholder.
Gtk::Widget* networkImage(const std::string& address, Gtk::Widget* placeholder,
                          NetworkImageOptions options);

// Whether `view` (made by networkImage) shows its picture.
bool networkImageShown(Gtk::Widget* view);

// The size of the picture `view` (made by networkImage) shows, as decoded; 0 x 0 while none.
std::pair<int, int> networkImagePictureSize(Gtk::Widget* view);

// The decoded pictures are at most this many pixels on their longer side.
inline constexpr int kNetworkImageMaxSide = 512;
// The most a view may ask for instead (a 2048 x 1024 picture is 8 MiB of pixels).
inline constexpr int kNetworkImageLargestSide = 2048;

// Loads the picture at `address`, at most `maxSide` pixels on its longer side (kept within
// kNetworkImageMaxSide and kNetworkImageLargestSide), and hands it to `done` on the main loop,
// or null when it cannot be loaded. `done` is dropped when `owner` has died. Requests for one
// address and size share one fetch; pictures of the usual size come from the cache when they
// are there and are kept in it, larger ones never are.
void loadNetworkImage(const std::string& address, LifetimeToken owner,
                      std::function<void(Glib::RefPtr<Gdk::Pixbuf>)> done,
                      int maxSide = kNetworkImageMaxSide);
// The cache keeps pictures up to this many bytes of pixels, dropping the least recently used.
inline constexpr std::size_t kNetworkImageCacheBytes = 16 * 1024 * 1024;

// Forgets the picture kept for `address` (its file was replaced under the same address); views
// made later fetch it again.
void forgetNetworkImage(const std::string& address);

// Forgets every cached picture and every remembered failure (tests, sign-out).
void clearNetworkImageCache();

}  // namespace veltaro::ui
