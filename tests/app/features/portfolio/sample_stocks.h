// The listed stocks of the sample export files, each at Rs 500, for the portfolio screen tests.
#pragma once

#include <memory>
#include <vector>

#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro::test {

class SampleExportStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    auto list = std::make_shared<std::vector<StockModel>>();
    for (const char* symbol : {"PAMC", "NTIN", "SHBB", "ZAO", "DIEC", "TKUN"}) {
      StockModel s;
      s.symbol = symbol;
      s.companyName = symbol;
      s.ltp = 500;
      s.sectorName = "Commercial Banks";
      list->push_back(s);
    }
    return AppState<StockListPtr>::success(list);
  }
};

}  // namespace veltaro::test
