#include "app/core/models/user_model.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/core/platform/cloud/cloud_value.h"

namespace veltaro {
namespace {

DocumentSnapshot doc(std::string id, CloudJson data) {
  return DocumentSnapshot{"users/" + id, std::move(id), true, std::move(data)};
}

CloudJson base() {
  return {{"email", "a@b.np"}, {"fullName", "Sita"}};
}

TEST(UserModel, ReadsDocumentsLeniently) {
  const Timestamp created{1'700'000'000'123'456};
  CloudJson full = base();
  full.update({{"uid", "u1"},
               {"photoUrl", "https://p/x.png"},
               {"isEmailVerified", true},
               {"phoneNumber", "9800000000"},
               {"userLevel", "intermediate"},
               {"userLevelUpdatedAt", Timestamp{1}.toJson()},
               {"createdAt", created.toJson()},
               {"deletionRequested", true}});  // a key of another flow is ignored
  UserModel user = UserModel::fromFirestore(doc("u1", full));
  EXPECT_EQ(user.uid, "u1");
  EXPECT_EQ(user.photoUrl, "https://p/x.png");
  EXPECT_TRUE(user.isEmailVerified);
  EXPECT_EQ(user.userLevel, UserLevel::intermediate);
  ASSERT_TRUE(user.createdAt.has_value());
  EXPECT_EQ(user.createdAt->microsecondsSinceEpoch, created.micros);
  EXPECT_FALSE(user.createdAt->isUtc);
  EXPECT_FALSE(user.updatedAt.has_value());

  // No uid (or a null one) in the data: the document id.
  EXPECT_EQ(UserModel::fromFirestore(doc("doc-id", base())).uid, "doc-id");
  CloudJson nullUid = base();
  nullUid["uid"] = nullptr;
  EXPECT_EQ(UserModel::fromFirestore(doc("doc-id", nullUid)).uid, "doc-id");
  // Absent flag: false.
  EXPECT_FALSE(UserModel::fromFirestore(doc("u", base())).isEmailVerified);
}

TEST(UserModel, NormalisesTheLevel) {
  struct Case {
    CloudJson stored;
    bool chosen;  // userLevelUpdatedAt present
    std::optional<UserLevel> expected;
  } cases[] = {
      {"PRO", false, UserLevel::pro},          {"Intermediate", true, UserLevel::intermediate},
      {"expert", true, UserLevel::beginner},  // unknown text: beginner, kept when chosen
      {"expert", false, std::nullopt},        // ... and dropped when never chosen
      {"beginner", false, std::nullopt},      // a default the user never chose
      {"beginner", true, UserLevel::beginner}, {"", true, std::nullopt},
      {nullptr, true, std::nullopt},
  };
  for (const auto& c : cases) {
    CloudJson data = base();
    data["userLevel"] = c.stored;
    if (c.chosen) data["userLevelUpdatedAt"] = Timestamp{5}.toJson();
    EXPECT_EQ(UserModel::fromFirestore(doc("u", data)).userLevel, c.expected)
        << c.stored.dump() << " chosen=" << c.chosen;
  }
}

TEST(UserModel, RefusesDocumentsItCannotRead) {
  const CloudJson bad[] = {
      {{"email", "a@b.np"}},                 // no name
      {{"fullName", "Sita"}},                // no e-mail
      {{"email", 5}, {"fullName", "Sita"}},  // e-mail not text
      {{"email", "a"}, {"fullName", "S"}, {"createdAt", "2024-01-01T00:00:00Z"}},  // not a stamp
      {{"email", "a"}, {"fullName", "S"}, {"isEmailVerified", "yes"}},
      {{"email", "a"}, {"fullName", "S"}, {"phoneNumber", 98}},
  };
  for (const auto& data : bad) {
    EXPECT_THROW(UserModel::fromFirestore(doc("u", data)), std::invalid_argument) << data.dump();
  }
  // The plain form reads ISO text dates; what it cannot use is none.
  CloudJson plain = base();
  plain.update({{"uid", "u"}, {"createdAt", "2024-01-02T03:04:05Z"}, {"updatedAt", "not a date"}});
  UserModel user = UserModel::fromJson(plain);
  ASSERT_TRUE(user.createdAt.has_value());
  EXPECT_EQ(user.createdAt->microsecondsSinceEpoch, 1'704'164'645'000'000);
  EXPECT_FALSE(user.updatedAt.has_value());
}

TEST(UserModel, WritesEveryKeyAndRoundTrips) {
  UserModel user;
  user.uid = "u1";
  user.email = "a@b.np";
  user.fullName = "Sita";
  user.createdAt = user.lastLoginAt = DateTime::fromMicros(1'700'000'000'000'001);
  CloudJson written = user.toFirestore();
  for (const char* key : {"uid", "email", "fullName", "photoUrl", "isEmailVerified", "phoneNumber",
                          "userLevel", "lastLoginAt", "createdAt", "updatedAt"}) {
    EXPECT_TRUE(written.contains(key)) << key;
  }
  EXPECT_TRUE(written["phoneNumber"].is_null());
  EXPECT_TRUE(written["userLevel"].is_null());
  EXPECT_TRUE(written["updatedAt"].is_null());
  EXPECT_EQ(Timestamp::fromJson(written["createdAt"]), Timestamp{1'700'000'000'000'001});
  EXPECT_EQ(UserModel::fromFirestore(doc("u1", written)), user);

  user.userLevel = UserLevel::pro;
  user.phoneNumber = "";
  EXPECT_EQ(user.toFirestore()["userLevel"], "pro");
  EXPECT_EQ(UserModel::fromJson(user.toJson()), user);
  EXPECT_EQ(std::hash<UserModel>()(UserModel::fromJson(user.toJson())),
            std::hash<UserModel>()(user));
}

TEST(UserModel, TextFormHidesPersonalData) {
  UserModel user;
  user.uid = "u1";
  user.email = "sita@example.com";
  user.fullName = "Sita Sharma";
  user.phoneNumber = "9812345678";
  user.userLevel = UserLevel::pro;
  const std::string text = user.toString();
  EXPECT_EQ(text.rfind("UserModel(uid: u1, email: ", 0), 0u) << text;
  EXPECT_NE(text.find("userLevel: UserLevel.pro"), std::string::npos) << text;
  EXPECT_NE(text.find("photoUrl: null"), std::string::npos) << text;
  for (const char* secret : {"sita@example.com", "Sita", "9812345678"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
  }
  EXPECT_EQ(toString(UserLevel::intermediate), "UserLevel.intermediate");
}

}  // namespace
}  // namespace veltaro
