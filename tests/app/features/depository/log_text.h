// Every log line of a test as one text, to check that no typed secret reaches the log.
#pragma once

#include <regex>
#include <string>

#include "app/core/services/app_logger.h"

namespace veltaro::test {

class LogText : public LogSink {
 public:
  void log(const std::string& t) override { all += t + "\n"; }
  void info(const std::string& t) override { all += t + "\n"; }
  void warning(const std::string& t) override { all += t + "\n"; }
  void error(const std::string& t, const std::optional<std::string>& e,
             const std::optional<std::string>&) override {
    all += t + (e ? " " + *e : "") + "\n";
  }

  // Whether `secret` shows in the log outside the random ids it names: a saved login's id is
  // 32 random hex digits, which hold a four-digit PIN about once in 2,000 runs.
  bool shows(const std::string& secret) const {
    static const std::regex id("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    return std::regex_replace(all, id, "<id>").find(secret) != std::string::npos;
  }

  std::string all;
};

}  // namespace veltaro::test
