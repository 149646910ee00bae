#pragma once

// The advanced chart: the product's chart web page of one symbol (a stock or "NEPSE") in an
// embedded web view under an app bar. The page is loaded once with the theme of the first build;
// later theme changes and new viewport sizes are pushed into it.

#include <string>

#include "app/core/ui/page.h"
#include "app/features/stock_detail/models/web_chart_sync.h"

typedef struct _GtkWidget GtkWidget;

namespace veltaro {

class AdvanceChartScreen : public ui::Page {
 public:
  explicit AdvanceChartScreen(std::string symbol);
  ~AdvanceChartScreen() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void dispose() override;

  const std::string& symbol() const { return symbol_; }
  // The address the web view opened; empty before the first build.
  const std::string& pageUrl() const { return url_; }

 private:
  void ensureView(ui::BuildContext& ctx);
  void runScript(const std::string& script);

  std::string symbol_;
  std::string url_;
  GtkWidget* view_ = nullptr;  // the web view, kept across rebuilds (one reference held)
  WebChartSync sync_;
};

}  // namespace veltaro
