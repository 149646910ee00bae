#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/features/portfolio/repositories/portfolio_repository.h"
#include "app/features/portfolio/services/portfolio_import_service.h"
#include "app/features/portfolio/services/spreadsheet_reader.h"
#include "app/features/portfolio_import/services/mero_share_client.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/app/core/platform/cloud/faulty_documents.h"
#include "tests/app/features/portfolio/imported_buy.h"
#include "tests/support/comma_locale.h"
#include "tests/support/test_paths.h"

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

std::string failureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no failure)";
}

// The file `name` holding `bytes`, read and parsed from disk as the import screens do.
PortfolioImportPreview fromFile(const std::string& bytes, const std::string& name) {
  test::TempDir dir;
  const std::string path = dir.path() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return Service::parseFile(path, {}, "p1");
}

// A zip archive of the given parts (name, contents), compressed as the spreadsheet programs do.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(out);
  zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &error);
  for (const auto& [name, contents] : parts) {
    zip_source_t* part = zip_source_buffer(z, contents.data(), contents.size(), 0);
    zip_file_add(z, name.c_str(), part, ZIP_FL_OVERWRITE);
  }
  zip_close(z);
  zip_source_open(out);
  zip_source_seek(out, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(out);
  zip_source_seek(out, 0, SEEK_SET);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  zip_source_read(out, bytes.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(out);
  zip_source_free(out);
  zip_error_fini(&error);
  return bytes;
}

// A workbook with one sheet of shared strings and numbers, built as the spreadsheet programs
// write it (or with no sheet at all).
std::string workbook(const std::vector<std::vector<std::string>>& rows, bool withSheet = true) {
  std::vector<std::string> strings;
  std::string sheet =
      "<?xml version=\"1.0\"?><worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].empty()) continue;  // a row the file leaves out
    sheet += "<row r=\"" + std::to_string(r + 1) + "\">";
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const std::string ref = std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1);
      const std::string& v = rows[r][c];
      if (v.empty()) continue;
      if (v[0] == '#') {
        sheet += "<c r=\"" + ref + "\"><v>" + v.substr(1) + "</v></c>";
      } else {
        strings.push_back(v);
        sheet +=
            "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(strings.size() - 1) + "</v></c>";
      }
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";
  std::string sst = "<?xml version=\"1.0\"?><sst>";
  for (const std::string& s : strings) sst += "<si><t>" + s + "</t></si>";
  sst += "</sst>";
  const std::string book =
      withSheet ? "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Holdings\" sheetId=\"1\" "
                  "r:id=\"rId1\"/></sheets></workbook>"
                : "<workbook><sheets/></workbook>";
  const std::string rels =
      "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>";

  return zipOf({{"xl/workbook.xml", book},
                {"xl/_rels/workbook.xml.rels", rels},
                {"xl/sharedStrings.xml", sst},
                {"xl/worksheets/sheet1.xml", sheet}});
}

TEST(PortfolioImportParse, CsvRowsQuotesAndBreaks) {
  // A quoted comma and a doubled quote; CRLF and a lone CR each end a row; blank lines vanish;
  // white space and a byte-order mark are trimmed.
  const auto rows =
      Service::parseCsvRows("\xEF\xBB\xBFTitle\r\n\r\n a , \"b,\"\"c\"\"\" \rx,y\n\n,\nlast");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"Title"}));
  EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"a", "b,\"c\""}));
  EXPECT_EQ(rows[1].number, 3);
  EXPECT_EQ(rows[2].cells, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(rows[3].cells, (std::vector<std::string>{"last"}));
  EXPECT_EQ(rows[3].number, 7);
  // A quoted cell that is never closed refuses the file.
  EXPECT_EQ(failureOf([] { Service::parseCsvRows("Scrip,Current Balance\n\"NABIL,10\n"); }),
            "Exception: Row 2: a quote is never closed");
}

TEST(PortfolioImportParse, StepsOfTheReader) {
  EXPECT_EQ(Service::resolveExtension("holdings.CSV"), "CSV");
  EXPECT_EQ(Service::resolveExtension("a.b.xlsx"), "xlsx");
  EXPECT_EQ(Service::resolveExtension("noext"), "noext");
  EXPECT_EQ(Service::resolveExtension("trailing."), "");
  EXPECT_EQ(Service::normalizeHeader("Last Transaction Price (LTP)"), "lasttransactionpriceltp");
  EXPECT_EQ(Service::normalizeHeader("S.N. / मूल्य"), "sn");
  struct Number {
    const char* text;
    std::optional<double> value;
  };
  const Number numbers[] = {{"1,200", 1200},
                            {"Rs. 450.5", std::nullopt},
                            {"rs. 450.5", 450.5},
                            {"rs 1,200", 1200},
                            {"RS 1,200", std::nullopt},
                            {"1e400", std::nullopt},
                            {"-1e400", std::nullopt},
                            {" -3 ", -3},
                            {"1e3", 1000},
                            {".5", 0.5},
                            {"1.", 1},
                            {"", std::nullopt},
                            {"12a", std::nullopt},
                            {"0x10", std::nullopt},
                            {"inf", std::nullopt},
                            {"-", std::nullopt}};
  for (const Number& n : numbers) {
    EXPECT_EQ(Service::parseDouble(n.text), n.value) << n.text;
  }
  // Written out in full from a millionth up to 1e21, with ".0" for whole numbers.
  const std::pair<double, const char*> texts[] = {
      {1200, "1200.0"},         {0.1, "0.1"},
      {100000, "100000.0"},     {12000000, "12000000.0"},
      {-2500000, "-2500000.0"}, {0.000001, "0.000001"},
      {1e-7, "1e-7"},           {1e21, "1e+21"},
      {1.5e22, "1.5e+22"}};
  for (const auto& [value, text] : texts) EXPECT_EQ(spreadsheetDoubleText(value), text) << text;
}

TEST(PortfolioImportParse, FormatDetection) {
  struct Case {
    std::vector<std::string> header;
    PortfolioImportFormat format;
  };
  const Case cases[] = {
      {{"Scrip", "Credit Quantity", "Balance After Transaction"},
       PortfolioImportFormat::meroShareTxnHistory},
      {{"Scrip", "Current Balance"}, PortfolioImportFormat::meroShare},
      {{"Symbol", "Current Balance"}, PortfolioImportFormat::meroShare},
      {{"Symbol", "TMS Balance", "LTP"}, PortfolioImportFormat::tms},
      {{"Symbol", "CDS Free Balance"}, PortfolioImportFormat::tms},
      {{"Symbol", "Qty"}, PortfolioImportFormat::unknown},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::size_t> columns;
    for (std::size_t i = 0; i < c.header.size(); ++i) {
      columns[Service::normalizeHeader(c.header[i])] = i;
    }
    EXPECT_EQ(Service::detectFormat(columns), c.format) << c.header[0] << "," << c.header[1];
  }
  // No header row, and a header of no known layout.
  EXPECT_EQ(failureOf([] { Service::parseCsv("a,b\n1,2\n", {}, "p1"); }),
            std::string("Exception: ") + Service::kNoHeader);
  EXPECT_EQ(failureOf([] { Service::parseCsv("Symbol,Qty\nNABIL,10\n", {}, "p1"); }),
            std::string("Exception: ") + Service::kUnsupported);
  // The bytes' reader throws the cause as it is; a file read from disk wraps it once more.
  EXPECT_EQ(failureOf([] { Service::parseFileBytes("a,b\n", {}, "csv", "p1"); }),
            std::string("Exception: ") + Service::kNoHeader);
  EXPECT_EQ(failureOf([] { fromFile("a,b\n", "holdings.csv"); }),
            std::string("Exception: Failed to import file: Exception: ") + Service::kNoHeader);
  EXPECT_EQ(failureOf([] { fromFile("Symbol,Qty\nNABIL,10\n", "holdings.CSV"); }),
            std::string("Exception: Failed to import file: Exception: ") + Service::kUnsupported);
  // A screen shows one sentence for it: the innermost message alone.
  auto shown = [](const std::function<void()>& f) {
    try {
      f();
    } catch (...) {
      return importFailureText(std::current_exception());
    }
    return std::string("(no failure)");
  };
  EXPECT_EQ(shown([] { Service::parseFileBytes("a,b\n", {}, "csv", "p1"); }), Service::kNoHeader);
  EXPECT_EQ(
      shown([] { Service::parseFileBytes("PK\x03\x04junk", {}, "xlsx", "p1"); }).find("Exception"),
      std::string::npos);
  EXPECT_EQ(shown([] { throw std::runtime_error("Permission denied"); }), "Permission denied");
}

TEST(PortfolioImportParse, HoldingsExportsMergeAndDrop) {
  const std::string csv =
      "My Portfolio\n\n"
      "S.N.,Scrip,Current Balance,Last Closing Price,Last Transaction Price (LTP)\n"
      "1,nabil,10,90,100\n"
      "2,NABIL,30,190,200\n"
      "3,HIDCL,\"1,200\",150,\n"
      "4,UPPER,0,300,310\n"
      "5,NICA,-5,300,310\n"
      "6,,10,1,1\n"
      "Total :,TOTAL,40,,\n"
      "7,API,,12,12\n";
  const auto preview = Service::parseCsv(csv, {held("hidcl", 5), held("API", 0)}, "p1");
  ASSERT_EQ(preview.entries.size(), 2u);
  const PortfolioImportEntry& hidcl = preview.entries[0];
  EXPECT_EQ(hidcl.symbol, "HIDCL");
  EXPECT_DOUBLE_EQ(hidcl.quantity, 1200);
  // The LTP column is present but empty: it gives its empty text, no fallback to the close.
  EXPECT_DOUBLE_EQ(hidcl.price, 0);
  const PortfolioImportEntry& nabil = preview.entries[1];
  EXPECT_DOUBLE_EQ(nabil.quantity, 40);
  EXPECT_EQ(nabil.price, 175.0);
  EXPECT_DOUBLE_EQ(nabil.ltp, 100);
  EXPECT_EQ(nabil.format, PortfolioImportFormat::meroShare);
  // A negative balance cannot be a holding's: its row is left out, named.
  EXPECT_EQ(preview.warnings,
            (std::vector<std::string>{
                "Duplicate rows for NABIL were combined into one import entry.",
                "Row 8: quantity \"-5\" is negative, so the row was left out."}));
  // The lower-case stored HIDCL conflicts; API with no units does not (and was dropped anyway).
  ASSERT_EQ(preview.conflicts.size(), 1u);
  EXPECT_EQ(preview.conflicts[0].entry.symbol, "HIDCL");
  EXPECT_EQ(preview.conflicts[0].resolution, Resolution::replaceExisting);
  EXPECT_TRUE(preview.hasMissingPrices());

  // The mean is (q1 p1 + q2 p2) / (q1 + q2) as written, to the last bit.
  const auto mean = Service::parseCsv(
      "Scrip,Current Balance,Last Closing Price\nADBL,3,99.9\nADBL,3,350.2\n", {}, "p1");
  ASSERT_EQ(mean.entries.size(), 1u);
  EXPECT_EQ(mean.entries[0].price, (3 * 99.9 + 3 * 350.2) / 6);

  const auto tms = Service::parseCsv(
      "Symbol,TMS Balance,CDS Total Balance,LTP,Close Price\nADBL,15,99,310.50,300\n", {}, "p1");
  ASSERT_EQ(tms.entries.size(), 1u);
  EXPECT_DOUBLE_EQ(tms.entries[0].quantity, 15);
  EXPECT_DOUBLE_EQ(tms.entries[0].price, 310.5);
  EXPECT_EQ(tms.entries[0].format, PortfolioImportFormat::tms);
}

TEST(PortfolioImportParse, RowsWithoutSymbolsAndLargeFiles) {
  // Rows without a symbol and totals lines are dropped, whatever their numbers, and unnamed.
  const auto preview = Service::parseCsv(
      "Scrip,Current Balance,Last Closing Price\n,abc,x\nGRAND TOTAL,n/a,\n", {}, "p1");
  EXPECT_TRUE(preview.entries.empty());
  EXPECT_TRUE(preview.warnings.empty());
  // Over 5 MB: refused before it is read.
  const std::string big(Service::kMaxFileBytes + 1, 'a');
  EXPECT_EQ(failureOf([&] { Service::parseFileBytes(big, {}, "csv", "p1"); }),
            "Exception: The file is larger than 5 MB.");
  EXPECT_EQ(failureOf([&] { fromFile(big, "big.csv"); }),
            "Exception: Failed to import file: Exception: The file is larger than 5 MB.");
}

TEST(PortfolioImportParse, TransactionHistoryAndEmptyFiles) {
  const auto preview = Service::parseCsv(
      "S.N,Scrip,Transaction Date,Credit Quantity,Debit Quantity,Balance After Transaction\n"
      "1,NABIL,2024-01-02,0,10,0\n"
      "2,NABIL,2023-12-01,10,0,10\n"
      "3,NABIL,2023-11-01,4,0,4\n"
      "4,ADBL,2023-10-01,5,0,5\n",
      {}, "p1");
  ASSERT_EQ(preview.entries.size(), 2u);
  EXPECT_EQ(preview.entries[0].symbol, "ADBL");
  EXPECT_DOUBLE_EQ(preview.entries[1].quantity, 10);  // the first positive balance wins
  EXPECT_DOUBLE_EQ(preview.entries[1].price, 0);
  EXPECT_TRUE(preview.hasMissingPrices());
  EXPECT_EQ(preview.warnings, (std::vector<std::string>{Service::kNoPrices}));

  const auto empty = Service::parseFileBytes(" \r\n\n", {}, "csv", "p1");
  EXPECT_TRUE(empty.entries.empty());
  EXPECT_EQ(empty.warnings, (std::vector<std::string>{Service::kEmptyFile}));
  // A header with no usable data rows: no entries and no warning.
  EXPECT_TRUE(Service::parseCsv("Scrip,Current Balance\n", {}, "p1").warnings.empty());
}

TEST(PortfolioImportParse, WorkbookFirstSheet) {
  const std::string bytes = workbook({{"Holdings as of today"},
                                      {},
                                      {"Scrip", "Current Balance", "Last Closing Price"},
                                      {"NABIL", "#10", "#512.5"},
                                      {"HIDCL", "#1200", ""}});
  const auto rows = readFirstSheet(bytes);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_TRUE(rows[1].cells.empty());
  EXPECT_EQ(rows[3].cells, (std::vector<std::string>{"NABIL", "10", "512.5"}));
  const auto preview = Service::parseFileBytes(bytes, {held("NABIL", 3)}, "xlsx", "p1");
  ASSERT_EQ(preview.entries.size(), 2u);
  EXPECT_DOUBLE_EQ(preview.entries[1].price, 512.5);
  EXPECT_EQ(preview.conflicts.size(), 1u);
  // A bad number in a workbook leaves its row out, naming the sheet row.
  const auto bad = Service::parseFileBytes(
      workbook({{"Scrip", "Current Balance"}, {"NABIL", "ten"}, {"ADBL", "#5"}}), {}, "xlsx", "p1");
  ASSERT_EQ(bad.entries.size(), 1u);
  EXPECT_EQ(bad.entries[0].symbol, "ADBL");
  EXPECT_EQ(bad.warnings,
            (std::vector<std::string>{
                "Row 2: quantity \"ten\" is not a number, so the row was left out."}));
  // No sheets: an empty file. Not a workbook at all: the reader's failure.
  EXPECT_EQ(Service::parseFileBytes(workbook({}, false), {}, "xlsx", "p1").warnings,
            (std::vector<std::string>{Service::kEmptyFile}));
  EXPECT_EQ(failureOf([] { Service::parseFileBytes("plain text", {}, "xls", "p1"); }),
            "The file is not a workbook that can be read.");
  EXPECT_EQ(failureOf([] { fromFile("plain text", "holdings.xls"); }),
            "Exception: Failed to import file: The file is not a workbook that can be read.");
}

// A workbook of one sheet from the given parts' XML; an empty text leaves that part out.
std::string bookOf(const std::string& sheet, const std::string& sst = "",
                   const std::string& book =
                       "<workbook xmlns:r=\"r\"><sheets><sheet "
                       "r:id=\"rId1\"/></sheets></workbook>") {
  std::vector<std::pair<std::string, std::string>> parts = {
      {"xl/workbook.xml", book},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId1\" "
       "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheet + "</sheetData></worksheet>"}};
  if (!sst.empty()) parts.emplace_back("xl/sharedStrings.xml", sst);
  return zipOf(parts);
}

std::string repeat(const std::string& s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Small crafted workbooks that once took the program's stack, minutes of time or gigabytes:
// each is now refused with the reader's text, or read within the sheet's bounds.
TEST(SpreadsheetReaderBounds, HostileWorkbooksAreRefused) {
  const std::string cell = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
  std::string laughs = "<!DOCTYPE sst [<!ENTITY a0 \"laugh\">";
  for (int i = 1; i <= 9; ++i) {
    laughs += "<!ENTITY a" + std::to_string(i) + " \"" +
              repeat("&a" + std::to_string(i - 1) + ";", 10) + "\">";
  }
  laughs += "]><sst><si><t>&a9;</t></si></sst>";
  const std::string megabyte(1024 * 1024, 'x');
  std::string manyRefs;
  for (int r = 1; r <= 40; ++r) {
    manyRefs += "<row r=\"" + std::to_string(r) + "\"><c t=\"s\"><v>0</v></c></row>";
  }
  std::string farRightFilled;
  for (int r = 1; r <= 100; ++r) {
    farRightFilled += "<row r=\"" + std::to_string(r) + "\"><c r=\"XFD" + std::to_string(r) +
                      "\"><v>1</v></c></row>";
  }
  const struct {
    const char* what;
    std::string bytes;
    const char* failure;
  } cases[] = {
      {"elements nested a million deep in the workbook",
       bookOf(cell, "",
              "<workbook>" + repeat("<a>", 1'000'000) + repeat("</a>", 1'000'000) + "</workbook>"),
       "The workbook could not be read."},
      {"rich-text runs nested a million deep",
       bookOf(cell, "<sst><si>" + repeat("<r>", 1'000'000) + "<t>x</t>" +
                        repeat("</r>", 1'000'000) + "</si></sst>"),
       "The workbook could not be read."},
      {"entities that expand to a gigabyte", bookOf(cell, laughs),
       "The workbook could not be read."},
      {"an external entity",
       bookOf(cell,
              "<!DOCTYPE sst [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><sst><si><t>&e;</t></si>"
              "</sst>"),
       "The workbook could not be read."},
      {"a part larger than any holdings export",
       bookOf(cell, "<sst><si><t>" + repeat(megabyte, 9) + "</t></si></sst>"),
       "The workbook is too large."},
      {"one long shared string in many cells",
       bookOf(manyRefs, "<sst><si><t>" + megabyte + "</t></si></sst>"),
       "The workbook is too large."},
      {"filled cells at the last column", bookOf(farRightFilled), "The sheet has too many cells."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_LT(c.bytes.size(), 64u * 1024);
    EXPECT_EQ(failureOf([&] { readFirstSheet(c.bytes); }), c.failure);
  }
  // The import screen shows the refusal after its own words.
  EXPECT_EQ(failureOf([&] { fromFile(cases[2].bytes, "holdings.xlsx"); }),
            "Exception: Failed to import file: The workbook could not be read.");
}

TEST(SpreadsheetReaderBounds, EmptyStyledCellsFarRightReadAsNoCells) {
  // Formatting that runs to the last column leaves empty cells there: they cost nothing.
  std::string sheet =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Scrip</t></is></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>Current Balance</t></is></c><c r=\"XFD1\" s=\"1\"/>"
      "</row>";
  for (int r = 2; r <= 20'000; ++r) {
    const std::string n = std::to_string(r);
    sheet += "<row r=\"" + n + "\"><c r=\"XFD" + n + "\" s=\"1\"/></row>";
  }
  sheet +=
      "<row r=\"20001\"><c r=\"A20001\" t=\"inlineStr\"><is><t>NABIL</t></is></c>"
      "<c r=\"B20001\"><v>10</v></c><c r=\"C20001\" s=\"1\"><v></v></c></row>";
  const auto rows = readFirstSheet(bookOf(sheet));
  ASSERT_EQ(rows.size(), 20'001u);
  EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"Scrip", "Current Balance"}));
  EXPECT_TRUE(rows[1].cells.empty());
  EXPECT_EQ(rows[20'000].cells, (std::vector<std::string>{"NABIL", "10"}));
  EXPECT_EQ(rows[20'000].number, 20'001);
}

// The child that reads legacy workbooks: whatever happens in it, the caller gets rows or a
// refusal, and goes on.
TEST(SpreadsheetReaderIsolation, RowsComeBackAndFaultsAreRefusals) {
  const std::vector<ImportRow> sent = {
      {1, {"Scrip", "", "Balance"}}, {2, {}}, {3, {std::string("a\0b", 3), "\xE0\xA4\x95"}}};
  const auto got = readRowsIsolated([&] { return sent; });
  ASSERT_EQ(got.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(got[i].number, sent[i].number);
    EXPECT_EQ(got[i].cells, sent[i].cells);
  }

  IsolationLimits quick;
  quick.cpuSeconds = 1;
  quick.wallSeconds = 1;
  quick.memoryBytes = 64u * 1024 * 1024;
  const struct {
    const char* what;
    std::function<std::vector<ImportRow>()> read;
    const char* failure;
  } cases[] = {
      {"abort", []() -> std::vector<ImportRow> { std::abort(); },
       "The workbook could not be read."},
      {"segmentation fault",
       []() -> std::vector<ImportRow> {
         ::raise(SIGSEGV);
         return {};
       },
       "The workbook could not be read."},
      {"endless loop",
       []() -> std::vector<ImportRow> {
         volatile unsigned long spins = 0;
         for (;;) spins = spins + 1;
       },
       "The workbook could not be read."},
      {"no answer",
       []() -> std::vector<ImportRow> {
         ::sleep(60);
         return {};
       },
       "The workbook could not be read."},
      {"memory past the bound",
       []() {
         std::vector<ImportRow> rows(1);
         rows[0].cells.assign(4'000'000, std::string(100, 'x'));
         return rows;
       },
       "The workbook could not be read."},
      {"its own refusal",
       []() -> std::vector<ImportRow> {
         throw std::runtime_error("The sheet has too many cells.");
       },
       "The sheet has too many cells."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(failureOf([&] { readRowsIsolated(c.read, quick); }), c.failure);
  }
  // Bytes that only look like a legacy workbook: libfreexl refuses them in the child.
  const std::string ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  for (const std::string& bytes :
       {ole, ole + std::string(4096, '\xFF'), ole + repeat("\x01\x02", 300)}) {
    EXPECT_EQ(failureOf([&] { readFirstSheet(bytes); }), "The workbook could not be read.");
  }
}

TEST(SpreadsheetReaderIsolation, LegacyWorkbookReadsThroughTheChild) {
  std::ifstream in(test::sourceDir() + "/data/import-samples/tms-holdings.xls", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  const auto rows = readFirstSheet(bytes);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"Holdings as of today"}));
  EXPECT_TRUE(rows[1].cells.empty());
  EXPECT_EQ(rows[3].cells, (std::vector<std::string>{"NABIL", "10", "512.5"}));
  const auto preview = Service::parseFileBytes(bytes, {}, "xls", "p1");
  ASSERT_EQ(preview.entries.size(), 2u);
  EXPECT_EQ(preview.entries[0].symbol, "HIDCL");
  EXPECT_DOUBLE_EQ(preview.entries[0].quantity, 1200);
  // The same file cut short is refused.
  EXPECT_EQ(failureOf([&] { readFirstSheet(bytes.substr(0, bytes.size() / 2)); }),
            "The workbook could not be read.");
}

std::string num(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// The entries and warnings of a preview as one comparable text.
std::string summaryOf(const PortfolioImportPreview& p) {
  std::string out;
  for (const PortfolioImportEntry& e : p.entries) {
    out += e.symbol + " " + num(e.quantity) + " @" + num(e.price) + "\n";
  }
  for (const std::string& w : p.warnings) out += "! " + w + "\n";
  return out;
}

TEST(PortfolioImportParse, Utf16CsvReadsLikeItsUtf8Twin) {
  // A character outside the basic plane takes a surrogate pair (the bad quantity's warning
  // quotes it); a bad cell and a missing price read as they do in UTF-8.
  const std::u16string text =
      u"Scrip,Current Balance,Last Closing Price\r\nNABIL,10,\"rs. 1,200.50\"\r\n"
      u"HDL,5,-\r\nADBL,\U0001F600x,300\r\n";
  std::string utf8 =
      "Scrip,Current Balance,Last Closing Price\r\nNABIL,10,\"rs. 1,200.50\"\r\n"
      "HDL,5,-\r\nADBL,\xF0\x9F\x98\x80x,300\r\n";
  const std::string twin = summaryOf(Service::parseFileBytes(utf8, {}, "csv", "p1"));
  ASSERT_EQ(twin,
            "HDL 5 @0\nNABIL 10 @1200.5\n"
            "! Row 4: quantity \"\xF0\x9F\x98\x80x\" is not a number, so the row was left out.\n");
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    std::string bytes;
    for (const char16_t u : text) {
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      bytes += big ? std::string{hi, lo} : std::string{lo, hi};
    }
    EXPECT_EQ(summaryOf(Service::parseFileBytes((big ? "\xFE\xFF" : "\xFF\xFE") + bytes, {}, "csv",
                                                "p1")),
              twin);
    // Without its byte-order mark the file is refused whole, saying how to save it: its text
    // is never shown cut at its first NUL.
    EXPECT_EQ(failureOf([&] { Service::parseFileBytes(bytes, {}, "csv", "p1"); }),
              std::string("Exception: ") + Service::kNotUtf8);
  }
}

// One bad cell refuses its own row (named) or leaves its stock without a price to ask for; it
// never refuses the file.
TEST(PortfolioImportCells, ABadCellRefusesItsRowOrAsksForItsPrice) {
  struct Case {
    std::string symbol, quantity, price;
    std::optional<double> importedAt;  // none: the row is refused
    std::string refusal;               // its warning, after "Row N: "
  };
  const std::string bigSymbol(1024 * 1024, 'A');
  const Case cases[] = {
      {"DASH", "10", "-", 0, ""},
      {"NAUP", "10", "N/A", 0, ""},
      {"NALOW", "10", "n/a", 0, ""},
      // Only the lower-case rupee prefixes are read as such.
      {"RSDOT", "10", "Rs. 520.50", 0, ""},
      {"RSLOW", "10", "rs 520.50", 520.5, ""},
      {"RSLOWDOT", "10", "rs.520.50", 520.5, ""},
      {"RSUP", "10", "RS.520.50", 0, ""},
      {"COMMA", "10", "\"1,234.50\"", 1234.5, ""},
      {"FORMULA", "10", "=B9*2", 0, ""},
      {"EMPTY", "10", "", 0, ""},
      {"NEGATIVE", "10", "-5", 0, ""},
      {"HUGEPRICE", "10", "1e400", 0, ""},
      {"BADQTY", "abc", "500", std::nullopt, "quantity \"abc\" is not a number"},
      {"INFQTY", "1e400", "500", std::nullopt, "quantity \"1e400\" is not a number"},
      {"LONGQTY", std::string(100, '9') + "x", "500", std::nullopt, "quantity is not a number"},
      {bigSymbol, "10", "500", std::nullopt, "the symbol is too long"},
      {std::string("AB\0C", 4), "10", "500", std::nullopt,
       "the symbol holds characters that cannot be read"},
      // A byte that is not UTF-8 decodes to U+FFFD.
      {"AB\xFF"
       "C",
       "10", "500", std::nullopt, "the symbol holds characters that cannot be read"},
      {"AB\xEF\xBF\xBD"
       "C",
       "10", "500", std::nullopt, "the symbol holds characters that cannot be read"},
  };
  std::string csv = "Scrip,Current Balance,Last Closing Price\n";
  std::string expected;
  std::vector<std::pair<std::string, double>> imported;
  int rowNumber = 1;
  for (const Case& c : cases) {
    csv += c.symbol + "," + c.quantity + "," + c.price + "\n";
    ++rowNumber;
    if (c.importedAt) {
      imported.emplace_back(c.symbol, *c.importedAt);
    } else {
      expected +=
          "! Row " + std::to_string(rowNumber) + ": " + c.refusal + ", so the row was left out.\n";
    }
  }
  std::sort(imported.begin(), imported.end());
  std::string entries;
  for (const auto& [symbol, price] : imported) {
    entries += symbol + " 10 @" + num(price) + "\n";
  }
  const auto preview = Service::parseFileBytes(csv, {}, "csv", "p1");
  EXPECT_EQ(summaryOf(preview), entries + expected);
  EXPECT_TRUE(preview.hasMissingPrices());

  // A duplicate row without a price leaves the stock without one to ask for, rather than a
  // mean with a missing price; the rows of one stock together hold no more than one row may.
  const auto dupes = Service::parseCsv(
      "Scrip,Current Balance,Last Closing Price\nNABIL,10,500\nNABIL,30,-\n"
      "HUGE,6e9,10\nHUGE,6e9,10\n",
      {}, "p1");
  EXPECT_EQ(summaryOf(dupes),
            "HUGE 6e+09 @10\nNABIL 40 @0\n"
            "! Duplicate rows for NABIL were combined into one import entry.\n"
            "! Row 5: quantity \"6e9\" is too large, so the row was left out.\n");

  // A transaction history's balance is its quantity: a bad one refuses its row and the
  // stock's next row gives the balance.
  const auto history = Service::parseCsv(
      "Scrip,Credit Quantity,Balance After Transaction\nNABIL,10,1o\nNABIL,10,20\n", {}, "p1");
  EXPECT_EQ(summaryOf(history),
            "NABIL 20 @0\n"
            "! Row 2: balance \"1o\" is not a number, so the row was left out.\n"
            "! " +
                std::string(Service::kNoPrices) + "\n");
}

// Amounts and symbols no holding can have are refused by every reader of holdings alike, each
// with its reason: a row of a CSV or workbook export is left out and named, the depository's
// reply is refused whole. Rows within the bounds import as they are.
TEST(PortfolioImportCells, RowsNoHoldingCanHaveAreRefusedByEveryReader) {
  struct Case {
    std::string symbol, quantity, price;
    std::string refusal;  // the file's warning after "Row N: "; empty: the row imports
    std::string sync;     // the depository reply's refusal; empty: the holding is taken
  };
  const std::string balance = " that cannot be right. Nothing was synced.";
  const Case cases[] = {
      {"NABIL", "10", "500", "", ""},
      {"FRAC", "12.5", "99.9", "", ""},
      {"MAXED", "10000000000", "1000000", "", ""},
      {"HUGE", "1e308", "1e308", "quantity \"1e308\" is too large",
       "MeroShare sent a balance for HUGE" + balance},
      {"DENORM", "9.99989e-321", "500", "quantity \"9.99989e-321\" is too small",
       "MeroShare sent a balance for DENORM" + balance},
      {"TINY", "1e-300", "500", "quantity \"1e-300\" is too small",
       "MeroShare sent a balance for TINY" + balance},
      {"NEG", "-10", "500", "quantity \"-10\" is negative",
       "MeroShare sent a balance for NEG" + balance},
      {"OVER", "10000000001", "500", "quantity \"10000000001\" is too large",
       "MeroShare sent a balance for OVER" + balance},
      {"DEAR", "10", "1e308", "price \"1e308\" is too large",
       "MeroShare sent no usable price for DEAR. Nothing was synced."},
      {"CHEAP", "10", "0.001", "price \"0.001\" is too small",
       "MeroShare sent no usable price for CHEAP. Nothing was synced."},
      {"=CMD|/C CALC!A1", "10", "500", "the symbol is not a stock symbol",
       MeroShareClient::kBadHoldingSymbol},
      {"../X", "10", "500", "the symbol is not a stock symbol", MeroShareClient::kBadHoldingSymbol},
      {"NIC ASIA", "10", "500", "the symbol is not a stock symbol",
       MeroShareClient::kBadHoldingSymbol},
  };
  const std::vector<std::string> header = {"Scrip", "Current Balance",
                                           "Last Transaction Price (LTP)"};
  std::string csv;
  for (const std::string& h : header) csv += (csv.empty() ? "" : ",") + h;
  csv += "\n";
  std::vector<std::vector<std::string>> sheet = {header};
  std::string expected, warnings;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.symbol);
    csv += c.symbol + "," + c.quantity + "," + c.price + "\n";
    sheet.push_back({c.symbol, c.quantity, c.price});
    if (c.refusal.empty()) {
      expected += c.symbol + " " + num(std::stod(c.quantity)) + " @" + num(std::stod(c.price)) +
                  "\n";
    } else {
      warnings += "! Row " + std::to_string(i + 2) + ": " + c.refusal +
                  ", so the row was left out.\n";
    }
    // The depository's reply with the row beside a good one.
    const std::string reply = R"({"holdings":[{"script":"ADBL","currentBalance":5,)"
                              R"("lastTransactionPrice":300},{"script":)" +
                              nlohmann::json(c.symbol).dump() + ",\"currentBalance\":" +
                              c.quantity + ",\"lastTransactionPrice\":" + c.price + "}]}";
    try {
      const auto held = MeroShareClient::readHoldings(reply);
      EXPECT_EQ(c.sync, "") << "taken";
      ASSERT_EQ(held.size(), 2u);
      EXPECT_EQ(held[1].units, std::stod(c.quantity));
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.sync);
    }
  }
  // Entries come in symbol order.
  std::vector<std::string> lines;
  std::istringstream split(expected);
  for (std::string line; std::getline(split, line);) lines.push_back(line + "\n");
  std::sort(lines.begin(), lines.end());
  expected.clear();
  for (const std::string& line : lines) expected += line;
  EXPECT_EQ(summaryOf(Service::parseFileBytes(csv, {}, "csv", "p1")), expected + warnings);
  EXPECT_EQ(summaryOf(Service::parseFileBytes(workbook(sheet), {}, "xlsx", "p1")),
            expected + warnings);

  // A balance of 0 holds nothing: left out without a word by the file and the depository alike.
  EXPECT_EQ(summaryOf(Service::parseCsv("Scrip,Current Balance\nGONE,0\n", {}, "p1")), "");
  // A transaction history's balance meets the same bounds.
  EXPECT_EQ(summaryOf(Service::parseCsv(
                "Scrip,Credit Quantity,Balance After Transaction\nNABIL,10,-4\nNABIL,10,1e-300\n"
                "NABIL,10,20\n",
                {}, "p1")),
            "NABIL 20 @0\n"
            "! Row 2: balance \"-4\" is negative, so the row was left out.\n"
            "! Row 3: balance \"1e-300\" is too small, so the row was left out.\n"
            "! " +
                std::string(Service::kNoPrices) + "\n");
}

// A number cell styled as a date reads as one only when it is a day a spreadsheet can show
// (1900 to 9999); any other number keeps its stored text, which the import then refuses as the
// amount it is. Attribute numbers past an int's range are no row or style.
TEST(SpreadsheetReaderBounds, DateCellsOutsideTheCalendarAreNotDates) {
  const std::string styles =
      "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
  auto sheetOf = [&](const std::string& cells) {
    return zipOf({{"xl/workbook.xml",
                   "<workbook xmlns:r=\"r\"><sheets><sheet r:id=\"rId1\"/></sheets></workbook>"},
                  {"xl/_rels/workbook.xml.rels",
                   "<Relationships><Relationship Id=\"rId1\" "
                   "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                  {"xl/styles.xml", styles},
                  {"xl/worksheets/sheet1.xml",
                   "<worksheet><sheetData>" + cells + "</sheetData></worksheet>"}});
  };
  const struct {
    std::string stored, text;
  } cases[] = {
      {"45292", "2024-01-01T00:00:00.000"},
      {"2958465.5", "9999-12-31T12:00:00.000"},
      {"0", "1899-12-30T00:00:00.000"},
      {"2958466", "2958466"},
      {"3.456e300", "3.456e300"},
      {"-3.456e300", "-3.456e300"},
      {"-1", "-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const auto rows =
        readFirstSheet(sheetOf("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>" + c.stored + "</v></c></row>"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{c.text}));
  }
  // A row number or style past an int's range: the row is left out, the cell is no date.
  const auto rows = readFirstSheet(sheetOf(
      "<row r=\"99999999999\"><c><v>1</v></c></row>"
      "<row r=\"2\"><c r=\"A2\" s=\"4294967297\"><v>45292</v></c></row>"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].cells.empty());
  EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"45292"}));
}

TEST(PortfolioImportCells, AFormulaCellReadsAsItsOwnText) {
  // Cells computed by formulas read as the formula, whatever result was stored beside it: a
  // price that is a formula is asked for, a quantity that is one leaves its row out.
  const std::string bytes = bookOf(
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Scrip</t></is></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>Current Balance</t></is></c>"
      "<c r=\"C1\" t=\"inlineStr\"><is><t>Last Closing Price</t></is></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>NABIL</t></is></c><c r=\"B2\"><v>10</v></c>"
      "<c r=\"C2\"><f>D2*2</f><v>520.5</v></c></row>"
      "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>ADBL</t></is></c><c r=\"B3\"><v>5</v></c>"
      "<c r=\"C3\" t=\"str\"><f>IF(D3=0,\"N/A\",D3)</f><v>N/A</v></c></row>"
      "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>HIDCL</t></is></c>"
      "<c r=\"B4\"><f>SUM(E4:F4)</f><v>7</v></c><c r=\"C4\"><v>300</v></c></row>");
  const auto rows = readFirstSheet(bytes);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"NABIL", "10", "D2*2"}));
  EXPECT_EQ(rows[3].cells, (std::vector<std::string>{"HIDCL", "SUM(E4:F4)", "300"}));
  EXPECT_EQ(summaryOf(Service::parseFileBytes(bytes, {}, "xlsx", "p1")),
            "ADBL 5 @0\nNABIL 10 @0\n"
            "! Row 4: quantity \"SUM(E4:F4)\" is not a number, so the row was left out.\n");
}

// GTK takes the process's number format from the environment: under a decimal-comma locale the
// exports' numbers, written with a point, still read whole.
using PortfolioImportCommaLocaleTest = test::CommaLocaleTest;

TEST_F(PortfolioImportCommaLocaleTest, NumbersWithAPointReadWhole) {
  EXPECT_EQ(Service::parseDouble("1,200.75"), 1200.75);
  EXPECT_EQ(summaryOf(Service::parseCsv("Symbol,CDS Free Balance,LTP\nNABIL,10.5,\"1,512.5\"\n", {},
                                        "p1")),
            "NABIL 10.5 @1512.5\n");
  const std::string bytes =
      workbook({{"Scrip", "Current Balance", "Last Closing Price"}, {"NABIL", "#2.5", "#512.5"}});
  EXPECT_EQ(readFirstSheet(bytes)[1].cells, (std::vector<std::string>{"NABIL", "2.5", "512.5"}));
  EXPECT_EQ(summaryOf(Service::parseFileBytes(bytes, {}, "xlsx", "p1")), "NABIL 2.5 @512.5\n");
}

TEST(PortfolioImportParse, PlanOrderChoicesAndSkips) {
  const auto preview = Service::parseCsv(
      "Scrip,Current Balance,Last Closing Price\n"
      "ADBL,10,300\nHIDCL,20,0\nNABIL,5,500\nNICA,8,700\nUPPER,4,200\n",
      {held("NABIL", 1), held("HIDCL", 1), held("NICA", 1), held("UPPER", 2)}, "p1");
  const DateTime now{1700000000000000};
  const auto plan = Service::buildImportPlan(
      preview, {{"NICA", Resolution::mergeExisting}, {"UPPER", Resolution::skip}}, now);
  // Free stocks first, then conflicts, each in preview order; HIDCL has no price.
  std::vector<std::string> order;
  for (const StockTransaction& t : plan.transactions) order.push_back(t.symbol);
  EXPECT_EQ(order, (std::vector<std::string>{"ADBL", "NABIL", "NICA"}));
  EXPECT_EQ(plan.replaceSymbols, (std::vector<std::string>{"NABIL"}));
  EXPECT_EQ(plan.mergeSymbols, (std::vector<std::string>{"NICA"}));
  EXPECT_EQ(plan.skippedSymbols, (std::vector<std::string>{"HIDCL", "UPPER"}));
  for (const StockTransaction& t : plan.transactions) {
    EXPECT_EQ(t.date, now);
    EXPECT_EQ(t.commission, 0);
    EXPECT_EQ(t.reason, "Imported from MeroShare");
    EXPECT_EQ(t.source, TransactionSource::secondaryBuy);
    EXPECT_EQ(t.portfolioId, "p1");
    EXPECT_TRUE(t.id.empty());
  }
}

// The classic store under the import's write.
class ClassicImportWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.emplace(dir.path());
    auto user = env->signUp("import@example.com");
    ASSERT_TRUE(user.ok());
    uid = user.value().uid;
    docs = std::make_shared<test::FaultyDocuments>(env->services.documents);
    CloudServices services = env->services;
    services.documents = docs;
    repo = std::make_shared<PortfolioRepository>(services);
  }
  Outcome<void> run(const std::function<void(std::function<void(Outcome<void>)>)>& start) {
    std::optional<Outcome<void>> out;
    start([&](Outcome<void> r) { out.emplace(std::move(r)); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 60000));
    return out ? std::move(*out) : Outcome<void>::failure(nullptr);
  }
  static StockTransaction buy(const std::string& symbol, double units, double price) {
    return test::importedBuy(symbol, units, price);
  }
  // Every document under the user, as text, to compare before and after.
  std::string snapshot() {
    std::string out;
    for (const char* c : {"holdings", "transactions"}) {
      auto q = env->query(Query::collection("users/" + uid + "/" + c));
      EXPECT_TRUE(q.ok());
      std::map<std::string, std::string> byId;
      for (const auto& d : q.value().docs) byId[d.id] = d.data.dump();
      for (const auto& [id, data] : byId) out += std::string(c) + "/" + id + "=" + data + "\n";
    }
    return out;
  }

  test::TempDir dir;
  std::optional<test::CloudEnv> env;
  std::string uid;
  std::shared_ptr<test::FaultyDocuments> docs;
  std::shared_ptr<PortfolioRepository> repo;
};

TEST_F(ClassicImportWriteTest, ReplaceAndMergeInOneBatch) {
  ASSERT_TRUE(run([&](auto d) {
                repo->addTransactions(
                    {buy("NABIL", 10, 100), buy("NABIL", 5, 120), buy("ADBL", 4, 300)}, d);
              }).ok());
  docs->batchSizes.clear();
  // NABIL replaced (its two buys and its holding go), ADBL merged, HIDCL new.
  const auto r = run([&](auto d) {
    repo->importTransactions("p1", {"NABIL"},
                             {buy("HIDCL", 20, 200), buy("NABIL", 7, 500), buy("ADBL", 6, 400)}, d);
  });
  ASSERT_TRUE(r.ok()) << describeError(r.error());
  // The import's journal (head and one undo part), then the data in one batch (2 deletes, 3
  // buys, 3 holdings, and the journal's progress), then the journal's removal.
  EXPECT_EQ(docs->batchSizes, (std::vector<std::size_t>{2, 9, 2}));
  auto holding = [&](const std::string& s) {
    auto doc = env->get("users/" + uid + "/holdings/p1_" + s);
    return PortfolioItem::fromJson(doc.value().data);
  };
  EXPECT_DOUBLE_EQ(holding("NABIL").currentUnits, 7);
  EXPECT_DOUBLE_EQ(holding("NABIL").wacc, 500);
  EXPECT_DOUBLE_EQ(holding("ADBL").currentUnits, 10);
  EXPECT_DOUBLE_EQ(holding("ADBL").wacc, 360);
  EXPECT_DOUBLE_EQ(holding("HIDCL").investment, 4000);
  auto q = env->query(Query::collection("users/" + uid + "/transactions"));
  EXPECT_EQ(q.value().size(), 4u);
}

TEST_F(ClassicImportWriteTest, FailedSecondBatchLeavesThePortfolioAsItWas) {
  // 150 transactions of NABIL to replace, and 300 new stocks: more than one batch.
  std::vector<StockTransaction> old;
  for (int i = 0; i < 150; ++i) old.push_back(buy("NABIL", 1, 100 + i));
  old.push_back(buy("ADBL", 3, 300));
  ASSERT_TRUE(run([&](auto d) { repo->addTransactions(old, d); }).ok());
  const std::string before = snapshot();
  std::vector<StockTransaction> fresh = {buy("NABIL", 9, 450), buy("ADBL", 2, 310)};
  for (int i = 0; i < 300; ++i) fresh.push_back(buy("S" + std::to_string(1000 + i), 1, 10));
  docs->batchSizes.clear();
  docs->commits = 0;
  docs->failCommit = 3;  // the journal, the first data batch, then the second fails
  const auto r = run([&](auto d) { repo->importTransactions("p1", {"NABIL"}, fresh, d); });
  ASSERT_FALSE(r.ok());
  EXPECT_NE(describeError(r.error()).find("Failed to import: "), std::string::npos);
  // Whole stocks per batch: no batch passes 400 and none splits a stock's two writes (each
  // data batch also moves the journal's count).
  ASSERT_GE(docs->batchSizes.size(), 3u);
  for (std::size_t size : docs->batchSizes) EXPECT_LE(size, 400u);
  EXPECT_EQ((docs->batchSizes[1] - 1) % 2, 0u);
  EXPECT_EQ(snapshot(), before);
  // The same import goes through once the store answers again.
  docs->failCommit = 0;
  ASSERT_TRUE(run([&](auto d) { repo->importTransactions("p1", {"NABIL"}, fresh, d); }).ok());
  EXPECT_NE(snapshot(), before);
}

}  // namespace
}  // namespace veltaro
