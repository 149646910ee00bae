#pragma once

// Sharing a card of a screen as a picture: the scope shows its content unchanged and, on
// request, renders a separate share card off screen into a PNG (optionally in the branded frame
// with the logo, a pitch and a QR code of the site), then offers to save it or copy it to the
// clipboard. Images live in a private per-user folder and are removed once used.

#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/timer_source.h"
#include "app/core/ui/observable.h"

namespace veltaro {

struct BrandedShareOptions {
  bool withFrame = true;
  std::string cacheKey;
  Gtk::Widget* child = nullptr;
  bool prewarmEnabled = false;
  // Builds the card that is rendered into the image (a fresh one for every render).
  std::function<Gtk::Widget*()> shareChild;
  std::string brandName = "Veltaro";
  std::string title;
  std::string subtitle;
  std::string siteUrl;  // default: the build's site address
  std::string shareText;
  std::optional<int> captureWidth;  // default: the window's width
};

class BrandedShareScope {
 public:
  // The scope lives as long as its widget.
  static BrandedShareScope* create(BrandedShareOptions options);
  Gtk::Widget* widget() const { return root_; }
  // The nearest scope around `context`, or null.
  static BrandedShareScope* maybeOf(Gtk::Widget* context);

  // Renders (or reuses the image rendered ahead of time) and offers it; a second call while
  // one is in progress is ignored.
  void share();
  ui::Observable<bool>& busy() { return busy_; }
  // A new identity of the shared content: the image rendered ahead of time is dropped.
  void setCacheKey(const std::string& key);
  // New frame texts (title, subtitle) and share text for a scope whose content follows live
  // data. A changed frame text drops the image rendered ahead of time; the share text does not.
  void setTexts(const std::string& title, const std::string& subtitle,
                const std::string& shareText);
  void invalidateCache();
  // Whether this is the scope that renders ahead of time again after a share or a new key: the
  // one that most recently came at least half into view, or was made.
  bool active() const;
  // The file rendered ahead of time, if any (for tests).
  const std::optional<std::string>& cachedFile() const { return cachedFile_; }
  int captures() const { return captures_; }
  // What the share offers: the subject line and the file (for tests; empty when none open).
  const std::string& lastSubject() const { return lastSubject_; }
  const std::string& lastSharedFile() const { return lastSharedFile_; }

  // Renders `content` off screen at `width` logical pixels and the given device scale into PNG
  // bytes; `done` gets the bytes, or an error text.
  static void renderToPng(Gtk::Widget* content, int width, int scale,
                          std::function<void(std::vector<std::uint8_t>, std::string)> done);

  // Share presenter: by default a dialog with "Save image…" and "Copy image"; tests replace it.
  // It must call `finished` once the user is done.
  using Presenter =
      std::function<void(Gtk::Widget* context, const std::string& file, const std::string& subject,
                         const std::string& text, std::function<void()> finished)>;
  static void setPresenterForTesting(Presenter presenter);

 private:
  BrandedShareScope() = default;
  // What its visibility watcher reports: at least half in view makes it the active scope (and,
  // when it renders ahead of time, renders 250 ms later); less makes its image stale and, if it
  // was the active scope, leaves none active.
  void visibilityChanged(double fraction);
  void captureShared(std::function<void(std::optional<std::string>, std::string)> done);
  void schedulePrewarm(int ms);
  void prewarm();
  void discardFile(const std::string& path);

  BrandedShareOptions o_;
  Gtk::Widget* root_ = nullptr;
  ui::Observable<bool> busy_{false};
  std::optional<std::string> cachedFile_;
  int generation_ = 0;
  int captures_ = 0;
  bool capturing_ = false;
  std::vector<std::function<void(std::optional<std::string>, std::string)>> waiting_;
  Timer prewarmTimer_;
  sigc::connection prewarmOnMap_;  // an image due while out of sight, rendered once back
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::string lastSubject_;
  std::string lastSharedFile_;
};

// The usual trigger inside a scope ("Share"); outside any scope it takes no space.
Gtk::Widget* brandedShareButton(const std::string& label = "Share", bool compact = false);

// The QR code of `text` in the brand's style (round eyes and modules), `size` pixels square.
Gtk::Widget* styledQr(const std::string& text, int size = 78);

// The product's web site shown on shared images.
std::string productSiteUrl();

}  // namespace veltaro
