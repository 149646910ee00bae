// Two types of one name in one namespace, defined in two files, are one type to the linker: an
// enumeration of the paper orders' sides and one of the research records' trade kinds once shared
// a name, and whichever the linker kept was the other's too. Checked on every build over every
// source under app/: a class, structure or enumeration is defined once in its namespace.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// The types `text` defines at namespace scope outside an unnamed namespace, each as its qualified
// name and the line it is defined on. The sources are formatted: a namespace opens and closes at
// the start of a line, and what it defines is not indented.
std::vector<std::pair<std::string, int>> namespaceTypes(const std::string& text) {
  static const std::regex open(R"(^namespace\s*([\w:]*)\s*\{)");
  static const std::regex close(R"(^\}\s*//\s*namespace)");
  static const std::regex type(
      R"(^(?:enum\s+class|enum\s+struct|enum|struct|class)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)\s*(?:final\s*)?(?:\{|:(?!:)|$))");
  std::vector<std::pair<std::string, int>> found;
  std::vector<std::string> namespaces;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // Only the lines that can open or close a namespace or begin a type are matched.
    const bool namespaceLine = line.rfind("namespace", 0) == 0 || line.rfind("}", 0) == 0;
    const bool typeLine =
        line.rfind("enum", 0) == 0 || line.rfind("struct", 0) == 0 || line.rfind("class", 0) == 0;
    if (!namespaceLine && !typeLine) continue;
    std::smatch m;
    if (namespaceLine && std::regex_search(line, m, open)) {
      namespaces.push_back(m[1].length() == 0 ? std::string() : m[1].str());
    } else if (namespaceLine && std::regex_search(line, close)) {
      if (!namespaces.empty()) namespaces.pop_back();
    } else if (typeLine && std::regex_search(line, m, type) && !namespaces.empty() &&
               std::find(namespaces.begin(), namespaces.end(), "") == namespaces.end()) {
      const auto last = line.find_last_not_of(" \t\r");
      // A declaration only ("struct Point;"), not a definition on one line.
      if (last != std::string::npos && line[last] == ';' && line.find('{') == std::string::npos) {
        continue;
      }
      std::string name;
      for (const auto& n : namespaces) name += n + "::";
      found.emplace_back(name + m[1].str(), number);
    }
  }
  return found;
}

TEST(TypeNamesTest, EveryTypeUnderAppIsDefinedOnceInItsNamespace) {
  std::map<std::string, std::set<std::string>> where;
  const std::vector<std::string> files = test::appSourceFiles();
  for (const std::string& path : files) {
    for (const auto& [name, line] : namespaceTypes(test::readSourceFile(path))) {
      where[name].insert(path + ":" + std::to_string(line));
    }
  }
  ASSERT_GT(files.size(), 100u) << "the app's sources were not found under " << test::sourceDir();
  std::string report;
  for (const auto& [name, places] : where) {
    if (places.size() < 2) continue;
    report += name + " is defined in";
    for (const auto& place : places) report += " " + place;
    report += "\n";
  }
  EXPECT_TRUE(report.empty()) << report;
}

TEST(TypeNamesTest, TheTypesOfAFileAreReadWithTheirNamespaces) {
  const std::string text =
      "namespace veltaro {\n"
      "struct Point;\n"                        // 2: a declaration
      "enum class TradeType { buy, sell };\n"  // 3
      "namespace paper {\n"
      "struct Order final : Base {\n"  // 5
      "  struct Inner {};\n"           // nested: not at namespace scope
      "};\n"
      "}  // namespace paper\n"
      "namespace {\n"
      "struct Local {};\n"  // in an unnamed namespace: its file's own
      "}  // namespace\n"
      "class Page::Part : public X {\n"  // a member defined out of its class
      "class Widget\n"                   // 13
      "    : public Gtk::Box {\n"
      "}  // namespace veltaro\n";
  const std::vector<std::pair<std::string, int>> expected = {
      {"veltaro::TradeType", 3}, {"veltaro::paper::Order", 5}, {"veltaro::Widget", 13}};
  EXPECT_EQ(namespaceTypes(text), expected);
}

}  // namespace
}  // namespace veltaro
