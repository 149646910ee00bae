/*
 * Shows a paged list of daily price cards, fed by the price history provider. A selector reduces
 * the provider's state to a View, a builder turns that into a placeholder, a message or a virtual
 * list, and a last callback pushes new rows into a list already on screen. The row binders read
 * the shared Rows object by index, so it is filled before the list learns its count. Scrolling
 * near the end asks for the next page, while a pull reloads and keeps its indicator through the
 * rebuilds by way of pull_.
 */
#include "app/features/market_lists/pages/price_history_page.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/view_region.h"
#include "app/core/ui/virtual_list.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/state_views.h"
#include "app/features/stock/notifiers/price_history_notifier.h"

namespace veltaro {

// The order of the tests decides the overlaps. Loading wins even when items are present; an error
// with 20 items gives the list, and the same error with none gives the error view.
PriceHistoryShown priceHistoryShown(const PriceHistoryState& state) {
  if (state.isLoading) return PriceHistoryShown::loading;
  if (state.error && state.items.empty()) return PriceHistoryShown::error;
  if (state.items.empty()) return PriceHistoryShown::empty;
  return PriceHistoryShown::list;
}

// Also used for the open, high and low figures. A value of 512.5 gives "Rs 512.50".
std::string priceHistoryRupees(double value) {
  return "Rs " + plainFixed(value, 2);
}

namespace {

// The list gives each row kCardHeight + kRowGap, 170 before scaling, and the row spends kRowGap of
// that as its bottom margin. Anything added to the card has to fit in the remaining 158.
constexpr int kCardHeight = 158;
constexpr int kRowGap = 12;

// What the body depends on. The error and the items are filled for their own state alone, so
// changes that the current state does not show leave two views equal.
struct View {
  PriceHistoryShown shown = PriceHistoryShown::loading;
  std::string error;
  std::vector<PriceHistoryModel> items;
  bool hasMore = false;
  bool operator==(const View&) const = default;
};

// A label over a value, as the card's columns show them.
struct Figure {
  // Points at the label inside widget, kept so that bind can change the text without rebuilding
  // the column.
  Gtk::Label* value = nullptr;
  Gtk::Widget* widget = nullptr;
};

Figure figure(const std::string& label) {
  Figure f;
  auto* value = ui::text("", AppTextStyle::text13SemiBold().textPrimary());
  f.value = dynamic_cast<Gtk::Label*>(value);
  f.widget = ui::expanded(ui::column(
      {ui::text(label, AppTextStyle::text11Regular().color(AppColors::textTertiary())), value},
      {.spacing = 2}));
  return f;
}

// One card, bound to a row of the list, or the spinner row that ends a list with more to come.
class PriceHistoryRow : public Gtk::Box {
 public:
  // Builds every widget once; bind then changes texts and visibility, so scrolling creates no new
  // widgets in a reused row. The labels are used without a null check, so ui::text has to return a
  // Gtk::Label here.
  PriceHistoryRow() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    symbol_ = label(ui::text("", AppTextStyle::text16Bold().textPrimary()));
    date_ = label(ui::text("", AppTextStyle::text12Regular().textSecondary()));
    close_ = label(ui::text("", AppTextStyle::text16Bold().textPrimary()));
    // The change has one label per colour, because the colour is given when the label is made;
    // bind fills one and hides the other.
    gain_ = label(ui::text("", AppTextStyle::text12SemiBold().color(AppColors::success())));
    loss_ = label(ui::text("", AppTextStyle::text12SemiBold().color(AppColors::loss())));
    open_ = figure("Open");
    high_ = figure("High");
    low_ = figure("Low");
    volume_ = figure("Volume");
    turnover_ = figure("Turnover");
    txns_ = figure("Txns");
    auto* head =
        ui::row({ui::expanded(ui::column({symbol_, date_}, {.spacing = 2})),
                 ui::column({close_, gain_, loss_}, {.spacing = 2, .cross = ui::CrossAxis::end})});
    card_ = ui::card(
        ui::column({head, ui::divider(),
                    ui::row({open_.widget, high_.widget, low_.widget}, {.spacing = 8}),
                    ui::row({volume_.widget, turnover_.widget, txns_.widget}, {.spacing = 8})},
                   {.spacing = 10}),
        {.radius = 12,
         .color = AppColors::card(),
         .padding = Insets::all(14),
         .border = Border{1, AppColors::border()}});
    spinner_ = ui::center(ui::spinner(24));
    // The list sizes the row itself; the gaps around the card are inside it.
    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    inner->pack_start(*card_, Gtk::PACK_EXPAND_WIDGET);
    inner->pack_start(*spinner_, Gtk::PACK_EXPAND_WIDGET);
    inner->set_margin_start(scaledPx(16));
    inner->set_margin_end(scaledPx(16));
    inner->set_margin_bottom(scaledPx(kRowGap));
    pack_start(*inner, Gtk::PACK_EXPAND_WIDGET);
    show_all();
    // Has to follow show_all, which would make this label visible again.
    loss_->hide();
  }

  // A null item turns the row into the spinner row. Both visibilities are set on each call,
  // because the same row may serve as a card at one moment and as the spinner at the next.
  void bind(const PriceHistoryModel* item) {
    card_->set_visible(item != nullptr);
    spinner_->set_visible(item == nullptr);
    if (item == nullptr) return;
    symbol_->set_text(item->symbol);
    date_->set_text(item->date);
    close_->set_text(priceHistoryRupees(item->close));
    // Zero and above in the gain colour, below zero in the loss colour.
    const bool gain = item->changePercent >= 0;
    gain_->set_visible(gain);
    loss_->set_visible(!gain);
    (gain ? gain_ : loss_)->set_text(item->formattedChangePercent());
    open_.value->set_text(priceHistoryRupees(item->open));
    high_.value->set_text(priceHistoryRupees(item->high));
    low_.value->set_text(priceHistoryRupees(item->low));
    volume_.value->set_text(item->formattedVolume());
    turnover_.value->set_text(item->formattedTurnover());
    txns_.value->set_text(std::to_string(item->transactions));
  }

 private:
  static Gtk::Label* label(Gtk::Widget* w) { return dynamic_cast<Gtk::Label*>(w); }

  Gtk::Label* symbol_ = nullptr;
  Gtk::Label* date_ = nullptr;
  Gtk::Label* close_ = nullptr;
  Gtk::Label* gain_ = nullptr;
  Gtk::Label* loss_ = nullptr;
  Figure open_, high_, low_, volume_, turnover_, txns_;
  Gtk::Widget* card_ = nullptr;
  Gtk::Widget* spinner_ = nullptr;
};

}  // namespace

void PriceHistoryPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
}

// Returns false while neither start nor buildPhone has stored the container. The error view's
// Retry comes through here as well.
bool PriceHistoryPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(allPriceHistoryProvider).refresh();
  return true;
}

Gtk::Widget* PriceHistoryPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  auto rows = rows_;
  ProviderContainer* container = container_;
  auto showRows = [rows](ui::VirtualList& list, const View& v) {
    rows->items = v.items;
    rows->hasMore = v.hasMore;
    // One extra row stands for the spinner: 20 items with more to come give 21 rows, and index 20
    // has no item. When the last page is in, the count equals the items and the spinner row is
    // gone.
    list.setCount(rows->items.size() + (rows->hasMore ? 1 : 0));
    // Rows already on screen need this to read the new items; the former spinner row, for example,
    // has to become a card.
    list.rebind();
  };
  Gtk::Widget* body = ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        const PriceHistoryState& s = c.watch(allPriceHistoryProvider);
        View v;
        v.shown = priceHistoryShown(s);
        // The error can be dereferenced here because the error state is returned only when one is
        // set.
        if (v.shown == PriceHistoryShown::error) v.error = *s.error;
        if (v.shown == PriceHistoryShown::list) {
          v.items = s.items;
          v.hasMore = s.hasMore;
        }
        return v;
      },
      [this, rows, container, showRows](const View& v) -> Gtk::Widget* {
        switch (v.shown) {
          case PriceHistoryShown::loading:
            // A pull empties the list: its placeholder keeps the indicator spinning.
            if (pull_.running()) {
              // The reload is already running, so a pull on the placeholder finishes at once and
              // starts no second one.
              return ui::refreshable(ui::scroll(listLoadingWidget(8)), pull_,
                                     [](std::function<void()> done) { done(); });
            }
            return listLoadingWidget(8);
          case PriceHistoryShown::error:
            return errorStateWidget(v.error, [this] { refresh(); });
          case PriceHistoryShown::empty:
            return emptyStateWidget("No price history",
                                    "Price history data will appear here when available.",
                                    "chart-line");
          case PriceHistoryShown::list:
            break;
        }
        auto* list = ui::virtualList(
            scaledPx(kCardHeight + kRowGap), [] { return new PriceHistoryRow(); },
            [rows](Gtk::Widget& row, std::size_t i) {
              // The row past the last item gets null and draws the spinner.
              static_cast<PriceHistoryRow&>(row).bind(i < rows->items.size() ? &rows->items[i]
                                                                             : nullptr);
            });
        list->set_margin_top(scaledPx(12));
        // Within 200 px of the end, the next page (the notifier ignores the call while one loads or
        // when none is left).
        auto adj = list->get_vadjustment();
        adj->signal_value_changed().connect([adj, container] {
          // Twenty rows of 170 make an upper bound of 3400; with 700 visible, the call starts at a
          // scroll value of 3400 - 700 - 200 = 2500.
          if (adj->get_value() >= adj->get_upper() - adj->get_page_size() - 200) {
            container->notifier(allPriceHistoryProvider).loadMore();
          }
        });
        showRows(*list, v);
        // done is handed on until the provider settles, so the indicator spins for the whole
        // reload. Passing pull_ ties this widget to the run that the loading placeholder also
        // uses.
        return ui::refreshable(list, pull_, [container](std::function<void()> done) {
          container->notifier(allPriceHistoryProvider).refresh();
          ui::whenSettled(*container, allPriceHistoryProvider, std::move(done));
        });
      },
      [showRows](Gtk::Widget& shown, const View& v) {
        // Reuses the list when the widget on screen is a pull area around a virtual list, so a new
        // page is appended without building a new list. The loading placeholder is a pull area
        // too, but its child is a plain scroll view, so the second cast fails and a new list is
        // built.
        if (v.shown != PriceHistoryShown::list) return false;
        auto* pull = dynamic_cast<ui::Refreshable*>(&shown);
        auto* list = pull != nullptr ? dynamic_cast<ui::VirtualList*>(pull->get_child()) : nullptr;
        if (list == nullptr) return false;
        showRows(*list, v);
        return true;
      });
  return ui::box(ui::column({customAppBar({.title = "Price History"}), ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
