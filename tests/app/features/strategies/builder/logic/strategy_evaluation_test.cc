// Rule strategies without a display: the stored form and what is filtered out of it, the store
// signed out, the scan requests and readings, the reply rules, the intersection, the 120 s hold
// and the builder's and picker's decisions.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/state/provider.h"
#include "app/features/services/strategy_builder/notifiers/strategy_notifier.h"
#include "app/features/services/strategy_builder/repositories/strategy_repository.h"
#include "app/features/services/strategy_builder/repositories/strategy_store.h"
#include "app/features/strategies/builder/utils/strategy_texts.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/fake_clock.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Builds a valid rule without a value; the default option serves where a test just needs some
// rule.
StrategyRule rsiRule(const char* option = "oversold") {
  return StrategyRule{.kind = RuleKind::rsi, .option = option};
}

// The text of a stored exception can be read only by rethrowing it. The pointer must not be null,
// as std::rethrow_exception requires one that holds an exception.
std::string failureText(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  }
  return "";
}

TEST(StrategyStoredFormTest, RulesAndStrategiesReadOnlyWhatTheCatalogueKnows) {
  // Without a stored value the label shows the option's default bound, 20.
  EXPECT_EQ(StrategyRule::fromJson(json{{"kind", "pe"}, {"option", "pe_below"}})->label(),
            "P/E below 20");
  const auto valued =
      StrategyRule::fromJson(json{{"kind", "pe"}, {"option", "pe_below"}, {"value", 12.5}});
  EXPECT_EQ(valued->shortLabel(), "PE < 12.5");
  // A value stored as text is not converted. The rule itself is kept without a value, so it works
  // with the default bound again.
  EXPECT_EQ(
      StrategyRule::fromJson(json{{"kind", "pe"}, {"option", "pe_below"}, {"value", "12"}})->value,
      std::nullopt);
  // Kind names are case-sensitive, and an option must belong to its kind: "squeeze" is a Bollinger
  // option and is refused under "rsi".
  EXPECT_EQ(StrategyRule::fromJson(json{{"kind", "RSI"}, {"option", "oversold"}}), std::nullopt);
  EXPECT_EQ(StrategyRule::fromJson(json{{"kind", "rsi"}, {"option", "squeeze"}}), std::nullopt);
  EXPECT_EQ(StrategyRule::fromJson(json{{"option", "oversold"}}), std::nullopt);

  // Every rule dropped: no strategy. A missing name: no strategy.
  EXPECT_EQ(
      Strategy::fromJson(json{{"id", "a"},
                              {"name", "A"},
                              {"rules", json::array({json{{"kind", "rsi"}, {"option", "x"}}, 7})}}),
      std::nullopt);
  EXPECT_EQ(Strategy::fromJson(json{{"id", "a"}, {"rules", json::array({rsiRule().toJson()})}}),
            std::nullopt);
  // One bad entry among the rules is dropped and the strategy survives with the other; it is
  // refused only when no rule is left, as above.
  const auto s = Strategy::fromJson(json{{"id", "a"},
                                         {"name", "A"},
                                         {"rules", json::array({rsiRule().toJson(), "bad"})},
                                         {"color", 4278230642.0}});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->rules.size(), 1u);
  EXPECT_EQ(s->displayColor(), Strategy{}.displayColor());

  // The document id wins over a stored "id"; the stored form has no id but always a time.
  DocumentSnapshot doc{
      .id = "doc-1",
      .data = json{{"id", "other"}, {"name", "A"}, {"rules", json::array({rsiRule().toJson()})}}};
  const auto listed = StrategyStore::strategiesOf({doc});
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id, "doc-1");
  // This document had no creation time, so the time passed in, in microseconds, is what gets
  // stored.
  const json stored = StrategyStore::documentOf(listed[0], 1'000'000);
  EXPECT_FALSE(stored.contains("id"));
  EXPECT_TRUE(stored.contains("createdAt"));
  // The stored form has no id, so one is put back before reading, in the place of the document's
  // own id. The time must come through the round trip unchanged.
  const auto back = Strategy::fromJson([&] {
    json j = stored;
    j["id"] = "doc-1";
    return j;
  }());
  EXPECT_EQ(back->createdAtMicros, 1'000'000);
}

TEST(StrategyStoredFormTest, SignedOutTheListIsEmptyDeleteDoesNothingAndSaveFails) {
  // Services with nothing in them stand for the signed-out state.
  StrategyStore store{CloudServices{}};
  std::optional<Outcome<std::vector<Strategy>>> loaded;
  std::optional<Outcome<void>> saved, removed;
  store.load([&](auto r) { loaded.emplace(std::move(r)); });
  store.save(Strategy{.id = "1", .name = "A", .rules = {rsiRule()}},
             [&](auto r) { saved.emplace(std::move(r)); });
  store.remove("1", [&](auto r) { removed.emplace(std::move(r)); });
  // The three calls are independent, so the test waits for all of them without relying on their
  // order.
  ASSERT_TRUE(test::pumpUntil([&] { return loaded && saved && removed; }));
  ASSERT_TRUE(loaded->ok());
  EXPECT_TRUE(loaded->value().empty());
  ASSERT_FALSE(saved->ok());
  // This code, not a sentence, is what the builder's error text recognises and turns into a
  // request to sign in.
  EXPECT_EQ(failureText(saved->error()), "not_signed_in");
  EXPECT_TRUE(removed->ok());
}

// Signed in, a saved strategy lists again and a deleted one is gone: both reach the user's own
// document under users/{uid}/strategies.
TEST(StrategyStoredFormTest, SignedInSaveListsAndDeleteRemoves) {
  // Declared before the environment that uses it, so the folder outlives it: locals are destroyed
  // in reverse order.
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  ASSERT_TRUE(env.signUp("store@example.com").ok());
  StrategyStore store{env.services};
  // Waits for a call that reports plain success or failure. It takes the call as a parameter, so
  // saving and deleting share the same wait.
  auto run = [](auto start) {
    std::optional<Outcome<void>> out;
    start([&](Outcome<void> r) { out.emplace(std::move(r)); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }));
    return out.value_or(Outcome<void>::failure(nullptr));
  };
  auto list = [&] {
    std::optional<Outcome<std::vector<Strategy>>> out;
    store.load([&](auto r) { out.emplace(std::move(r)); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }));
    return out->ok() ? out->value() : std::vector<Strategy>{};
  };
  EXPECT_TRUE(run([&](auto done) {
                store.save(
                    Strategy{.id = "1767000000000000", .name = "Cheap banks", .rules = {rsiRule()}},
                    done);
              }).ok());
  const auto saved = list();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].name, "Cheap banks");
  EXPECT_TRUE(run([&](auto done) { store.remove("1767000000000000", done); }).ok());
  EXPECT_TRUE(list().empty());
  // A slash in an id would point to a path below the collection instead of to a document in it, so
  // deleting such an id fails.
  EXPECT_FALSE(run([&](auto done) { store.remove("a/b", done); }).ok());
}

TEST(StrategyEvaluationTest, RequestsAndReadingsPerKind) {
  // The rule has no value, so the default bound goes into the request, written with a decimal as
  // "20.0". "Below" sets an upper limit, peMax, and "above" a lower one, peMin.
  const auto pe =
      StrategyRepository::requestFor({.kind = RuleKind::fundamental, .option = "pe_below"});
  EXPECT_EQ(pe.path, "/api/fundamental/scan");
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(pe.query, (Pairs{{"peMax", "20.0"}, {"limit", "400"}}));
  EXPECT_EQ(
      StrategyRepository::requestFor({.kind = RuleKind::fundamental, .option = "pe_above"}).query,
      (Pairs{{"peMin", "30.0"}, {"limit", "400"}}));
  // Each scan's parameters in the order they are listed, not in key order.
  struct Asked {
    StrategyRule rule;
    std::string target;
  };
  // Compares whole targets, so order and encoding are both pinned. Sorting by key would put
  // "period" before "signal" in the Bollinger query, for example. The space in "near s1" must
  // travel as %20. The scans spell their timeframes differently, so one spelling cannot serve them
  // all.
  const Asked asked[] = {
      {rsiRule(), "/api/rsi/scan?timeframe=daily&period=14&zone=oversold"},
      {{.kind = RuleKind::macd, .option = "bullish_crossover"},
       "/api/macd/scan?timeframe=daily&signal=bullish_crossover"},
      {{.kind = RuleKind::bollinger, .option = "squeeze"},
       "/api/bollinger/scan?timeframe=1D&signal=squeeze&period=20&multiplier=2"},
      {{.kind = RuleKind::movingAverage, .option = "bullish_9_20"},
       "/api/ema/scan?timeframe=1D&preset=bullish_9_20"},
      {{.kind = RuleKind::pivot, .option = "near s1"},
       "/api/pivot/scan?timeframe=1M&signal=near%20s1&limit=400"},
      {{.kind = RuleKind::fundamental, .option = "pe_below", .value = 12.5},
       "/api/fundamental/scan?peMax=12.5&limit=400"},
  };
  for (const Asked& a : asked) {
    EXPECT_EQ(StrategyRepository::requestFor(a.rule).target(), a.target);
  }

  struct Case {
    StrategyRule rule;
    json row;
    std::string reading;
  };
  // Each kind formats its own field: 28.44 becomes 28.4, a histogram carries its sign even at
  // zero, and -1.26 becomes -1.3%. Numbers in text are accepted. Where the field is missing, empty
  // or unreadable, the reading falls back to a plain name such as "RSI" or "Pivot", so a matching
  // stock still has something to show.
  const Case cases[] = {
      {rsiRule(), {{"rsi", 28.44}}, "RSI 28.4"},
      {rsiRule(), {{"rsi", "31.5"}}, "RSI 31.5"},
      {rsiRule(), {{"rsi", "n/a"}}, "RSI"},
      {{.kind = RuleKind::macd, .option = "bullish"}, {{"histogram", 0}}, "Hist +0.00"},
      {{.kind = RuleKind::macd, .option = "bullish"}, {{"histogram", -0.5}}, "Hist -0.50"},
      {{.kind = RuleKind::bollinger, .option = "squeeze"}, {{"percentB", 0.456}}, "%B 0.46"},
      {{.kind = RuleKind::movingAverage, .option = "bullish_9_20"},
       {{"fromSignalPct", -1.26}},
       "-1.3% from cross"},
      {{.kind = RuleKind::movingAverage, .option = "bullish_9_20"}, json::object(), "EMA 9>20"},
      {{.kind = RuleKind::pivot, .option = "near"}, {{"nearestLevel", "s1"}}, "At S1"},
      {{.kind = RuleKind::pivot, .option = "near"}, {{"nearestLevel", ""}}, "Pivot"},
      {{.kind = RuleKind::fundamental, .option = "pe_below"}, json::object(), "P/E"},
  };
  for (const Case& c : cases) {
    // The row is printed on failure, since several cases share the same rule.
    EXPECT_EQ(StrategyRepository::readingOf(c.rule, c.row), c.reading) << c.row.dump();
  }
}

// What reaches the backend: the scan's parameters in their listed order.
TEST(StrategyEvaluationTest, AScanGoesOutWithItsParametersInOrder) {
  test::LocalHttpServer server;
  std::mutex mutex;
  std::string target;
  // Records the raw target under the lock, because the handler runs on a server thread.
  server.routes().Get(R"(/api/.*)", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    target = req.target;
    res.set_content(R"({"results": []})", "application/json");
  });
  server.start();
  ApiClientSettings settings;
  settings.baseUrl = server.url("");
  StrategyRepository repo(std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource()));
  Lifetime owner;
  std::optional<Outcome<std::vector<StrategyMatch>>> out;
  // A single rule makes a single scan, so the target recorded last is the one this rule produced.
  repo.evaluate({{.kind = RuleKind::bollinger, .option = "squeeze"}}, owner.token(),
                [&](Outcome<std::vector<StrategyMatch>> r) { out.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
  EXPECT_TRUE(out->ok());
  std::lock_guard lock(mutex);
  EXPECT_EQ(target, "/api/bollinger/scan?timeframe=1D&signal=squeeze&period=20&multiplier=2");
}

// A 4xx that names its error fails the evaluation with that error's text.
TEST(StrategyEvaluationTest, ARejectingFourHundredFailsWithTheBodysError) {
  test::LocalHttpServer server;
  server.routes().Get(R"(/api/.*)", [](const httplib::Request&, httplib::Response& res) {
    res.status = 400;
    res.set_content(R"({"error": "invalid_zone"})", "application/json");
  });
  server.start();
  ApiClientSettings settings;
  settings.baseUrl = server.url("");
  StrategyRepository repo(std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource()));
  Lifetime owner;
  std::optional<Outcome<std::vector<StrategyMatch>>> out;
  // Runs the whole way from the HTTP reply to the outcome. The text arrives exactly as the body
  // has it, without a prefix.
  repo.evaluate({rsiRule()}, owner.token(),
                [&](Outcome<std::vector<StrategyMatch>> r) { out.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
  ASSERT_FALSE(out->ok());
  EXPECT_EQ(failureText(out->error()), "invalid_zone");
}

// The body decides, whatever the status the client completed with.
TEST(StrategyEvaluationTest, ARepliesBodyDecidesWhateverItsStatus) {
  // The query can stay empty: what the checks below need from the request is the path, which the
  // message for an unusable body names.
  const RuleScanRequest req{"/api/rsi/scan", {}};
  auto rows = [&](int status, json body) {
    return StrategyRepository::rowsOf(req,
                                      HttpResponse{.statusCode = status, .data = std::move(body)});
  };
  // Runs the same three bodies under each status: a named error fails, a list of results succeeds
  // even with 404, and plain text fails with the path in the message.
  for (int status : {200, 400, 404}) {
    SCOPED_TRACE(status);
    const auto rejected = rows(status, json{{"error", "invalid_zone"}});
    ASSERT_FALSE(rejected.ok());
    EXPECT_EQ(failureText(rejected.error()), "invalid_zone");
    const auto listed = rows(status, json{{"results", json::array({json{{"symbol", "NABIL"}}})}});
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(listed.value().size(), 1u);
    EXPECT_EQ(failureText(rows(status, json("Not Found")).error()),
              "Unexpected response from /api/rsi/scan");
  }
  // A null "error" is no error, so the empty result list counts as a success.
  EXPECT_TRUE(rows(200, json{{"error", nullptr}, {"results", json::array()}}).ok());
  EXPECT_EQ(failureText(rows(200, json::array()).error()),
            "Unexpected response from /api/rsi/scan");
  // With "results" null the rows are taken from "stocks", and the element that is not an object is
  // skipped.
  const auto fromStocks =
      rows(200, json{{"results", nullptr}, {"stocks", json::array({json{{"symbol", "A"}}, 3})}});
  ASSERT_TRUE(fromStocks.ok());
  EXPECT_EQ(fromStocks.value().size(), 1u);
  // A "results" of the wrong type yields no rows but still succeeds, whereas a body that is itself
  // not an object, as above, fails.
  EXPECT_TRUE(rows(200, json{{"results", json::object()}}).value().empty());
}

TEST(StrategyEvaluationTest, IntersectionStartsSmallestAndKeepsRuleOrderForReadings) {
  // Symbols are upper-cased first, so "nabil" and "NABIL" become one stock. It keeps its first
  // place in the list and takes the later reading, 25. The row with an empty symbol is dropped.
  const auto first = StrategyRepository::collect(
      rsiRule(), {json{{"symbol", "nabil"}, {"rsi", 20}, {"companyName", ""}},
                  json{{"symbol", "NABIL"}, {"rsi", 25}, {"companyName", ""}},
                  json{{"symbol", "ADBL"}, {"rsi", 30}}, json{{"symbol", ""}}});
  EXPECT_EQ(first.symbols, (std::vector<std::string>{"NABIL", "ADBL"}));
  EXPECT_EQ(first.readings.at("NABIL"), "RSI 25.0");
  // This scan brings the name and sector that the first one left empty.
  const auto second = StrategyRepository::collect(
      {.kind = RuleKind::fundamental, .option = "pe_below"},
      {json{{"symbol", "NABIL"}, {"pe", 9}, {"companyName", "Nabil Bank"}, {"sector", "Banks"}}});
  // Just the stock found by both scans remains. Its name and sector come from the scan that has
  // them, while its readings follow the order of the rules, whichever scan is the smaller.
  const auto matches = StrategyRepository::intersect({first, second});
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].name, "Nabil Bank");
  EXPECT_EQ(matches[0].sector, "Banks");
  EXPECT_EQ(matches[0].readings, (std::vector<std::string>{"RSI 25.0", "P/E 9.0"}));
  // An empty scan empties everything; a lone scan lists its symbols sorted, named by symbol.
  EXPECT_TRUE(StrategyRepository::intersect({first, second, RuleResult{}}).empty());
  // The scan listed NABIL before ADBL, so the first place of ADBL shows the sorting.
  const auto alone = StrategyRepository::intersect({first});
  ASSERT_EQ(alone.size(), 2u);
  EXPECT_EQ(alone[0].symbol, "ADBL");
  EXPECT_EQ(alone[0].name, "ADBL");
}

TEST(StrategyEvaluationTest, RuleSetsAreEqualByKindOptionAndValueInOrder) {
  const StrategyRule a = rsiRule();
  // Rule sets serve as keys of the cache tested below, so two sets that could give different
  // results or readings must differ.
  const StrategyRule b{.kind = RuleKind::fundamental, .option = "pe_below", .value = 15};
  EXPECT_EQ((RuleSet{{a, b}}), (RuleSet{{a, b}}));
  // Order counts because the readings of a match are listed in rule order.
  EXPECT_NE((RuleSet{{a, b}}), (RuleSet{{b, a}}));
  // A rule with a value of 15 and one that relies on the default ask for different scans, so they
  // must not share a key.
  EXPECT_NE((RuleSet{{b}}),
            (RuleSet{{StrategyRule{.kind = RuleKind::fundamental, .option = "pe_below"}}}));
  // One of the two must sort before the other: an ordered container treats keys as the same when
  // neither is less.
  EXPECT_TRUE((RuleSet{{a, b}}) < (RuleSet{{b, a}}) || (RuleSet{{b, a}}) < (RuleSet{{a, b}}));
}

TEST(StrategyEvaluationTest, AnEvaluationIsHeldForOneHundredTwentySeconds) {
  // The cache reads its time from this clock, so the test can move two minutes ahead without
  // waiting.
  auto clock = std::make_shared<test::FakeClock>();
  StrategyMatchesCache cache(clock);
  const RuleSet key{{rsiRule()}};
  // The time is passed in by the caller, and the age of an entry is counted from it.
  cache.put(key, cache.now(), {StrategyMatch{.symbol = "NABIL"}});
  ASSERT_NE(cache.find(key), nullptr);
  clock->advance(std::chrono::milliseconds(119000));
  EXPECT_NE(cache.find(key), nullptr);
  // 119000 + 1000 = 120000 ms. At exactly 120 s the entry has already expired, so the limit itself
  // is not included.
  clock->advance(std::chrono::milliseconds(1000));
  EXPECT_EQ(cache.find(key), nullptr);
  EXPECT_EQ(cache.find(RuleSet{{rsiRule("overbought")}}), nullptr);
}

TEST(StrategyBuilderRulesTest, SavingNeedsANameAndARuleAndPickedRulesReplaceTheirTwin) {
  // Spaces alone are no name; the name is trimmed before it is judged.
  EXPECT_FALSE(strategyCanSave("   ", {rsiRule()}, false));
  EXPECT_FALSE(strategyCanSave("Dip", {}, false));
  // With the last argument true saving is refused although name and rule are both in place.
  EXPECT_FALSE(strategyCanSave("Dip", {rsiRule()}, true));
  EXPECT_TRUE(strategyCanSave(" Dip ", {rsiRule()}, false));
  EXPECT_EQ(strategyTrimmed("  Dip  "), "Dip");

  std::vector<StrategyRule> rules;
  strategyAddRule(rules, {.kind = RuleKind::fundamental, .option = "pe_below", .value = 15});
  strategyAddRule(rules, rsiRule());
  // Same kind and option as the first rule, so it replaces that one in place: 25 ends up at index
  // 0 and the order holds. The "pe_above" rule differs in its option and is appended, which makes
  // three.
  strategyAddRule(rules, {.kind = RuleKind::fundamental, .option = "pe_below", .value = 25});
  strategyAddRule(rules, {.kind = RuleKind::fundamental, .option = "pe_above", .value = 5});
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_EQ(rules[0].value, 25);
  EXPECT_EQ(rules[2].option, "pe_above");

  // The singular forms need their own wording, including the verb in "1 stock matches".
  EXPECT_EQ(strategyRuleCountText(1), "1 rule, all must pass");
  EXPECT_EQ(strategyMatchTitle(1), "1 stock matches");
  EXPECT_EQ(strategyMatchTitle(13), "13 stocks match");
  EXPECT_EQ(strategyCheckingText(1), "Checking 1 scanner...");
  // 13 matches with 12 shown leave 1. With nothing hidden the text is empty.
  EXPECT_EQ(strategyMoreText(13, 12), "+1 more");
  EXPECT_EQ(strategyMoreText(4, 4), "");
  EXPECT_EQ(strategySaveErrorText("Exception: not_signed_in"), "Sign in to save a strategy.");
  // A name of 40 characters is cut to 32.
  EXPECT_EQ(strategyNameLimited(std::string(40, 'a')).size(), 32u);
  EXPECT_EQ(strategyPaletteIndex(0xFF123456, 0), 0);
  EXPECT_EQ(strategyPaletteIndex(kStrategyPalette[3], 0), 3);
}

TEST(StrategyBuilderRulesTest, ThePickerKeepsItsValueWithinOneToFiveHundred) {
  // Nothing is chosen at first, so there is no rule to add.
  RulePickerChoice choice;
  EXPECT_EQ(choice.result(), std::nullopt);
  // Choosing a kind selects an option as well, so a rule is ready at once.
  choice.selectKind(RuleKind::rsi);
  EXPECT_EQ(choice.result()->option, "oversold");
  choice.selectKind(RuleKind::fundamental);
  EXPECT_EQ(choice.valueText(), "20");
  EXPECT_EQ(choice.boundsText(), "Between 1 and 500");
  // Both bounds are allowed. "1e2" would be 100 and within range, but exponent form is refused in
  // this field.
  for (const auto& [text, ok] : std::vector<std::pair<std::string, bool>>{{"0.5", false},
                                                                          {"600", false},
                                                                          {"1", true},
                                                                          {"500", true},
                                                                          {"", false},
                                                                          {"abc", false},
                                                                          {"1e2", false},
                                                                          {"-5", false}}) {
    choice.setValueText(text);
    EXPECT_EQ(choice.result().has_value(), ok) << text;
  }
  // The spaces are ignored when the value is read, yet stay in the text so the field does not
  // change under the user's typing.
  choice.setValueText(" 25 ");
  EXPECT_EQ(choice.result()->value, 25);
  choice.selectOption("pe_above");
  EXPECT_EQ(choice.valueText(), " 25 ");  // typed text stays
  choice.selectKind(RuleKind::macd);
  // Leaving the kind and coming back discards the typed 25 and starts again from the default.
  choice.selectKind(RuleKind::fundamental);
  EXPECT_EQ(choice.valueText(), "20");
}

}  // namespace
}  // namespace veltaro
