/*
 * Opens legal links against a fake url launcher on the far end of a messenger pair, so no browser
 * starts. The launcher records each address or answers with an error, a log sink collects the
 * errors, and open() waits for the completion callback before a test looks at either.
 */
#include "app/features/services/legal_document_links.h"

#include <gtest/gtest.h>

#include "app/core/services/app_logger.h"
#include "tests/support/test_paths.h"
#include "veltaro/engine/messenger.h"

namespace veltaro {
namespace {

class ErrorSink : public LogSink {
 public:
  std::vector<std::string> errors;
  void log(const std::string&) override {}
  void info(const std::string&) override {}
  void warning(const std::string&) override {}
  void error(const std::string& t, const std::optional<std::string>&,
             const std::optional<std::string>&) override {
    errors.push_back(t);
  }
};

struct LegalLinks : ::testing::Test {
  VeltaroMessenger* app = veltaro_messenger_pair_new();
  std::shared_ptr<ErrorSink> sink = std::make_shared<ErrorSink>();
  std::vector<std::string> opened;
  bool failLaunch = false;

  void SetUp() override {
    AppLogger::setSinkForTesting(sink);
    // The handler sits on the peer because calls sent from app arrive there. It gets the fixture
    // as a raw pointer and reads failLaunch at each call, so a test can switch it between two
    // opens.
    veltaro_messenger_set_method_handler(
        veltaro_messenger_get_peer(app), "veltaro/url_launcher",
        [](VeltaroMethodCall* call, gpointer data) {
          auto* self = static_cast<LegalLinks*>(data);
          auto args = nlohmann::json::parse(veltaro_method_call_get_args_json(call));
          if (self->failLaunch) {
            veltaro_method_call_respond_error(call, "failed", "no browser", "null");
            return;
          }
          self->opened.push_back(args["url"].get<std::string>());
          veltaro_method_call_respond_success(call, "true");
        },
        this, nullptr);
  }
  void TearDown() override {
    // The logger's sink is shared by the whole process, so it is put back before the next test.
    AppLogger::setSinkForTesting(nullptr);
    veltaro_messenger_unref(app);
  }
  void open(const std::string& configured) {
    bool done = false;
    openLegalDocumentUrl(
        configured, [&] { done = true; }, app);
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  }
};

TEST_F(LegalLinks, OpensTheTrimmedAddressAndIgnoresBlanks) {
  // Blank input must still call the completion callback, or open() would fail here.
  open("   ");
  open("  https://example.com/terms  ");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/terms"}));
  EXPECT_TRUE(sink->errors.empty());
}

TEST_F(LegalLinks, BadAddressesAndFailedLaunchesAreOnlyLogged) {
  // The bracket of the IPv6 host is never closed, so the address does not parse and the launcher
  // is not asked.
  open("http://[::1/terms");
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(sink->errors.size(), 1u);
  EXPECT_NE(sink->errors[0].find("Legal link is not a valid URL: http://[::1/terms"),
            std::string::npos);

  failLaunch = true;
  open("https://example.com/privacy");
  // The sink keeps the error from the first half, so the failed launch is the second.
  ASSERT_EQ(sink->errors.size(), 2u);
  EXPECT_NE(sink->errors[1].find("Could not open legal link https://example.com/privacy"),
            std::string::npos);
}

}  // namespace
}  // namespace veltaro
