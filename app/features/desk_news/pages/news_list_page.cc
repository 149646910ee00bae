/*
 * Shows the market news on the phone as one list of cards per outlet, and hands the desktop layout
 * to a page of its own. Provider states pass through onState(), which reduces them to a kind; a
 * change of kind rebuilds the content, while new items under the same kind are added to the cards
 * already standing. The pointers to the list's parts and the shown ids describe one built view, so
 * they are reset together before another is built. buildPhone() must subscribe first, since the
 * content is read through the container kept there.
 */
#include "app/features/desk_news/pages/news_list_page.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/motion_bin.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/press_scale.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/desk_news/pages/desktop_news_page.h"
#include "app/features/news/recap/news_recap_data.h"
#include "app/features/news/widgets/news_recap_open.h"
#include "app/features/news/widgets/news_widgets.h"

namespace veltaro {

namespace {

// How close to the end of the list a next page is asked for, in scaled design units.
constexpr double kLoadMoreDistance = 400;

// Used both as a child of the card list when there are no items and as the whole scrolled content
// of the error view.
Gtk::Widget* message(const char* icon, const std::string& title, const std::string& line) {
  return ui::padding(
      ui::column({ui::center(ui::icon(icon, 44, AppColors::textTertiary())), ui::gap(14),
                  ui::text(title, AppTextStyle::text16SemiBold().textPrimary(),
                           {.align = ui::TextAlign::center}),
                  ui::gap(6),
                  ui::text(line, AppTextStyle::text13Regular().textSecondary(),
                           {.align = ui::TextAlign::center})}),
      Insets::only(80, 32, 32, 32));
}

}  // namespace

NewsListPage::NewsListPage() : pills_(std::make_shared<BIPillRowMemory>()) {}
NewsListPage::~NewsListPage() = default;

Gtk::Widget* NewsListPage::buildDesktop(ui::BuildContext& ctx) {
  // Made on the first desktop build and kept, so later builds reuse the same page and the state it
  // holds.
  if (!desk_) desk_ = std::make_unique<DesktopNewsPage>();
  return desk_->build(ctx);
}

void NewsListPage::dispose() {
  // Ends the state callbacks, which capture this page. A refresh still under way is covered by its
  // own lifetime check.
  sub_.close();
}

// Called on each phone build, so a repeat with the same container returns at once. selectSource()
// clears listening_ to get past that check and subscribe to the new query.
void NewsListPage::listenTo(ProviderContainer& container) {
  if (container_ == &container && listening_) return;
  container_ = &container;
  listening_ = true;
  sub_ = container.listen(newsProvider(query_), [this](const NewsListState& s) { onState(s); });
  // Takes over the state already held, so kind_ is right for this query without waiting for the
  // next change.
  onState(container.read(newsProvider(query_)));
}

void NewsListPage::onState(const NewsListState& state) {
  // A value wins over an error: a refresh that fails with items on hand stays data and keeps the
  // list.
  const Kind kind = state.value() ? Kind::data : state.hasError() ? Kind::error : Kind::loading;
  kind_.set(kind);
  // cards_ is null until content() has built the data view, which then fills itself. If it has
  // just done so, the same ids come in again and no card is added.
  if (kind == Kind::data && cards_ != nullptr) {
    syncCards(*state.value());
    syncFooter();
  }
}

void NewsListPage::selectSource(std::optional<NewsSource> source) {
  if (source == selected_) return;
  // The old view may still be fading out, so its pointers are dropped here and a late update
  // cannot write into it. The rebuild then reaches listenTo() with the new query.
  setState([this, source] {
    selected_ = source;
    query_ = NewsQuery{std::nullopt, source};
    sub_.close();
    listening_ = false;
    cards_ = nullptr;
    footer_ = nullptr;
    scroller_ = nullptr;
    shownIds_.clear();
  });
}

// done is called on both paths, with or without a container, because the pull gesture waits for
// it.
void NewsListPage::refreshList(std::function<void()> done) {
  ui::Haptics::mediumImpact();
  if (container_ == nullptr) return done();
  News& news = container_->notifier(newsProvider(query_));
  const NewsQuery asked = query_;
  // The answer may come after the page is gone or another outlet was picked. done() runs
  // regardless, but members are touched only once the lifetime and the query asked for have been
  // checked.
  news.refresh([this, done, asked, alive = lifetime()] {
    done();
    if (!alive.alive() || container_ == nullptr || asked != query_) return;
    ui::Haptics::lightImpact();
    // A failed refresh keeps the list; say why nothing changed.
    const auto& state = container_->read(newsProvider(query_));
    // Without a value the error view is on screen and says so itself, hence the test for both.
    if (state.hasError() && state.value() && host() != nullptr) {
      SnackBarExtension::showErrorSnackBar(MessageAnchor(host()),
                                           "Couldn't refresh the news. Try again.");
    }
  });
}

// Brings the cards in line with the items while keeping those that still fit. With a and b shown,
// the items a, b, c add one card; c, a, b differ at the first place, so the list is cleared and
// three are built.
void NewsListPage::syncCards(const std::vector<NewsModel>& items) {
  bool prefix = shownIds_.size() <= items.size();
  for (std::size_t i = 0; prefix && i < shownIds_.size(); ++i) prefix = shownIds_[i] == items[i].id;
  const bool featured = !items.empty() && items.front().imageUrl.has_value();
  // The first card has another form when its item has an image, so a change there forces a rebuild
  // even if the ids match. With nothing shown yet there is nothing to clear.
  if (!prefix || (featured != firstFeatured_ && !shownIds_.empty())) {
    ui::discardChildren(*cards_);
    shownIds_.clear();
  }
  firstFeatured_ = featured;
  // After an earlier empty answer one id is on record against zero items, so the check above has
  // cleared the old message and it is not shown twice.
  if (items.empty()) {
    cards_->pack_start(
        *message(
            "newspaper", selected_ ? "No news from this source yet" : "No news yet",
            selected_ ? "Try a different source or pull to refresh." : "Pull down to refresh."),
        Gtk::PACK_SHRINK);
    shownIds_.push_back("");  // the empty view stands in the list
    return;
  }
  if (shownIds_.size() == 1 && shownIds_[0].empty()) {
    ui::discardChildren(*cards_);
    shownIds_.clear();
  }
  // Starts after the cards already standing. The tap handler holds its own copy of the item, as
  // the list passed in may be replaced before the tap.
  for (std::size_t i = shownIds_.size(); i < items.size(); ++i) {
    const NewsModel& item = items[i];
    Gtk::Widget* card = newsCard(item, i == 0 && featured, [this, item] {
      if (host() != nullptr) openNewsItem(host()->overlay(), host(), item);
    });
    cards_->pack_start(*card, Gtk::PACK_SHRINK);
    shownIds_.push_back(item.id);
  }
}

// Rebuilds the footer from the notifier's paging state. It runs after syncCards() because it reads
// the ids recorded there.
void NewsListPage::syncFooter() {
  if (footer_ == nullptr || container_ == nullptr) return;
  ui::discardChildren(*footer_);
  News& news = container_->notifier(newsProvider(query_));
  // Counts the message's entry as empty too, otherwise the closing line would stand beneath "No
  // news yet".
  const bool empty = shownIds_.empty() || (shownIds_.size() == 1 && shownIds_[0].empty());
  Gtk::Widget* child = nullptr;
  if (news.loadingMore()) {
    child = ui::center(ui::spinner(20, kBrandGreen));
  } else if (news.hasMore() || empty) {
    child = ui::gap(8);
  } else {
    child = ui::center(ui::text("You're all caught up",
                                AppTextStyle::text12Medium().color(AppColors::textTertiary())));
  }
  footer_->pack_start(*ui::padding(child, Insets::symmetric(0, 16)), Gtk::PACK_SHRINK);
}

void NewsListPage::nearEnd() {
  if (scroller_ == nullptr || container_ == nullptr) return;
  auto adj = scroller_->get_vadjustment();
  // At scale 1, with a content height of 3000 and 800 visible, the next page is asked for from
  // position 1800 on.
  if (adj->get_value() + adj->get_page_size() < adj->get_upper() - scaled(kLoadMoreDistance))
    return;
  News& news = container_->notifier(newsProvider(query_));
  // Scrolling calls this many times near the end; calls during a running load stop here.
  if (!news.hasMore() || news.loadingMore()) return;
  news.loadMore();
}

Gtk::Widget* NewsListPage::buildContent(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    // Watches the kind alone, so a further page of items does not rebuild the list and lose the
    // scroll position.
    const Kind kind = c.watch(kind_);
    // A change of outlet or of the kind of state cross-fades the content.
    const std::string key = (selected_ ? newsSourceInfo(*selected_).label : std::string("all")) +
                            "/" + std::to_string(static_cast<int>(kind));
    // Kept in the page because this builder runs again on each change; a fresh memory would have
    // no earlier look to fade from.
    if (!contentLook_) contentLook_ = std::make_shared<ui::SwitchMemory>();
    Gtk::Widget* shown = ui::animatedSwitch(key, content(kind),
                                            {.durationMs = 220,
                                             .inCurve = Curve::easeOut,
                                             .outCurve = Curve::easeIn,
                                             .slideFraction = 0,
                                             .memory = contentLook_});
    shown->set_name("news-content");
    return shown;
  });
}

Gtk::Widget* NewsListPage::content(Kind kind) {
  {
    // The loading and error views leave these null, which turns the list updates and paging off
    // while they show.
    cards_ = nullptr;
    footer_ = nullptr;
    scroller_ = nullptr;
    shownIds_.clear();
    if (kind == Kind::loading) {
      std::vector<Gtk::Widget*> rows = {newsShimmer(true)};
      for (int i = 0; i < 5; ++i) rows.push_back(newsShimmer(false));
      return ui::scroll(ui::padding(ui::column(rows, {.spacing = 12}), Insets::all(16)));
    }
    auto pull = [this](std::function<void()> done) { refreshList(std::move(done)); };
    if (kind == Kind::error) {
      return ui::refreshable(ui::scroll(message("cloud-off", "Couldn't load news",
                                                "Check your connection and pull down to retry.")),
                             pull);
    }
    cards_ = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12));
    footer_ = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
    cards_->show();
    footer_->show();
    Gtk::Widget* list =
        ui::scroll(ui::padding(ui::column({cards_, footer_}), Insets::only(8, 16, 16, 16)));
    scroller_ = dynamic_cast<Gtk::ScrolledWindow*>(list);
    if (scroller_ != nullptr) {
      // Tied to the scroller, so the handler goes when that widget is destroyed.
      scroller_->get_vadjustment()->signal_value_changed().connect(
          sigc::track_obj([this] { nearEnd(); }, *scroller_));
    }
    // The items may have arrived before this view existed, so they are read now instead of waiting
    // for another change.
    if (container_ != nullptr) {
      const auto& state = container_->read(newsProvider(query_));
      if (state.value()) syncCards(*state.value());
    }
    syncFooter();
    return ui::refreshable(list, pull);
  }
}

Gtk::Widget* NewsListPage::topStoriesButton(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    // A recap that is loading or failed without a value counts as zero stories and shows no
    // button.
    const auto& recap = c.watch(newsRecapProvider(NewsRecapRequest{}));
    const std::size_t count = recap.value() ? recap.value()->stories.size() : 0;
    auto faceOf = [](std::size_t count) {
      return ui::box(
          ui::row(
              {ui::icon("sparkles", 16, Color::hex(0xFFFFFF)),
               ui::text("Top stories", AppTextStyle::text14SemiBold().color(Color::hex(0xFFFFFF))),
               ui::box(
                   ui::text(std::to_string(count), AppTextStyle::text11Bold().color(kBrandGreen)),
                   BoxStyle{.color = Color::hex(0xFFFFFF),
                            .radius = 10,
                            .padding = Insets::symmetric(7, 1)})},
              {.spacing = 8}),
          BoxStyle{.gradient = Gradient{{kBrandGreen, Color::hex(0x00C48C)}, 135},
                   .radius = 24,
                   .padding = Insets::symmetric(16, 11),
                   .shadows = {Shadow{kBrandGreen.withOpacityFactor(0.35), 0, 6, 16}}});
    };
    if (count == 0) {
      // A button that was showing shrinks and fades away; it takes no tap on its way out.
      const bool leaving = topStoriesShown_;
      // Cleared at once, so the next build with no stories gives an empty gap instead of playing
      // the exit again.
      topStoriesShown_ = false;
      if (!leaving) return ui::gap(0);
      Gtk::Widget* gone = popOut(faceOf(topStoriesCount_), 300, Curve::easeIn, 0.6);
      gone->set_name("top-stories-leaving");
      return gone;
    }
    topStoriesCount_ = count;
    Gtk::Button* target = ui::tap(faceOf(count),
                                  [] {
                                    ui::Haptics::lightImpact();
                                    openNewsRecap("news_page");
                                  },
                                  {.tooltip = "Top stories", .name = "Top stories"});
    // Shrinks while held, with a selection click on the press; comes in growing with a slight
    // overshoot.
    target->signal_pressed().connect([] { ui::Haptics::selectionClick(); });
    Gtk::Widget* button = pressScaleMotion(target, target, 0.97);
    // Read before the flag is set: going from 0 to 5 stories pops the button in, going from 5 to 6
    // just redraws it.
    const bool arriving = !topStoriesShown_;
    topStoriesShown_ = true;
    return arriving ? popIn(button, 300, Curve::easeOutBack, 0.6, true) : button;
  });
}

Gtk::Widget* NewsListPage::buildPhone(ui::BuildContext& ctx) {
  listenTo(ctx.container());
  // The empty option comes first as the "All" pill and equals the initial selection.
  std::vector<std::optional<NewsSource>> options = {std::nullopt};
  for (NewsSource s : newsFilterSources()) options.push_back(s);
  Gtk::Widget* filters = BIAnimatedPillRow<std::optional<NewsSource>>{
      .options = options,
      .selected = selected_,
      .label = [](const std::optional<NewsSource>& s) -> std::string {
        return s ? newsSourceInfo(*s).label : "All";
      },
      .onSelected = [this](const std::optional<NewsSource>& s) { selectSource(s); },
      .memory = pills_}
                             .build();
  Gtk::Widget* page =
      ui::column({customAppBar({.title = "News", .subtitle = "NEPSE & market headlines"}),
                  ui::padding(filters, Insets::symmetric(12, 8)), ui::expanded(buildContent(ctx))});
  // The button lies over the page, outside the switched content, so a change of outlet does not
  // fade it.
  return ui::stack({page, ui::align(ui::padding(topStoriesButton(ctx), Insets::all(20)),
                                    ui::Alignment::bottomRight)});
}

}  // namespace veltaro
