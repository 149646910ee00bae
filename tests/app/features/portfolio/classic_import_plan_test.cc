// The classic import's choices over a file: every stock the portfolio already holds starts
// replaced, any stock can be left out and is then not written, and a file whose every stock is
// left out is known before an import is offered.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/features/portfolio/services/portfolio_import_service.h"

namespace veltaro {
namespace {

using Service = PortfolioImportService;
using Resolution = PortfolioImportConflictResolution;

PortfolioItem held(const std::string& symbol, double units) {
  PortfolioItem item;
  item.symbol = symbol;
  item.portfolioId = "p1";
  item.currentUnits = units;
  return item;
}

const std::vector<PortfolioItem> kHeld = {held("NTIN", 80), held("ADBL", 5)};

TEST(ClassicImportChoices, EveryConflictStartsReplaced) {
  // ADBL is held at the file's units already: it starts replaced all the same.
  const auto preview = Service::parseCsv(
      "Scrip,Current Balance,Last Closing Price\nADBL,5,310\nHIDCL,20,200\nNTIN,20,538\n", kHeld,
      "p1");
  const auto choices = Service::startingChoices(preview);
  EXPECT_EQ(choices, (std::map<std::string, Resolution>{{"ADBL", Resolution::replaceExisting},
                                                        {"NTIN", Resolution::replaceExisting}}));
  EXPECT_FALSE(Service::leavesEverythingOut(preview, choices));
  const DateTime now{1700000000000000};
  auto plan = Service::buildImportPlan(preview, choices, now);
  std::vector<std::string> written;
  for (const StockTransaction& t : plan.transactions) written.push_back(t.symbol);
  EXPECT_EQ(written, (std::vector<std::string>{"HIDCL", "ADBL", "NTIN"}));
  EXPECT_EQ(plan.replaceSymbols, (std::vector<std::string>{"ADBL", "NTIN"}));

  // Left out by the user: a stock the portfolio lacks and those it holds are not written.
  auto kept = choices;
  for (const char* symbol : {"ADBL", "HIDCL", "NTIN"}) kept[symbol] = Resolution::skip;
  plan = Service::buildImportPlan(preview, kept, now);
  EXPECT_TRUE(plan.transactions.empty());
  EXPECT_TRUE(plan.replaceSymbols.empty());
  EXPECT_TRUE(Service::leavesEverythingOut(preview, kept));

  // A file without stocks is not one that leaves its stocks out.
  const auto empty = Service::parseCsv("Scrip,Current Balance,Last Closing Price\n", kHeld, "p1");
  EXPECT_FALSE(Service::leavesEverythingOut(empty, Service::startingChoices(empty)));
}

TEST(ClassicImportChoices, UnitsAfterEachChoice) {
  const PortfolioImportConflict c{.entry = {"NTIN", 20, 538, 538, PortfolioImportFormat::meroShare},
                                  .existing = held("NTIN", 80)};
  EXPECT_EQ(Service::unitsAfter(c, Resolution::replaceExisting), 20);
  EXPECT_EQ(Service::unitsAfter(c, Resolution::mergeExisting), 100);
  EXPECT_EQ(Service::unitsAfter(c, Resolution::skip), 80);
}

}  // namespace
}  // namespace veltaro
