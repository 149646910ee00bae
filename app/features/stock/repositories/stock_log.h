#pragma once

#include <exception>
#include <string_view>

namespace veltaro {

// The stock repository's log lines (each begins with the writing class's name).
void stockLogInfo(std::string_view message);
void stockLogWarning(std::string_view message);
void stockLogError(std::string_view message, const std::exception_ptr& error = nullptr);

}  // namespace veltaro
