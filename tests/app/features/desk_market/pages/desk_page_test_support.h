#pragma once

// What the desk live-market page tests share: a client of the sample backend, the page's market
// table and clicks on its header by title.

#include <gtkmm/label.h>

#include <memory>
#include <string>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/features/desk_market/widgets/desk_market_table.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro::test {

inline std::shared_ptr<VeltaroApiClient> clientFor(SampleBackend& backend) {
  ApiClientSettings settings;
  settings.baseUrl = backend.baseUrl();
  return std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
}

inline DeskMarketTableView* tableOf(UiTester& t) {
  return dynamic_cast<DeskMarketTableView*>(t.find("desk-market-table"));
}

inline bool holdsLabel(Gtk::Widget* w, const std::string& text) {
  if (auto* label = dynamic_cast<Gtk::Label*>(w)) return label->get_text() == text;
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      if (holdsLabel(child, text)) return true;
    }
  }
  return false;
}

// Whether a shown widget's name starts with `prefix` (an inspector of any stock:
// "desk-inspector-").
inline bool showsNamePrefix(UiTester& t, const std::string& prefix) {
  return !t.findAll([&](Gtk::Widget* w) {
             return std::string(w->get_name()).rfind(prefix, 0) == 0 && w->is_visible();
           }).empty();
}

// Clicks the market table's header titled `label`.
inline bool tapHeader(UiTester& t, const std::string& label) {
  for (int i = 0; i < 16; ++i) {
    Gtk::Widget* w = t.find("desk-market-header-" + std::to_string(i));
    if (w != nullptr && holdsLabel(w, label)) {
      t.click(w);
      return true;
    }
  }
  return false;
}

}  // namespace veltaro::test
