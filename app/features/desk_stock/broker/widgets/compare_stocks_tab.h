#pragma once

// The stock screen's "Compare" tab: the screen's stock beside a second stock the user picks, in
// one table of prices, ranges, volume, valuation, financials, capital and company facts.

#include <functional>
#include <optional>
#include <string>

#include "app/features/brokers/models/compare_facts.h"
#include "app/features/stock/models/stock_model.h"

namespace Gtk {
class Widget;
}

namespace veltaro {
namespace ui {
class BuildContext;
}

// The detail figures of a stock, read (and watched) inside a build; none while the detail loads
// or when it could not be read. The stock page hands in its detail provider's reader.
using CompareDetailReader =
    std::function<std::optional<CompareDetailFigures>(ui::BuildContext&, const std::string&)>;

// `stock` is the screen's stock (none while the page loads it: a progress indicator shows).
Gtk::Widget* compareStocksTabView(ui::BuildContext& ctx, std::optional<StockModel> stock,
                                  CompareDetailReader readDetail = {});

}  // namespace veltaro
