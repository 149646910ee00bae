/*
 * Checks a profile photo's way from the chosen file name to its stored address. The pick tests
 * hand the repository a picker that answers at once, then read back either the accepted photo or
 * the sentence of its failure. The upload test uses cloud services in a temporary folder and pumps
 * until the answer arrives. In both, the result lands in an optional that stays empty until the
 * callback runs.
 */
#include <gtest/gtest.h>

#include "app/features/auth/repositories/profile_photo_repository.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"

namespace veltaro {
namespace {

// The size must be at least 3, because the first three elements are written without a check.
std::vector<std::uint8_t> jpegBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size, 0);
  bytes[0] = 0xFF, bytes[1] = 0xD8, bytes[2] = 0xFF;
  return bytes;
}

// The last dot decides, and letter case and blanks are ignored, so "me. P N G " gives png. A
// missing, empty or unlisted extension such as heic falls back to jpg.
TEST(ProfilePhotoRepositoryTest, ExtensionsTypesAndPaths) {
  struct Case {
    const char* name;
    const char* extension;
    const char* type;
  };
  const Case cases[] = {{"Photo.JPEG", "jpg", "image/jpeg"}, {"avatar.webp", "webp", "image/webp"},
                        {"scan.heic", "jpg", "image/jpeg"},  {"no-dot", "jpg", "image/jpeg"},
                        {"me. P N G ", "png", "image/png"},  {"x.", "jpg", "image/jpeg"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ProfilePhotoRepository::normalizedExtension(c.name), c.extension) << c.name;
    EXPECT_EQ(ProfilePhotoRepository::contentTypeFor(c.name), c.type) << c.name;
  }
  EXPECT_EQ(ProfilePhotoRepository::storagePathFor("JPEG", "abc"), "users/abc/profile/avatar.jpg");
}

class PickTest : public ::testing::Test {
 protected:
  // The picker calls `done` before it returns, so `out` is filled when it is dereferenced. Storage
  // is null because nothing is uploaded here.
  Outcome<std::optional<PickedProfilePhoto>> pick(std::optional<PickedFile> file) {
    ProfilePhotoRepository repo(
        nullptr, [file](auto done) { done(Outcome<std::optional<PickedFile>>::success(file)); });
    std::optional<Outcome<std::optional<PickedProfilePhoto>>> out;
    repo.pickProfilePhoto([&](auto r) { out = std::move(r); });
    return std::move(*out);
  }
  // An empty string means that the pick succeeded. An exception of another type is not caught and
  // fails the test.
  std::string failure(std::optional<PickedFile> file) {
    auto r = pick(std::move(file));
    try {
      r.value();
    } catch (const ProfilePhotoException& e) {
      return e.what();
    }
    return "";
  }
};

// Cancelling is a success without a photo, not a failure. The size limit is inclusive: 5 x 1024 x
// 1024 = 5242880 bytes pass and one more is refused.
TEST_F(PickTest, SizeAndContentChecks) {
  auto cancelled = pick(std::nullopt);
  ASSERT_TRUE(cancelled.ok());
  EXPECT_FALSE(cancelled.value());

  EXPECT_EQ(failure(PickedFile{"a.jpg", std::nullopt}), "Could not read the selected photo.");
  EXPECT_EQ(failure(PickedFile{"a.jpg", std::vector<std::uint8_t>{}}),
            "Could not read the selected photo.");
  EXPECT_EQ(failure(PickedFile{"a.jpg", jpegBytes(5242881)}), "Choose a photo smaller than 5 MB.");
  auto atLimit = pick(PickedFile{"a.jpg", jpegBytes(5242880)});
  ASSERT_TRUE(atLimit.ok());
  EXPECT_EQ(atLimit.value()->bytes.size(), 5242880u);

  // A text file carrying an image name is refused; the stored type follows the bytes.
  const std::string text = "hello, not a picture";
  EXPECT_EQ(failure(PickedFile{"photo.png", std::vector<std::uint8_t>(text.begin(), text.end())}),
            "Choose a JPG, PNG or WebP photo.");
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0};
  EXPECT_EQ(pick(PickedFile{"photo.jpg", png}).value()->extension, "png");
  std::vector<std::uint8_t> webp = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'};
  EXPECT_EQ(pick(PickedFile{"photo", webp}).value()->extension, "webp");
}

TEST(ProfilePhotoUploadTest, StoresUnderTheUsersFolderAndAnswersTheAddress) {
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  auto user = env.signUp("asha@example.com");
  ASSERT_TRUE(user.ok());
  ProfilePhotoRepository repo(env.services.files, nullptr);
  std::optional<Outcome<std::string>> url;
  repo.uploadProfilePhoto(PickedProfilePhoto{jpegBytes(64), "jpg"}, user.value().uid,
                          [&](Outcome<std::string> r) { url = std::move(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return url.has_value(); }));
  ASSERT_TRUE(url->ok());
  EXPECT_NE(url->value().find("avatar.jpg"), std::string::npos) << url->value();

  // Another account's folder is refused, and the storage error reaches the caller.
  url.reset();
  // The earlier answer had to be cleared, or the next wait would end at once on the old address.
  repo.uploadProfilePhoto(PickedProfilePhoto{jpegBytes(64), "jpg"}, "someone-else",
                          [&](Outcome<std::string> r) { url = std::move(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return url.has_value(); }));
  EXPECT_FALSE(url->ok());
}

}  // namespace
}  // namespace veltaro
