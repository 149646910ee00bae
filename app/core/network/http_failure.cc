/*
 * Maps each request method to its HTTP verb; `del` leaves the switch and gets "DELETE" from the
 * final return.
 */
#include "app/core/network/http_failure.h"

namespace veltaro {

const char* httpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::get:
      return "GET";
    case HttpMethod::post:
      return "POST";
    case HttpMethod::put:
      return "PUT";
    case HttpMethod::patch:
      return "PATCH";
    case HttpMethod::del:
      break;
  }
  return "DELETE";
}

}  // namespace veltaro
