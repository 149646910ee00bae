#include "app/core/state/app_state.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace veltaro {
namespace {

using ListState = AppState<std::vector<int>>;

TEST(AppState, EqualityAndHashAreDeepAndOrdered) {
  EXPECT_EQ(ListState::success({1, 2, 3}), ListState::success(std::vector<int>{1, 2, 3}));
  EXPECT_NE(ListState::success({1, 2, 3}), ListState::success({3, 2, 1}));
  EXPECT_EQ(ListState::loading(), ListState::loading());
  EXPECT_NE(ListState::loading(), ListState::initial());
  EXPECT_EQ(std::hash<ListState>{}(ListState::success({1, 2})),
            std::hash<ListState>{}(ListState::success({1, 2})));
  ApiError e{"timeout", "The request timed out.", 408, std::nullopt};
  EXPECT_EQ(ListState::error(e), ListState::error(e));
  EXPECT_NE(ListState::error(e), ListState::error(ApiError{"x", "y", std::nullopt, std::nullopt}));
  std::unordered_set<ListState> set{ListState::loading(), ListState::loading(),
                                    ListState::success({1})};
  EXPECT_EQ(set.size(), 2u);
}

TEST(AppState, AccessorsAndCaseHandlers) {
  ApiError e{"server", "Server error", 500, std::nullopt};
  for (const ListState& s : {ListState::initial(), ListState::loading(), ListState::error(e)}) {
    EXPECT_EQ(s.data(), nullptr);
    EXPECT_FALSE(s.isSuccess());
  }
  EXPECT_EQ(*ListState::success({7}).data(), std::vector<int>{7});
  EXPECT_TRUE(ListState::loading().isLoading());

  auto name = [](const ListState& s) {
    return s.when([] { return std::string("initial"); }, [] { return std::string("loading"); },
                  [](const std::vector<int>& d) { return "success " + std::to_string(d.size()); },
                  [](const ApiError& err) { return "error " + err.code; });
  };
  EXPECT_EQ(name(ListState::initial()), "initial");
  EXPECT_EQ(name(ListState::loading()), "loading");
  EXPECT_EQ(name(ListState::success({1, 2})), "success 2");
  EXPECT_EQ(name(ListState::error(e)), "error server");

  EXPECT_EQ(ListState::loading().maybeWhen<int>(
                {.success = [](const std::vector<int>&) { return 1; }}, [] { return 2; }),
            2);
  EXPECT_EQ(
      ListState::initial().whenOrNull<int>({.success = [](const std::vector<int>&) { return 1; }}),
      std::nullopt);
  EXPECT_EQ(ListState::error(e).whenOrNull<int>({.error = [](const ApiError&) { return 3; }}), 3);
}

TEST(AppState, TextForm) {
  EXPECT_EQ(ListState::initial().toString(), "AppState<List<int>>.initial()");
  EXPECT_EQ(ListState::loading().toString(), "AppState<List<int>>.loading()");
  EXPECT_EQ(ListState::success({1, 2}).toString(), "AppState<List<int>>.success(data: [1, 2])");
  EXPECT_EQ(AppState<double>::success(2).toString(), "AppState<double>.success(data: 2.0)");
  ApiError e{"c", "m", std::nullopt, std::nullopt};
  EXPECT_EQ(ListState::error(e).toString(),
            "AppState<List<int>>.error(message: " + e.toString() + ")");
}

}  // namespace
}  // namespace veltaro
