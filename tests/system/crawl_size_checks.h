// The route crawl's look at room given below need: a widget its container gave less room than
// it needs at least (the probe's "least:W,H", measured when asked), which the toolkit then draws
// cut or over its neighbour, and the toolkit's own warnings of a widget given less than it needs
// in the program's log ("Negative content width", "gtk_widget_size_allocate(): attempt to ...").
// Pages known to show a squeeze are listed with why, as the crawl lists its other checks' faults:
// met, such a fault is printed and passes; a listed page where the check found nothing fails. The
// warnings fail the route they came on, with no list.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/system/real_app.h"

namespace veltaro::test {

// A widget given less room than it needs, where the container that gave it had room of its own
// (inside a squeezed container the squeeze is the container's): what a finding names.
struct SqueezedWidget {
  std::size_t index = 0;   // in the view's widgets
  std::size_t parent = 0;  // the container that gave it its room
  int leastWidth = 0, leastHeight = 0;
};

// The squeezed widgets among [first, end) of `v`'s widgets (the page on top), and those of the
// window outside any page region ("page-N": the pages under the top one are not looked at).
std::vector<SqueezedWidget> squeezedWidgets(const WindowView& v, std::size_t first,
                                            std::size_t end);

// The lines of the program's log that warn of a widget given less than it needs.
std::vector<std::string> squeezeWarnings(const std::string& log);

// The two checks over one pass of the crawl. `fault` fails the route with what was found.
class SqueezeChecks {
 public:
  using Fault = std::function<void(const std::string& route, const std::string& what)>;
  // Where widget `i` of a view is, the widget at `mark`'s depth shown in brackets.
  using PathOf = std::function<std::string(const WindowView& v, std::size_t i, int mark)>;
  // The page on top, as [first, end) of a view's widgets.
  using TopPage = std::function<std::pair<std::size_t, std::size_t>(const WindowView& v)>;

  SqueezeChecks(std::string pass, Fault fault, PathOf pathOf, TopPage topPage);

  // Looks at the route's page as the window shows it now: asks the probe to measure, and keeps
  // what a second look once the window has painted again still finds (a push's new text is laid
  // out in the next frame, which no person sees at its old room).
  void look(RealApp& app, const std::string& route);
  // What the program wrote to its log while the route showed.
  void log(const std::string& route, const std::string& written);
  // A listed page on which the check ran and found nothing fails: the lists are to shrink.
  void finish();

 private:
  enum class Kind { squeezed, warned };
  std::vector<std::pair<std::string, std::string>> findings(const WindowView& v) const;
  void found(Kind kind, const std::string& route, const std::string& what);

  std::string pass_;
  Fault fault_;
  PathOf pathOf_;
  TopPage topPage_;
  // Per check and route: whether it found a fault there (absent: it did not run).
  std::map<std::pair<Kind, std::string>, bool> outcomes_;
};

}  // namespace veltaro::test
