#include "app/features/stock_detail/pages/advance_chart_screen.h"

#include "app/core/network/veltaro_api_client.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/web_kit.h"
#include "app/core/widgets/custom_container.h"

namespace veltaro {

AdvanceChartScreen::AdvanceChartScreen(std::string symbol) : symbol_(std::move(symbol)) {}

AdvanceChartScreen::~AdvanceChartScreen() {
  dispose();
}

void AdvanceChartScreen::dispose() {
  releaseWebView(view_);
}

void AdvanceChartScreen::ensureView(ui::BuildContext& ctx) {
  if (view_ != nullptr) return;
  const bool dark = AppColors::isDark();
  url_ = chartPageUrl(ctx.read(veltaroApiClientProvider)->baseUrl(), symbol_, dark);
  const WebKitCalls* webkit = webKit();
  if (webkit == nullptr) return;
  WebKitSettings* settings = webkit->settingsNew();
  webkit->setDeveloperExtras(settings, FALSE);
  view_ = adoptWebView(webkit->viewNew(settings), "advance-chart-web");
  g_object_unref(settings);
  webkit->loadUri(asWebView(view_), url_.c_str());
  // The first push after the view exists always hands the page the theme.
  sync_.attach();
}

void AdvanceChartScreen::runScript(const std::string& script) {
  if (view_ == nullptr) return;
  // A failure of the page's script is ignored: the page keeps its theme or layout.
  webKit()->evaluate(asWebView(view_), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
}

Gtk::Widget* AdvanceChartScreen::buildPhone(ui::BuildContext& ctx) {
  ensureView(ctx);
  auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  holder->set_hexpand(true);
  holder->set_vexpand(true);
  holder->show();
  if (view_ == nullptr) {
    // No web engine on this computer: the page says what is missing.
    holder->pack_start(*ui::text(std::string("The advanced chart needs WebKitGTK (") +
                                     kWebKitLibrary + "), which could not be loaded.",
                                 AppTextStyle::text13Regular().color(AppColors::textSecondary())),
                       true, true);
  } else {
    if (GtkWidget* parent = gtk_widget_get_parent(view_)) {
      gtk_container_remove(GTK_CONTAINER(parent), view_);
    }
    gtk_box_pack_start(GTK_BOX(holder->gobj()), view_, TRUE, TRUE, 0);
  }
  auto token = lifetime();
  holder->signal_size_allocate().connect([this, token](Gtk::Allocation& a) {
    const int w = a.get_width(), h = a.get_height();
    postToMainLoop(token, [this, w, h] {
      if (auto script = sync_.viewportScript(w, h)) runScript(*script);
    });
  });
  postToMainLoop(token, [this] {
    if (auto script = sync_.themeScript(AppColors::isDark())) runScript(*script);
  });
  // A desktop window has no orientation to turn: the app bar and the usual back stay.
  return ui::box(ui::column({customAppBar({.title = symbol_,
                                           .subtitle = "Advance Chart",
                                           .toolbarHeight = 56,
                                           .background = AppColors::appBarBackground()}),
                             ui::expanded(holder)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
