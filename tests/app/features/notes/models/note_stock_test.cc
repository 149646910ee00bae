// The stock a note keeps when the phone editor picks one: the security name comes first, and the
// name chosen is stripped of surrounding blanks.
#include "app/features/notes/models/note_stock.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(NoteStock, SecurityNameThenCompanyNameThenSymbolTrimmed) {
  struct Case {
    const char* symbol;
    const char* company;
    const char* security;
    const char* name;
  };
  for (const Case& c :
       {Case{"NABIL", "Nabil Bank", " Nabil Bank Limited ", "Nabil Bank Limited"},
        Case{"NABIL", " Nabil Bank ", "", "Nabil Bank"}, Case{" NABIL ", "", "", "NABIL"},
        Case{"NABIL", "Nabil Bank", "   ", ""}}) {  // blanks are not empty
    SCOPED_TRACE(c.name);
    StockModel picked;
    picked.symbol = c.symbol;
    picked.companyName = c.company;
    picked.securityName = c.security;
    const models::StockModel stock = noteStockOf(picked);
    EXPECT_EQ(stock.symbol(), c.symbol);
    EXPECT_EQ(stock.name(), c.name);
  }
}

}  // namespace
}  // namespace veltaro
