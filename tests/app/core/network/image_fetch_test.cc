#include "app/core/network/image_fetch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>

#include <fstream>
#include <optional>

#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// A 2 x 2 PNG.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00"
    "\x02\x08\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x13\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf"
    "\xc0\xc0\x00\xc2\x40\xe2\xff\xff\xff\x00\x22\xec\x05\xfb\x66\x0a\x11\x7e\x00\x00\x00\x00\x49"
    "\x45\x4e\x44\xae\x42\x60\x82",
    76);

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ImageFetchTest, KnowsPicturesByTheirFirstBytes) {
  const struct {
    std::string bytes;
    std::optional<ImageType> type;
  } cases[] = {
      {kPng, ImageType::png},
      {std::string("\xff\xd8\xff\xe0", 4) + "JFIF", ImageType::jpeg},
      {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), ImageType::webp},
      {"GIF89a....", ImageType::gif},
      {"<html><body>Not found</body></html>", std::nullopt},
      {"<svg xmlns='http://www.w3.org/2000/svg'/>", std::nullopt},
      {std::string("RIFF\x10\0\0\0WAVE", 12), std::nullopt},
      {kPng.substr(0, 5), std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(sniffImageType(c.bytes), c.type) << c.bytes;
}

TEST(ImageFetchTest, ReadsOnlyWebAddressesAndTheAppsOwnFolders) {
  test::TempDir dir;
  allowLocalImageFolder(dir.path() + "/files");
  const std::string inside = "file://" + dir.path() + "/files/users/u1/profile/avatar.png";
  const struct {
    std::string address;
    ImageAddressKind kind;
  } cases[] = {
      {"https://images.example.com/u/1.png?token=abc", ImageAddressKind::web},
      {"HTTP://127.0.0.1:8080/a.png", ImageAddressKind::web},
      {inside, ImageAddressKind::localFile},
      {"file://" + dir.path() + "/files/../secret.png", ImageAddressKind::refused},
      {"file://" + dir.path() + "/filesystem/a.png", ImageAddressKind::refused},
      {"file:///etc/passwd", ImageAddressKind::refused},
      {"file://otherhost" + dir.path() + "/files/a.png", ImageAddressKind::refused},
      {"/home/asha/photo.png", ImageAddressKind::refused},
      {"ftp://example.com/a.png", ImageAddressKind::refused},
      {"data:image/png;base64,iVBORw0KGgo=", ImageAddressKind::refused},
      {"javascript:alert(1)", ImageAddressKind::refused},
      {"https://", ImageAddressKind::refused},
      {"", ImageAddressKind::refused},
  };
  for (const auto& c : cases) EXPECT_EQ(classifyImageAddress(c.address), c.kind) << c.address;
}

class ImageFetchServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get("/avatar.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kPng, "image/png");
    });
    server_.routes().Get("/moved.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/avatar.png");
    });
    server_.routes().Get("/missing.png", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content(kPng, "image/png");
    });
    server_.routes().Get("/page.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>Sign in to see this picture</html>", "image/png");
    });
    server_.routes().Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kPng + std::string(kMaxImageBytes, '\0'), "image/png");
    });
    server_.start();
  }
  void TearDown() override { server_.stop(); }

  std::string url(const std::string& path) { return server_.url(path); }

  // Fetches `address` and waits for the answer.
  std::optional<Outcome<std::string>> fetch(const std::string& address) {
    std::optional<Outcome<std::string>> got;
    auto f = ImageFetch::start(address, [&](Outcome<std::string> r) { got.emplace(std::move(r)); });
    test::pumpUntil([&] { return got.has_value(); }, 10000);
    return got;
  }

  test::LocalHttpServer server_;
};

TEST_F(ImageFetchServerTest, HandsOverPictureBytesAndRefusesEverythingElse) {
  for (const char* path : {"/avatar.png", "/moved.png"}) {
    auto got = fetch(url(path));
    ASSERT_TRUE(got.has_value()) << path;
    ASSERT_TRUE(got->ok()) << path << ": " << describeError(got->error());
    EXPECT_EQ(got->value(), kPng) << path;
  }
  for (const char* path : {"/missing.png", "/page.png", "/huge.png"}) {
    auto got = fetch(url(path));
    ASSERT_TRUE(got.has_value()) << path;
    EXPECT_FALSE(got->ok()) << path;
  }
  // Nobody listens there.
  server_.stop();
  auto closed = fetch(url("/avatar.png"));
  ASSERT_TRUE(closed.has_value());
  EXPECT_FALSE(closed->ok());
}

TEST_F(ImageFetchServerTest, RefusedAddressesFailLaterAndCancelledFetchesStaySilent) {
  bool answered = false;
  auto refused = ImageFetch::start("file:///etc/passwd", [&](Outcome<std::string> r) {
    answered = true;
    EXPECT_FALSE(r.ok());
  });
  EXPECT_FALSE(answered);  // never from inside start()
  test::pumpUntil([&] { return answered; });
  EXPECT_TRUE(answered);

  bool called = false;
  auto cancelled =
      ImageFetch::start(url("/avatar.png"), [&](Outcome<std::string>) { called = true; });
  cancelled.reset();
  auto after = fetch(url("/avatar.png"));  // lets the first reply arrive, if it were to
  ASSERT_TRUE(after.has_value());
  EXPECT_FALSE(called);
}

TEST(ImageFetchLocalTest, ReadsPicturesInsideTheAllowedFolderOnly) {
  test::TempDir dir;
  const std::string root = dir.path() + "/files";
  ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
  allowLocalImageFolder(root);
  writeFile(root + "/avatar.png", kPng);
  writeFile(root + "/notes.png", "plain text");
  writeFile(dir.path() + "/outside.png", kPng);
  // A link inside the folder that leads out of it.
  ASSERT_EQ(::symlink((dir.path() + "/outside.png").c_str(), (root + "/link.png").c_str()), 0);

  auto fetch = [](const std::string& file) {
    std::optional<Outcome<std::string>> got;
    auto f = ImageFetch::start("file://" + file,
                               [&](Outcome<std::string> r) { got.emplace(std::move(r)); });
    test::pumpUntil([&] { return got.has_value(); });
    return got;
  };
  auto good = fetch(root + "/avatar.png");
  ASSERT_TRUE(good.has_value());
  ASSERT_TRUE(good->ok());
  EXPECT_EQ(good->value(), kPng);
  for (const char* name : {"/notes.png", "/link.png", "/absent.png"}) {
    auto bad = fetch(root + name);
    ASSERT_TRUE(bad.has_value()) << name;
    EXPECT_FALSE(bad->ok()) << name;
  }
}

}  // namespace
}  // namespace veltaro
