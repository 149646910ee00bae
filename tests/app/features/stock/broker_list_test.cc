#include <gtest/gtest.h>

#include <set>

#include "app/core/models/json_fields.h"
#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/features/stock/repositories/stock_repository.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"

namespace veltaro::test {
namespace {

BrokerModel broker(std::optional<std::string> id, std::string name) {
  BrokerModel b;
  b.id = std::move(id);
  b.email = name + "@brokers.np";
  b.name = std::move(name);
  b.phone = "01-4000000";
  b.brokerCode = "B" + b.name;
  b.address = "Kathmandu";
  b.website = "https://example.np";
  b.memberCode = 58;  // not stored
  return b;
}

// An operator's repository over an embedded cloud, and a plain account's beside it.
class BrokerListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(admin.signUp("operator@example.com").ok());
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(data), "operator@example.com", true).ok());
    ASSERT_TRUE(admin.token(true).value().isAdmin());
    repo = std::make_unique<StockRepository>(admin.services.documents);
  }

  CloudStatus run(const std::function<void(CloudStatusCallback)>& op) { return awaitStatus(op); }
  std::vector<std::pair<std::string, CloudJson>> stored() {
    auto r = admin.query(Query::collection("my_brokers").orderBy("order"));
    std::vector<std::pair<std::string, CloudJson>> out;
    if (!r) {
      ADD_FAILURE() << r.error().toString();
      return out;
    }
    for (const auto& d : r.value().docs) out.emplace_back(d.id, d.data);
    return out;
  }

  TempDir dir;
  std::string data = dir.path() + "/cloud";
  CloudEnv admin{data};
  std::unique_ptr<StockRepository> repo;
};

TEST_F(BrokerListTest, AddNumbersAfterTheHighestOrderAndStoresTheTexts) {
  ASSERT_TRUE(run([&](auto cb) { repo->addBroker(broker(std::nullopt, "Alpha"), cb); }).ok());
  ASSERT_TRUE(admin.set("my_brokers/manual", {{"name", "Manual"}, {"order", 4}}).ok());
  ASSERT_TRUE(run([&](auto cb) { repo->addBroker(broker(std::nullopt, "Beta"), cb); }).ok());

  auto rows = stored();
  ASSERT_EQ(rows.size(), 3u);
  const CloudJson& first = rows[0].second;
  EXPECT_EQ(first["order"], 0);
  EXPECT_EQ(first["name"], "Alpha");
  EXPECT_EQ(first["email"], "Alpha@brokers.np");
  EXPECT_EQ(first["brokerCode"], "BAlpha");
  EXPECT_TRUE(Timestamp::fromJson(first["createdAt"]));
  EXPECT_FALSE(first.contains("memberCode"));
  EXPECT_EQ(rows[2].second["name"], "Beta");
  EXPECT_EQ(rows[2].second["order"], 5);
  EXPECT_EQ(rows[0].first.size(), 20u);  // a store-made id
}

// Adds from two windows on one data folder, each with its own connection to the store, all
// started before any has finished: every broker gets an order of its own, one after another.
TEST_F(BrokerListTest, AddsAtOnceFromTwoConnectionsGetDistinctOrders) {
  CloudEnv other(data);
  ASSERT_TRUE(other.signIn("operator@example.com").ok());
  ASSERT_TRUE(other.token(true).value().isAdmin());
  StockRepository second(other.services.documents);
  constexpr int kEach = 20;
  int answered = 0, failed = 0;
  auto count = [&](CloudStatus s) {
    ++answered;
    if (!s) ++failed;
  };
  for (int i = 0; i < kEach; ++i) {
    repo->addBroker(broker(std::nullopt, "A" + std::to_string(i)), count);
    second.addBroker(broker(std::nullopt, "B" + std::to_string(i)), count);
  }
  ASSERT_TRUE(pumpUntil([&] { return answered == 2 * kEach; }, 60000));
  EXPECT_EQ(failed, 0);
  std::set<std::int64_t> orders;
  for (const auto& [id, doc] : stored()) orders.insert(doc["order"].get<std::int64_t>());
  ASSERT_EQ(orders.size(), 2u * kEach);
  EXPECT_EQ(*orders.begin(), 0);
  EXPECT_EQ(*orders.rbegin(), 2 * kEach - 1);

  // A broker written with an order of its own still counts: the next add comes after it.
  ASSERT_TRUE(admin.set("my_brokers/manual", {{"name", "Manual"}, {"order", 90}}).ok());
  ASSERT_TRUE(run([&](auto cb) { second.addBroker(broker(std::nullopt, "Last"), cb); }).ok());
  EXPECT_EQ(stored().back().second["order"], 91);
}

TEST_F(BrokerListTest, AHighestOrderThatIsNotWholeFailsTheAddAndAddsNothing) {
  ASSERT_TRUE(admin.set("my_brokers/odd", {{"name", "Odd"}, {"order", "9"}}).ok());
  auto r = run([&](auto cb) { repo->addBroker(broker(std::nullopt, "Gamma"), cb); });
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(admin.query(Query::collection("my_brokers")).value().size(), 1u);
}

TEST_F(BrokerListTest, UpdateDeleteAndReorder) {
  for (const char* id : {"a", "b", "c"}) {
    ASSERT_TRUE(admin
                    .set(std::string("my_brokers/") + id,
                         {{"name", id}, {"order", 9}, {"createdAt", Timestamp{5}.toJson()}})
                    .ok());
  }
  // Update keeps order and createdAt; an edit that can write nothing fails.
  ASSERT_TRUE(run([&](auto cb) { repo->updateBroker(broker("a", "Renamed"), cb); }).ok());
  EXPECT_EQ(
      run([&](auto cb) { repo->updateBroker(broker(std::nullopt, "Nobody"), cb); }).error().code,
      "invalid-argument");
  EXPECT_EQ(run([&](auto cb) { repo->updateBroker(broker("gone", "Gone"), cb); }).error().code,
            "not-found");
  EXPECT_EQ(admin.query(Query::collection("my_brokers")).value().size(), 3u);
  auto a = admin.get("my_brokers/a").value().data;
  EXPECT_EQ(a["name"], "Renamed");
  EXPECT_EQ(a["order"], 9);
  EXPECT_EQ(a["createdAt"], Timestamp{5}.toJson());
  EXPECT_TRUE(Timestamp::fromJson(a["updatedAt"]));

  // The second broker has no id: it takes position 1 but writes nothing.
  ASSERT_TRUE(
      run([&](auto cb) {
        repo->reorderBrokers({broker("c", "c"), broker(std::nullopt, "x"), broker("a", "a")}, cb);
      }).ok());
  EXPECT_EQ(admin.get("my_brokers/c").value().data["order"], 0);
  EXPECT_EQ(admin.get("my_brokers/a").value().data["order"], 2);
  EXPECT_EQ(admin.get("my_brokers/b").value().data["order"], 9);

  // A reorder naming a missing broker changes nothing at all.
  EXPECT_FALSE(run([&](auto cb) {
                 repo->reorderBrokers({broker("b", "b"), broker("gone", "gone")}, cb);
               }).ok());
  EXPECT_EQ(admin.get("my_brokers/b").value().data["order"], 9);

  ASSERT_TRUE(run([&](auto cb) { repo->deleteBroker("b", cb); }).ok());
  EXPECT_FALSE(admin.get("my_brokers/b").value().exists);
  EXPECT_EQ(run([&](auto cb) { repo->deleteBroker("../users", cb); }).error().code,
            "invalid-argument");
}

TEST_F(BrokerListTest, AccountsWithoutTheOperatorClaimCannotChangeTheList) {
  ASSERT_TRUE(admin.set("my_brokers/a", {{"name", "A"}, {"order", 0}}).ok());
  CloudEnv user(data);
  ASSERT_TRUE(user.signUp("investor@example.com").ok());
  StockRepository plain(user.services.documents);
  const std::string denied = "permission-denied";
  EXPECT_EQ(run([&](auto cb) { plain.addBroker(broker(std::nullopt, "X"), cb); }).error().code,
            denied);
  EXPECT_EQ(run([&](auto cb) { plain.updateBroker(broker("a", "X"), cb); }).error().code, denied);
  EXPECT_EQ(run([&](auto cb) { plain.reorderBrokers({broker("a", "A")}, cb); }).error().code,
            denied);
  EXPECT_EQ(run([&](auto cb) { plain.deleteBroker("a", cb); }).error().code, denied);
  EXPECT_EQ(admin.get("my_brokers/a").value().data, (CloudJson{{"name", "A"}, {"order", 0}}));

  // Without a store the operations fail rather than pretend.
  StockRepository none;
  EXPECT_EQ(run([&](auto cb) { none.deleteBroker("a", cb); }).error().code, "unavailable");
}

TEST(BrokerModelTest, JsonRoundTripAndStrictKinds) {
  BrokerModel b;
  b.id = "58";
  b.memberCode = 58;
  b.name = "Naasa Securities";
  b.activeStatus = "A";
  b.contactNumber = "01-4440000";
  b.website = "https://naasa.example";
  const auto json = b.toJson();
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"id", "memberCode", "name", "activeStatus", "contactPerson",
                                      "contactNumber", "tmsLink", "updatedAt", "brokerCode",
                                      "email", "phone", "address", "website", "order"}));
  EXPECT_TRUE(json["updatedAt"].is_null());
  EXPECT_EQ(BrokerModel::fromJson(nlohmann::json::parse(json.dump())), b);
  EXPECT_THROW(BrokerModel::fromJson({{"name", 5}}), JsonConversionError);
  EXPECT_THROW(BrokerModel::fromJson({{"updatedAt", "not a date"}}), JsonConversionError);
  EXPECT_EQ(BrokerModel::fromJson(nlohmann::json::object()), BrokerModel{});
}

}  // namespace
}  // namespace veltaro::test
