#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace veltaro::test {

// Runs the built sample backend (binDir()/veltaro-sample-backend) on 127.0.0.1 with a free port
// for the life of the object. `extraArgs` go to the program, e.g. {"--market", "open"}.
// The constructor throws std::runtime_error when the program does not report that it listens
// within a few seconds. The program is killed if the thread that made the object ends first.
// It checks ID tokens against a fresh random key of its own (idTokenKey()), which tests sign
// their users' tokens with; an `--id-token-key-file` in `extraArgs` takes its place.
class SampleBackend {
 public:
  explicit SampleBackend(std::vector<std::string> extraArgs = {});
  ~SampleBackend();
  SampleBackend(const SampleBackend&) = delete;
  SampleBackend& operator=(const SampleBackend&) = delete;

  // "http://127.0.0.1:PORT", without a trailing slash.
  const std::string& baseUrl() const { return baseUrl_; }
  const std::string& host() const { return host_; }
  int port() const { return port_; }
  // The raw key that signs the ID tokens this backend trusts; their issuer is
  // "veltaro-embedded".
  const std::string& idTokenKey() const { return idTokenKey_; }
  // The file that holds that key in base64, as the app reads it from VELTARO_ID_TOKEN_KEY_FILE.
  const std::string& idTokenKeyFile() const { return idTokenKeyFile_; }

  // Freezes the program until resume(): the system still accepts connections, but no request is
  // answered meanwhile, so a test can act while a reply is surely on its way.
  void pause();
  void resume();

  // Stops the program (SIGTERM, then SIGKILL after a grace period). Called by the destructor.
  void stop();

 private:
  pid_t pid_ = -1;
  std::string baseUrl_;
  std::string host_;
  int port_ = 0;
  std::string idTokenKey_;
  std::string idTokenKeyFile_;
  std::unique_ptr<TempDir> keyDir_;
};

}  // namespace veltaro::test
