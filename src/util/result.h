#pragma once

#include <string>
#include <utility>
#include <variant>

namespace util {

// A value or an error text. Errors are plain strings because that is what
// reaches the pages: nothing throws across the bridge.
template <typename T>
class Result {
 public:
  Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}
  static Result failure(std::string message) { return Result(Error{std::move(message)}); }

  bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(data_); }
  const T& value() const { return std::get<0>(data_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const std::string& error() const { return std::get<1>(data_).message; }

 private:
  struct Error {
    std::string message;
  };
  explicit Result(Error e) : data_(std::in_place_index<1>, std::move(e)) {}
  std::variant<T, Error> data_;
};

struct Unit {};
using Status = Result<Unit>;

inline Status ok_status() { return Status(Unit{}); }
template <typename T = Unit>
Result<T> fail(std::string message) {
  return Result<T>::failure(std::move(message));
}

}  // namespace util
