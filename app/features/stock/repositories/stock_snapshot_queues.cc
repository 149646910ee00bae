#include "app/features/stock/repositories/stock_snapshot_queues.h"

#include "app/features/stock/utils/stock_list_figures.h"

namespace veltaro {

namespace {

// Owns a stock list's figures beside it and hands both to a worker to free.
struct StockListOwner {
  std::shared_ptr<const StockListFigures> figures;
  void operator()(const std::vector<StockModel>* list) {
    detail::submitToWorkers([list, figures = std::move(figures)]() mutable {
      delete list;
      figures.reset();
    });
  }
};

}  // namespace

std::shared_ptr<const std::vector<StockModel>> makeStockList(
    std::vector<StockModel> stocks, std::shared_ptr<const StockListFigures> figures) {
  if (figures && figures->count != stocks.size()) figures.reset();
  return std::shared_ptr<const std::vector<StockModel>>(
      new std::vector<StockModel>(std::move(stocks)), StockListOwner{std::move(figures)});
}

const StockListFigures* figuresOf(const std::shared_ptr<const std::vector<StockModel>>& list) {
  // The figures travel in the list's own control block, so every copy of the pointer (and
  // every listener it reaches) finds them.
  const auto* owner = std::get_deleter<StockListOwner>(list);
  return owner ? owner->figures.get() : nullptr;
}

}  // namespace veltaro
