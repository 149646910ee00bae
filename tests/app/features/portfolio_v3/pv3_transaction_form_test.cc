#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_v3/utils/pv3_transaction_form.h"

namespace veltaro {
namespace {

const DateTime kNow{1750000000LL * 1000000};

Pv3TransactionForm form(TransactionType type, const std::string& units, const std::string& price,
                        TransactionSource source = TransactionSource::secondaryBuy) {
  Pv3TransactionForm f("p1", std::nullopt, std::nullopt, kNow);
  f.symbolText = " nabil ";
  f.chooseType(type);
  f.unitsText = units;
  if (type != TransactionType::bonus) f.priceText = price;
  f.source = source;
  return f;
}

TEST(Pv3TransactionForm, ChargesTotalsAndWhatMayBeSaved) {
  struct Case {
    const char* name;
    Pv3TransactionForm f;
    double commission, total;
    bool canSave;
  };
  const Case cases[] = {
      {"buy: minimum brokerage", form(TransactionType::buy, "10", "100"), 35.15, 1035.15, true},
      {"sell: 0.36 % brokerage", form(TransactionType::sell, "100", "500"), 212.50, 49787.50, true},
      {"IPO buy is free", form(TransactionType::buy, "10", "100", TransactionSource::ipo), 0, 1000,
       true},
      {"a sale never carries the IPO exemption",
       form(TransactionType::sell, "10", "100", TransactionSource::ipo), 10 + 0.15 + 25,
       1000 - 35.15, true},
      {"bonus: price 0, free", form(TransactionType::bonus, "10", ""), 0, 0, true},
      {"dividend: no charges", form(TransactionType::dividend, "100", "5"), 0, 500, true},
      {"grouping comma reads as 0", form(TransactionType::buy, "1,000", "100"), 0, 0, false},
      {"no price", form(TransactionType::buy, "10", ""), 0, 0, false},
      {"letters", form(TransactionType::buy, "ten", "100"), 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.f.commission(), c.commission, 1e-9);
    EXPECT_NEAR(c.f.total(), c.total, 1e-9);
    EXPECT_EQ(c.f.canSave(), c.canSave);
  }
  EXPECT_EQ(Pv3Format::rupees(cases[0].f.commission()), "Rs 35.15");
  EXPECT_EQ(Pv3Format::rupees(cases[1].f.commission()), "Rs 212.50");

  StockTransaction stored = cases[0].f.record();
  EXPECT_EQ(stored.symbol, "NABIL");
  EXPECT_EQ(stored.portfolioId, "p1");
  EXPECT_EQ(stored.reason, "Added manually");
  EXPECT_NEAR(stored.commission, 35.15, 1e-9);
  EXPECT_EQ(stored.source, TransactionSource::secondaryBuy);
  EXPECT_FALSE(cases[3].f.record().source.has_value());
}

TEST(Pv3TransactionForm, ASaleOfMoreThanIsHeldIsRefused) {
  std::vector<StockTransaction> log(3);
  log[0].id = "a";
  log[0].symbol = "NABIL";
  log[0].units = 10;
  log[1].id = "b";
  log[1].symbol = "NABIL";
  log[1].type = TransactionType::bonus;
  log[1].units = 2;
  log[2].id = "c";
  log[2].symbol = "NABIL";
  log[2].type = TransactionType::sell;
  log[2].units = 4;
  EXPECT_DOUBLE_EQ(Pv3TransactionForm::heldUnits(log, "NABIL"), 8);

  Pv3TransactionForm sale = form(TransactionType::sell, "8", "500");
  sale.setHeld(8);
  EXPECT_TRUE(sale.canSave());
  sale.unitsText = "9";
  EXPECT_FALSE(sale.canSave());
  EXPECT_EQ(sale.oversold(), "You hold only 8 units of NABIL.");
  // Nothing held at all.
  sale.setHeld(0);
  EXPECT_EQ(sale.oversold(), "You hold only 0 units of NABIL.");

  // Editing the sale of 4: it may grow to what was held without it (12).
  Pv3TransactionForm edit("p1", std::nullopt, log[2], kNow);
  edit.setHeld(Pv3TransactionForm::heldUnits(log, "NABIL", "c"));
  EXPECT_EQ(edit.unitsText, "4");
  edit.unitsText = "12";
  edit.priceText = "500";
  EXPECT_TRUE(edit.canSave());
  edit.unitsText = "12.5";
  EXPECT_FALSE(edit.canSave());
  // A buy is never limited.
  Pv3TransactionForm buy = form(TransactionType::buy, "1000", "5");
  buy.setHeld(0);
  EXPECT_TRUE(buy.canSave());
}

TEST(Pv3TransactionForm, EditKeepsTheStoredFields) {
  StockTransaction t;
  t.id = "t1";
  t.symbol = "HDL";
  t.portfolioId = "p9";
  t.type = TransactionType::buy;
  t.units = 1500;
  t.price = 412.5;
  t.reason = "meroshare #ms:abc";
  t.cgtRate = 0.05;
  t.customWacc = 400;
  t.commission = 1;
  Pv3TransactionForm edit("p1", std::nullopt, t, kNow);
  EXPECT_EQ(edit.unitsText, "1500");
  EXPECT_EQ(edit.priceText, "412.50");
  EXPECT_FALSE(edit.canChooseStock());
  ASSERT_TRUE(edit.canSave());
  StockTransaction saved = edit.record();
  EXPECT_EQ(saved.id, "t1");
  EXPECT_EQ(saved.portfolioId, "p9");
  EXPECT_EQ(saved.reason, "meroshare #ms:abc");
  EXPECT_EQ(saved.cgtRate, 0.05);
  EXPECT_EQ(saved.customWacc, 400);
  EXPECT_EQ(saved.source, TransactionSource::secondaryBuy);
  EXPECT_NEAR(saved.commission, Pv3TransactionForm("p", std::nullopt, t, kNow).commission(), 1e-9);
  EXPECT_GT(saved.commission, 1);
  EXPECT_EQ(Pv3TransactionForm::unitsField(12.5), "12.50");
}

}  // namespace
}  // namespace veltaro
