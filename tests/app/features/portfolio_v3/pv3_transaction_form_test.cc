/*
 * Runs the add and edit form for transactions as plain data, without widgets. The typed texts go
 * in as strings; the refusals, charges, total and canSave() are worked out from them, and record()
 * gives the transaction to store. A new entry starts empty, while an edit is built from a stored
 * transaction that fills the fields and supplies what the form does not show. The limit on a sale
 * comes from outside: heldUnits() counts a log and setHeld() hands the result to the form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_v3/utils/pv3_transaction_form.h"

namespace veltaro {
namespace {

const DateTime kNow{1750000000LL * 1000000};

// The symbol is typed in lower case with blanks around it, so record() has to tidy it to NABIL.
// For a bonus the price argument is ignored, and the field stays as chooseType() left it.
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
  // Brokerage is 0.36 % but at least 10, plus 0.015 % and a fixed 25. A buy of 1000 pays 10 + 0.15
  // + 25 = 35.15 on top; a sale of 50000 pays 180 + 7.50 + 25 = 212.50 out of the proceeds.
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
      {"a stray comma reads as 0", form(TransactionType::buy, "1,0", "100"), 0, 0, false},
      {"no price", form(TransactionType::buy, "10", ""), 0, 0, false},
      {"letters", form(TransactionType::buy, "ten", "100"), 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.f.commission(), c.commission, 1e-9);
    EXPECT_NEAR(c.f.total(), c.total, 1e-9);
    EXPECT_EQ(c.f.canSave(), c.canSave);
  }
  // Here and below the cases are picked by position, so reordering the table changes what these
  // lines check.
  EXPECT_EQ(Pv3Format::rupees(cases[0].f.commission()), "Rs 35.15");
  // Grouped text reads as the app writes it.
  EXPECT_NEAR(form(TransactionType::buy, "1,000", "1,234.50").total(),
              form(TransactionType::buy, "1000", "1234.5").total(), 1e-9);
  EXPECT_EQ(Pv3Format::rupees(cases[1].f.commission()), "Rs 212.50");

  StockTransaction stored = cases[0].f.record();
  EXPECT_EQ(stored.symbol, "NABIL");
  EXPECT_EQ(stored.portfolioId, "p1");
  EXPECT_EQ(stored.reason, "Added manually");
  EXPECT_NEAR(stored.commission, 35.15, 1e-9);
  EXPECT_EQ(stored.source, TransactionSource::secondaryBuy);
  // A sale stores no source, even though IPO was set on the form.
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
  // 10 + 2 - 4 = 8: bonus units count as held, and the first entry, left at its default type,
  // counts as bought.
  EXPECT_DOUBLE_EQ(Pv3TransactionForm::heldUnits(log, "NABIL"), 8);

  Pv3TransactionForm sale = form(TransactionType::sell, "8", "500");
  sale.setHeld(8);
  EXPECT_TRUE(sale.canSave());
  sale.unitsText = "9";
  EXPECT_FALSE(sale.canSave());
  EXPECT_EQ(sale.oversold(), "You hold only 8 units of NABIL.");
  // Nothing held at all.
  sale.setHeld(0);
  // A held count of 0 is a real limit, unlike one that was not set: the sales in the charges test
  // save without any setHeld().
  EXPECT_EQ(sale.oversold(), "You hold only 0 units of NABIL.");

  // Editing the sale of 4: it may grow to what was held without it (12).
  Pv3TransactionForm edit("p1", std::nullopt, log[2], kNow);
  // Leaving out the edited sale \"c\" gives 10 + 2 = 12; counting it would set its own 4 units
  // against it.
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

// A refused field is said under it and holds Add back; the price of a bonus is never asked.
TEST(Pv3TransactionForm, RefusedFieldsAreNamedAndHoldTheSaveBack) {
  const std::string units = "Enter a whole number between 1 and 10,00,00,00,000";
  const std::string price = "Enter a number between 0.01 and 10,00,000, with at most 2 decimals";
  struct Case {
    const char *units, *price;
    std::optional<std::string> unitsLine, priceLine;
  };
  // Each case spoils one field and expects no refusal on the other, so the two are judged apart.
  // \"1,234.50\" is grouped correctly and fails for its fraction.
  for (const Case& c :
       {Case{"-5", "100", units, std::nullopt}, Case{"12.5", "100", units, {}},
        Case{"abc", "100", units, {}}, Case{"1,234.50", "100", units, {}},
        Case{"10", "99999999999999", std::nullopt, price},
        Case{"10", "12.3.4", std::nullopt, price}, Case{"10", "100.005", std::nullopt, price}}) {
    const Pv3TransactionForm f = form(TransactionType::buy, c.units, c.price);
    EXPECT_EQ(f.unitsRefusal(), c.unitsLine) << c.units;
    EXPECT_EQ(f.priceRefusal(), c.priceLine) << c.price;
    EXPECT_FALSE(f.canSave()) << c.units << " " << c.price;
  }
  Pv3TransactionForm bonus = form(TransactionType::bonus, "10", "");
  bonus.priceText = "abc";
  EXPECT_EQ(bonus.priceRefusal(), std::nullopt);
  EXPECT_TRUE(bonus.canSave());
  // An empty field gets no refusal line, though it still keeps the form from being saved.
  EXPECT_EQ(form(TransactionType::buy, "", "").unitsRefusal(), std::nullopt);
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
  // The stored portfolio wins over the \"p1\" the form was opened with.
  EXPECT_EQ(saved.portfolioId, "p9");
  EXPECT_EQ(saved.reason, "meroshare #ms:abc");
  EXPECT_EQ(saved.cgtRate, 0.05);
  EXPECT_EQ(saved.customWacc, 400);
  EXPECT_EQ(saved.source, TransactionSource::secondaryBuy);
  // The stored commission of 1 is not kept but worked out again from units and price; the other
  // form's portfolio, \"p\", makes no difference to it.
  EXPECT_NEAR(saved.commission, Pv3TransactionForm("p", std::nullopt, t, kNow).commission(), 1e-9);
  EXPECT_GT(saved.commission, 1);
  EXPECT_EQ(Pv3TransactionForm::unitsField(12.5), "12.50");
}

// A picked day replaces the opening moment with that day's Nepal midnight, so a buy entered on
// a book-closure day sits at the closure, not hours after it.
TEST(Pv3TransactionForm, APickedDayHasNoTimeOfDay) {
  Pv3TransactionForm f("p1", std::nullopt, std::nullopt, kNow);
  const CalendarDay day{2025, 3, 5};
  f.pickDay(day);
  EXPECT_EQ(f.date.microsecondsSinceEpoch, static_cast<std::int64_t>(day.startMoment()) * 1000000);
  // Midnight in Nepal is 18:15 UTC on the day before, so the date must be written in Nepal time to
  // read 5 Mar and not 4 Mar.
  EXPECT_EQ(Pv3Format::date(f.date), "5 Mar 2025");
  EXPECT_EQ(f.record().date, f.date);
}

// A record of fractional units (an import brings them) fills its field with them and saves them
// back unchanged; its units may be corrected to another fraction, at most 4 places fine.
TEST(Pv3TransactionForm, AnEditOfFractionalUnitsSavesThemBack) {
  struct Case {
    double units;
    const char* field;
  };
  for (const Case& c : {Case{12.5, "12.50"}, Case{0.125, "0.125"}, Case{7.0001, "7.0001"},
                        Case{3.14159, "3.1416"}}) {
    SCOPED_TRACE(c.field);
    StockTransaction t;
    t.id = "t1";
    t.symbol = "HDL";
    t.type = TransactionType::buy;
    t.units = c.units;
    t.price = 400;
    Pv3TransactionForm edit("p1", std::nullopt, t, kNow);
    EXPECT_EQ(edit.unitsText, c.field);
    EXPECT_EQ(edit.unitsRefusal(), std::nullopt);
    ASSERT_TRUE(edit.canSave());
    // An untouched field gives back the stored number, not its text: 3.14159 shows as 3.1416 but
    // is saved as 3.14159. Reading the field again would change the record.
    EXPECT_EQ(edit.record().units, c.units);

    edit.unitsText = "12.75";
    EXPECT_TRUE(edit.canSave());
    EXPECT_EQ(edit.record().units, 12.75);
    // Five decimals are one too many, even for a record that may hold fractions.
    edit.unitsText = "12.12345";
    EXPECT_TRUE(edit.unitsRefusal().has_value());
    EXPECT_FALSE(edit.canSave());
    edit.unitsText = "0";
    EXPECT_FALSE(edit.canSave());
  }
}

}  // namespace
}  // namespace veltaro
