/*
 * Each reader tries the stored alternatives in turn and converts the one it finds, so callers need
 * not know how a column was stored. The fallback is returned for null and also for a text that
 * cannot be read as a number.
 */
#include "jet/Value.h"

#include <SQLiteCpp/Statement.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "decimal/DecimalText.h"

namespace orvalis::jet {

std::int64_t Value::asInteger(std::int64_t fallback) const {
  if (auto p = std::get_if<std::int64_t>(&data_)) return *p;
  // Rounds to the nearest, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
  if (auto p = std::get_if<double>(&data_)) return static_cast<std::int64_t>(std::llround(*p));
  if (auto p = std::get_if<std::string>(&data_)) {
    std::int64_t out = 0;
    auto [end, ec] = std::from_chars(p->data(), p->data() + p->size(), out);
    // Accepted only if the digits use up the whole text: "12.5" stops at the point and goes on to
    // the decimal reader. Trying integers first keeps large counts exact.
    if (ec == std::errc() && end == p->data() + p->size()) return out;
    if (const auto d = decimal::readWhole(*p)) return static_cast<std::int64_t>(std::llround(*d));
  }
  return fallback;
}

double Value::asReal(double fallback) const {
  if (auto p = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*p);
  if (auto p = std::get_if<double>(&data_)) return *p;
  if (auto p = std::get_if<std::string>(&data_)) {
    if (const auto d = decimal::readWhole(*p)) return *d;
  }
  return fallback;
}

std::string Value::asText() const {
  if (auto p = std::get_if<std::string>(&data_)) return *p;
  if (auto p = std::get_if<std::int64_t>(&data_)) return std::to_string(*p);
  if (auto p = std::get_if<double>(&data_)) return decimal::format(*p, 'g', 15);
  return std::string();
}

// A null is bound explicitly, so a reused statement does not keep the parameter's previous value.
void Value::bindTo(SQLite::Statement& statement, int index) const {
  if (auto p = std::get_if<std::int64_t>(&data_))
    statement.bind(index, static_cast<int64_t>(*p));
  else if (auto p = std::get_if<double>(&data_))
    statement.bind(index, *p);
  else if (auto p = std::get_if<std::string>(&data_))
    statement.bind(index, *p);
  else
    statement.bind(index);
}

}  // namespace orvalis::jet
