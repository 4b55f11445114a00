#pragma once
// Error values of the system's operations (a string domain, a code and a
// message) and a result that holds either a value or an error. Operations
// report through these; no exception crosses into views.

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace foundation {

struct Error {
  QString domain;
  int code = 0;
  QString message;

  QString localizedDescription() const { return message; }
  // Foundation's description form: Error Domain=D Code=N "message"
  QString description() const {
    return QStringLiteral("Error Domain=%1 Code=%2 \"%3\"").arg(domain).arg(code).arg(message);
  }
  bool operator==(const Error&) const = default;
};

template <class T> class Result {
public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const Error& error() const { return std::get<1>(state_); }

private:
  std::variant<T, Error> state_;
};

template <> class Result<void> {
public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}
  static Result success() { return {}; }

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *error_; }

private:
  std::optional<Error> error_;
};

} // namespace foundation
