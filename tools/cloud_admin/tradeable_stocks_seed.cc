/*
 * Turns a fixed table of stock notes into documents dated back from a given moment, and loads them
 * into "tradeable_stocks". The command takes the current time once and passes it to the builder,
 * so the ages of all entries are measured from the same instant. The documents are built before
 * the shared helper checks the collection, and are dropped if it already holds something.
 */
#include "tools/cloud_admin/tradeable_stocks_seed.h"

#include "app/core/platform/cloud/cloud_value.h"
#include "tools/cloud_admin/seed_command.h"

namespace veltaro {

namespace {

// One row of the table; the id becomes the last part of the document path and so must be unique.
struct SampleStock {
  const char* id;
  const char* symbol;
  int daysAgo;
  bool active;
  const char* note;
};

// The last row is the inactive one, so the samples cover a removed entry as well as current ones.
constexpr SampleStock kStocks[] = {
    {"sample-pamc", "PAMC", 1, true,
     "Broke above its three-month range on twice the usual volume; holding above the old top "
     "keeps the move alive. A close back inside the range would undo it."},
    {"sample-ntin", "NTIN", 3, true,
     "Pulled back to its 50-day average after a strong quarter and found buyers there. Risk is "
     "small while it holds the average."},
    {"sample-mkr", "MKR", 6, true,
     "Brokers that bought the last rally are adding again; the dividend book closure is near."},
    {"sample-rey", "REY", 9, true,
     "Hydropower names are leading this week and this one has the cleanest chart of the group."},
    {"sample-tkun", "TKUN", 20, false,
     "Taken off the list: the breakout failed and the stock is back inside its range."},
};

}  // namespace

std::vector<DocumentWrite> sampleTradeableStocks(std::int64_t nowMicros) {
  // A day in microseconds, held in 64 bits so that the product with the int daysAgo is 64-bit too:
  // 20 days is 1728000000000, far beyond an int.
  constexpr std::int64_t kDay = 86400LL * 1000000LL;
  std::vector<DocumentWrite> writes;
  for (const auto& s : kStocks) {
    // A row with daysAgo 3 is stamped exactly 72 hours before nowMicros, at the same time of day
    // in UTC, not at midnight.
    const CloudJson at = Timestamp{nowMicros - s.daysAgo * kDay}.toJson();
    writes.push_back({WriteKind::set,
                      std::string("tradeable_stocks/") + s.id,
                      {{"symbol", s.symbol},
                       {"note", s.note},
                       {"createdAt", at},
                       {"createdBy", "sample"},
                       {"isActive", s.active}}});
  }
  return writes;
}

int runSeedTradeableStocksCommand(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err) {
  return runSeedCommand(
      args,
      {"seed-tradeable-stocks", "sample entries into \"tradeable_stocks\"",
       "tradeable_stocks already holds entries; nothing loaded.",
       "sample entries into tradeable_stocks"},
      [](const std::string& file) {
        // The clock is read when the seed function runs, after the arguments have been accepted
        // and the data folder exists.
        return seedWhenEmpty(file, "tradeable_stocks",
                             sampleTradeableStocks(Timestamp::now().micros));
      },
      out, err);
}

}  // namespace veltaro
