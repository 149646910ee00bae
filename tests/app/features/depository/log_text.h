// Every log line of a test as one text, to check that no typed secret reaches the log.
#pragma once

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
  std::string all;
};

}  // namespace veltaro::test
