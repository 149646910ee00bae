// A stored record whose date field holds no date fails as a whole, naming the record and the key
// and carrying the date reader's message.
#include <gtest/gtest.h>

#include <functional>

#include "app/core/models/json_fields.h"
#include "app/core/models/note_model.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/trading_journal/models/trading_journal_model.h"

namespace veltaro {
namespace {

TEST(RecordDates, AnUnreadableDateNamesTheRecordAndTheKey) {
  const nlohmann::json bad = "next Tuesday";
  struct Case {
    const char* record;
    const char* key;
    std::function<void(const nlohmann::json&)> read;
  };
  for (const Case& c :
       {Case{"StockTransaction", "date",
             [](const nlohmann::json& j) { StockTransaction::fromJson(j); }},
        Case{"Portfolio", "createdAt", [](const nlohmann::json& j) { Portfolio::fromJson(j); }},
        Case{"NoteModel", "updatedAt",
             [](const nlohmann::json& j) { NoteModel::fromJson("n1", j); }},
        Case{"TradingJournalModel", "createdAt",
             [](const nlohmann::json& j) { TradingJournalModel::fromJson("j1", j); }}}) {
    SCOPED_TRACE(c.record);
    nlohmann::json json = {{"id", "x"},      {"portfolioId", "p"}, {"symbol", "NABIL"},
                           {"name", "Main"}, {"type", "buy"},      {"units", 10},
                           {"price", 500}};
    json[c.key] = bad;
    try {
      c.read(json);
      ADD_FAILURE() << "read";
    } catch (const JsonConversionError& e) {
      EXPECT_EQ(e.record(), c.record);
      EXPECT_EQ(e.key(), c.key);
      EXPECT_NE(std::string(e.what()).find("next Tuesday"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace veltaro
