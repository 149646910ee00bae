// The sheets' form rules and the bank list: masks, field checks, the bank picker's messages, the
// fields an edit sends, and the bank call against the sample backend over loopback.
#include "app/features/depository/models/credential_forms.h"

#include <gtest/gtest.h>

#include "app/core/platform/cloud/https_cloud_functions.h"
#include "app/core/services/app_logger.h"
#include "app/features/depository/repositories/banks_repository.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/app/features/depository/log_text.h"
#include "tests/support/sample_backend.h"
#include "tests/support/sample_backend_tokens.h"

namespace veltaro {
namespace {

// The mask's prefix is four bullet characters and one space. It is a std::string, so that kBullets
// + "2345" below concatenates.
const std::string kBullets = "\u2022\u2022\u2022\u2022 ";

// The boundary is four characters. "abc" is shorter and comes back as it is, while "abcd" gets the
// prefix although its whole text is still shown. An empty BOID stays empty and does not become a
// bare row of bullets.
TEST(CredentialFormsTest, MaskBoidKeepsTheLastFour) {
  const struct {
    std::string in, out;
  } cases[] = {{"1301000000012345", kBullets + "2345"},
               {"abc", "abc"},
               {"abcd", kBullets + "abcd"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(maskBoid(c.in), c.out) << c.in;
}

TEST(CredentialFormsTest, FieldChecksGiveTheSheetsTexts) {
  using E = std::optional<std::string>;
  // The second argument is the noun put into the sentence for a blank name; two spaces count as
  // blank.
  EXPECT_EQ(nicknameError("  ", "account"), E("Give this account a name"));
  EXPECT_EQ(nicknameError(std::string(31, 'a'), "login"), E("Keep it under 30 characters"));
  // Length is measured after trimming: 2 + 30 + 1 = 33 characters come in, 30 remain, and they
  // pass. The 31 letters above have nothing to trim and fail.
  EXPECT_EQ(nicknameError("  " + std::string(30, 'a') + " ", "login"), std::nullopt);
  EXPECT_EQ(requiredError(" \t"), E("Required"));
  // After trimming, exactly five digits are needed. " 13700 " passes, while four digits, six
  // digits and a letter among five characters share one text. An empty field has its own text, so
  // emptiness has to be tested before the shape.
  const struct {
    std::string dp;
    E error;
  } dps[] = {{"", "Required"},
             {"1370", "DP ID is 5 digits"},
             {"137a0", "DP ID is 5 digits"},
             {" 13700 ", std::nullopt},
             {"137000", "DP ID is 5 digits"}};
  for (const auto& c : dps) EXPECT_EQ(dpIdError(c.dp), c.error) << c.dp;
  EXPECT_EQ(boidError("", "Enter your BOID"), E("Enter your BOID"));
  // The caller's text is used for an empty field. This value has the right 16 digits but starts
  // with 120, so it gets the fixed text and not "Required".
  EXPECT_EQ(boidError("1201000000012345", "Required"), E("Must be 16 digits starting with 130"));
  // Spaces between the groups are ignored: 19 characters hold 16 digits.
  EXPECT_EQ(boidError("1301 0000 0001 2345", "Required"), std::nullopt);

  // Secrets: any text passes untrimmed; empty names the field when a stored value is replaced.
  EXPECT_EQ(secretError(" ", "Password", true, true), std::nullopt);
  // The replacement text needs both flags true; the cases below with the second flag false fall
  // back to "Required". The field name is put in lower case as a whole, so "Transaction PIN"
  // becomes "transaction pin".
  EXPECT_EQ(secretError("", "Password", true, true), E("Enter the new password or cancel"));
  EXPECT_EQ(secretError("", "Transaction PIN", true, true),
            E("Enter the new transaction pin or cancel"));
  EXPECT_EQ(secretError("", "Password", false, false), E("Required"));
  EXPECT_EQ(secretError("", "CRN", true, false), E("Required"));
  // The label follows the same pair of flags: with the first one false it stays "Password", even
  // though the second is true.
  EXPECT_EQ(secretInputLabel("Password", true, true), "New Password");
  EXPECT_EQ(secretInputLabel("Password", false, true), "Password");

  // The limit counts digits that are kept, not characters read. The input has 18 digits, and the
  // last two are dropped. Cutting the raw text at 16 characters first would leave just 13 digits.
  EXPECT_EQ(digitsOnly("1301 0000-0001 2345 99", 16), "1301000000012345");
  // The limit counts characters, not bytes. The bullet takes three bytes in UTF-8, so the result
  // is five bytes long, and a cut after three bytes would split the bullet.
  EXPECT_EQ(limitLength("ab\u2022cd", 3), "ab\u2022");
}

TEST(CredentialFormsTest, MissingDraftItemsAreNamedInOrder) {
  // Label, DP ID and BOID are filled, so the four names expected next are the rest, in the order
  // the message lists them. Their mixed case matters, because the message uses them unchanged.
  MeroShareDraftInput in{.label = "Mine", .dpId = "13700", .boid = "1301000000012345"};
  const auto missing = missingDraftFields(in);
  EXPECT_EQ(missing, (std::vector<std::string>{"username", "password", "Transaction PIN", "CRN"}));
  EXPECT_EQ(missingDraftMessage(missing),
            "Please add your username, password, Transaction PIN and CRN first, then pick your "
            "bank.");
  // One name stands alone, two are joined by "and" without a comma, and longer lists take commas
  // up to the last pair, as in the message above.
  EXPECT_EQ(joinFriendly({"CRN"}), "CRN");
  EXPECT_EQ(joinFriendly({"a", "b"}), "a and b");
  in.username = "ram";
  in.password = " ";  // emptiness only counts
  in.transactionPin = "1";
  in.crn = "C";
  EXPECT_TRUE(missingDraftFields(in).empty());
  // For a wholly empty draft the list starts with the DP ID, so a missing label is not what the
  // user is asked for first.
  EXPECT_EQ(missingDraftFields({}).front(), "DP ID");
}

TEST(CredentialFormsTest, BankRowAndEditFields) {
  // The id decides between automatic and chosen; an empty name counts the same as no name. A
  // chosen id without a name falls back to "Bank 77".
  EXPECT_EQ(bankRowTitle(std::nullopt, std::nullopt), "Auto \u2014 first linked bank");
  EXPECT_EQ(bankRowTitle(std::nullopt, std::string("")), "Auto \u2014 first linked bank");
  EXPECT_EQ(bankRowTitle(77, std::nullopt), "Bank 77");
  EXPECT_EQ(bankRowTitle(77, std::string("Nabil")), "Nabil");
  EXPECT_EQ(bankRowSubtitle(77, std::nullopt), "Tap to change");
  EXPECT_EQ(bankRowSubtitle(std::nullopt, std::string("")), "Tap to pick a specific bank");

  // Without "Replace" no secret is sent; the automatic bank goes as empty texts.
  MeroShareEdit edit{
      .label = " Dad ", .dpId = " 13700", .username = "ram ", .boid = "1301 0000 0001 2345"};
  CredentialFields fields = meroShareEditFields(edit);
  // Comparing the whole collection also proves that no password, transactionPin or crn key is
  // present. The texts are trimmed, and the BOID loses its inner spaces too.
  EXPECT_EQ(fields, (CredentialFields{{"label", "Dad"},
                                      {"dpId", "13700"},
                                      {"username", "ram"},
                                      {"boid", "1301000000012345"},
                                      {"bankId", ""},
                                      {"bankName", ""}}));
  edit.bankId = 42;
  edit.bankName = "Nabil";
  edit.password = " pw ";
  edit.crn = " C9 ";
  fields = meroShareEditFields(edit);
  EXPECT_EQ(fields["bankId"], "42");
  // The password keeps its outer spaces, since they may belong to it, while the CRN is trimmed
  // from " C9 " to "C9".
  EXPECT_EQ(fields["password"], " pw ");
  EXPECT_EQ(fields["crn"], "C9");
  // The PIN was never set on the edit, so its key must be absent, not present with an empty text.
  // That is why this counts keys and does not compare a value.
  EXPECT_EQ(fields.count("transactionPin"), 0u);
}

TEST(CredentialFormsTest, CallableMessageIsTheSentenceOrAShortenedText) {
  // The sentence starts after the "Message:" marker and ends at the first comma, which drops both
  // the bracketed code in front and "code 401)" behind.
  EXPECT_EQ(extractCallableMessage(
                "[firebase_functions/unauthenticated] Message: Login failed for this account, "
                "code 401)"),
            "Login failed for this account");
  // The marker also matches in lower case. The first one has nothing before its comma, so the
  // search moves on to the second.
  EXPECT_EQ(extractCallableMessage("message: ,message: second"), "second");
  EXPECT_EQ(extractCallableMessage("plain failure"), "plain failure");
  const std::string longText(250, 'x');
  // Text without a marker is used whole up to 200 characters. 250 become 200 plus an ellipsis,
  // while exactly 200 stay untouched.
  EXPECT_EQ(extractCallableMessage(longText), std::string(200, 'x') + "\u2026");
  EXPECT_EQ(extractCallableMessage(std::string(200, 'y')), std::string(200, 'y'));
}

TEST(BanksRepositoryTest, PayloadAndReplyShapes) {
  MeroShareCredential c;
  c.credId = "draft";
  c.label = "Mine";
  c.boid = "1301000000012345";
  c.dpId = "13700";
  c.username = "ram";
  c.password = "pw";
  c.transactionPin = "1234";
  c.crn = "C9";
  c.bankId = 4;
  // The dump is compared character by character, so key order counts. credId, label and bankId are
  // set above, yet none of them may appear in the request.
  EXPECT_EQ(BanksRepository::payload(c).dump(),
            R"({"credential":{"boid":"1301000000012345","dpId":"13700","username":"ram",)"
            R"("password":"pw","transactionPin":"1234","crn":"C9"}})");

  using nlohmann::json;
  // A missing or null bank list means no banks and is not an error.
  EXPECT_TRUE(BanksRepository::readReply(json::object()).empty());
  EXPECT_TRUE(BanksRepository::readReply({{"banks", nullptr}}).empty());
  const auto banks = BanksRepository::readReply(
      json::parse(R"({"banks":[{"id":7,"name":"Nabil"},{"id":9,"name":null},{"id":3}]})"));
  // A null name and an absent name both become "Bank" plus the id, and the reply's order is kept.
  EXPECT_EQ(banks, (std::vector<MeroShareBank>{{7, "Nabil"}, {9, "Bank 9"}, {3, "Bank 3"}}));
  try {
    BanksRepository::readReply(json::array());
    FAIL() << "a list is not a reply";
  } catch (const std::logic_error& e) {
    // The text is checked because std::invalid_argument, thrown for bad entries below, is also a
    // std::logic_error and would reach this handler.
    EXPECT_STREQ(e.what(), "Unexpected list_meroshare_banks response: List");
  }
  // An id sent as text is not converted, and one malformed entry rejects the whole reply.
  EXPECT_THROW(BanksRepository::readReply(json::parse(R"({"banks":[{"id":"7"}]})")),
               std::invalid_argument);
  EXPECT_THROW(BanksRepository::readReply(json::parse(R"({"banks":[5]})")), std::invalid_argument);
}

TEST(BanksRepositoryTest, LoginsGoOnlyToHttpsOrLoopback) {
  const struct {
    const char* url;
    bool safe;
  } cases[] = {{"https://api.example.com/f", true}, {"http://127.0.0.1:8787/p/r/f", true},
               {"http://localhost/f", true},        {"http://[::1]:80/f", true},
               {"http://api.example.com/f", false}, {"http://127.0.0.1.evil.com/f", false},
               {"http://user@127.0.0.1/f", false},  {"ftp://127.0.0.1/f", false}};
  for (const auto& c : cases) EXPECT_EQ(isLoginSafeUrl(c.url), c.safe) << c.url;
}

TEST(BanksRepositoryTest, ListsBanksFromTheSampleBackendWithoutLoggingSecrets) {
  test::SampleBackend backend({"--market", "closed"});
  auto lines = std::make_shared<test::LogText>();
  // The sink has to be in place before the first call, or the log checks at the end would miss
  // lines.
  AppLogger::setSinkForTesting(lines);
  FunctionsSettings settings;
  settings.projectId = kCloudProjectId;
  settings.origin = backend.baseUrl() + "/" + kCloudProjectId + "/" + kCloudFunctionsRegion;
  BanksRepository repo(
      std::make_shared<HttpsCloudFunctions>(settings, test::sampleUserTokens(backend)));

  MeroShareCredential c;
  c.credId = "cred-7";
  c.boid = "1301000000012345";
  c.dpId = "13700";
  c.username = "ram";
  c.password = "Secr3t-pass";
  c.transactionPin = "4321";
  c.crn = "CRN-778899";
  // Turns the callback interface into a value: awaitOutcome returns what listBanks hands to done,
  // either the banks or an error.
  auto list = [&](const MeroShareCredential& login) {
    return test::awaitOutcome<std::vector<MeroShareBank>>(
        [&](auto done) { repo.listBanks(login, done); });
  };
  auto banks = list(c);
  ASSERT_TRUE(banks.ok()) << describeError(banks.error());
  ASSERT_EQ(banks.value().size(), 3u);
  EXPECT_EQ(banks.value().back(), (MeroShareBank{77, "Bank 77"}));

  MeroShareCredential none = c;
  none.username = "nobank";
  // An account without banks is a success with an empty list, unlike the refused login below.
  ASSERT_TRUE(list(none).ok());
  EXPECT_TRUE(list(none).value().empty());

  MeroShareCredential wrong = c;
  wrong.password = "wrong-password";
  auto refused = list(wrong);
  ASSERT_FALSE(refused.ok());
  try {
    // The error is an exception pointer, so it must be rethrown to read its code. An exception of
    // another type would pass this handler and fail the test.
    std::rethrow_exception(refused.error());
  } catch (const FirebaseFunctionsException& e) {
    EXPECT_EQ(e.code(), "unauthenticated");
    EXPECT_NE(e.message().find("invalid username or password"), std::string::npos);
  }

  // An address that is neither https nor loopback never sees the login.
  FunctionsSettings plain = settings;
  plain.origin = "http://192.0.2.1:9/p/r";
  BanksRepository insecure(std::make_shared<HttpsCloudFunctions>(plain, signedOutTokenSource()));
  auto blocked = test::awaitOutcome<std::vector<MeroShareBank>>(
      [&](auto done) { insecure.listBanks(c, done); });
  ASSERT_FALSE(blocked.ok());
  // This exact sentence shows that the address check refused the call, as a failed connection
  // would give a different error.
  EXPECT_EQ(describeError(blocked.error()), "Logins are only sent over a secure connection.");

  AppLogger::setSinkForTesting(nullptr);
  EXPECT_NE(lines->all.find("[banks] Calling list_meroshare_banks for credId=cred-7"),
            std::string::npos);
  EXPECT_NE(lines->all.find("[banks] list_meroshare_banks returned 3 bank(s)"), std::string::npos);
  // The BOID counts as a secret here too; the log line identifies the login by its credId.
  for (const std::string& secret : {c.password, c.transactionPin, c.crn, c.boid})
    EXPECT_FALSE(lines->shows(secret)) << "a secret was logged";
}

}  // namespace
}  // namespace veltaro
