#pragma once

// Hands an accepted REST reply to its reader and the outcome to the caller: the reader's value,
// or the failure it threw. A transport failure of the client becomes the app's error; every
// failure is logged under the caller's text first.

#include <exception>
#include <functional>
#include <utility>

#include "app/core/errors/app_exception.h"
#include "app/core/network/http_failure.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/async.h"

namespace veltaro {

template <typename T, typename Read>
void answerReply(Outcome<HttpResponse> reply, const char* logText,
                 const std::function<void(Outcome<T>)>& done, Read read) {
  std::exception_ptr error;
  try {
    T value = read(reply.value());
    done(Outcome<T>::success(std::move(value)));
    return;
  } catch (const HttpFailure& failure) {
    error = std::make_exception_ptr(AppException::fromHttpError(failure));
  } catch (...) {
    error = std::current_exception();
  }
  AppLogger::e(logText, error);
  done(Outcome<T>::failure(error));
}

}  // namespace veltaro
