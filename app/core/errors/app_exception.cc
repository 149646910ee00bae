#include "app/core/errors/app_exception.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "app/core/network/http_failure.h"

namespace veltaro {

const char* appExceptionSentence(AppExceptionKind kind) {
  switch (kind) {
    case AppExceptionKind::noInternet:
      return "No internet connection. Please check your connection and try again.";
    case AppExceptionKind::timeout:
      return "The request timed out. Please try again.";
    case AppExceptionKind::cancelled:
      return "The request was cancelled. Please try again.";
    case AppExceptionKind::authentication:
      return "Authentication error. Please sign in again.";
    case AppExceptionKind::permission:
      return "You do not have permission to access this feature.";
    case AppExceptionKind::notFound:
      return "The requested data was not found.";
    case AppExceptionKind::rateLimited:
      return "Too many requests. Please wait a moment and try again.";
    case AppExceptionKind::server:
    case AppExceptionKind::unknown:
      break;
  }
  return "Something went wrong. Please try again later.";
}

AppException AppException::fromStatus(int s) {
  switch (s) {
    case 401:
      return AppException(AppExceptionKind::authentication, 401);
    case 403:
      return AppException(AppExceptionKind::permission, 403);
    case 404:
      return AppException(AppExceptionKind::notFound, 404);
    case 429:
      return AppException(AppExceptionKind::rateLimited, 429);
    default:
      return AppException(s >= 500 ? AppExceptionKind::server : AppExceptionKind::unknown, s);
  }
}

AppException AppException::fromText(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static constexpr std::array<std::string_view, 5> kNoConnection = {
      "failed host lookup", "network is unreachable", "connection failed", "connection errored",
      "socketexception"};
  for (auto phrase : kNoConnection) {
    if (lower.find(phrase) != std::string::npos) return AppException(AppExceptionKind::noInternet);
  }
  if (lower.find("timed out") != std::string::npos || lower.find("timeout") != std::string::npos) {
    return AppException(AppExceptionKind::timeout);
  }
  return AppException(AppExceptionKind::unknown);
}

AppException AppException::fromHttpError(const HttpFailure& failure) {
  if (failure.error()) {
    try {
      std::rethrow_exception(failure.error());
    } catch (const AppException& e) {
      return e;
    } catch (...) {
    }
  }
  if (failure.response() && failure.response()->statusCode > 0) {
    return fromStatus(failure.response()->statusCode);
  }
  switch (failure.type()) {
    case HttpFailureType::connectionTimeout:
    case HttpFailureType::sendTimeout:
    case HttpFailureType::receiveTimeout:
      return AppException(AppExceptionKind::timeout);
    case HttpFailureType::badCertificate:
      return AppException(AppExceptionKind::server);
    case HttpFailureType::badResponse:
      return fromStatus(500);
    case HttpFailureType::cancel:
      return AppException(AppExceptionKind::cancelled);
    case HttpFailureType::connectionError:
      return AppException(AppExceptionKind::noInternet);
    case HttpFailureType::unknown:
      break;
  }
  if (failure.error()) return fromError(failure.error());
  return fromText(failure.message());
}

AppException AppException::fromError(const std::exception_ptr& error) {
  if (!error) return fromText("");
  try {
    std::rethrow_exception(error);
  } catch (const AppException& e) {
    return e;
  } catch (const HttpFailure& e) {
    return fromHttpError(e);
  } catch (const SocketException&) {
    return AppException(AppExceptionKind::noInternet);
  } catch (const TimeoutException&) {
    return AppException(AppExceptionKind::timeout);
  } catch (const std::exception& e) {
    return fromText(e.what());
  } catch (const std::string& s) {
    return fromText(s);
  } catch (const char* s) {
    return fromText(s ? s : "");
  } catch (...) {
  }
  return AppException(AppExceptionKind::unknown);
}

std::string safeErrorMessage(const std::exception_ptr& error) {
  return AppException::fromError(error).message();
}

}  // namespace veltaro
