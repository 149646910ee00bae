#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace veltaro {

// A failure that carries only a message, as the repositories over the document database raise
// them. Its text form, which callers store and show, is "Exception: " and the message.
class MessageException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  std::string toString() const { return std::string("Exception: ") + what(); }
};

// The text form of any failure: a MessageException's or a functions error's toString
// ("[firebase_functions/<code>] <message>"), else what() (which for the account layer's
// exceptions is already their text form), else "unknown error".
std::string errorTextForm(const std::exception_ptr& error);

}  // namespace veltaro
