#pragma once
// How the launcher's operations report success or failure: a failure carries
// the text that is finally shown to the user, so it is built where the cause is known.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace launcher {

struct Failure {
  std::string text;
};

// Result of an operation that yields nothing: empty on success.
using Outcome = std::optional<Failure>;

// Result of an operation that yields a value.
template <class T>
class Result {
 public:
  Result(T value) : content_(std::move(value)) {}
  Result(Failure failure) : content_(std::move(failure)) {}

  bool ok() const { return content_.index() == 0; }
  const T& value() const { return std::get<0>(content_); }
  const Failure& failure() const { return std::get<1>(content_); }

 private:
  std::variant<T, Failure> content_;
};

}  // namespace launcher
