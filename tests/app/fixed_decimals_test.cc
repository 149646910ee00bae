// Every figure the app writes with a fixed count of decimals rounds an exact half away from zero
// (0.125 -> 0.13) on the exact stored value (1.005 -> 1.00, as the stored double lies below the
// half). printf-style conversions ("%.2f" through snprintf, std::format's "{:.2f}", streams with
// std::fixed, to_chars with a precision) take an exact half to the even digit instead, so the
// app's sources write figures only through plainFixed and the formatters built on it. The check
// below reads the sources and names each such conversion outside the allow-list.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/utils/plain_number.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/features/brokers/models/top_brokers_view.h"
#include "app/features/market/notifiers/live_nepse_sector.h"
#include "app/features/portfolio_v2/models/portfolio_v2_models.h"
#include "app/features/price_volume/models/pva_views.h"
#include "app/features/stock/utils/number_text.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Conversions that are not a figure a person reads nor a stored or sent figure with a set count
// of decimals. Each names its file and a piece of the line that holds the conversion.
struct Allowed {
  std::string_view path;
  std::string_view line;  // a piece of the offending line
  std::string_view why;
};
constexpr std::array<Allowed, 2> kAllowed = {{
    // The formatter itself: to_chars gives the correctly rounded digits, and a tie is mended
    // from the exact expansion.
    {"app/core/utils/plain_number.cc", "std::chars_format::fixed, decimals",
     "the rounding formatter itself"},
    // A timing line on stderr for the startup benchmark's scripts, never shown.
    {"app/core/utils/startup_trace.h", "startup-trace", "a log line"},
}};

// The text with comments blanked out, string and character literals kept, line breaks kept so
// that line numbers still hold.
std::string withoutComments(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  enum class In { code, line, block, string, character } in = In::code;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    switch (in) {
      case In::code:
        if (c == '/' && next == '/') {
          in = In::line;
          ++i;
          continue;
        }
        if (c == '/' && next == '*') {
          in = In::block;
          ++i;
          continue;
        }
        if (c == '"') in = In::string;
        if (c == '\'') in = In::character;
        out += c;
        break;
      case In::line:
        if (c == '\n') {
          in = In::code;
          out += c;
        }
        break;
      case In::block:
        if (c == '*' && next == '/') {
          in = In::code;
          ++i;
        } else if (c == '\n') {
          out += c;
        }
        break;
      case In::string:
      case In::character:
        out += c;
        if (c == '\\' && next != '\0') {
          out += next;
          ++i;
        } else if ((in == In::string && c == '"') || (in == In::character && c == '\'')) {
          in = In::code;
        }
        break;
    }
  }
  return out;
}

// The printf-style fixed-decimal conversions of `text` (the file at `path`), as "path:line: what".
std::vector<std::string> fixedDecimalFaults(const std::string& path, const std::string& text) {
  // "%.2f", "%8.1f", "%+.*f", "%f" and "%.2F" in a literal; "%2F" (a URL escape) and the
  // "% f" of "10% fall" are none.
  static const std::regex printfFixed(
      R"re("[^"\n]*%[-+#0']*(\d+|\*)?(\.(\d*|\*)f|\.(\d+|\*)F|f)[^"\n]*")re");
  static const std::regex formatFixed(
      R"re("[^"\n]*\{[^{}"\n]*:[^{}"\n]*\.(\d+|\{\d*\})[fF]\}[^"\n]*")re");
  static const std::regex streamFixed(R"(std::fixed\b|std::setprecision\b)");
  static const std::regex charsFixed(R"(chars_format::fixed\s*,)");
  std::vector<std::string> faults;
  std::istringstream lines(withoutComments(text));
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // The patterns run only on lines that could hold them: regex is slow on every line.
    const auto has = [&](std::string_view piece) { return line.find(piece) != std::string::npos; };
    const char* what = nullptr;
    if (has("%") && std::regex_search(line, printfFixed)) {
      what = "a printf fixed-decimals conversion";
    } else if (has(":") && has("{") && std::regex_search(line, formatFixed)) {
      what = "a std::format fixed-decimals field";
    } else if ((has("fixed") || has("setprecision")) && std::regex_search(line, streamFixed)) {
      what = "a stream set to fixed decimals";
    } else if (has("chars_format") && std::regex_search(line, charsFixed)) {
      what = "to_chars with a fixed precision";
    }
    if (!what) continue;
    const bool allowed = std::any_of(kAllowed.begin(), kAllowed.end(), [&](const Allowed& a) {
      return a.path == path && line.find(a.line) != std::string::npos;
    });
    if (allowed) continue;
    faults.push_back(path + ":" + std::to_string(number) + ": " + what +
                     ", which takes an exact half to the even digit; write the figure with "
                     "plainFixed or toFixed");
  }
  return faults;
}

TEST(FixedDecimalsTest, NoSourceUnderAppWritesFixedDecimalsThroughPrintfRounding) {
  const std::vector<std::string> files = test::appSourceFiles();
  ASSERT_GT(files.size(), 100u) << "the app's sources were not found under " << test::sourceDir();
  std::string report;
  for (const auto& file : files) {
    for (const auto& fault : fixedDecimalFaults(file, test::readSourceFile(file))) {
      report += fault + "\n";
    }
  }
  EXPECT_TRUE(report.empty()) << report;
}

TEST(FixedDecimalsTest, EachFormOfTheConversionIsFoundAndCommentsAndEscapesAreNot) {
  struct Case {
    std::string text;
    bool fault;
  };
  const Case cases[] = {
      {R"(std::snprintf(buf, sizeof buf, "%.2f", v);)", true},
      {R"(std::snprintf(buf, sizeof buf, "Rs %8.1f L", v);)", true},
      {R"(std::snprintf(buf, sizeof buf, "%s%.*f%%", sign, d, v);)", true},
      {R"(std::snprintf(buf, sizeof buf, "%f", v);)", true},
      {R"(auto s = std::format("{:.2f}", v);)", true},
      {R"(auto s = std::format("Rs {0:>10.1f} L", v);)", true},
      {R"(out << std::fixed << v;)", true},
      {R"(out << std::setprecision(2) << v;)", true},
      {R"(std::to_chars(b, e, v, std::chars_format::fixed, 2);)", true},
      // Not a fixed-decimals conversion: a comment, a URL escape, a general format, shortest
      // digits, a whole number.
      {R"(// like printf("%.2f", v))", false},
      {R"(/* "%.1f" */ int x = 0;)", false},
      {R"(const char* url = "downloads%2Fversion.json";)", false},
      {R"(std::snprintf(buf, sizeof buf, "%.15g", v);)", false},
      {R"(std::to_chars(b, e, v, std::chars_format::fixed);)", false},
      {R"(std::snprintf(buf, sizeof buf, "%d%%", n);)", false},
      {R"(return "A 10% fall here costs " + cost;)", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fixedDecimalFaults("app/features/x/x.cc", c.text).size(), c.fault ? 1u : 0u)
        << c.text;
  }
  // An allowed line is allowed only in its own file.
  const std::string trace = R"(std::fprintf(stderr, "startup-trace\t%.1f\n", ms);)";
  EXPECT_TRUE(fixedDecimalFaults("app/core/utils/startup_trace.h", trace).empty());
  EXPECT_EQ(fixedDecimalFaults("app/core/utils/other.h", trace).size(), 1u);
}

// The cases where the two rules part: an exact binary half (0.125, 2.25, 538.25) goes away from
// zero; 1.005, stored just below the half, stays down.
TEST(FixedDecimalsTest, WrittenFiguresTakeAnExactHalfAwayFromZero) {
  struct Case {
    std::string got;
    std::string want;
  };
  const Case cases[] = {
      {pvaChangeText(0.125), "+0.13%"},
      {pvaChangeText(-0.125), "-0.13%"},
      {pvaChangeText(1.005), "+1.00%"},
      {deskPct1(2.25), "+2.3%"},
      {deskPct1(-2.25), "-2.3%"},
      {deskPlainPctC(538.25), "538.3%"},
      {topBrokersAmountText(2'250), "2.3K"},
      {topBrokersAmountText(100'500), "1.00 L"},
      {topBrokersAmountText(2.5), "3"},
      {Pv2Format::units(0.125), "0.13"},
      {Pv2Format::units(-0.125), "-0.13"},
      {Pv2Format::units(1.005), "1.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(FixedDecimalsTest, TheFormatterRoundsTiesAwayAndKeepsEveryOtherDigitAsPrintfWould) {
  struct Case {
    double value;
    int decimals;
    std::string want;
  };
  const Case cases[] = {
      {0.125, 2, "0.13"},   {-0.125, 2, "-0.13"},   {2.25, 1, "2.3"},
      {538.25, 1, "538.3"}, {1.005, 2, "1.00"},     {0.5, 0, "1"},
      {-2.5, 0, "-3"},      {9.995, 2, "9.99"},     {99.95, 1, "100.0"},
      {-99.5, 0, "-100"},   {999.5, 0, "1000"},     {0.0625, 3, "0.063"},
      {-0.004, 2, "-0.00"}, {-0.0, 1, "0.0"},       {1e15 + 0.5, 0, "1000000000000001"},
      {4.35, 1, "4.3"},     {1.0 / 3, 4, "0.3333"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plainFixed(c.value, c.decimals), c.want) << c.value << " at " << c.decimals;
  }
  // A negative zero has no sign (printf writes "-0.0"): a "+" put before a change of -0.0 by its
  // `>= 0` test is never followed by a minus.
  EXPECT_EQ(liveNepseChipChange(-0.0), "+0.00%");
  // toFixed is the same rule with the script's names for the values that are not numbers.
  EXPECT_EQ(toFixed(-0.0, 1), "0.0");
  EXPECT_EQ(toFixed(-0.004, 2), "-0.00");
  EXPECT_EQ(toFixed(0.125, 2), "0.13");
}

}  // namespace
}  // namespace veltaro
