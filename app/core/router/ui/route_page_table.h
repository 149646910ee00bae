#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/core/router/router.h"
#include "app/core/ui/page.h"

namespace veltaro {

// Builds the page of one routed location.
using RoutePageBuilder = std::function<std::unique_ptr<ui::Page>(const RouteMatch&)>;

// Which page each route builds. A route without an entry shows a holding page with its title
// until its screen is written; the screens' groups add their builders in the composition layer
// (app/shell/routes/ui/).
class RoutePageTable {
 public:
  // The page of route R, given the parsed route object and the router state (for the values a
  // screen reads leniently, such as a `tab` query or an extra object).
  template <typename R>
  void add(std::function<std::unique_ptr<ui::Page>(const R&, const RouterState&)> build) {
    builders_[std::string(R::kPath)] = [build = std::move(build)](const RouteMatch& match) {
      return build(*match.as<R>(), match.state);
    };
  }
  // A page pushed without a route (`Router::pushPage`), given its argument.
  void addDirect(std::string name,
                 std::function<std::unique_ptr<ui::Page>(const std::any& argument)> build) {
    direct_[std::move(name)] = std::move(build);
  }

  // The title of a route's page, for what stands in for it before it is built (an operator
  // page's gate); a route without one gets none.
  void title(std::string_view path, std::string text) {
    titles_[std::string(path)] = std::move(text);
  }
  std::string titleOf(const std::string& path) const;

  const RoutePageBuilder* find(const std::string& path) const;
  const std::function<std::unique_ptr<ui::Page>(const std::any&)>* findDirect(
      const std::string& name) const;

 private:
  std::map<std::string, RoutePageBuilder> builders_;
  std::map<std::string, std::string> titles_;
  std::map<std::string, std::function<std::unique_ptr<ui::Page>(const std::any&)>> direct_;
};

// The app's table, filled once from every group; defined by the composition layer.
const RoutePageTable& routePageTable();

// The page of a stack entry: the not-found page for a failed navigation, the route's page (a
// holding page while its screen is not written), and for every operator route a gate that
// checks the administrator claim before anything of the page is built.
std::unique_ptr<ui::Page> buildRoutePage(const RouteMatch& match, const RoutePageTable& table);

}  // namespace veltaro
