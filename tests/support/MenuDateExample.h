// The example a date format's menu entry shows ("14/Feb/2003" of
// "'dd/mmm/yyyy' (exp: 14/Feb/2003)"), for tests that type what a person
// reads there.
#pragma once

#include <string_view>

#include "shell/TextConversion.h"

namespace orvalis::testing {

inline std::string_view menuExample(const GeneralDateFormat& format) {
  constexpr std::string_view kExample = "exp: ";
  const std::string_view caption = format.caption;
  const std::size_t at = caption.find(kExample);
  if (at == std::string_view::npos) return {};
  const std::size_t from = at + kExample.size();
  const std::size_t close = caption.find(')', from);
  return caption.substr(from, close == std::string_view::npos ? std::string_view::npos : close - from);
}

}  // namespace orvalis::testing
