/*
 * Checks the form model behind adding or editing a price alert: what its fields start with, and
 * what validate() makes of the typed text. The cases drive a form through addLevel, removeLevel
 * and the fields' setText, then read either a Save or a message out of the variant that comes
 * back. No widget or backend takes part.
 */
#include "app/features/target_alerts/models/add_target_alert_form.h"

#include <gtest/gtest.h>

#include <limits>

namespace veltaro {
namespace {

std::vector<std::string> textsOf(const AddTargetAlertForm& form) {
  std::vector<std::string> out;
  for (const auto& f : form.fields()) out.push_back(f->text());
  return out;
}

// The symbol is fixed, so cases differ only in the two names from which the saved stock name is
// chosen.
StockModel stock(std::string securityName, std::string companyName) {
  StockModel s;
  s.symbol = "NABIL";
  s.securityName = std::move(securityName);
  s.companyName = std::move(companyName);
  return s;
}

TEST(AddTargetAlertFormTest, StartsFromWhatTheOpenerPassed) {
  AddTargetAlertForm blank(std::nullopt, std::nullopt, {});
  EXPECT_FALSE(blank.selectedStock());
  EXPECT_EQ(blank.alertType(), TargetAlertType::target);
  EXPECT_EQ(textsOf(blank), std::vector<std::string>{""});

  AddTargetAlertForm prefilled(std::nullopt, stock("Nabil", ""), {105, 110.5});
  EXPECT_EQ(prefilled.selectedStock()->symbol, "NABIL");
  EXPECT_EQ(textsOf(prefilled), (std::vector<std::string>{"105.00", "110.50"}));

  TargetAlert stop{.id = "a1",
                   .symbol = "NICA",
                   .alertType = TargetAlertType::stoploss,
                   .priceLevels = {{95, false, std::nullopt}, {100, true, std::nullopt}}};
  // The alert being edited wins over the other two arguments: the stock passed along is not
  // selected and the price 1 does not show up. Its levels are listed highest first, so 95 and 100
  // become "100.00" and "95.00", hit or not.
  AddTargetAlertForm editing(stop, stock("x", "y"), {1});
  EXPECT_EQ(editing.alertType(), TargetAlertType::stoploss);
  EXPECT_FALSE(editing.selectedStock());
  EXPECT_EQ(textsOf(editing), (std::vector<std::string>{"100.00", "95.00"}));
  // Even an alert without levels opens with one empty field to type in.
  stop.priceLevels.clear();
  EXPECT_EQ(textsOf(AddTargetAlertForm(stop, std::nullopt, {})), std::vector<std::string>{""});

  EXPECT_EQ(alertPriceText(438.9), "438.90");
  // 110.125 has an exact binary form, so this is a true tie and not a rounding accident.
  EXPECT_EQ(alertPriceText(110.125), "110.13");  // the nearest, an exact half going up
  EXPECT_EQ(alertPriceText(std::nan("")), "NaN");
  // From 1e21 on there is no fixed-point text: the number's own text form stands.
  EXPECT_EQ(alertPriceText(1e21), "1e+21");
  EXPECT_EQ(alertPriceText(1.2345678e22), "1.2345678e+22");
  EXPECT_EQ(alertPriceText(-std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST(AddTargetAlertFormTest, SavingKeepsPositivePricesAndNamesWhatIsMissing) {
  struct Case {
    std::vector<std::string> texts;
    std::optional<StockModel> stock;
    std::variant<std::vector<double>, std::string> expected;
  };
  // Blanks around a number are ignored, and empty, non-numeric, negative and zero texts are
  // dropped, which leaves 105 and 110.5 of the first six. "12x" is refused whole, not read as 12.
  // Duplicates are found by value: "105" and "105.00" differ as text but not as prices.
  const std::vector<Case> cases = {
      {{" 105 ", "", "abc", "-3", "0", "110.5"},
       stock("Nabil", "Nabil Bank"),
       std::vector<double>{105, 110.5}},
      {{"", "0"}, stock("Nabil", ""), std::string("Add at least one price level")},
      {{"12x"}, stock("Nabil", ""), std::string("Add at least one price level")},
      {{"105", "105.00"}, stock("Nabil", ""), std::string("Remove duplicate price levels")},
      {{"105"}, std::nullopt, std::string("Please select a stock")},
  };
  for (const Case& c : cases) {
    AddTargetAlertForm form(std::nullopt, c.stock, {});
    // A form opened without prices has one empty field; the typed texts are meant to stand without
    // it.
    form.removeLevel(0);
    for (const auto& text : c.texts) {
      form.addLevel();
      form.fields().back()->setText(text);
    }
    auto result = form.validate();
    // The type held by expected picks the branch. The ASSERT comes before std::get, which throws
    // when the variant holds the other type.
    if (auto* message = std::get_if<std::string>(&c.expected)) {
      ASSERT_TRUE(std::holds_alternative<std::string>(result)) << *message;
      EXPECT_EQ(std::get<std::string>(result), *message);
    } else {
      ASSERT_TRUE(std::holds_alternative<AddTargetAlertForm::Save>(result));
      EXPECT_EQ(std::get<AddTargetAlertForm::Save>(result).prices,
                std::get<std::vector<double>>(c.expected));
    }
  }
  // The stock name: the security name, else the company name.
  AddTargetAlertForm form(std::nullopt, stock("", "Nabil Bank"), {200});
  EXPECT_EQ(std::get<AddTargetAlertForm::Save>(form.validate()).stockName, "Nabil Bank");

  // Up to ten fields.
  for (int i = 0; i < 20 && form.canAddLevel(); ++i) form.addLevel();
  // The form starts with the one field for 200, so nine additions fill it; the bound of 20 merely
  // ends the loop if canAddLevel never turns false.
  EXPECT_EQ(form.fields().size(), AddTargetAlertForm::kMaxLevels);
}

}  // namespace
}  // namespace veltaro
