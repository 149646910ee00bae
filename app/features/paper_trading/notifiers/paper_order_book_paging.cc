/*
 * Grows a list of orders page by page through two injected callbacks, one giving the portfolio id
 * and one reading a page. Each load takes a ticket, and its answers touch the state only while
 * that ticket is current and the object lives. cursor_ carries the position from one page to the
 * next, so loadMore() does nothing until a page has supplied it.
 */
#include "app/features/paper_trading/notifiers/paper_order_book_paging.h"

#include <utility>

namespace veltaro {

PaperOrderBookPaging::PaperOrderBookPaging(PortfolioWait portfolio, PageRead read,
                                           std::function<void()> onChange)
    : portfolio_(std::move(portfolio)), read_(std::move(read)), onChange_(std::move(onChange)) {}

void PaperOrderBookPaging::changed() {
  if (onChange_) onChange_();
}

void PaperOrderBookPaging::loadFirst(std::function<void()> done) {
  auto ticket = generation_.next();
  std::weak_ptr<bool> alive = alive_;
  auto finish = [done] {
    if (done) done();
  };
  portfolio_([this, alive, ticket, finish](std::optional<std::string> id) {
    if (alive.expired() || !ticket.current() || !id) return finish();
    read_(*id, std::nullopt, [this, alive, ticket, finish](Outcome<PaperTransactionsPage> page) {
      if (alive.expired() || !ticket.current()) return finish();
      if (page.ok()) {
        PaperTransactionsPage& got = page.value();
        state_.orders = std::move(got.transactions);
        cursor_ = std::move(got.lastDoc);
        state_.hasMore = got.hasMore;
        state_.error = nullptr;
      } else {
        // Clearing the cursor and hasMore makes a later loadMore() return at its guard.
        state_.orders.clear();
        cursor_.reset();
        state_.hasMore = false;
        state_.error = page.error();
      }
      state_.firstPageLoaded = true;
      changed();
      finish();
    });
  });
}

void PaperOrderBookPaging::loadMore() {
  if (state_.loadingMore || !state_.hasMore || !cursor_) return;
  state_.loadingMore = true;
  changed();
  auto ticket = generation_.next();
  std::weak_ptr<bool> alive = alive_;
  // Copied now, because cursor_ may be reset while the portfolio is awaited.
  const DocumentSnapshot after = *cursor_;
  portfolio_([this, alive, ticket, after](std::optional<std::string> id) {
    if (alive.expired() || !ticket.current()) return;
    if (!id) {
      state_.loadingMore = false;
      changed();
      return;
    }
    read_(*id, after, [this, alive, ticket](Outcome<PaperTransactionsPage> page) {
      if (alive.expired() || !ticket.current()) return;
      if (page.ok()) {
        PaperTransactionsPage& got = page.value();
        for (StockTransaction& t : got.transactions) state_.orders.push_back(std::move(t));
        cursor_ = std::move(got.lastDoc);
        state_.hasMore = got.hasMore;
      } else {
        // The rows already loaded stay; only the paging stops, until refresh() resets the state.
        state_.hasMore = false;
        state_.error = page.error();
      }
      state_.loadingMore = false;
      changed();
    });
  });
}

void PaperOrderBookPaging::refresh(std::function<void()> done) {
  // Cancelled before the reset, so a page under way cannot be appended to the emptied list.
  generation_.cancelAll();
  state_ = State{};
  cursor_.reset();
  changed();
  loadFirst(std::move(done));
}

}  // namespace veltaro
