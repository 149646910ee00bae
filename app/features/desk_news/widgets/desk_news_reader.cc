/*
 * Builds the news reader pane from one item and opens that item's link, in the article reader or
 * the system browser. deskNewsReader assembles the toolbar, the title and the optional parts in
 * order, each optional part depending on whether the item carries the data for it. The picture is
 * the one piece finished later: its holder waits for a width, then fills itself on an idle turn.
 * Button callbacks outlive the call that made them, so they hold copies of the item or its link
 * and a weak anchor widget, which can be gone by the time a message has to be shown.
 */
#include "app/features/desk_news/widgets/desk_news_reader.h"

#include <gtkmm/clipboard.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <sigc++/adaptors/track_obj.h>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_held_width.h"
#include "app/features/desk_news/models/desk_news_rules.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/news/widgets/news_widgets.h"

namespace veltaro {
namespace {

std::int64_t nowMicros() {
  return DateTime::now().microsecondsSinceEpoch;
}

// The picture as wide as the column: 16:9, kept between 160 and 380 px high. It is made again
// for each new width and asks for none itself, so it never holds the column at a width it had
// (a column held wider than its pane would cut the story's lines at the pane's edge).
Gtk::Widget* readerPicture(const NewsModel& item) {
  auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  holder->set_hexpand(true);
  // 160 is also the smallest height the picture can get, so the room is held before the picture
  // comes.
  holder->set_size_request(-1, 160);
  // Shown from the start: a hidden holder is never given a width, so its picture would never come.
  holder->show();
  // The last width acted on. The allocation handler and the idle callback both read it, so it
  // lives outside the two closures.
  auto width = std::make_shared<int>(0);
  // The handler runs while GTK is handing out sizes, which is no time to replace children, so it
  // just notes the width and leaves the building to an idle turn.
  holder->signal_size_allocate().connect([holder, item, width](Gtk::Allocation& a) {
    const int w = a.get_width();
    // A width of 1 is what GTK gives before real layout. Changes under 2 px are ignored, so layout
    // jitter does not rebuild: after 600, a width of 601 is skipped and 602 is taken.
    if (w <= 1 || std::abs(w - *width) < 2) return;
    *width = w;
    // The pane may be built again before the idle turn: the picture then goes with its holder.
    Glib::signal_idle().connect_once(sigc::track_obj(
        [holder, item, w, width] {
          // While the pane is dragged several turns can be queued. If 600 is followed by 640
          // before the first turn runs, that turn finds 640 here and leaves the work to the
          // second.
          if (*width != w) return;
          ui::discardChildren(*holder);
          // Whole-number 16:9: a width of 480 gives 270; 240 gives 135, raised to 160; 800 gives
          // 450, cut to 380.
          const int h = std::clamp(w * 9 / 16, 160, 380);
          Gtk::Widget* picture = newsThumbnail(item, w, h, 12);
          picture->set_halign(Gtk::ALIGN_START);
          holder->pack_start(*ui::widthFromParent(picture), false, false);
          holder->set_size_request(-1, h);
          holder->show_all();
        },
        *holder));
  });
  return ui::named(holder, "news-reader-picture");
}

}  // namespace

Gtk::Widget* DeskNewsSourceTag::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color colour = newsSourceInfo(item.sourceKind()).colour;
  // An empty box of 6 by 6 with radius 3 draws as a round dot.
  auto* dot = ui::box(ui::gap(0),
                      BoxStyle{.color = colour, .radius = 3, .minWidth = 6.0, .minHeight = 6.0});
  dot->set_valign(Gtk::ALIGN_CENTER);
  auto* label = ui::text(item.sourceLabel(),
                         DeskText::caption(p).weight(600).color(pill ? p.text : p.textSecondary),
                         {.maxLines = 1, .ellipsis = true, .wrap = false});
  Gtk::Widget* row = ui::row({dot, ui::gap(6), label});
  if (!pill) return ui::named(row, "news-source-tag");
  // A radius far beyond half the height rounds the ends fully.
  return ui::named(ui::box(row, BoxStyle{.color = colour.withOpacityFactor(p.isDark ? 0.16 : 0.12),
                                         .radius = 999,
                                         .padding = Insets::symmetric(9, 3)}),
                   "news-source-pill");
}

Gtk::Widget* DeskSymbolChip::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color green = p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
  return ui::named(
      ui::box(ui::text(symbol,
                       DeskText::caption(p).size(10.5).weight(600).letterSpacing(0.2).color(green),
                       {.maxLines = 1, .wrap = false}),
              BoxStyle{.color = green.withOpacityFactor(p.isDark ? 0.16 : 0.10),
                       .radius = 4,
                       .padding = Insets::symmetric(6, 2)}),
      "news-symbol-chip:" + symbol);
}

// The link check comes before the haptic click, so an item without a link gives no feedback
// either.
void deskOpenNewsArticle(Gtk::Widget* context, const NewsModel& item) {
  if (!item.hasLink()) return;
  ui::Haptics::selectionClick();
  openNewsReader(context, item);
}

void deskOpenNewsInBrowser(Gtk::Widget* context, const NewsModel& item) {
  if (!item.hasLink()) return;
  // The opener may report a failure later, when the pane has been rebuilt; the message is then
  // dropped, since the reference yields null.
  auto anchor = std::make_shared<WeakWidgetRef>();
  anchor->reset(context);
  // Only web links leave the app; any other scheme is refused before the opener sees it.
  if (!isWebLink(*item.url)) {
    if (Gtk::Widget* w = anchor->get())
      AppSnackBar::error(MessageAnchor(w), "Could not open the link.");
    return;
  }
  safeLaunchUrl(
      item.url, {},
      [anchor](const std::string& message) {
        if (Gtk::Widget* w = anchor->get()) AppSnackBar::error(MessageAnchor(w), message);
      },
      std::nullopt, LaunchMode::externalApplication);
}

Gtk::Widget* deskNewsReader(ui::BuildContext& ctx, const NewsModel& item, std::optional<int> rank) {
  const DeskPalette& p = DeskPalette::of();
  // A digest is labelled with that word in place of an outlet tag.
  const bool digest = deskNewsIsDigest(item);

  // Toolbar.
  ui::Children left;
  left.push_back(digest ? static_cast<Gtk::Widget*>(ui::text("Digest", DeskText::label(p)))
                        : DeskNewsSourceTag{.item = item, .pill = true}.build());
  if (rank) {
    left.push_back(ui::gap(10));
    left.push_back(ui::text("Top story " + std::to_string(*rank), DeskText::label(p)));
  }
  ui::Children tools = {ui::row(left), ui::spacer()};
  if (item.hasLink()) {
    // An empty widget marks the toolbar's place for messages: the button closures need an anchor
    // before the buttons themselves exist.
    auto* holder = ui::gap(0);
    auto anchor = std::make_shared<WeakWidgetRef>();
    anchor->reset(holder);
    // Reading through `item.url` relies on hasLink() just above.
    const std::string url = *item.url;
    tools.push_back(holder);
    tools.push_back(DeskIconButton{.icon = "link",
                                   .onPressed =
                                       [anchor, url] {
                                         Gtk::Clipboard::get()->set_text(url);
                                         if (Gtk::Widget* w = anchor->get()) {
                                           AppSnackBar::success(MessageAnchor(w), "Link copied");
                                         }
                                       },
                                   .tooltip = "Copy link"}
                        .build());
    tools.push_back(ui::gap(4));
    tools.push_back(
        DeskIconButton{.icon = "external-link",
                       .onPressed = [anchor, item] { deskOpenNewsInBrowser(anchor->get(), item); },
                       .tooltip = "Open in browser"}
            .build());
    tools.push_back(ui::gap(8));
    tools.push_back(
        DeskButton{.label = "Open article",
                   .onPressed = [anchor, item] { deskOpenNewsArticle(anchor->get(), item); },
                   .primary = true,
                   .compact = true}
            .build());
  }
  Gtk::Widget* toolbar =
      ui::box(ui::row(tools), BoxStyle{.padding = Insets::symmetric(16, 0), .minHeight = 44.0});
  Gtk::Widget* line = ui::divider({.color = p.hairline()});

  // Content.
  ui::Children column;
  auto* title = ui::text(item.title, DeskText::h1(p).size(26).height(1.25).letterSpacing(-0.5),
                         {.selectable = true});
  column.push_back(ui::named(title, "news-reader-title"));
  column.push_back(ui::gap(12));
  column.push_back(
      ui::named(ui::text(deskNewsMetaLine(item, nowMicros()), DeskText::label(p).size(12.5)),
                "news-reader-meta"));
  // A symbol of blanks counts as none, and the strip gets the trimmed form.
  const std::string symbol = item.symbol ? trimmed(*item.symbol) : std::string();
  if (!symbol.empty()) {
    column.push_back(ui::gap(22));
    column.push_back(DeskStockQuoteStrip{.symbol = symbol}.build(ctx));
  }
  if (item.hasImage()) {
    column.push_back(ui::gap(24));
    column.push_back(readerPicture(item));
  }
  if (!trimmed(item.description).empty()) {
    column.push_back(ui::gap(26));
    column.push_back(
        ui::named(ui::text(item.description,
                           DeskText::body(p).size(16).height(1.65).letterSpacing(-0.1).color(
                               p.text.withOpacityFactor(0.9)),
                           {.selectable = true}),
                  "news-reader-body"));
  }
  if (item.hasLink()) {
    column.push_back(ui::gap(32));
    auto* holder = ui::gap(0);
    auto anchor = std::make_shared<WeakWidgetRef>();
    anchor->reset(holder);
    column.push_back(ui::row(
        {holder,
         DeskButton{.label = "Read on " + item.sourceLabel(),
                    .onPressed = [anchor, item] { deskOpenNewsArticle(anchor->get(), item); },
                    .icon = "arrow-up-right",
                    .primary = false,
                    .compact = false}
             .build(),
         ui::spacer()}));
  }
  Gtk::Widget* body = ui::padding(ui::column(column), Insets::only(36, 40, 56, 40));
  // The 80 makes up for the 40 px of padding on the left and on the right, so the text itself gets
  // up to 680.
  Gtk::Widget* scroller = ui::scroll(deskHeldToWidth(body, 680 + 80));
  return ui::named(ui::column({toolbar, line, ui::expanded(scroller)}), "news-reader:" + item.id);
}

}  // namespace veltaro
