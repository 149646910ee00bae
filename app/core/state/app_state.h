// The state of a list or detail load: initial, loading, success with data, error with an ApiError.
// Notifiers replace it wholesale; a value never changes in place.
#pragma once

#include <cmath>
#include <concepts>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app/core/errors/api_error.h"

namespace veltaro {

// The name a data type shows in text forms: "int", "double", "bool", "String", "List<...>",
// "Map<..., ...>", or a record's own `static constexpr const char* kTypeName`.
template <typename T>
struct TypeName {
  // bool is tested before the integral types because it is one of them and would otherwise read
  // "int". A record's own kTypeName comes before everything else.
  static std::string get() {
    if constexpr (requires { T::kTypeName; }) {
      return T::kTypeName;
    } else if constexpr (std::same_as<T, bool>) {
      return "bool";
    } else if constexpr (std::integral<T>) {
      return "int";
    } else if constexpr (std::floating_point<T>) {
      return "double";
    } else if constexpr (std::same_as<T, std::string>) {
      return "String";
    } else {
      return "Object";
    }
  }
};
template <typename T>
struct TypeName<std::vector<T>> {
  static std::string get() { return "List<" + TypeName<T>::get() + ">"; }
};
// Matches maps with the default ordering and allocator; a map with its own comparator falls back
// to "Object". Names nest, so a map from string to a vector of double reads "Map<String,
// List<double>>".
template <typename K, typename V>
struct TypeName<std::map<K, V>> {
  static std::string get() { return "Map<" + TypeName<K>::get() + ", " + TypeName<V>::get() + ">"; }
};
// A vector of optional int reads "List<int?>".
template <typename T>
struct TypeName<std::optional<T>> {
  static std::string get() { return TypeName<T>::get() + "?"; }
};

namespace detail {

// NaN and the infinities become words; other values take the first precision from 1 to 17 whose
// text parses back to the same double.
std::string doubleText(double value);

// The order of the branches matters, since many types fit several. A string also has begin and
// end, and would print as a list if it were not caught earlier; a map would do the same if pairs
// were not tested before plain ranges.
template <typename T>
std::string valueText(const T& value) {
  if constexpr (requires { value.toString(); }) {
    return value.toString();
  } else if constexpr (std::same_as<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::integral<T>) {
    return std::to_string(value);
  } else if constexpr (std::floating_point<T>) {
    return doubleText(static_cast<double>(value));
  } else if constexpr (std::same_as<T, std::string>) {
    return value;
  } else if constexpr (requires {
                         value.has_value();
                         *value;
                       }) {
    return value ? valueText(*value) : "null";
  } else if constexpr (requires { value.begin()->second; }) {
    std::string out = "{";
    bool first = true;
    // Keys and values are written without quotes: a to 1 and b to 2 gives "{a: 1, b: 2}".
    for (const auto& [k, v] : value) {
      out += (first ? "" : ", ") + valueText(k) + ": " + valueText(v);
      first = false;
    }
    return out + "}";
  } else if constexpr (requires {
                         value.begin();
                         value.end();
                       }) {
    std::string out = "[";
    bool first = true;
    for (const auto& item : value) {
      out += (first ? "" : ", ") + valueText(item);
      first = false;
    }
    return out + "]";
  } else {
    return "Instance of '" + TypeName<T>::get() + "'";
  }
}

// The seed is shifted and mixed in unevenly, so the order of the elements affects the result.
inline std::size_t combineHash(std::size_t seed, std::size_t h) {
  return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Must give equal hashes for values that compare equal. std::hash is used where it exists, then
// the elements of a map or range, then the type's own hashCode.
template <typename T>
std::size_t deepHash(const T& value) {
  if constexpr (requires { std::hash<T>{}(value); }) {
    return std::hash<T>{}(value);
  } else if constexpr (requires { value.begin()->second; }) {
    std::size_t seed = 0x51ed270b;
    for (const auto& [k, v] : value)
      seed = combineHash(combineHash(seed, deepHash(k)), deepHash(v));
    return seed;
  } else if constexpr (requires {
                         value.begin();
                         value.end();
                       }) {
    std::size_t seed = 0x2545f491;
    for (const auto& item : value) seed = combineHash(seed, deepHash(item));
    return seed;
  } else if constexpr (requires { value.hashCode(); }) {
    return static_cast<std::size_t>(value.hashCode());
  } else {
    // Last resort, used for example for an optional vector. It relies on equal values having equal
    // text; different values with the same text merely collide.
    return std::hash<std::string>{}(valueText(value));
  }
}

}  // namespace detail

// Holds exactly one of four private case structs. Callers cannot name those structs, so they build
// states through the static functions and read them through the queries and the when family.
template <typename T>
class AppState {
 public:
  // The handlers of maybeWhen and whenOrNull; each may be left out.
  template <typename R>
  struct Cases {
    // A handler left out is an empty std::function, which tests as false; that is how maybeWhen
    // and whenOrNull notice it.
    std::function<R()> initial;
    std::function<R()> loading;
    std::function<R(const T&)> success;
    std::function<R(const ApiError&)> error;
  };

  static AppState initial() { return AppState(Initial{}); }
  static AppState loading() { return AppState(Loading{}); }
  static AppState success(T data) { return AppState(Success{std::move(data)}); }
  static AppState error(ApiError message) { return AppState(Failure{std::move(message)}); }

  bool isLoading() const { return std::holds_alternative<Loading>(value_); }
  bool isSuccess() const { return std::holds_alternative<Success>(value_); }
  bool isInitial() const { return std::holds_alternative<Initial>(value_); }
  bool isError() const { return std::holds_alternative<Failure>(value_); }
  // The data of the success case, else null.
  const T* data() const {
    // The pointer leads into this state, so it must not be kept after the state is destroyed or
    // assigned.
    const Success* s = std::get_if<Success>(&value_);
    return s != nullptr ? &s->data : nullptr;
  }
  // The error of the error case, else null.
  const ApiError* errorValue() const {
    const Failure* f = std::get_if<Failure>(&value_);
    return f != nullptr ? &f->message : nullptr;
  }

  // The return type is deduced from all four handlers, so they must return exactly the same type:
  // a string literal in one and a std::string in another do not compile.
  template <typename FI, typename FL, typename FS, typename FE>
  auto when(FI&& initialFn, FL&& loadingFn, FS&& successFn, FE&& errorFn) const {
    if (const T* d = data()) return successFn(*d);
    if (const ApiError* e = errorValue()) return errorFn(*e);
    if (isLoading()) return loadingFn();
    return initialFn();
  }

  // orElse runs only when the handler of the current case is missing, and must itself be set,
  // since calling an empty std::function throws. To pass a lambda for it, name R explicitly,
  // because R cannot be deduced from a lambda.
  template <typename R>
  R maybeWhen(const Cases<R>& cases, const std::function<R()>& orElse) const {
    if (const T* d = data()) return cases.success ? cases.success(*d) : orElse();
    if (const ApiError* e = errorValue()) return cases.error ? cases.error(*e) : orElse();
    if (isLoading()) return cases.loading ? cases.loading() : orElse();
    return cases.initial ? cases.initial() : orElse();
  }

  // An empty result means that the current case has no handler. R cannot be void here, as
  // std::optional cannot hold it; maybeWhen does accept void.
  template <typename R>
  std::optional<R> whenOrNull(const Cases<R>& cases) const {
    if (const T* d = data())
      return cases.success ? std::optional<R>(cases.success(*d)) : std::nullopt;
    if (const ApiError* e = errorValue()) {
      return cases.error ? std::optional<R>(cases.error(*e)) : std::nullopt;
    }
    if (isLoading()) return cases.loading ? std::optional<R>(cases.loading()) : std::nullopt;
    return cases.initial ? std::optional<R>(cases.initial()) : std::nullopt;
  }

  // Two states are equal when they are in the same case with equal contents, so T and ApiError
  // need their own ==.
  bool operator==(const AppState& other) const = default;

  std::size_t hash() const {
    // The case number keeps different cases apart: initial gives 1, loading 2, and success and
    // error mix their contents into 3 and 4.
    const std::size_t caseHash = value_.index() + 1;
    if (const T* d = data()) return detail::combineHash(caseHash, detail::deepHash(*d));
    if (const ApiError* e = errorValue()) {
      return detail::combineHash(caseHash, std::hash<ApiError>{}(*e));
    }
    return caseHash;
  }

  // A success holding the ints 1 and 2 in a vector reads "AppState<List<int>>.success(data: [1,
  // 2])".
  std::string toString() const {
    std::string out = "AppState<" + TypeName<T>::get() + ">";
    if (const T* d = data()) return out + ".success(data: " + detail::valueText(*d) + ")";
    if (const ApiError* e = errorValue()) return out + ".error(message: " + e->toString() + ")";
    return out + (isLoading() ? ".loading()" : ".initial()");
  }

 private:
  // The empty cases still need ==, because comparing the variant compares the structs inside it.
  struct Initial {
    bool operator==(const Initial&) const = default;
  };
  struct Loading {
    bool operator==(const Loading&) const = default;
  };
  struct Success {
    T data;
    bool operator==(const Success&) const = default;
  };
  struct Failure {
    ApiError message;
    bool operator==(const Failure&) const = default;
  };
  template <typename V>
  explicit AppState(V v) : value_(std::move(v)) {}
  // The order of the alternatives sets index(), and with it the hashes; the queries go by type and
  // do not depend on it.
  std::variant<Initial, Loading, Success, Failure> value_;
};

}  // namespace veltaro

// Allows a state as a key in unordered containers, and lets deepHash take its first branch for a
// state nested in another.
template <typename T>
struct std::hash<veltaro::AppState<T>> {
  std::size_t operator()(const veltaro::AppState<T>& s) const noexcept { return s.hash(); }
};
