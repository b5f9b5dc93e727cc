// One value handed to or read from the office database: empty (null), a whole
// number, a real number or a text. Yes/no values are stored as 0 or 1, dates
// as ISO texts and money as a whole count of ten-thousandths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace SQLite {
class Statement;
}  // namespace SQLite

namespace orvalis::jet {

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(int v) : data_(static_cast<std::int64_t>(v)) {}
  Value(long v) : data_(static_cast<std::int64_t>(v)) {}
  Value(long long v) : data_(static_cast<std::int64_t>(v)) {}
  Value(unsigned v) : data_(static_cast<std::int64_t>(v)) {}
  // Yes/no: always 1 or 0, whatever the caller's idea of true is.
  Value(bool v) : data_(static_cast<std::int64_t>(v ? 1 : 0)) {}
  Value(double v) : data_(v) {}
  Value(const char* v) : data_(std::string(v ? v : "")) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(std::string_view v) : data_(std::string(v)) {}
  template <typename T>
  Value(const std::optional<T>& v) {
    if (v) *this = Value(*v);
  }

  bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
  bool isInteger() const { return std::holds_alternative<std::int64_t>(data_); }
  bool isReal() const { return std::holds_alternative<double>(data_); }
  bool isText() const { return std::holds_alternative<std::string>(data_); }

  // Conversions for reading: a null gives the fallback; texts that hold a
  // number give that number.
  std::int64_t asInteger(std::int64_t fallback = 0) const;
  double asReal(double fallback = 0.0) const;
  // Yes/no as read: any value other than 0 is true, so the -1 that older
  // files hold for true reads as true; null reads as false.
  bool asBool() const { return asInteger(0) != 0; }
  // Null gives the empty text; numbers give their shortest text.
  std::string asText() const;
  // The text the value holds, read in place; null for any other value.
  const std::string* heldText() const { return std::get_if<std::string>(&data_); }

  bool operator==(const Value& other) const { return data_ == other.data_; }

  void bindTo(SQLite::Statement& statement, int index) const;

 private:
  std::variant<std::monostate, std::int64_t, double, std::string> data_;
};

}  // namespace orvalis::jet
