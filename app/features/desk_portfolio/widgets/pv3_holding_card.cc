/*
 * Draws holdings as cards and keeps a list of them current without rebuilding it. Open and closed
 * holdings get different content, and each content sits in a holder inside its card, so a price
 * change replaces or patches the content while the card, its entrance and its handlers stay.
 * Pv3HoldingList builds the entries once; update then takes a new view as long as it holds the
 * same symbols in the same open or closed state, and returns false otherwise. Each entry shares
 * its Holding with the handlers, so they see the latest figures.
 */
#include "app/features/desk_portfolio/widgets/pv3_holding_card.h"

#include <algorithm>
#include <map>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/patch.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/features/portfolio_v3/utils/pv3_card_texts.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"

namespace veltaro {

namespace {

// A small rounded label whose background is the text colour at 12 percent strength, so one colour
// argument sets both.
Gtk::Widget* chip(const std::string& text, Color colour) {
  return ui::box(ui::text(text, pv3Text(10, 700).color(colour)),
                 BoxStyle{.color = colour.withOpacityFactor(0.12),
                          .radius = scaled(6),
                          .padding = Insets::symmetric(scaled(6), scaled(2))});
}

// An open holding's card content: avatar, identity, figures and the "more" button.
Gtk::Widget* holdingContent(const Holding& h, bool showToday, std::int64_t nowMicros,
                            const std::shared_ptr<Pv3AmountMemory>& amounts,
                            std::function<void()> onMore) {
  const double profit = h.unrealisedPnl(nowMicros);
  // Without a price the profit says nothing about gain or loss, so the avatar stays neutral
  // instead of taking a colour from it.
  const Color avatarColour = h.hasPrice ? pv3ChangeColour(profit) : AppColors::textTertiary();
  Gtk::Widget* avatar = ui::sized(
      ui::box(ui::center(ui::text(pv3Initials(h.symbol), pv3Text(12, 700).color(avatarColour))),
              BoxStyle{.color = avatarColour.withOpacityFactor(0.12),
                       .radius = scaled(10),
                       .border = Border{1, avatarColour.withOpacityFactor(0.25)}}),
      scaledPx(40), scaledPx(40));
  ui::Children title = {
      ui::expanded(ui::text(h.symbol, pv3Text(14, 700).textPrimary(), {.maxLines = 1}))};
  if (h.hasMissingPrice) {
    // Normally the symbol fills the row. Here it is replaced by a label of natural width, because
    // an expanding one would push the warning icon away from the symbol to the far edge.
    title.back() = ui::text(h.symbol, pv3Text(14, 700).textPrimary(), {.maxLines = 1});
    title.push_back(ui::gap(scaledPx(4)));
    title.push_back(
        ui::named(ui::icon("alert-triangle", scaledPx(13), kPv3Amber), "missing-price"));
  }
  Gtk::Widget* identity =
      ui::column({ui::row(std::move(title)), ui::gap(scaledPx(2)),
                  ui::text(pv3HoldingSubtitle(h), pv3Text(11).textTertiary(), {.maxLines = 1})});
  Gtk::Widget* figures;
  // With no last price, units times price would show a misleading amount, so a dash stands in and
  // neither the chip nor the animation is built.
  if (!h.hasPrice) {
    figures = ui::column({ui::text("\u2014", pv3Text(14, 600).textTertiary()),
                          ui::text("no price", pv3Text(10).textTertiary())},
                         {.cross = ui::CrossAxis::end});
  } else {
    // showToday chooses which figures the chip and the side text carry; the value above them is
    // units times the last price in both modes. Its animation key contains the symbol, so each
    // holding counts from its own earlier amount.
    const Pv3HoldingFigures f = pv3HoldingFigures(h, showToday, nowMicros);
    figures = ui::column(
        {ui::align(pv3AnimatedAmount(
                       h.units * h.ltp, [](double v) { return Pv3Format::rupees(v, 0); },
                       pv3Text(14, 600).textPrimary(), amounts, "holding-value-" + h.symbol),
                   ui::Alignment::centerRight),
         ui::gap(scaledPx(3)),
         ui::row({chip(f.chip, pv3ToneColour(f.chipTone)), ui::gap(scaledPx(6)),
                  ui::text(f.side, pv3Text(10).textTertiary())})},
        {.cross = ui::CrossAxis::end});
  }
  Gtk::Widget* more = pv3Pressable(
      ui::icon("more-vertical", scaledPx(18), AppColors::textTertiary()), std::move(onMore),
      "holding-more-" + h.symbol, BoxStyle{.padding = Insets::all(scaled(4))});
  return ui::row({avatar, ui::gap(scaledPx(12)), ui::expanded(identity), ui::gap(scaledPx(8)),
                  figures, ui::gap(scaledPx(4)), more});
}

// A closed holding's row content: the tile, the symbol and units sold, the booked profit.
Gtk::Widget* closedContent(const Holding& h) {
  // Uses the booked result alone, as a closed holding has no units left whose value could move.
  const double booked = h.realisedPnl();
  const Color colour = pv3ChangeColour(booked);
  Gtk::Widget* tile = ui::box(ui::icon("check", scaledPx(14), AppColors::textTertiary()),
                              BoxStyle{.color = AppColors::textTertiary().withOpacityFactor(0.10),
                                       .radius = scaled(8),
                                       .padding = Insets::all(scaled(7))});
  return ui::row({tile, ui::gap(scaledPx(12)),
                  ui::expanded(ui::column(
                      {ui::text(h.symbol, pv3Text(13, 600).textSecondary(), {.maxLines = 1}),
                       ui::text("Sold " + Pv3Format::units(h.soldUnits) + " units",
                                pv3Text(10).textTertiary())})),
                  ui::text(Pv3Format::signedRupees(booked), pv3Text(12, 600).color(colour))});
}

// A box holding `content`, whose content can be replaced without touching the card around it.
Gtk::Box* holderOf(Gtk::Widget* content) {
  // The holder is shown here because GTK containers start out hidden. It is managed, so the card
  // it is placed in takes over its lifetime.
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  box->pack_start(*content, true, true);
  box->show();
  return box;
}

// The press handler sits on the content and the card's own handlers are left empty, unlike an open
// holding, whose card receives them directly.
Gtk::Widget* closedCard(Gtk::Widget* content, std::function<void()> onTap,
                        const std::string& symbol) {
  return pv3ActionCard(pv3Pressable(content, std::move(onTap), {}, BoxStyle{}), Insets::all(12), {},
                       {}, "holding-" + symbol);
}

}  // namespace

// A single card outside the list. onMore goes to both the button in the content and the card
// itself, so the two lead to the same action.
Gtk::Widget* pv3HoldingCard(const Pv3HoldingCardOptions& o) {
  const Holding& h = o.holding;
  return pv3ActionCard(holdingContent(h, o.showToday, o.nowMicros, o.amounts, o.onMore),
                       Insets::all(14), o.onTap, o.onMore, "holding-" + h.symbol);
}

Gtk::Widget* pv3ClosedHoldingRow(const Holding& h, std::function<void()> onTap) {
  return closedCard(closedContent(h), std::move(onTap), h.symbol);
}

Pv3HoldingList::Pv3HoldingList(const Pv3HoldingListView& view, Pv3HoldingListOptions options)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8), options_(std::move(options)) {
  // Read once for the whole list, so all cards are worked out for the same instant.
  const std::int64_t now = DateTime::now().microsecondsSinceEpoch;
  int place = 0;
  for (const Holding& h : view.holdings) {
    // The list takes its own copy of the holding behind a shared pointer. The handlers made below
    // hold that pointer, which lets update change the data under them without connecting them
    // again.
    Entry e{.symbol = h.symbol, .closed = h.isClosed(), .holding = std::make_shared<Holding>(h)};
    e.holder = holderOf(content(e, view.showToday, now));
    // The symbol is enough here and never changes for an entry, so it is captured by value.
    auto open = [onOpen = options_.onOpen, symbol = h.symbol] {
      if (onOpen) onOpen(symbol);
    };
    Gtk::Widget* card;
    if (e.closed) {
      card = closedCard(e.holder, open, h.symbol);
    } else {
      // The handler reads the holding when it is used, not when it is made, so after an update it
      // passes on the new figures.
      card = pv3ActionCard(
          e.holder, Insets::all(14), open,
          [onMore = options_.onMore, holding = e.holding] {
            if (onMore) onMore(*holding);
          },
          "holding-" + h.symbol);
    }
    // The key is tied to the symbol and not to the place, so a holding keeps its entrance memory
    // when the order changes.
    e.item = pv3FadeIn(card, place++, options_.fades, "holding-" + h.symbol);
    pack_start(*e.item, false, true);
    // Moved last, because the card and the item are built from its members above.
    entries_.push_back(std::move(e));
  }
  showToday_ = view.showToday;
  Gtk::Box::show();
}

// Builds the inside of a card from the entry's current holding, both for the first build and for a
// fresh version in update. A closed holding ignores the mode and the time and has no "more"
// button.
Gtk::Widget* Pv3HoldingList::content(const Entry& e, bool showToday, std::int64_t nowMicros) const {
  if (e.closed) return closedContent(*e.holding);
  return holdingContent(*e.holding, showToday, nowMicros, options_.amounts,
                        [onMore = options_.onMore, holding = e.holding] {
                          if (onMore) onMore(*holding);
                        });
}

// Brings the list to a new view in place. On false nothing has been changed, and the caller needs
// a new list to show that view. Each symbol has to occur once in the view and in the entries,
// since they are matched by symbol alone.
bool Pv3HoldingList::update(const Pv3HoldingListView& view) {
  if (view.holdings.size() != entries_.size()) return false;
  std::map<std::string, std::size_t> at;
  for (std::size_t i = 0; i < entries_.size(); ++i) at[entries_[i].symbol] = i;
  // All holdings are checked before the first one is changed, so a refusal cannot leave the list
  // half updated. With equal sizes and unique symbols, finding each one proves that none was added
  // or removed. A holding that was opened or closed also refuses, as its card has another frame.
  for (const Holding& h : view.holdings) {
    auto found = at.find(h.symbol);
    if (found == at.end() || entries_[found->second].closed != h.isClosed()) return false;
  }
  const std::int64_t now = DateTime::now().microsecondsSinceEpoch;
  // A switch between today's and overall figures alters the content even where the holding is
  // equal, so it forces all entries to be redone.
  const bool modeChanged = view.showToday != showToday_;
  std::vector<Entry> ordered;
  ordered.reserve(entries_.size());
  for (const Holding& h : view.holdings) {
    Entry& e = entries_[at[h.symbol]];
    // An unchanged holding keeps its widgets. Otherwise the new data is written through the shared
    // pointer first, because content reads the entry and not the view.
    if (modeChanged || !(*e.holding == h)) {
      *e.holding = h;
      Gtk::Widget* fresh = content(e, view.showToday, now);
      // Normally one child, the current content. If the new content has the same structure it is
      // patched in and its widgets are freed by the call; if not, the old child is discarded and
      // the new one packed.
      std::vector<Gtk::Widget*> shown = e.holder->get_children();
      // Another structure (a first price, a buy price added) takes the content's place; the
      // card around it stays.
      if (shown.size() != 1 || !ui::patchAndFree(*shown.front(), fresh, ui::PatchScope::shaped)) {
        for (Gtk::Widget* old : shown) ui::discard(old);
        e.holder->pack_start(*fresh, true, true);
      }
    }
    // The size of ordered is the place this entry should take. Going from A, B, C to C, A, B moves
    // C from 2 to 0; A and B then already stand at 1 and 2, so one move is enough.
    if (static_cast<std::size_t>(child_property_position(*e.item).get_value()) != ordered.size())
      reorder_child(*e.item, static_cast<int>(ordered.size()));
    // Leaves an emptied entry behind in entries_. The index map still points at it, but with
    // unique symbols it is not looked up again.
    ordered.push_back(std::move(e));
  }
  entries_ = std::move(ordered);
  // Stored after the loop's work is done, so the next update compares against the mode that is
  // really on screen.
  showToday_ = view.showToday;
  return true;
}

// The list is managed, so the container it is added to owns it and the returned pointer is not to
// be deleted.
Pv3HoldingList* pv3HoldingList(const Pv3HoldingListView& view, Pv3HoldingListOptions options) {
  return Gtk::make_managed<Pv3HoldingList>(view, std::move(options));
}

}  // namespace veltaro
