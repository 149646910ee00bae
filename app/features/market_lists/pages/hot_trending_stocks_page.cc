/*
 * Draws a ranked table of stocks under an app bar and a sector picker, and hands the desktop
 * layout to a page object it keeps. On the phone a selector turns the rankings state into a Body,
 * from which a builder makes a spinner, an error view, an empty view or a list. When rows follow
 * rows, the last callback refills the existing list instead. Two members steer what a load looks
 * like: shown_ holds the last settled body, and holdShown_ says whether it stays up meanwhile. A
 * reload sets that flag before invalidating; a sector choice clears it before the sector changes.
 */
#include "app/features/market_lists/pages/hot_trending_stocks_page.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <memory>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/state/timer_source.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/ui/virtual_list.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/state_views.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market_lists/pages/desk_hot_trending_page.h"
#include "app/features/stock/notifiers/market_rankings.h"

namespace veltaro {

namespace {

constexpr Color kGreen = Color::hex(0x009E72);
// Unscaled height of a row slot, passed through scaledPx to the list. The 24-high badge and the
// divider under the row have to fit inside it.
constexpr int kRowHeight = 48;

// Lays out one line of the table for both the header and the rows, so their columns line up. With
// 336 px of content width, the 32 px number column and the 8 px gap leave 296, about 74 for each
// of the four text columns.
Gtk::Widget* cells(Gtk::Widget* sn, Gtk::Widget* sym, Gtk::Widget* trades, Gtk::Widget* change,
                   Gtk::Widget* volume) {
  // The four text columns share the row's width evenly, in the header and in every row alike.
  for (Gtk::Widget* w : {sym, trades, change, volume}) {
    // A small requested width keeps a long text from asking for more room than its neighbours;
    // widgets that are not labels are left as they are.
    if (auto* l = dynamic_cast<Gtk::Label*>(w)) l->set_width_chars(1);
  }
  Gtk::Widget* columns = ui::row({sym, trades, change, volume});
  // Homogeneous packing makes the four columns equal whatever their texts; without it the columns
  // would shift from row to row.
  if (auto* box = dynamic_cast<Gtk::Box*>(columns)) box->set_homogeneous(true);
  return ui::row({ui::sized(sn, 32, -1), ui::gap(8), ui::expanded(columns)});
}

// Uses the same horizontal padding of 12 as the rows, which the shared columns need in order to
// line up. It is placed above the pull area, so it does not scroll with the list.
Gtk::Widget* headerRow() {
  const AppTextStyle style = AppTextStyle::text12Bold().textSecondary();
  auto right = [&](const char* t) { return ui::text(t, style, {.align = ui::TextAlign::end}); };
  return ui::column(
      {ui::box(cells(ui::text("SN", style, {.align = ui::TextAlign::center}),
                     ui::text("SYM", style), right("TRADES"), right("CH%"), right("VOLUME")),
               BoxStyle{.color = AppColors::card(), .padding = Insets::symmetric(12, 10)}),
       ui::divider({.color = AppColors::border()})});
}

// Picks the square's fill behind the white rank text. The switch has no default: beyond leaves it
// by break and takes the tertiary colour returned at the end.
Color badgeColor(HotRankBadge badge) {
  switch (badge) {
    case HotRankBadge::top:
      return kGreen;
    case HotRankBadge::listed:
      return Color::hex(0x000000);
    case HotRankBadge::beyond:
      break;
  }
  return AppColors::textTertiary();
}

// Builds the full content of one row. The stripe follows the list position, not the rank text:
// index 0 gets the surface colour, index 1 the container colour, index 2 the surface colour again.
// The gain flag decides the colour of the change text alone; the text itself is shown as it comes.
Gtk::Widget* rowContent(const HotTrendingRow& r, std::size_t index) {
  const AppTextStyle plain = AppTextStyle::text13Medium().textPrimary();
  auto right = [](const std::string& t, const AppTextStyle& s) {
    return ui::text(t, s, {.maxLines = 1, .ellipsis = true, .align = ui::TextAlign::end});
  };
  Gtk::Widget* badge = ui::sized(
      ui::box(ui::center(ui::text(r.rank, AppTextStyle::text11Bold().color(Color::hex(0xFFFFFF)),
                                  {.align = ui::TextAlign::center})),
              BoxStyle{.color = badgeColor(r.badge), .radius = 6}),
      24, 24);
  badge->set_halign(Gtk::ALIGN_CENTER);
  ui::named(badge, "hot-rank-badge");
  return ui::column(
      {ui::expanded(ui::box(
           // The column takes the SN column's width; the badge keeps its square inside it.
           cells(ui::column({badge}),
                 ui::text(r.symbol, AppTextStyle::text13Bold().color(kGreen),
                          {.maxLines = 1, .ellipsis = true}),
                 right(r.trades, plain),
                 right(r.change, AppTextStyle::text13SemiBold().color(r.gain ? AppColors::gain()
                                                                             : AppColors::loss())),
                 right(r.volume, plain)),
           BoxStyle{.color = index % 2 == 0 ? AppColors::surface() : AppColors::container(),
                    .padding = Insets::symmetric(12, 0)})),
       ui::divider({.color = AppColors::border()})});
}

// One row slot: a tap over the row's content, which takes another row's texts in place.
class HotRow : public Gtk::Box {
 public:
  // The tap handler is connected once and reads symbol_ when pressed, so a slot that is bound to
  // another stock needs no new handler. The gap is a placeholder child until the first bind.
  HotRow() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    tap_ = ui::tap(ui::gap(0),
                   [this] {
                     // A slot without a row has an empty symbol, and a tap on it must not open a
                     // stock page.
                     if (symbol_.empty()) return;
                     ui::Haptics::lightImpact();
                     StockDetailRoute{.symbol = symbol_}.push();
                   },
                   {.focusable = false});
    tap_->set_vexpand(true);
    pack_start(*tap_, Gtk::PACK_EXPAND_WIDGET);
  }

  // Points the slot at a row, or at nothing when row is null; then the symbol is emptied, which
  // turns the tap off, and the widgets are left alone. The row pointer is used during this call
  // and not stored, so the vector behind it may be replaced afterwards.
  void bind(const HotTrendingRow* row, std::size_t index) {
    symbol_ = row != nullptr ? row->symbol : std::string();
    if (row == nullptr) return;
    Gtk::Widget* fresh = rowContent(*row, index);
    Gtk::Widget* shown = tap_->get_child();
    // Patching is tried first so that the widgets in place can take the new texts. If it reports
    // false, the old child is removed before the new one is added, because a button holds a single
    // child.
    if (shown == nullptr || !ui::patchAndFree(*shown, fresh)) {
      if (shown != nullptr) ui::discard(shown);
      tap_->add(*fresh);
      // Widgets added after the slot was shown start hidden in GTK 3, so the new content has to be
      // shown explicitly.
      fresh->show_all();
    }
    tap_->set_name("hot-row-" + row->symbol);
  }

 private:
  Gtk::Button* tap_ = nullptr;
  std::string symbol_;
};

}  // namespace

// Used by the pull, by Retry and by refresh(). With nothing settled yet, holdShown_ becomes false
// and the spinner is shown as on a first load. The flag is set before the invalidation, so a
// selector run that this causes already sees it.
void HotTrendingStocksPage::reload(ProviderContainer& container) {
  holdShown_ = shown_.has_value();
  container.invalidate(hotTrendingRankingsProvider);
}

// Returns false until one of the build methods has stored the container, since there is nothing to
// reload through before that.
bool HotTrendingStocksPage::refresh() {
  if (container_ == nullptr) return false;
  reload(*container_);
  return true;
}

HotTrendingStocksPage::HotTrendingStocksPage() = default;
HotTrendingStocksPage::~HotTrendingStocksPage() = default;

Gtk::Widget* HotTrendingStocksPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // Made on the first desktop build and kept, so later builds reuse the same object and whatever
  // state it holds.
  if (!desk_) desk_ = std::make_unique<DeskHotTrendingPage>();
  return desk_->build(ctx);
}

Gtk::Widget* HotTrendingStocksPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* container = container_;
  // The bar, built again only when the "as of" text changes.
  Gtk::Widget* bar = ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        const std::optional<MarketSummary>& summary = c.watch(marketSummaryStreamProvider);
        // A summary that is absent or has no "as of" text gives an empty string, so both cases
        // compare equal and leave the bar alone.
        return summary && summary->asOf ? *summary->asOf : std::string();
      },
      [](const std::string& asOf) -> Gtk::Widget* {
        return customAppBar({.title = "Hot / Trending Stocks", .subtitle = asOf});
      });
  // The sector picker, with the clear button while a sector is chosen.
  Gtk::Widget* picker = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const TopTradersSector chosen = c.watch(hotTrendingSectorProvider);
    ProviderContainer* pc = &c.container();
    std::vector<std::string> labels;
    for (TopTradersSector s : kTopTradersSectors) labels.emplace_back(label(s));
    // Shared by the menu and the clear button. Dropping holdShown_ before the sector is set makes
    // the new sector's load show the spinner instead of the previous sector's rows.
    auto choose = [this, pc](TopTradersSector s) {
      ui::Haptics::selectionClick();
      holdShown_ = false;
      pc->notifier(hotTrendingSectorProvider).set(s);
    };
    // The heading above names the picker: the button alone, its open list at most 300 high.
    ui::Children line{ui::expanded(customDropdownButton({.value = label(chosen),
                                                         .options = labels,
                                                         .onChanged =
                                                             [choose](const std::string& v) {
                                                               // The dropdown reports the label text, so the sector
                                                               // is found by comparing labels; two sectors
                                                               // therefore need different labels. A text that
                                                               // matches none changes nothing.
                                                               for (TopTradersSector s :
                                                                    kTopTradersSectors) {
                                                                 if (v == label(s)) choose(s);
                                                               }
                                                             },
                                                         .name = "hot-sector-picker",
                                                         .menuMaxHeight = scaledPx(300)}))};
    if (chosen != TopTradersSector::all) {
      line.push_back(ui::gap(8));
      line.push_back(ui::tap(ui::icon("x", 18, AppColors::textSecondary()),
                             [choose] { choose(TopTradersSector::all); },
                             {.tooltip = "Clear", .name = "hot-clear-sector"}));
    }
    return ui::box(
        ui::column({ui::text("Filter by Index:", AppTextStyle::text12SemiBold().textSecondary()),
                    ui::gap(6), ui::row(line)}),
        BoxStyle{.color = AppColors::card(), .padding = Insets::symmetric(16, 10)});
  });
  // Shared by the builder, the row binder and the in-place update, which all have to see the same
  // vector. The two pointers do not own their widgets; they tell the update which list is on
  // screen.
  struct Shown {
    std::vector<HotTrendingRow> rows;
    Gtk::Widget* root = nullptr;
    ui::VirtualList* list = nullptr;
  };
  auto rows = std::make_shared<Shown>();
  Gtk::Widget* body = ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const RankingState& state = c.watch(hotTrendingRankingsProvider);
        // Returning the earlier body gives a view equal to the one on screen, so a reload leaves
        // the widgets untouched until it settles.
        if (state.isLoading() && holdShown_ && shown_) return *shown_;
        Body b;
        // The error is looked at before the data, so a state that carries both shows the error.
        // With neither, the body keeps its default kind, loading.
        if (const ApiError* error = state.errorValue()) {
          b.kind = Body::Kind::error;
          b.error = error->message;
        } else if (const auto* data = state.data()) {
          b.rows = hotTrendingRows(*data);
          b.kind = b.rows.empty() ? Body::Kind::empty : Body::Kind::rows;
        }
        // A settled result ends the hold and becomes the body that the next reload keeps. A
        // loading body is not stored, so shown_ cannot turn into a spinner that is then held.
        if (b.kind != Body::Kind::loading) {
          holdShown_ = false;
          shown_ = b;
        }
        return b;
      },
      [this, rows, container](const Body& b) -> Gtk::Widget* {
        // Cleared before any view is built, so after a spinner, error or empty view the update
        // callback finds no list and does not use pointers to a replaced one.
        rows->root = nullptr;
        rows->list = nullptr;
        switch (b.kind) {
          case Body::Kind::loading:
            return ui::center(ui::column({ui::center(ui::spinner(32, kGreen)), ui::gap(12),
                                          ui::text("Loading hot trending stocks...",
                                                   AppTextStyle::text14Regular().textSecondary(),
                                                   {.align = ui::TextAlign::center})},
                                         {.cross = ui::CrossAxis::center}));
          case Body::Kind::error:
            return ui::center(ui::column(
                {ui::center(ui::icon("circle-alert", 44, AppColors::loss())), ui::gap(12),
                 ui::padding(ui::text(b.error, AppTextStyle::text14Regular().textSecondary(),
                                      {.align = ui::TextAlign::center}),
                             Insets::symmetric(24, 0)),
                 ui::gap(16),
                 ui::center(customButton({.label = "Retry",
                                          .onPressed = [this, container] { reload(*container); },
                                          .name = "Retry"}))},
                {.cross = ui::CrossAxis::center}));
          case Body::Kind::empty:
            return emptyWidget();
          case Body::Kind::rows:
            break;
        }
        // The binder reads this vector by index, so it is filled before the list gets its count.
        rows->rows = b.rows;
        auto* list = ui::virtualList(
            scaledPx(kRowHeight), [] { return new HotRow(); },
            [rows](Gtk::Widget& w, std::size_t i) {
              static_cast<HotRow&>(w).bind(i < rows->rows.size() ? &rows->rows[i] : nullptr, i);
            });
        list->set_name("hot-list");
        list->setCount(rows->rows.size());
        // The timer can fire after the page is gone; the token lets its callback stop before it
        // touches the pull indicator.
        auto token = lifetime();
        auto* pull = ui::refreshable(list, [this, token, container](std::function<void()> done) {
          ui::Haptics::mediumImpact();
          reload(*container);
          // The indicator ends 500 ms after the pull, whether or not the new ranking has come;
          // until it comes, the held body stays on screen.
          TimerSource::app()->startTimer(std::chrono::milliseconds(500),
                                         [token, done = std::move(done)] {
                                           if (!token.alive()) return;
                                           ui::Haptics::lightImpact();
                                           if (done) done();
                                         });
        });
        pull->setIndicatorColour(kGreen);
        rows->list = list;
        rows->root = ui::column({headerRow(), ui::expanded(pull)});
        return rows->root;
      },
      // New rows go to the list shown.
      [rows](Gtk::Widget& shown, const Body& b) {
        // An update in place needs rows to show and the very root this builder made last.
        // Otherwise false asks for a fresh build.
        if (b.kind != Body::Kind::rows || rows->root != &shown || rows->list == nullptr)
          return false;
        rows->rows = b.rows;
        rows->list->setCount(rows->rows.size());
        // Ten stocks replaced by ten others leave the count unchanged, so the visible slots are
        // told to read the vector again.
        rows->list->rebind();
        return true;
      });
  return ui::box(ui::column({bar, picker, ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
