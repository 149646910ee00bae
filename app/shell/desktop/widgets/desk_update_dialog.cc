/*
 * Shows the update dialog and runs the package download from it. One field holds the stage, and a
 * single routine rebuilds the whole content from that stage, the last known progress and the
 * update info. Buttons start or cancel the download, and its callbacks store what they learn and
 * queue a rebuild, except for progress, which updates the shown bar and label directly. Callbacks
 * that may arrive late carry a token, which closing the dialog ends before it cancels the
 * download.
 */
#include "app/shell/desktop/widgets/desk_update_dialog.h"

#include <gio/gio.h>
#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <cmath>
#include <memory>

#include "app/core/services/app_logger.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/style_registry.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/widgets/running_bar.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/shell/desktop/desk_update_download.h"
#include "veltaro/engine/module_preload.h"

namespace veltaro {

namespace {

// Starts at ready. A download moves to done or failed, or back to ready when it is cancelled;
// failed offers the browser instead of a second try.
enum class Stage { ready, downloading, done, failed };

// Opens a file or folder of ours with the desktop's default handler.
bool openLocal(const std::string& path) {
  // The path must be absolute, since GLib makes no file URI from a relative one and reports an
  // error instead. Both ways out free that error, and clearing one that was never set does
  // nothing.
  GError* error = nullptr;
  g_autofree gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (uri == nullptr) {
    g_clear_error(&error);
    return false;
  }
  g_autoptr(GAppLaunchContext) context = veltaro_launch_context_new();
  const bool ok = g_app_info_launch_default_for_uri(uri, context, &error);
  g_clear_error(&error);
  return ok;
}

bool endsWithZip(const std::string& path) {
  // Without this check the subtraction below would wrap around for a path shorter than four
  // characters.
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes. A path ending in ".ZIP" gives the tail ".zip" and
  // matches.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".zip";
}

class UpdateDialog {
 public:
  UpdateDialog(DesktopUpdateInfo info) : info_(std::move(info)) {}
  ~UpdateDialog() { closed(); }

  // The dialog went away: a running download is cancelled.
  void closed() {
    // The token ends first, so a result that the cancellation brings about finds it dead and
    // touches nothing here. This runs on closing and again from the destructor, so it has to bear
    // being called twice.
    alive_.end();
    if (download_) download_->cancel();
  }

  // Can run more than once for the same dialog. Stage and progress live in the fields rather than
  // in the widgets, so each new root picks up where the last one stood.
  Gtk::Widget* build(ui::ModalRef modal) {
    modal_ = modal;
    root_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    root_->set_name("desk-update-dialog");
    render();
    return root_;
  }

 private:
  Gtk::Widget* button(const std::string& label, bool primary, std::function<void()> onTap) {
    const DeskPalette& p = DeskPalette::of();
    const Color fill = primary ? DeskPalette::brandGreen
                               : (p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x0D0F172A));
    const Color hover = primary ? Color::hex(0x008B64)
                                : (p.isDark ? Color::argb(0x1FFFFFFF) : Color::argb(0x170F172A));
    auto style =
        DeskText::label(p).size(13).weight(600).color(primary ? Color::hex(0xFFFFFF) : p.text);
    return deskHover(ui::text(label, style), {.onTap = std::move(onTap),
                                              .borderRadius = 8,
                                              .padding = Insets::symmetric(18, 8),
                                              .color = fill,
                                              .hoverColor = hover,
                                              .name = "update-" + label});
  }

  void render() {
    const DeskPalette& p = DeskPalette::of();
    // Cleared before the old children go, so a progress report never writes to a discarded label.
    // They are set again only when the downloading stage is drawn.
    progressBar_ = nullptr;
    progressLabel_ = nullptr;
    ui::discardChildren(*root_);
    const Color accent = p.isDark ? DeskPalette::brandGreen : Color::hex(0x007A58);
    Gtk::Widget* tile =
        ui::box(ui::sized(ui::center(ui::icon("download", 21, accent)), 44, 44),
                BoxStyle{.color = DeskPalette::brandGreen.withOpacityFactor(p.isDark ? 0.18 : 0.12),
                         .radius = 11});
    ui::Children parts;
    parts.push_back(
        ui::row({tile, ui::gap(14),
                 ui::expanded(ui::column(
                     {ui::text("Veltaro " + info_.latest, DeskText::h1(p).size(17)), ui::gap(2),
                      ui::text("You have " + info_.current, DeskText::bodyMuted(p))}))}));
    if (!info_.notes.empty()) {
      auto* notes = Gtk::make_managed<ui::GrowingScroll>();
      notes->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
      notes->set_propagate_natural_height(true);
      // The notes take the height of their text up to 180 px and scroll vertically beyond that.
      notes->set_max_content_height(180);
      notes->add(*ui::text(info_.notes, DeskText::body(p)));
      parts.push_back(ui::gap(18));
      parts.push_back(ui::text("What's new", DeskText::overline(p)));
      parts.push_back(ui::gap(6));
      parts.push_back(notes);
    }
    if (stage_ != Stage::ready) {
      parts.push_back(ui::gap(16));
      if (stage_ == Stage::downloading) {
        // Running until the size of the package is known, then filled to the share received.
        Gtk::Widget* bar =
            RunningBar{.color = DeskPalette::brandGreen,
                       .track = p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x0D0F172A),
                       .height = 6,
                       .radius = 4,
                       .value = progress_}
                .build();
        bar->set_name("update-progress");
        progressBar_ = bar;
        std::string label = "Downloading…";
        // The share runs from 0 to 1: 0.426 becomes 42.6 and is shown as 43%. While no share is
        // known the label has no figure.
        if (progress_)
          label += " " + std::to_string(static_cast<int>(std::lround(*progress_ * 100))) + "%";
        progressLabel_ = ui::text(label, DeskText::label(p));
        parts.push_back(bar);
        parts.push_back(ui::gap(8));
        parts.push_back(progressLabel_);
      } else if (stage_ == Stage::done) {
        parts.push_back(ui::text("Downloaded to your Downloads folder.", DeskText::body(p)));
      } else {
        parts.push_back(ui::text("Couldn't download the update", DeskText::label(p).color(p.loss)));
      }
    }
    parts.push_back(ui::gap(22));
    // The empty expanding gap takes the spare width and pushes the buttons to the right end of the
    // row.
    ui::Children buttons{ui::expanded(ui::gap(0))};
    switch (stage_) {
      case Stage::ready:
        buttons.push_back(button("Later", false, [this] { modal_.close(); }));
        buttons.push_back(ui::gap(8));
        buttons.push_back(button("Download", true, [this] { startDownload(); }));
        break;
      case Stage::downloading:
        // Only asks the download to stop. The stage changes when the download reports the
        // cancellation to its result callback, so the dialog stays open.
        buttons.push_back(button("Cancel", false, [this] {
          if (download_) download_->cancel();
        }));
        break;
      case Stage::done:
        buttons.push_back(button("Close", false, [this] { modal_.close(); }));
        buttons.push_back(ui::gap(8));
        buttons.push_back(button("Show file", true, [this] { showFile(); }));
        break;
      case Stage::failed:
        buttons.push_back(button("Later", false, [this] { modal_.close(); }));
        buttons.push_back(ui::gap(8));
        buttons.push_back(button("Open in browser", true, [this] { openInBrowser(); }));
        break;
    }
    parts.push_back(ui::row(buttons));
    Gtk::Widget* body = ui::box(ui::column(parts), BoxStyle{.color = p.surface,
                                                            .radius = 16,
                                                            .padding = Insets::only(24, 24, 20, 24),
                                                            .border = Border{1, p.border}});
    body->set_size_request(420, -1);
    root_->pack_start(*body, Gtk::PACK_SHRINK);
    root_->show_all();
    ui::StyleRegistry::instance().flush();
  }

  // The stage changes at once, the widgets at the next idle. If two changes come before that, both
  // rebuilds show the later stage.
  void setStage(Stage stage) {
    stage_ = stage;
    // Rebuilt after the click that changed it is done with its button.
    auto token = alive_.token();
    Glib::signal_idle().connect_once([this, token] {
      if (token.alive() && modal_.isOpen()) render();
    });
  }

  void startDownload() {
    // A share left from a cancelled attempt would otherwise show up in the new download's first
    // drawing.
    progress_.reset();
    setStage(Stage::downloading);
    download_ = std::make_unique<DeskUpdateDownload>(info_.url, info_.latest, info_.sha256,
                                                     deskUpdateFolder());
    auto token = alive_.token();
    download_->start(
        [this, token](double fraction) {
          if (!token.alive()) return;
          // Stored as well as shown, because a report can come before the queued rebuild has made
          // the bar and label; the rebuild then starts from this share.
          progress_ = fraction;
          setRunningBarValue(progressBar_, fraction);
          if (progressLabel_ != nullptr) {
            // Same wording and rounding as in render(), so the text does not jump when the dialog
            // is rebuilt.
            progressLabel_->set_text("Downloading… " +
                                     std::to_string(static_cast<int>(std::lround(fraction * 100))) +
                                     "%");
          }
        },
        [this, token](Outcome<DeskUpdateDownload::Result> result) {
          if (!token.alive() || !modal_.isOpen()) return;
          if (!result.ok()) {
            // The error is rethrown to tell its type: a cancellation returns to ready without a
            // log entry, anything else is logged and counts as a failure.
            try {
              std::rethrow_exception(result.error());
            } catch (const DeskUpdateDownload::Cancelled&) {
              setStage(Stage::ready);
              return;
            } catch (...) {
              AppLogger::e("Update download failed", std::current_exception());
            }
            setStage(Stage::failed);
            return;
          }
          // Set before the stage changes, since both the "Show file" button and the calls below
          // read it.
          downloadedPath_ = result.value().path;
          setStage(Stage::done);
          // Only a package whose published digest matched is ever opened.
          if (result.value().verified && endsWithZip(*downloadedPath_)) {
            if (!openLocal(*downloadedPath_)) AppLogger::w("Could not open the downloaded zip");
          }
          // Reached after every successful download while the dialog is open, even if the package
          // was not opened or could not be.
          showFile();
        });
  }

  void showFile() {
    if (!downloadedPath_) return;
    // Opens the folder, not the file: "/home/u/Downloads/a.zip" gives "/home/u/Downloads".
    g_autofree gchar* dir = g_path_get_dirname(downloadedPath_->c_str());
    if (!openLocal(dir)) AppLogger::w("Could not open the Downloads folder");
  }

  void openInBrowser() {
    auto token = alive_.token();
    safeLaunchUrl(
        info_.url,
        [this, token](bool opened) {
          if (!opened) {
            AppLogger::w("Update link could not be opened");
            return;
          }
          // Closes only once the link has opened; after a failure the dialog stays, so the button
          // can be pressed again.
          if (token.alive() && modal_.isOpen()) modal_.close();
        },
        {}, std::nullopt, LaunchMode::externalApplication);
  }

  DesktopUpdateInfo info_;
  ui::ModalRef modal_;
  Gtk::Box* root_ = nullptr;
  Gtk::Widget* progressBar_ = nullptr;
  Gtk::Label* progressLabel_ = nullptr;
  Stage stage_ = Stage::ready;
  // Empty until the first progress report of the current attempt.
  std::optional<double> progress_;
  std::optional<std::string> downloadedPath_;
  // Kept after the download ends and replaced when the next one starts.
  std::unique_ptr<DeskUpdateDownload> download_;
  Lifetime alive_;
};

}  // namespace

void showDeskUpdateDialog(ui::OverlayLayer& overlay, const DesktopUpdateInfo& info) {
  // Both callbacks below share ownership, so the object behind the buttons' raw pointers lives as
  // long as the overlay holds either of them.
  auto dialog = std::make_shared<UpdateDialog>(info);
  overlay.showDialog([dialog](ui::ModalRef modal) { return dialog->build(modal); },
                     ui::DialogOptions{.barrierDismissible = true,
                                       .barrierLabel = "Update",
                                       .maxWidth = 420,
                                       .surface = false,
                                       .insetPadding = Insets::all(24),
                                       // Closing while downloading cancels the download.
                                       .onClosed = [dialog](std::any) { dialog->closed(); },
                                       .barrierColor = DeskPalette::dialogBarrier(),
                                       // Built again from the stage the download is at.
                                       .followTheme = true});
}

}  // namespace veltaro
