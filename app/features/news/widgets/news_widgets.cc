/*
 * Builds the widgets that show a news item and routes the opening of one. The small pieces (badge,
 * chip, picture, meta row) are assembled into cards and the detail sheet, and the shimmer repeats
 * the card's layout with grey bars. A tap goes through openNewsItem, which picks the reader or the
 * sheet. Links and notifications are first resolved into a NewsDeepLinkTarget and then share one
 * path, which pushes the news list before opening the item over it.
 */
#include "app/features/news/widgets/news_widgets.h"

#include <gtkmm/bin.h>
#include <gtkmm/clipboard.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/core/gen/assets.h"
#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/navigator_state.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/network_image.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/press_scale.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/state_views.h"
#include "app/features/news/news_deep_link.h"
#include "app/features/news/pages/news_web_view.h"

namespace veltaro {

namespace {

const SvgGenImage& kPlaceholderPicture = Assets::svg.newsPlaceholder;

// The picture's side is 42 % of the shorter edge, so it fits whatever the shape: an 84 x 84 block
// gets a picture of about 35, and a 200 x 100 one gets 42.
Gtk::Widget* placeholder(int width, int height, double radius) {
  const double side = std::min(width, height) * 0.42;
  return ui::sized(
      ui::box(ui::center(kPlaceholderPicture.svg({.width = side, .height = side})),
              BoxStyle{.color = kBrandGreen.withOpacityFactor(0.08), .radius = radius}),
      width, height);
}

// Holds its child at the width it is given and `ratio` times as wide as tall.
class RatioBox : public Gtk::Bin {
 public:
  // The box asks for almost no width and expands to what its parent offers; GTK then asks for the
  // height that goes with that width, which is where the ratio comes in.
  RatioBox(Gtk::Widget* child, double ratio) : ratio_(ratio) {
    set_name("news-ratio-box");
    set_hexpand(true);
    add(*child);
    show();
  }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
  }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    // The child's own width is left out of the request, so a large picture cannot push the card
    // wider than its column.
    minimum = natural = 1;
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 1;
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    // At 16:9 a width of 320 gives a height of 180. The lower bound of 1 keeps the request
    // positive for very small widths, where rounding would give 0.
    minimum = natural = std::max(1, static_cast<int>(std::lround(width / ratio_)));
  }
  void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
    get_preferred_width_vfunc(minimum, natural);
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    if (Gtk::Widget* child = get_child(); child != nullptr && child->get_visible()) {
      // The child gets the whole area, whatever size it would have chosen for itself; this is what
      // makes the picture fill the ratio.
      child->size_allocate(allocation);
    }
  }

 private:
  double ratio_;
};

// The zero gap is only there as the box's child; what shows is the box's fill, held at 3 x 3
// pixels.
Gtk::Widget* dot() {
  return ui::sized(ui::box(ui::gap(0), BoxStyle{.color = AppColors::textTertiary(), .radius = 2}),
                   3, 3);
}

}  // namespace

Gtk::Widget* newsSourceBadge(const NewsModel& news, bool compact) {
  // One outlet colour serves the dot, the label and, at 14 % opacity, the background, so a new
  // outlet needs no styling here.
  const Color colour = newsSourceInfo(news.sourceKind()).colour;
  const int dotSize = compact ? 5 : 6;
  return ui::box(
      ui::row({ui::sized(ui::box(ui::gap(0), BoxStyle{.color = colour, .radius = dotSize / 2.0}),
                         dotSize, dotSize),
               ui::text(news.sourceLabel(),
                        (compact ? AppTextStyle::text11SemiBold() : AppTextStyle::text12SemiBold())
                            .color(colour),
                        {.maxLines = 1})},
              {.spacing = compact ? 4 : 6}),
      BoxStyle{.color = colour.withOpacityFactor(0.14),
               .radius = 6,
               .padding = compact ? Insets::symmetric(6, 2) : Insets::symmetric(8, 4)});
}

Gtk::Widget* newsSymbolChip(const std::string& symbol) {
  return ui::box(ui::text(symbol, AppTextStyle::text11Bold().color(kBrandGreen)),
                 BoxStyle{.color = kBrandGreen.withOpacityFactor(0.14),
                          .radius = 6,
                          .padding = Insets::symmetric(6, 2)});
}

// hasImage() has to be asked first, because imageUrl is dereferenced right after it. The
// placeholder takes the same size and radius as the picture, so the layout does not shift when one
// replaces the other.
Gtk::Widget* newsThumbnail(const NewsModel& news, int width, int height, double radius) {
  if (!news.hasImage()) return placeholder(width, height, radius);
  return ui::networkImage(*news.imageUrl, placeholder(width, height, radius),
                          {.width = width, .height = height, .radius = radius});
}

Gtk::Widget* newsWideThumbnail(const NewsModel& news) {
  // The placeholder's picture keeps the size it has on a phone-wide card.
  Gtk::Widget* stand = ui::box(ui::center(kPlaceholderPicture.svg({.width = 82, .height = 82})),
                               BoxStyle{.color = kBrandGreen.withOpacityFactor(0.08)});
  Gtk::Widget* picture = news.hasImage() ? ui::networkImage(*news.imageUrl, stand, {}) : stand;
  return Gtk::make_managed<RatioBox>(picture, 16.0 / 9.0);
}

Gtk::Widget* newsMetaRow(const NewsModel& news) {
  // The symbol chip is the one optional part; the dot is added either way, so it separates the
  // time from whatever comes before it.
  std::vector<Gtk::Widget*> parts = {newsSourceBadge(news, true)};
  if (news.symbol) parts.push_back(newsSymbolChip(*news.symbol));
  parts.push_back(dot());
  parts.push_back(
      ui::text(news.relativeTime(), AppTextStyle::text11Medium().color(AppColors::textTertiary())));
  return ui::row(parts, {.spacing = 6});
}

Gtk::Widget* newsCard(const NewsModel& news, bool featured, std::function<void()> onOpen) {
  // Captures the item and is called only while the card is being built, so holding it by reference
  // is enough here. Only the text style differs between the two layouts.
  auto title = [&](const AppTextStyle& style) {
    return ui::text(news.title, style.textPrimary(), {.maxLines = 3});
  };
  // Stays null for an item without a body. The gap above it is made null by the same test in both
  // layouts, so the two come and go together.
  Gtk::Widget* summary =
      news.hasBody() ? ui::text(news.description, AppTextStyle::text12Regular().textSecondary(),
                                {.maxLines = 2})
                     : nullptr;
  Gtk::Widget* content = nullptr;
  if (featured) {
    content = ui::column({
        newsWideThumbnail(news),
        ui::padding(
            ui::column({newsMetaRow(news), ui::gap(8), title(AppTextStyle::text16SemiBold()),
                        summary ? ui::gap(6) : nullptr, summary}),
            Insets::all(14)),
    });
  } else {
    content =
        ui::padding(ui::row({ui::expanded(ui::column({newsMetaRow(news), ui::gap(6),
                                                      title(AppTextStyle::text14SemiBold()),
                                                      summary ? ui::gap(4) : nullptr, summary})),
                             newsThumbnail(news, scaledPx(84), scaledPx(84))},
                            {.spacing = 12, .cross = ui::CrossAxis::start}),
                    Insets::all(12));
  }
  // The card itself has no padding because each layout brings its own: the featured picture must
  // reach the card's edges, while the text under it is inset by 14.
  Gtk::Widget* card = ui::card(content, {.radius = 14,
                                         .color = AppColors::card(),
                                         .padding = Insets::all(0),
                                         .border = Border{1, AppColors::border()},
                                         .onTap = std::move(onOpen)});
  // Held down, the card shrinks a little; a press that slides off brings it back unopened.
  return pressScaleMotion(card, card, 0.98);
}

Gtk::Widget* newsShimmer(bool featured) {
  Gtk::Widget* content = nullptr;
  // Bars at shares of the text's width: 28, 92 and 70 % under the 16:9 picture of a featured
  // card; 32, 95 and 60 % beside the 84 (scaled) block of a compact one.
  auto bar = [](int height, double share) {
    return ui::named(shimmerShare(height, share), "news-bar");
  };
  if (featured) {
    // The 1 x 1 size is only a starting point. With both alignments set to fill, the block
    // stretches over the area the RatioBox gives it, which depends on the card's width.
    Gtk::Widget* block = appShimmer(1, 1, {.radius = 0});
    block->set_halign(Gtk::ALIGN_FILL);
    block->set_valign(Gtk::ALIGN_FILL);
    content = ui::column({Gtk::make_managed<RatioBox>(block, 16.0 / 9.0),
                          ui::padding(ui::column({bar(12, 0.28), ui::gap(10), bar(16, 0.92),
                                                  ui::gap(8), bar(16, 0.70)}),
                                      Insets::all(14))});
  } else {
    content =
        ui::padding(ui::row({ui::expanded(ui::column({bar(12, 0.32), ui::gap(10), bar(14, 0.95),
                                                      ui::gap(8), bar(14, 0.60)})),
                             appShimmer(scaledPx(84), scaledPx(84), {.radius = 12})},
                            {.spacing = 12}),
                    Insets::all(12));
  }
  return ui::card(content, {.radius = 14,
                            .color = AppColors::card(),
                            .padding = Insets::all(0),
                            .border = Border{1, AppColors::border()}});
}

std::string newsShareText(const NewsModel& news) {
  return news.hasBody() ? news.title + "\n\n" + news.description : news.title;
}

void showNewsDetailSheet(ui::OverlayLayer& overlay, const NewsModel& news) {
  // The builder and the share handler each hold their own copy of the item, so neither depends on
  // the caller's reference still being valid when it runs.
  overlay.showSheet(
      [news](ui::ModalRef) -> Gtk::Widget* {
        std::vector<Gtk::Widget*> top = {newsSourceBadge(news, false), ui::spacer()};
        if (news.symbol) top.push_back(newsSymbolChip(*news.symbol));
        std::vector<Gtk::Widget*> body = {
            ui::row(top),
            ui::gap(14),
            ui::text(news.title, AppTextStyle::text20SemiBold().textPrimary()),
            ui::gap(10),
            ui::row({ui::icon("clock", 14, AppColors::textTertiary()),
                     ui::text(news.detailTimeLabel(DateTime::now().microsecondsSinceEpoch),
                              AppTextStyle::text12Medium().color(AppColors::textTertiary()))},
                    {.spacing = 6}),
        };
        // A missing author and an empty one are treated alike: the line and its gap are both left
        // out, so no bare "By " appears.
        if (news.author && !news.author->empty()) {
          body.push_back(ui::gap(6));
          body.push_back(
              ui::text("By " + *news.author, AppTextStyle::text12Medium().textSecondary()));
        }
        body.push_back(ui::gap(14));
        body.push_back(ui::divider());
        body.push_back(ui::gap(14));
        body.push_back(news.hasBody()
                           ? ui::text(news.description,
                                      AppTextStyle::text14Regular().textPrimary().height(1.5),
                                      {.selectable = true})
                           : ui::text("No further details available for this notice.",
                                      AppTextStyle::text13Regular().textSecondary(),
                                      {.align = ui::TextAlign::center}));
        // The handler needs the button as the anchor of its message, but the button does not exist
        // until ui::tap returns. The shared slot is captured empty and filled just below, before a
        // tap can happen.
        auto shareButton = std::make_shared<Gtk::Widget*>(nullptr);
        Gtk::Widget* share = ui::tap(
            ui::box(ui::row({ui::icon("share-2", 18, kBrandGreen),
                             ui::text("Share", AppTextStyle::text14SemiBold().color(kBrandGreen))},
                            {.spacing = 8, .main = ui::MainAxis::center}),
                    BoxStyle{.radius = 12,
                             .padding = Insets::symmetric(16, 12),
                             .border = Border{1.5, kBrandGreen}}),
            [news, shareButton] {
              ui::Haptics::selectionClick();
              Gtk::Clipboard::get()->set_text(newsShareText(news));
              SnackBarExtension::showSnackBar(MessageAnchor(*shareButton),
                                              "Copied to the clipboard");
            },
            {.name = "news-share"});
        *shareButton = share;
        // Only the body is in the scrolling part; the Share button sits below it and stays in view
        // however long the description is.
        return ui::padding(
            ui::column({ui::expanded(ui::scroll(ui::column(body))), ui::gap(12), share}),
            Insets::only(4, 20, 20, 20));
      },
      {.drag = SheetDrag{.initial = 0.55, .min = 0.40, .max = 0.90}});
}

void openNewsReader(Gtk::Widget* context, const NewsModel& news) {
  // Both routes below dereference url, so an absent one must be turned away here along with an
  // address that is not a web link. The user gets a message instead of a tap without effect.
  if (!news.url || !isWebLink(*news.url)) {
    SnackBarExtension::showErrorSnackBar(MessageAnchor(context),
                                         "This story has no web address to open.");
    return;
  }
  if (NewsWebView::available()) {
    // The address is trimmed on both routes, so blanks around it reach neither the reader nor the
    // browser.
    NewsWebViewRoute{.url = trimmed(*news.url), .title = news.title, .source = news.source}.push();
    return;
  }
  // Without the web engine the browser reads it. The answer comes later: the bar goes to the
  // window's pages, not to a widget that may be gone.
  safeLaunchUrl(trimmed(*news.url), {}, [](const std::string& message) {
    if (ui::PageHost* host = rootNavigatorKey().currentState()) {
      SnackBarExtension::showErrorSnackBar(MessageAnchor(host), message);
    }
  });
}

void openNewsItem(ui::OverlayLayer& overlay, Gtk::Widget* context, const NewsModel& news) {
  ui::Haptics::selectionClick();
  // Testing the link here, although openNewsReader does so too, is what sends an item without a
  // web address to the sheet instead of to the error message. hasLink() comes first because url is
  // dereferenced after it.
  if (news.hasLink() && isWebLink(*news.url)) return openNewsReader(context, news);
  showNewsDetailSheet(overlay, news);
}

namespace {

void openNewsTarget(const NewsDeepLinkTarget& target) {
  // The list is pushed first so that it lies under the item, and closing the item leads back to
  // it.
  NewsRoute{}.push();
  // Once the news list is on screen, the item opens over it.
  postToMainLoop(LifetimeToken::always(), [target] {
    ui::PageHost* host = rootNavigatorKey().currentState();
    if (host == nullptr) return;
    // The choice was already made when the target was resolved. The address is not weighed again
    // here, so a reader target without a web link ends in openNewsReader's message and not in the
    // sheet.
    if (target.openInReader) return openNewsReader(host, target.news);
    showNewsDetailSheet(host->overlay(), target.news);
  });
}

}  // namespace

void openNewsDeepLink(const std::string& body, const std::string& id,
                      const std::optional<DateTime>& publishedAt, NewsDeepLinkRoute route,
                      const std::optional<std::string>& source,
                      const std::optional<std::string>& symbol, const std::string& title,
                      const std::optional<std::string>& url) {
  openNewsTarget(
      NewsDeepLinkTarget::resolve(body, id, publishedAt, route, source, symbol, title, url));
}

void openNewsFromPushData(const nlohmann::json& data, const std::string& body,
                          const std::string& title) {
  // Joins the same path as openNewsDeepLink; only the way the target is read differs, here from
  // the notification's JSON data.
  openNewsTarget(NewsDeepLinkTarget::fromPushData(data, body, title));
}

}  // namespace veltaro
