/*
 * Draws the statistics, the filter chips and the review list from the page's fields, and redraws
 * them when version_ is raised by changed(). The statistics and the list load independently, so
 * one can fail while the other is shown. A reply first checks that the page is still alive, and a
 * page of reviews also returns the generation it was asked under. The query reads filter_ and the
 * list's cursor, so a new filter has to go through resetAndReload.
 */
#include "app/features/admin/pages/admin_reviews_page.h"

#include <cairomm/context.h>
#include <gtkmm/drawingarea.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/admin/models/admin_feedback_queue.h"
#include "app/features/admin/widgets/admin_console_widgets.h"

namespace veltaro {

namespace {

const Color kReviewAmber = Color::hex(0xFFC107);
const Color kReviewDarkAmber = Color::hex(0xB26A00);

// Draws five stars whatever the rating: 3 gives three amber and two faint ones, 0 gives five faint
// ones, and a number above 5 simply fills them all.
Gtk::Widget* reviewStars(int rating) {
  ui::Children stars;
  for (int i = 1; i <= 5; ++i) {
    stars.push_back(i <= rating
                        ? ui::icon("star", 16, kReviewAmber)
                        : ui::icon("star", 16, AppColors::textTertiary().withOpacityFactor(0.5)));
  }
  return ui::row(stars, {.spacing = 2});
}

// Cairo wants channels from 0 to 1 while Color holds them from 0 to 255, so an amber green of 193
// becomes about 0.757. The alpha is already a fraction and is passed as it is.
void reviewBarSource(const Cairo::RefPtr<Cairo::Context>& cr, Color c) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
}

// A rounded track with an amber part over it; share is a fraction, where 0.25 fills a quarter of
// the width.
Gtk::Widget* distributionBar(double share) {
  const Color track = AppColors::container();
  return ui::paint(
      [share, track](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // Leaves a pill-shaped path for the caller to fill. The width is raised to at least the
        // height, as the two end caps would cross otherwise: at a height of 8, a width of 3
        // becomes a circle of 8.
        auto rounded = [&](double width) {
          const double r = h / 2.0;
          if (width < h) width = h;
          cr->begin_new_sub_path();
          // The right cap runs from top to bottom and the left one from bottom to top. Cairo joins
          // the arcs with the lower edge, and closing the path draws the upper one.
          cr->arc(width - r, r, r, -M_PI / 2, M_PI / 2);
          cr->arc(r, r, r, M_PI / 2, 3 * M_PI / 2);
          cr->close_path();
        };
        reviewBarSource(cr, track);
        rounded(w);
        cr->fill();
        // Without this return a share of zero would still show a dot, because of the minimum width
        // above.
        if (share <= 0) return;
        reviewBarSource(cr, kReviewAmber);
        // The cap at 1 keeps the amber part inside the track.
        rounded(w * std::min(1.0, share));
        cr->fill();
      },
      {.height = 8});
}

}  // namespace

Gtk::Widget* AdminReviewsPage::buildPhone(ui::BuildContext& ctx) {
  // Kept for the loads, which run outside a build and do nothing while it is null.
  container_ = &ctx.container();
  auto* stats = ui::consumer(ctx, [this](ui::BuildContext& c) {
    c.watch(version_);
    return statsPart();
  });
  auto* chips = ui::consumer(ctx, [this](ui::BuildContext& c) {
    c.watch(version_);
    ui::Children row;
    for (const auto& chip : reviewFilterChips()) {
      const auto rating = chip.rating;
      row.push_back(consoleFilterChip(
          chip.label, filter_ == rating,
          [this, rating] {
            // The filter is set before the reload because the query built there reads it.
            filter_ = rating;
            resetAndReload();
          },
          true));
    }
    return ui::row(row, {.spacing = 8});
  });
  // The chips scroll sideways; the scroller stays put while the chips inside it are redrawn.
  Gtk::Widget* chipRow = ui::scroll(chips, {.vertical = false, .horizontal = true});
  auto* list = ui::consumer(ctx, [this](ui::BuildContext& c) {
    c.watch(version_);
    return listBody();
  });
  auto* scroll = ui::scroll(ui::padding(ui::column({stats, chipRow, list}, {.spacing = 14}),
                                        Insets::only(12, 16, 24, 16)));
  consoleOnNearEnd(scroll, 200, [this, alive = lifetime()](bool scrolled) {
    // A failed page is asked for again only by the user's own scroll (or Retry).
    if (alive.alive() && (scrolled || !reviews_.error)) loadNextPage();
  });
  // A pull loads the statistics first. When they have answered, well or badly, the pull is
  // reported as done, and only then is the list emptied and its first page asked for.
  auto* refreshable = ui::refreshable(scroll, [this](std::function<void()> done) {
    auto alive = lifetime();
    loadStats([this, alive, done] {
      if (done) done();
      if (alive.alive()) resetAndReload();
    });
  });
  return ui::box(ui::column({customAppBar({.title = "App Reviews"}), ui::expanded(refreshable)}),
                 BoxStyle{.color = AppColors::background()});
}

void AdminReviewsPage::start(ui::BuildContext& /*ctx*/) {
  loadStats();
  loadNextPage();
}

// The old statistics stay on screen until new ones arrive, whereas the list is emptied at once.
bool AdminReviewsPage::refresh() {
  loadStats();
  resetAndReload();
  return true;
}

// Loaded figures take precedence over an error. Before the first answer the part takes no space;
// after a failure with nothing to show it is a card with Retry, which turns into a spinner while a
// load runs.
Gtk::Widget* AdminReviewsPage::statsPart() {
  if (!stats_) {
    if (!statsError_) return ui::gap(0);
    return ui::card(
        ui::row(
            {ui::icon("circle-alert", 18, AppColors::loss()),
             ui::expanded(ui::text("Could not load the statistics: " + *statsError_,
                                   AppTextStyle::text13Regular().textSecondary(), {.maxLines = 2})),
             statsLoading_
                 ? ui::spinner(18, kConsoleGreen)
                 : ui::tap(ui::text("Retry", AppTextStyle::text13SemiBold().color(kConsoleGreen)),
                           [this] { loadStats(); }, {.name = "stats-retry"})},
            {.spacing = 10}),
        {.radius = 12,
         .color = AppColors::card(),
         .padding = Insets::all(12),
         .border = Border{1, AppColors::border()}});
  }
  const ReviewStats& s = *stats_;
  ui::Children rows;
  for (int star = 5; star >= 1; --star) {
    // A star nobody gave may be absent from the distribution, and at() would throw for it, so it
    // is counted as 0.
    const std::int64_t n = s.distribution.count(star) ? s.distribution.at(star) : 0;
    // The star number and the count have fixed widths, so the bars start and end at the same place
    // in all five rows.
    rows.push_back(ui::row(
        {ui::sized(ui::text(std::to_string(star), AppTextStyle::text12SemiBold().textPrimary()), 14,
                   -1),
         ui::icon("star", 14, kReviewAmber),
         ui::expanded(distributionBar(distributionShare(n, s.total))),
         ui::sized(ui::text(std::to_string(n), AppTextStyle::text12Regular().textSecondary(),
                            {.align = ui::TextAlign::end}),
                   28, -1)},
        {.spacing = 8}));
  }
  return ui::column(
      {ui::row(
           {ui::expanded(consoleFigureCard("star", kReviewAmber, reviewAverageText(s), "Average")),
            ui::expanded(consoleFigureCard("message-square-text", kConsoleGreen,
                                           std::to_string(s.total), "Total")),
            ui::expanded(consoleFigureCard("messages-square", kConsoleViolet,
                                           std::to_string(s.feedbackCount), "Feedback"))},
           {.spacing = 10}),
       ui::card(ui::column(
                    {ui::text("Rating Distribution", AppTextStyle::text14SemiBold().textPrimary()),
                     ui::column(rows, {.spacing = 8})},
                    {.spacing = 12}),
                {.radius = 12,
                 .color = AppColors::card(),
                 .padding = Insets::all(14),
                 .border = Border{1, AppColors::border()}})},
      {.spacing = 12});
}

// An error fills the view only while there are no reviews. Once some are loaded they stay, and the
// error moves to the end of the list with its Retry.
Gtk::Widget* AdminReviewsPage::listBody() {
  if (reviews_.items.empty() && reviews_.error) {
    return consoleErrorView("Error: " + *reviews_.error, reviews_.loading,
                            [this] { loadNextPage(); });
  }
  if (reviews_.showsEmpty()) {
    // The hint appears only with a filter set; without one there is no other filter to suggest.
    return consoleEmptyView("message-square-text", "No reviews found",
                            filter_ ? "Try selecting a different filter" : "");
  }
  ui::Children cards;
  for (const auto& r : reviews_.items) cards.push_back(reviewCard(r));
  cards.push_back(consoleListEnd(
      reviews_.error ? std::optional<std::string>("Error: " + *reviews_.error) : std::nullopt,
      reviews_.hasMore, [this] { loadNextPage(); }));
  return ui::column(cards, {.spacing = 12});
}

// The rating, platform, address, date and version are shown for every review; the store chip, the
// tags and the feedback box only when the review has them.
Gtk::Widget* AdminReviewsPage::reviewCard(const AppReviewModel& r) {
  ui::Children second = {reviewStars(r.rating), ui::spacer(),
                         consoleChip(r.platform, kConsoleGreen, 0.1)};
  if (r.isNativeReview) second.push_back(consoleChip("Store Review", kReviewDarkAmber, 0.15));
  ui::Children parts = {
      ui::row({ui::expanded(ui::text(r.userEmail, AppTextStyle::text14SemiBold().textPrimary(),
                                     {.maxLines = 1})),
               ui::text(adminDateText(r.createdAt),
                        AppTextStyle::text12Regular().color(AppColors::textTertiary()))},
              {.spacing = 10}),
      ui::row(second, {.spacing = 6})};
  if (!r.tags.empty()) {
    ui::Children tags;
    for (const auto& t : r.tags) tags.push_back(consoleChip(t, AppColors::loss(), 0.1));
    parts.push_back(ui::wrap(tags, {.spacing = 6, .runSpacing = 6}));
  }
  // Feedback can be absent or present but empty, and neither should leave an empty box.
  if (r.feedback && !r.feedback->empty()) {
    parts.push_back(ui::box(
        ui::text(*r.feedback, AppTextStyle::text13Regular().textSecondary(), {.maxLines = 5}),
        BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(10)}));
  }
  parts.push_back(
      ui::text("v" + r.appVersion, AppTextStyle::text12Regular().color(AppColors::textTertiary())));
  return ui::card(ui::column(parts, {.spacing = 8}), {.radius = 14,
                                                      .color = AppColors::card(),
                                                      .padding = Insets::all(14),
                                                      .border = Border{1, AppColors::border()}});
}

// Runs done after the answer, and also when there is no container to ask, so a waiting pull is
// released in both cases.
void AdminReviewsPage::loadStats(std::function<void()> done) {
  if (container_ == nullptr) return done ? done() : void();
  auto repo = container_->read(reviewRepositoryProvider);
  statsLoading_ = true;
  changed();
  auto alive = lifetime();
  repo->getReviewStats([this, alive, repo, done](Outcome<ReviewStats> r) {
    if (!alive.alive()) return;
    statsLoading_ = false;
    // A failure after an earlier success keeps the old figures and is not reported; the error is
    // stored only when there is nothing to show.
    if (r.ok()) {
      stats_ = r.value();
      statsError_.reset();
    } else if (!stats_) {
      statsError_ = describeError(r.error());
    }
    changed();
    if (done) done();
  });
}

// Calling begin() decides whether a request may start, so the near-end callback and Retry can both
// call this method freely.
void AdminReviewsPage::loadNextPage() {
  if (container_ == nullptr || !reviews_.begin()) return;
  auto docs = container_->read(cloudServicesProvider).documents;
  if (!docs) return;
  changed();
  // Taken before the query and handed back with the reply. If the operator picks another filter
  // while a page is under way, this number tells the old filter's reply from the current list's.
  const auto generation = reviews_.generation;
  auto alive = lifetime();
  docs->query(reviewsPageQuery(filter_, reviews_.cursor),
              [this, alive, generation](CloudResult<QuerySnapshot> r) {
                if (!alive.alive()) return;
                if (!r.ok()) {
                  reviews_.failed(generation, r.error().message);
                } else {
                  // An exception thrown while the documents are converted becomes an ordinary list
                  // error here and does not escape into the cloud callback.
                  try {
                    reviews_.arrived(generation, reviewsOf(r.value()), r.value(), kReviewPageSize);
                  } catch (const std::exception& e) {
                    reviews_.failed(generation, e.what());
                  }
                }
                changed();
              });
}

// The reset comes first, as the next page would otherwise continue from the old filter's cursor.
void AdminReviewsPage::resetAndReload() {
  reviews_.reset();
  changed();
  loadNextPage();
}

}  // namespace veltaro
