// The layers of the app module, checked on every build: a file includes only its own layer and
// the layers below it. The table below is the one place the layers are written down.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Bottom up. engine/, plugins/ and launcher/ lie below them all and are not included as "app/".
struct Layer {
  std::string_view folder;  // a path under the source tree, ending in '/'
  std::string_view name;
};
constexpr std::array<Layer, 4> kLayers = {{
    {"app/core/", "core"},
    {"app/desk_kit/", "the desktop kit"},
    {"app/features/", "a feature"},
    {"app/shell/", "the composition layer"},
}};

std::optional<std::size_t> layerOf(std::string_view path) {
  for (std::size_t i = 0; i < kLayers.size(); ++i) {
    if (path.starts_with(kLayers[i].folder)) return i;
  }
  return std::nullopt;
}

// The quoted path of a `#include "app/..."` line; nothing for any other line.
std::optional<std::string> includedAppPath(const std::string& line) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return std::nullopt;
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return std::nullopt;
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || line.compare(at, 5, "\"app/") != 0) return std::nullopt;
  const std::size_t end = line.find('"', at + 1);
  if (end == std::string::npos) return std::nullopt;
  return line.substr(at + 1, end - at - 1);
}

// Every include of `text` (the file at `path`) that breaks the layers, as "path:line: why".
std::vector<std::string> layerFaults(const std::string& path, const std::string& text) {
  std::vector<std::string> faults;
  const auto own = layerOf(path);
  if (!own) {
    faults.push_back(path + ":1: lies in no layer (" + std::string(kLayers.front().folder) + ", " +
                     std::string(kLayers[1].folder) + ", " + std::string(kLayers[2].folder) +
                     " or " + std::string(kLayers.back().folder) + ")");
    return faults;
  }
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const auto target = includedAppPath(line);
    if (!target) continue;
    const auto where = path + ":" + std::to_string(number) + ": includes " + *target;
    const auto layer = layerOf(*target);
    if (!layer) {
      faults.push_back(where + ", which lies in no layer");
    } else if (*layer > *own) {
      faults.push_back(where + ": " + std::string(kLayers[*own].name) + " may not include " +
                       std::string(kLayers[*layer].name) + ", a layer above its own");
    }
  }
  return faults;
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LayersTest, NoFileUnderAppIncludesALayerAboveItsOwn) {
  const std::filesystem::path root = test::sourceDir();
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "app")) {
    const auto ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cc")) {
      files.push_back(entry.path().lexically_relative(root).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 100u) << "the app's sources were not found under " << root;
  std::vector<std::string> faults;
  for (const auto& file : files) {
    for (auto& fault : layerFaults(file, readFile(root / file))) faults.push_back(fault);
  }
  std::string report;
  for (const auto& fault : faults) report += fault + "\n";
  EXPECT_TRUE(faults.empty()) << report;
}

TEST(LayersTest, AnIncludeOfAHigherLayerIsNamedWithItsFileAndLine) {
  struct Case {
    std::string path;
    std::string text;
    std::vector<std::string> faults;
  };
  const std::vector<Case> cases = {
      {"app/core/models/user_model.h",
       "#pragma once\n\n#include \"app/core/utils/text.h\"\n"
       "#include \"app/features/stock/models/stock_model.h\"\n",
       {"app/core/models/user_model.h:4: includes app/features/stock/models/stock_model.h: core "
        "may not include a feature, a layer above its own"}},
      {"app/desk_kit/widgets/desk_table.cc",
       "  #  include \"app/shell/desktop/desk_nav.h\"\n",
       {"app/desk_kit/widgets/desk_table.cc:1: includes app/shell/desktop/desk_nav.h: the desktop "
        "kit may not include the composition layer, a layer above its own"}},
      {"app/features/market/pages/dashboard_screen.cc",
       "#include \"app/desk_kit/theme/desk_palette.h\"\n#include \"app/features/stock/x.h\"\n"
       "#include \"app/shell/desktop/desk_nav.h\"\n",
       {"app/features/market/pages/dashboard_screen.cc:3: includes app/shell/desktop/desk_nav.h: "
        "a feature may not include the composition layer, a layer above its own"}},
      {"app/features/market/x.cc",
       "#include \"app/models/stock_model.h\"\n",
       {"app/features/market/x.cc:1: includes app/models/stock_model.h, which lies in no layer"}},
      {"app/models/stock_model.h",
       "",
       {"app/models/stock_model.h:1: lies in no layer (app/core/, app/desk_kit/, app/features/ or "
        "app/shell/)"}},
      // The composition layer includes everything; a quoted include in a comment's text is no
      // include.
      {"app/shell/entry/app_entry.cc",
       "#include \"app/core/ui/toolkit.h\"\n#include \"app/features/charts/x.h\"\n"
       "// see #include \"app/shell/y.h\"\n",
       {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layerFaults(c.path, c.text), c.faults) << c.path;
  }
}

}  // namespace
}  // namespace veltaro
