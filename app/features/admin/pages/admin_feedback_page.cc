#include "app/features/admin/pages/admin_feedback_page.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/gesturezoom.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "app/core/layout/screen_layout.h"
#include "app/core/network/image_fetch.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/network_image.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/overlay_access.h"
#include "app/features/admin/models/admin_feedback_queue.h"
#include "app/features/admin/widgets/admin_console_widgets.h"
#include "app/features/feedback/repositories/feedback_repository.h"

namespace veltaro {

namespace {

Color feedbackStatusColor(UserFeedbackStatus s) {
  switch (s) {
    case UserFeedbackStatus::open:
      return AppColors::info();
    case UserFeedbackStatus::done:
      return kConsoleGreen;
    case UserFeedbackStatus::closed:
      return AppColors::loss();
  }
  return AppColors::info();
}

Color ratingColor(int rating) {
  switch (ratingTone(rating)) {
    case RatingTone::loss:
      return AppColors::loss();
    case RatingTone::amber:
      return kConsoleAmber;
    case RatingTone::gain:
      return AppColors::gain();
  }
  return AppColors::gain();
}

Gtk::Widget* feedbackTile(const std::string& value, const std::string& label, Color color) {
  return ui::card(ui::column({ui::text(value, AppTextStyle::text18Bold().color(color)),
                              ui::text(label, AppTextStyle::text12Regular().textSecondary())},
                             {.spacing = 2, .cross = ui::CrossAxis::center}),
                  {.radius = 12,
                   .color = AppColors::card(),
                   .padding = Insets::all(12),
                   .border = Border{1, AppColors::border()}});
}

// The screenshot at its fitted size, zoomable up to four times: Ctrl with the wheel, or a pinch,
// zooms about the pointer, and the enlarged picture pans inside the fitted frame.
class ZoomedShot : public Gtk::ScrolledWindow {
 public:
  static constexpr double kMostZoom = 4;
  // One wheel step zooms by this much.
  static constexpr double kWheelStep = 1.25;

  ZoomedShot(Gtk::Widget* picture, int width, int height)
      : picture_(picture), width_(width), height_(height) {
    set_name("feedback-shot-zoom");
    set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    set_shadow_type(Gtk::SHADOW_NONE);
    set_min_content_width(width);
    set_min_content_height(height);
    set_overlay_scrolling(true);
    picture->set_size_request(width, height);
    add(*picture);
    if (auto* viewport = dynamic_cast<Gtk::Viewport*>(get_child())) {
      viewport->set_shadow_type(Gtk::SHADOW_NONE);
      viewport->show();
    }
    pinch_ = Gtk::GestureZoom::create(*this);
    pinch_->signal_begin().connect([this](GdkEventSequence*) { pinchFrom_ = zoom_; });
    pinch_->signal_scale_changed().connect([this](double scale) {
      double x = 0, y = 0;
      if (!pinch_->get_bounding_box_center(x, y)) return;
      zoomTo(pinchFrom_ * scale, x, y);
    });
  }

  double zoom() const { return zoom_; }

  // Zooms to `zoom` (kept within 1 to kMostZoom) keeping the point at (x, y) of this view where
  // it is.
  void zoomTo(double zoom, double x, double y) {
    zoom = std::clamp(zoom, 1.0, kMostZoom);
    if (std::abs(zoom - zoom_) < 1e-6) return;
    auto h = get_hadjustment();
    auto v = get_vadjustment();
    // The point under the pointer, as a share of the picture.
    const double px = (h->get_value() + x) / (width_ * zoom_);
    const double py = (v->get_value() + y) / (height_ * zoom_);
    zoom_ = zoom;
    focus_ = {px * width_ * zoom - x, py * height_ * zoom - y};
    picture_->set_size_request(static_cast<int>(std::lround(width_ * zoom)),
                               static_cast<int>(std::lround(height_ * zoom)));
  }

 protected:
  bool on_scroll_event(GdkEventScroll* event) override {
    if ((event->state & GDK_CONTROL_MASK) == 0) return Gtk::ScrolledWindow::on_scroll_event(event);
    double dy = 0;
    if (event->direction == GDK_SCROLL_SMOOTH) {
      dy = event->delta_y;
    } else if (event->direction == GDK_SCROLL_UP) {
      dy = -1;
    } else if (event->direction == GDK_SCROLL_DOWN) {
      dy = 1;
    }
    if (dy == 0) return true;
    // The pointer in this view's coordinates (the event may come from the viewport's window).
    int x = static_cast<int>(event->x), y = static_cast<int>(event->y);
    gpointer owner = nullptr;
    gdk_window_get_user_data(event->window, &owner);
    if (owner != nullptr && owner != gobj()) {
      int wx = 0, wy = 0;
      Gtk::Widget* from = Glib::wrap(GTK_WIDGET(owner));
      if (from->translate_coordinates(*this, 0, 0, wx, wy)) {
        // The viewport's drawing window scrolls: its origin is the scroll offset.
        x = static_cast<int>(event->x) + wx -
            static_cast<int>(from == get_child() ? get_hadjustment()->get_value() : 0);
        y = static_cast<int>(event->y) + wy -
            static_cast<int>(from == get_child() ? get_vadjustment()->get_value() : 0);
      }
    }
    zoomTo(zoom_ * std::pow(kWheelStep, -dy), x, y);
    return true;
  }

  void on_size_allocate(Gtk::Allocation& allocation) override {
    Gtk::ScrolledWindow::on_size_allocate(allocation);
    if (!focus_) return;
    const auto [x, y] = *focus_;
    focus_.reset();
    get_hadjustment()->set_value(x);
    get_vadjustment()->set_value(y);
  }

 private:
  Gtk::Widget* picture_;
  int width_;
  int height_;
  double zoom_ = 1;
  double pinchFrom_ = 1;
  std::optional<std::pair<double, double>> focus_;
  Glib::RefPtr<Gtk::GestureZoom> pinch_;
};

}  // namespace

Gtk::Widget* AdminFeedbackPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  auto* tiles = ui::consumer(ctx, [this](ui::BuildContext& c) {
    c.watch(version_);
    // 0 until the counts arrive; a dash only when they could not be read at all.
    auto figure = [this](std::int64_t n) {
      return counts_ || !countsFailed_ ? std::to_string(n) : std::string("\u2014");
    };
    const FeedbackTiles tiles =
        feedbackTiles(counts_.value_or(std::map<UserFeedbackStatus, std::int64_t>{}));
    return ui::row({ui::expanded(feedbackTile(figure(tiles.open), "Open", AppColors::info())),
                    ui::expanded(feedbackTile(figure(tiles.done), "Done", kConsoleGreen)),
                    ui::expanded(feedbackTile(figure(tiles.total), "Total", kConsoleViolet))},
                   {.spacing = 10});
  });
  // The chips scroll sideways; the scroller stays put while the chips inside it are redrawn.
  auto* chips = ui::scroll(
      ui::consumer(ctx,
                   [this](ui::BuildContext& c) {
                     c.watch(version_);
                     ui::Children row = {consoleFilterChip(
                         "All", !filter_, [this] { setStatusFilter(std::nullopt); })};
                     for (auto s : {UserFeedbackStatus::open, UserFeedbackStatus::done,
                                    UserFeedbackStatus::closed}) {
                       row.push_back(consoleFilterChip(feedbackStatusLabel(s), filter_ == s,
                                                       [this, s] { setStatusFilter(s); }));
                     }
                     return ui::row(row, {.spacing = 8});
                   }),
      {.vertical = false, .horizontal = true});
  auto* top = ui::column({tiles, chips}, {.spacing = 14});
  auto* list = ui::consumer(ctx, [this](ui::BuildContext& c) {
    c.watch(version_);
    return listBody();
  });
  auto* scroll = ui::scroll(
      ui::padding(ui::column({top, list}, {.spacing = 14}), Insets::only(12, 16, 24, 16)));
  consoleOnNearEnd(scroll, 220, [this, alive = lifetime()](bool scrolled) {
    // A failed page is asked for again only by the user's own scroll (or Retry).
    if (alive.alive() && (scrolled || !items_.error)) loadNextPage();
  });
  return ui::box(ui::column({customAppBar({.title = "Feedback"}),
                             ui::expanded(ui::refreshable(
                                 scroll, [this](std::function<void()> done) { reload(done); }))}),
                 BoxStyle{.color = AppColors::background()});
}

void AdminFeedbackPage::start(ui::BuildContext& /*ctx*/) {
  loadCounts();
  loadNextPage();
}

bool AdminFeedbackPage::refresh() {
  reload({});
  return true;
}

Gtk::Widget* AdminFeedbackPage::listBody() {
  if (items_.items.empty() && items_.error) {
    return consoleErrorView("Unable to load feedback.\n" + *items_.error, items_.loading,
                            [this] { loadNextPage(); });
  }
  if (items_.showsEmpty()) {
    return consoleEmptyView("inbox", "No feedback found");
  }
  ui::Children cards;
  for (const auto& r : items_.items) cards.push_back(feedbackCard(r));
  cards.push_back(consoleListEnd(
      items_.error ? std::optional<std::string>("Unable to load feedback.") : std::nullopt,
      items_.hasMore, [this] { loadNextPage(); }));
  return ui::column(cards, {.spacing = 12});
}

Gtk::Widget* AdminFeedbackPage::feedbackCard(const UserFeedbackModel& r) {
  const Color statusColor = feedbackStatusColor(r.status);
  ui::Children second = {consoleChip(
      feedbackTypeLabel(r.type),
      r.type == UserFeedbackType::featureRequest ? kConsoleViolet : kConsoleGreen, 0.12)};
  if (r.rating) {
    const Color c = ratingColor(*r.rating);
    second.push_back(ui::box(
        ui::row({ui::icon("star", 12, c),
                 ui::text(std::to_string(*r.rating), AppTextStyle::text12SemiBold().color(c))},
                {.spacing = 3}),
        BoxStyle{
            .color = c.withOpacityFactor(0.12), .radius = 6, .padding = Insets::symmetric(7, 3)}));
  }
  second.push_back(ui::spacer());
  second.push_back(ui::text(adminDateText(r.createdAt),
                            AppTextStyle::text12Regular().color(AppColors::textTertiary())));
  ui::Children parts = {
      ui::row({ui::expanded(ui::text(r.title, AppTextStyle::text15SemiBold().textPrimary(),
                                     {.maxLines = 2})),
               consoleChip(feedbackStatusLabel(r.status), statusColor, 0.12)},
              {.spacing = 10}),
      ui::row(second, {.spacing = 8}),
      r.message.empty()
          ? ui::text("No message",
                     AppTextStyle::text13Regular().italic().color(AppColors::textTertiary()))
          : ui::text(r.message, AppTextStyle::text13Regular().textSecondary(), {.maxLines = 5})};
  if (r.imageUrl && !r.imageUrl->empty()) {
    const std::string address = *r.imageUrl;
    // The thumbnail is 100 by 160 design units on the phone scale.
    const int w = scaledPx(100), h = scaledPx(160);
    auto broken = [w, h] {
      return ui::sized(ui::box(ui::center(ui::icon("image-off", 24, AppColors::textTertiary())),
                               BoxStyle{.color = AppColors::container(), .radius = 8}),
                       w, h);
    };
    // Only a web address or a file of the store's own is fetched; anything else is not shown.
    if (classifyImageAddress(address) == ImageAddressKind::refused) {
      auto* shown = broken();
      shown->set_name("feedback-shot-refused-" + r.id);
      parts.push_back(ui::align(shown, ui::Alignment::centerLeft));
    } else {
      auto* thumb = ui::networkImage(
          address,
          ui::sized(ui::box(ui::center(ui::spinner(18, kConsoleGreen)),
                            BoxStyle{.color = AppColors::container(), .radius = 8}),
                    w, h),
          {.width = w, .height = h, .radius = 8, .failed = broken});
      parts.push_back(
          ui::align(ui::tap(ui::sized(thumb, w, h), [this, address] { showScreenshot(address); },
                            {.tooltip = "Screenshot", .name = "feedback-shot-" + r.id}),
                    ui::Alignment::centerLeft));
    }
  }
  parts.push_back(ui::box(
      ui::row(
          {ui::icon("user", 14, AppColors::textSecondary()),
           ui::expanded(ui::text(feedbackSender(r), AppTextStyle::text12Regular().textSecondary(),
                                 {.maxLines = 1}))},
          {.spacing = 6}),
      BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(8)}));
  if (auto origin = feedbackOriginLine(r)) {
    parts.push_back(ui::row(
        {ui::icon(r.source == FeedbackSource::shake ? "vibrate" : "map-pin", 14,
                  AppColors::textTertiary()),
         ui::expanded(ui::text(*origin,
                               AppTextStyle::text12Regular().color(AppColors::textTertiary()),
                               {.maxLines = 2}))},
        {.spacing = 6}));
  }
  auto action = [this, r](const std::string& label, const std::string& icon, Color c,
                          UserFeedbackStatus to) {
    return ui::expanded(ui::tap(
        ui::sized(
            ui::box(ui::center(ui::row({ui::icon(icon, 16, c),
                                        ui::text(label, AppTextStyle::text13SemiBold().color(c))},
                                       {.spacing = 6})),
                    BoxStyle{.color = c.withOpacityFactor(0.12), .radius = 10}),
            -1, 38),
        [this, r, to] { updateStatus(r, to); },
        {.enabled = busy_.count(r.id) == 0, .name = "feedback-" + label + "-" + r.id}));
  };
  if (r.status == UserFeedbackStatus::open) {
    parts.push_back(ui::row({action("Mark Done", "check", kConsoleGreen, UserFeedbackStatus::done),
                             action("Close", "x", AppColors::loss(), UserFeedbackStatus::closed)},
                            {.spacing = 10}));
  } else {
    parts.push_back(
        ui::row({action("Reopen", "rotate-ccw", AppColors::info(), UserFeedbackStatus::open)}));
  }
  return ui::card(ui::column(parts, {.spacing = 10}), {.radius = 14,
                                                       .color = AppColors::card(),
                                                       .padding = Insets::all(14),
                                                       .border = Border{1, AppColors::border()}});
}

void AdminFeedbackPage::loadCounts(std::function<void()> done) {
  if (container_ == nullptr) return done ? done() : void();
  auto repo = container_->read(feedbackRepositoryProvider);
  auto alive = lifetime();
  repo->getStatusCounts([this, alive, done](Outcome<std::map<UserFeedbackStatus, std::int64_t>> r) {
    if (!alive.alive()) return;
    if (r.ok()) counts_ = r.value();  // a failed count keeps what was shown
    countsFailed_ = !r.ok();
    changed();
    if (done) done();
  });
}

void AdminFeedbackPage::loadNextPage(std::function<void()> done) {
  if (container_ == nullptr || !items_.begin()) return done ? done() : void();
  changed();
  auto repo = container_->read(feedbackRepositoryProvider);
  const auto generation = items_.generation;
  auto alive = lifetime();
  MessageAnchor anchor(static_cast<const ui::Page&>(*this));
  repo->fetchFeedbackPage(items_.cursor, filter_,
                          [this, alive, anchor, generation, done](Outcome<FeedbackPageResult> r) {
                            if (!alive.alive()) return;
                            if (r.ok()) {
                              FeedbackPageResult page = r.value();
                              if (generation == items_.generation) {
                                for (auto& item : page.items)
                                  items_.items.push_back(std::move(item));
                                items_.cursor = page.lastDocument;
                                items_.hasMore = page.hasMore;
                                items_.loading = false;
                              }
                            } else {
                              if (generation == items_.generation)
                                SnackBarExtension::showErrorSnackBar(anchor,
                                                                     "Unable to load feedback.");
                              items_.failed(generation, describeError(r.error()));
                            }
                            changed();
                            if (done) done();
                          });
}

void AdminFeedbackPage::setStatusFilter(std::optional<UserFeedbackStatus> status) {
  filter_ = status;
  items_.reset();
  changed();
  loadNextPage();
}

void AdminFeedbackPage::reload(std::function<void()> done) {
  items_.reset();
  changed();
  auto alive = lifetime();
  loadCounts([this, alive, done] {
    if (!alive.alive()) return;
    loadNextPage(done);
  });
}

void AdminFeedbackPage::updateStatus(const UserFeedbackModel& record, UserFeedbackStatus status) {
  if (container_ == nullptr || !busy_.insert(record.id).second) return;
  changed();
  auto repo = container_->read(feedbackRepositoryProvider);
  auto alive = lifetime();
  MessageAnchor anchor(static_cast<const ui::Page&>(*this));
  const std::string id = record.id;
  repo->updateStatus(id, status, [this, alive, anchor, id, status](Outcome<void> r) {
    if (!alive.alive()) return;
    busy_.erase(id);
    if (!r.ok()) {
      SnackBarExtension::showErrorSnackBar(anchor, "Unable to update feedback.");
      changed();
      return;
    }
    SnackBarExtension::showSuccessSnackBar(anchor, feedbackMarkedText(status));
    reload({});
  });
}

void AdminFeedbackPage::showScreenshot(const std::string& address) {
  ui::PageHost* h = host();
  if (h == nullptr) return;
  // Sharp at the most zoom: decoded for what the fitted frame shows at four times, in device
  // pixels (within the image views' largest size), for this dialog alone.
  static constexpr int kFitWidth = 420, kFitHeight = 720;
  const int need = static_cast<int>(
      std::ceil(std::max(kFitWidth, kFitHeight) * ZoomedShot::kMostZoom * h->get_scale_factor()));
  h->overlay().showDialog(
      [address, need](ui::ModalRef ref) -> Gtk::Widget* {
        auto* image = ui::networkImage(address, ui::spinner(32, kConsoleGreen),
                                       {.fit = ui::ImageFit::contain, .maxSide = need});
        auto* view = Gtk::make_managed<ZoomedShot>(
            ui::tap(image, [ref] { ref.close(); }, {.name = "feedback-shot-close"}), kFitWidth,
            kFitHeight);
        view->show();
        return view;
      },
      {.maxWidth = 520, .surface = false, .barrierColor = Color::argb(0xDE000000)});
}

}  // namespace veltaro
