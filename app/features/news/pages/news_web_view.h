// The in-app article reader: a news item's web page in an embedded web view under the app's bar
// (the headline, and the outlet or the address's host under it). Only web addresses load in it;
// a new window the page opens goes to the system browser; the view keeps nothing it loads.
#pragma once

#include <gtkmm/stack.h>

#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/page.h"
#include "app/features/news/models/news_reader.h"

typedef struct _GtkWidget GtkWidget;

namespace Gtk {
class DrawingArea;
}

namespace veltaro {

class NewsWebView : public ui::Page {
 public:
  NewsWebView(std::string url, std::string title, std::optional<std::string> source);
  ~NewsWebView() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void dispose() override;

  const std::string& url() const { return url_; }
  const NewsReaderState& state() const { return state_; }
  // How many times the article was asked for (the first load and each retry).
  int attempts() const { return attempts_; }

  // Whether this computer can show the reader (its web engine loads).
  static bool available();

  // The load's events, as the web view reports them.
  void onLoadStarted();
  void onProgress(double fraction);
  void onLoadFinished();
  void onLoadFailed();

 private:
  void ensureView();
  void load();
  void retry();
  void showState();

  std::string url_;
  std::string title_;
  std::optional<std::string> source_;
  NewsReaderState state_;
  int attempts_ = 0;
  GtkWidget* view_ = nullptr;  // the web view, kept across rebuilds (one reference held)
  // Kept across rebuilds with the view: the thin progress line and the body that shows the view
  // or the failure.
  std::unique_ptr<Gtk::Box> frame_;
  std::unique_ptr<Gtk::Stack> body_;
  Gtk::DrawingArea* progressLine_ = nullptr;
};

}  // namespace veltaro
