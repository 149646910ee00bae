#include "app/core/errors/message_exception.h"

#include "app/core/network/callable_reply.h"

namespace veltaro {

std::string errorTextForm(const std::exception_ptr& error) {
  if (!error) return "unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const MessageException& e) {
    return e.toString();
  } catch (const FirebaseFunctionsException& e) {
    return e.toString();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace veltaro
