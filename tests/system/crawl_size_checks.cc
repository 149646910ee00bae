#include "tests/system/crawl_size_checks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "app/core/ui/ui_probe.h"

namespace veltaro::test {

namespace {

using SqueezeKnown = std::map<std::string, std::string>;

// Pages with a widget given less room than it needs, by route, with why.
const SqueezeKnown& knownSqueezedFaults() {
  static const SqueezeKnown routes = {};
  return routes;
}

const char* squeezeCheckName(bool warned) {
  return warned ? "the toolkit warns of a widget given too little room"
                : "widget given less room than it needs";
}

}  // namespace

std::vector<SqueezedWidget> squeezedWidgets(const WindowView& v, std::size_t first,
                                            std::size_t end) {
  std::vector<SqueezedWidget> out;
  // The containers around the widget looked at, and whether each was squeezed itself.
  std::vector<std::pair<std::size_t, bool>> around;
  std::size_t skipUntil = 0;  // past a page region under the top one
  for (std::size_t i = 0; i < v.widgets.size(); ++i) {
    const ShownWidget& w = v.widgets[i];
    while (!around.empty() && v.widgets[around.back().first].depth >= w.depth) around.pop_back();
    if (i < skipUntil) continue;
    if (w.name.starts_with("page-") && (i < first || i >= end)) {
      skipUntil = i + 1;
      while (skipUntil < v.widgets.size() && v.widgets[skipUntil].depth > w.depth) ++skipUntil;
      continue;
    }
    const std::string least = w.stateValue("least");
    const bool squeezed = !least.empty();
    if (squeezed && !around.empty() && !around.back().second) {
      SqueezedWidget s{i, around.back().first, 0, 0};
      s.leastWidth = std::atoi(least.c_str());
      if (const auto comma = least.find(','); comma != std::string::npos)
        s.leastHeight = std::atoi(least.c_str() + comma + 1);
      out.push_back(s);
    }
    around.emplace_back(i, squeezed);
  }
  return out;
}

std::vector<std::string> squeezeWarnings(const std::string& log) {
  static const char* const kMarks[] = {"Negative content width", "Negative content height",
                                       "gtk_widget_size_allocate(): attempt to"};
  std::vector<std::string> found;
  std::istringstream in(log);
  std::string box;  // where the probe said the next warning's box is
  for (std::string line; std::getline(in, line);) {
    if (const auto at = line.find(ui::kSqueezedBoxMark); at != std::string::npos) {
      box = line.substr(at + std::strlen(ui::kSqueezedBoxMark), 240);
      continue;
    }
    if (line.empty()) continue;  // the toolkit's warning starts with an empty line
    for (const char* mark : kMarks) {
      if (const auto at = line.find(mark); at != std::string::npos) {
        // From the mark on: the process and the time before it differ from line to line.
        found.push_back(line.substr(at, 300) + (box.empty() ? "" : " at " + box));
        break;
      }
    }
    box.clear();
  }
  return found;
}

SqueezeChecks::SqueezeChecks(std::string pass, Fault fault, PathOf pathOf, TopPage topPage)
    : pass_(std::move(pass)),
      fault_(std::move(fault)),
      pathOf_(std::move(pathOf)),
      topPage_(std::move(topPage)) {}

std::vector<std::pair<std::string, std::string>> SqueezeChecks::findings(
    const WindowView& v) const {
  std::vector<std::pair<std::string, std::string>> out;
  const auto [first, end] = topPage_(v);
  const std::string at = " at " + std::to_string(v.width) + " px";
  for (const SqueezedWidget& s : squeezedWidgets(v, first, end)) {
    const ShownWidget& w = v.widgets[s.index];
    const ShownWidget& by = v.widgets[s.parent];
    std::string what = pathOf_(v, s.index, by.depth) + " is " + std::to_string(w.width) + "x" +
                       std::to_string(w.height) + " where it needs at least " +
                       std::to_string(s.leastWidth) + "x" + std::to_string(s.leastHeight);
    if (!w.text.empty()) what += " ('" + w.text.substr(0, 40) + "')";
    what += ", given by " + by.type + (by.name != by.type ? " '" + by.name + "'" : "") + at;
    // Known by where it is (its path), which a live figure or a push's reflow keeps.
    out.emplace_back(pathOf_(v, s.index, -1) + " " + w.type, what);
  }
  return out;
}

void SqueezeChecks::look(RealApp& app, const std::string& route) {
  app.request("least");
  WindowView v = app.view();
  if (v.widgets.empty()) return;
  outcomes_.try_emplace({Kind::squeezed, route}, false);
  auto kept = findings(v);
  // Twice more once the window has painted again: a page whose panels fill in one after another
  // can be caught between a new content's measure and its layout on two looks in a row.
  for (int again = 0; again < 2 && !kept.empty(); ++again) {
    app.waitForPaint(v, 3000);
    app.request("least");
    v = app.view();
    if (v.widgets.empty()) return;
    const auto later = findings(v);
    std::erase_if(kept, [&](const auto& f) {
      for (const auto& l : later)
        if (l.first == f.first) return false;
      std::printf("crawl: %s: %s in one look, and not once the window painted again\n",
                  route.c_str(), f.second.c_str());
      return true;
    });
  }
  if (kept.empty()) return;
  std::string all;
  for (std::size_t i = 0; i < kept.size() && i < 8; ++i)
    all += (i > 0 ? "; " : "") + kept[i].second;
  if (kept.size() > 8) all += "; and " + std::to_string(kept.size() - 8) + " more";
  found(Kind::squeezed, route, all);
}

void SqueezeChecks::log(const std::string& route, const std::string& written) {
  outcomes_.try_emplace({Kind::warned, route}, false);
  const std::vector<std::string> lines = squeezeWarnings(written);
  if (lines.empty()) return;
  std::set<std::string> distinct;
  std::string all;
  for (const std::string& line : lines) {
    if (!distinct.insert(line).second || distinct.size() > 4) continue;
    all += "\n  " + line;
  }
  found(Kind::warned, route,
        std::to_string(lines.size()) + " warnings (" + std::to_string(distinct.size()) +
            " different):" + all);
}

void SqueezeChecks::found(Kind kind, const std::string& route, const std::string& what) {
  bool& seen = outcomes_[{kind, route}];
  if (seen) return;
  seen = true;
  const bool warned = kind == Kind::warned;
  const std::string text = std::string(squeezeCheckName(warned)) + ": " + what;
  // The toolkit's warnings fail the route wherever they come: it placed a widget in less room
  // than its border and padding, which no later look may find.
  if (warned) {
    fault_(route, text);
    return;
  }
  const SqueezeKnown& known = knownSqueezedFaults();
  if (const auto it = known.find(route); it != known.end()) {
    std::printf("crawl: known fault: %s [%s]: %s (%s)\n", route.c_str(), pass_.c_str(),
                text.c_str(), it->second.c_str());
  } else {
    fault_(route, text);
  }
}

void SqueezeChecks::finish() {
  for (const auto& [at, seen] : outcomes_) {
    if (at.first == Kind::warned) continue;
    const SqueezeKnown& known = knownSqueezedFaults();
    const auto it = known.find(at.second);
    if (!seen && it != known.end() && !it->second.starts_with("at times: "))
      fault_(at.second,
             std::string(squeezeCheckName(false)) + ": mended: take it out of the table");
  }
}

}  // namespace veltaro::test
