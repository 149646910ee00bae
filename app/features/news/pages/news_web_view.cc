/*
 * Shows one news article in an embedded WebKitGTK view, with a thin progress line above it and a
 * failure page in place of it when loading fails. Building the page creates the view once and
 * starts the load; later builds reuse that view and renew only what surrounds it. WebKit signals
 * reach free functions that pass load events to the page, which records them in state_ and then
 * calls showState to choose the visible stack child. Links go through decidePolicy, which lets
 * them load, hands them to an outside application or refuses them.
 */
#include "app/features/news/pages/news_web_view.h"

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>

#include "app/core/services/app_logger.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/web_kit.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/state_views.h"

namespace veltaro {

namespace {

constexpr const char* kApplicationName = "OrvantaNewsReader";
constexpr int kProgressHeight = 3;

// One context for every reader, kept in memory only: no cookie, cache or storage of an article
// reaches the disk or the app's own web pages.
WebKitWebContext* readerContext(const WebKitCalls& webkit) {
  // The static is set on the first call and kept until the process ends, so later calls ignore
  // their argument, and readers opened one after another share cookies and cache in memory.
  static WebKitWebContext* context = webkit.ephemeralContext();
  return context;
}

// Returns a new object whose reference belongs to the caller, which has to drop it once the view
// has taken the settings.
WebKitSettings* readerSettings(const WebKitCalls& webkit) {
  WebKitSettings* settings = webkit.settingsNew();
  webkit.setDeveloperExtras(settings, FALSE);
  webkit.setApplicationDetails(settings, kApplicationName, nullptr);
  g_object_set(settings, "media-playback-requires-user-gesture", TRUE, "zoom-text-only", FALSE,
               "javascript-can-open-windows-automatically", FALSE,
               "allow-file-access-from-file-urls", FALSE, "allow-universal-access-from-file-urls",
               FALSE, "enable-write-console-messages-to-stdout", FALSE, nullptr);
  return settings;
}

// Returning FALSE leaves the decision to WebKit's default handling; returning TRUE says it has
// been made here, so each TRUE path calls ignore first. webKit() is dereferenced unchecked because
// this is connected only to a view, and a view is created only when the library was found.
gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer) {
  const WebKitCalls& webkit = *webKit();
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // What the view cannot show would be saved as a download: the reader saves nothing.
    if (webkit.mimeTypeSupported(reinterpret_cast<WebKitResponsePolicyDecision*>(decision)))
      return FALSE;
    webkit.ignore(decision);
    return TRUE;
  }
  WebKitNavigationAction* action =
      webkit.navigationAction(reinterpret_cast<WebKitNavigationPolicyDecision*>(decision));
  const char* uri = action ? webkit.requestUri(webkit.actionRequest(action)) : nullptr;
  // A std::string must not be built from a null pointer, so an absent address becomes an empty
  // one.
  const std::string target = uri ? uri : "";
  switch (newsReaderLinkAction(target, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION,
                               action && webkit.actionIsUserGesture(action))) {
    case NewsReaderLink::load:
      return FALSE;
    case NewsReaderLink::openOutside:
      safeLaunchUrl(trimmed(target), {}, {}, std::nullopt, LaunchMode::externalApplication);
      break;
    case NewsReaderLink::refuse:
      // The address itself stays out of the log.
      AppLogger::w("News reader refused a link to another kind of address");
      break;
  }
  // Reached by both the outside and the refused links: neither may load inside the reader, so the
  // article stays where it is.
  webkit.ignore(decision);
  return TRUE;
}

// The redirected and committed events between these two change nothing in the page.
void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer page) {
  auto* reader = static_cast<NewsWebView*>(page);
  if (event == WEBKIT_LOAD_STARTED) reader->onLoadStarted();
  if (event == WEBKIT_LOAD_FINISHED) reader->onLoadFinished();
}

// WebKit also emits load-changed with the finished event after a failure, so onLoadFinished runs
// after onLoadFailed. The failure page stays up only while state_.failed is still set after that
// second call.
gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer page) {
  const WebKitCalls& webkit = *webKit();
  // A load replaced by another, or one the reader itself stopped (a refused link, a download),
  // is no failure of the article.
  const bool stopped =
      error != nullptr &&
      ((error->domain == webkit.networkErrorQuark() &&
        error->code == WEBKIT_NETWORK_ERROR_CANCELLED) ||
       (error->domain == webkit.policyErrorQuark() &&
        error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE));
  if (!stopped) static_cast<NewsWebView*>(page)->onLoadFailed();
  // The reader shows its own failure, never the engine's error page.
  return TRUE;
}

void progressChanged(GObject* view, GParamSpec*, gpointer page) {
  double fraction = 0;
  g_object_get(view, "estimated-load-progress", &fraction, nullptr);
  static_cast<NewsWebView*>(page)->onProgress(fraction);
}

// A page's own window asks for nothing: there is none to open.
GtkWidget* createWindow(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

// GTK allows a widget one parent at a time, so it has to leave the old container before it is
// packed into another. Without a parent this does nothing.
void unparent(Gtk::Widget& widget) {
  if (Gtk::Container* parent = widget.get_parent()) parent->remove(widget);
}

}  // namespace

// The address is trimmed once here, so the check in load() and the request to WebKit see the same
// string.
NewsWebView::NewsWebView(std::string url, std::string title, std::optional<std::string> source)
    : url_(trimmed(url)), title_(std::move(title)), source_(std::move(source)) {}

NewsWebView::~NewsWebView() {
  dispose();
}

bool NewsWebView::available() {
  return webKit() != nullptr;
}

void NewsWebView::dispose() {
  if (frame_) unparent(*frame_);
  if (view_ != nullptr) {
    // Handlers go before the load is stopped: stopping emits load-failed, which would otherwise
    // call back into a page being torn down.
    g_signal_handlers_disconnect_by_data(view_, this);
    webKit()->stopLoading(asWebView(view_));
    releaseWebView(view_);
  }
  body_.reset();
  frame_.reset();
  // This is a plain pointer to a child of frame_, so it is cleared along with it. With it null and
  // body_ empty, showState does nothing.
  progressLine_ = nullptr;
}

// Runs its body once for as long as frame_ exists, which keeps the loaded article across rebuilds
// of the page.
void NewsWebView::ensureView() {
  if (frame_) return;
  frame_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  frame_->set_name("news-reader-body");
  frame_->set_hexpand(true);
  frame_->set_vexpand(true);
  progressLine_ = ui::paint(
      [this](const Cairo::RefPtr<Cairo::Context>& cr, double width, double height) {
        paint::setColor(cr, kBrandGreen);
        // The bar grows with the load: at a width of 400 and a progress of 0.25 it is 100 pixels
        // long.
        cr->rectangle(0, 0, width * state_.progress, height);
        cr->fill();
      },
      {.height = kProgressHeight});
  progressLine_->set_name("news-reader-progress");
  frame_->pack_start(*progressLine_, false, false);
  body_ = std::make_unique<Gtk::Stack>();
  body_->set_hexpand(true);
  body_->set_vexpand(true);
  body_->show();
  frame_->pack_start(*body_, true, true);
  frame_->show();

  const WebKitCalls* webkit = webKit();
  // Without the library view_ stays null and nothing is loaded, but the frame and the stack exist,
  // so buildPhone can still put its message there.
  if (webkit == nullptr) return;
  WebKitSettings* settings = readerSettings(*webkit);
  view_ = adoptWebView(webkit->viewNewWithContext(readerContext(*webkit)), "news-reader-web");
  webkit->setSettings(asWebView(view_), settings);
  // The view holds its own reference to the settings by now; this drops the one from
  // readerSettings.
  g_object_unref(settings);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(decidePolicy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(loadChanged), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(loadFailed), this);
  g_signal_connect(view_, "notify::estimated-load-progress", G_CALLBACK(progressChanged), this);
  g_signal_connect(view_, "create", G_CALLBACK(createWindow), this);
  gtk_container_add(GTK_CONTAINER(body_->gobj()), view_);
  // The child name is what showState looks up to find the web view in the stack.
  gtk_container_child_set(GTK_CONTAINER(body_->gobj()), view_, "name", "web", nullptr);
  // Comes after the signals are connected, so the first load's events are seen. The failure child
  // is not in the stack yet: an address refused at once shows its failure only when buildPhone
  // calls showState.
  load();
}

void NewsWebView::load() {
  state_.retry();
  if (!isWebLink(url_)) {
    // Only web addresses are opened: anything else fails before the view sees it.
    state_.failedToLoad();
  } else {
    ++attempts_;
    webKit()->loadUri(asWebView(view_), url_.c_str());
  }
  showState();
}

// Ignored while a load is running, so repeated taps do not start it over.
void NewsWebView::retry() {
  if (view_ == nullptr || state_.loading) return;
  load();
}

void NewsWebView::onLoadStarted() {
  state_.started();
  showState();
}

void NewsWebView::onProgress(double fraction) {
  state_.progressed(fraction);
  showState();
}

void NewsWebView::onLoadFinished() {
  state_.finished();
  showState();
}

void NewsWebView::onLoadFailed() {
  state_.failedToLoad();
  showState();
}

// Can be called at any time and in any order, since it works only from the current fields. A null
// view_ selects "missing", a failed load "failure", anything else "web"; a child not yet added
// leaves the stack as it was.
void NewsWebView::showState() {
  if (progressLine_ != nullptr) {
    progressLine_->set_visible(state_.loading);
    progressLine_->queue_draw();
  }
  if (!body_) return;
  if (view_ == nullptr || !state_.failed) {
    if (Gtk::Widget* shown = body_->get_child_by_name(view_ ? "web" : "missing"))
      body_->set_visible_child(*shown);
  } else if (Gtk::Widget* failure = body_->get_child_by_name("failure")) {
    body_->set_visible_child(*failure);
  }
}

Gtk::Widget* NewsWebView::buildPhone(ui::BuildContext&) {
  ensureView();
  // The failure's look follows the theme: built again with each build, beside the kept view.
  for (const char* name : {"failure", "missing"}) {
    // The old child goes before its successor is added, since two children of one stack must not
    // share a name. The "web" child is not in this list and so survives.
    if (Gtk::Widget* old = body_->get_child_by_name(name)) ui::discard(old);
  }
  if (view_ != nullptr) {
    body_->add(*errorStateWidget("The article could not be loaded. Check your connection and "
                                 "try again.",
                                 [this] { retry(); }),
               "failure");
  } else {
    // No web engine on this computer: the page says what is missing.
    body_->add(*ui::center(ui::text(std::string("Reading articles in the app needs WebKitGTK (") +
                                        kWebKitLibrary + "), which could not be loaded.",
                                    AppTextStyle::text13Regular().color(AppColors::textSecondary()),
                                    {.align = ui::TextAlign::center})),
               "missing");
  }
  // Needed after the swap above, because discarding the visible child also loses the stack's
  // selection.
  showState();
  // On a rebuild the frame still sits in the previous holder. frame_ owns it, so taking it out
  // does not destroy it or the article inside.
  unparent(*frame_);
  auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  holder->set_hexpand(true);
  holder->set_vexpand(true);
  holder->pack_start(*frame_, true, true);
  holder->show();
  return ui::box(ui::column({customAppBar({.title = title_,
                                           .subtitle = newsReaderSubtitle(url_, source_),
                                           .toolbarHeight = 56,
                                           .background = AppColors::appBarBackground()}),
                             ui::expanded(holder)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
