#pragma once

#include <string>
#include <vector>

namespace veltaro::test {

// Collects the toolkit's criticals and warnings logged while it lives. The toolkit logs them
// structured, past any handler set with g_log_set_handler, so they are taken at the app's one log
// writer (`addLogTap`, app/core/services/log_writer.h), which hands every message on to the
// default writer as well.
class ToolkitComplaints {
 public:
  ToolkitComplaints();
  ~ToolkitComplaints();
  ToolkitComplaints(const ToolkitComplaints&) = delete;
  ToolkitComplaints& operator=(const ToolkitComplaints&) = delete;

  // Each as "Domain: message", in the order logged.
  std::vector<std::string> messages() const;
  // All of them, one a line (for a failure's message).
  std::string text() const;
};

}  // namespace veltaro::test
