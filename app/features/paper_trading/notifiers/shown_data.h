#pragma once

#include <optional>
#include <string>

#include "app/core/state/async_value.h"
#include "app/features/portfolio/models/portfolio_models.h"

namespace veltaro {

// What a screen shows of a paper state: its data, and while a reload has none yet (an order or a
// pull invalidated the provider, which starts again from loading) the data it showed last, so
// the list stays on screen until the new one replaces it. An error drops what was kept. A page
// keeps one per state it shows, as a member, so its rebuilds keep it too.
template <typename T>
class ShownData {
 public:
  const T* of(const AsyncValue<T>& state) {
    if (const T* value = state.value()) {
      last_ = *value;
      return value;
    }
    if (state.hasError()) last_.reset();
    return last_ ? &*last_ : nullptr;
  }

 private:
  std::optional<T> last_;
};

// What a paper page's body shows for the paper portfolio's state: loading, the error's text, the
// set-up (no paper portfolio) or the account. It follows what the state calls for, not each new
// state: a reload (an order, a pull) keeps the view shown before it, so the account stays in
// place with the fields and the caret in them.
struct PaperBodyView {
  enum Kind { loading, failed, setup, account } kind = loading;
  std::string error;
  bool operator==(const PaperBodyView&) const = default;
};

class PaperBodySelection {
 public:
  // `errorText` gives the text of a failure (the sentence the screens show after "Error: ").
  template <typename ErrorText>
  PaperBodyView of(const AsyncValue<std::optional<Portfolio>>& state, ErrorText errorText) {
    PaperBodyView view;
    if (state.hasError()) {
      view = {PaperBodyView::failed, errorText(state.error())};
    } else if (!state.hasData()) {
      view = last_.value_or(PaperBodyView{});
    } else {
      view = {*state.value() ? PaperBodyView::account : PaperBodyView::setup, {}};
    }
    last_ = view;
    return view;
  }

 private:
  std::optional<PaperBodyView> last_;
};

}  // namespace veltaro
