// Where in the code a call was made: a transaction's opener, a box's raiser.
// A default argument of `CallPlace::here()` names the caller's place. Built
// on the compilers' __builtin_FILE/LINE/FUNCTION rather than
// std::source_location, which clang 14 cannot compile with GCC 12's library
// (the fuzz build's pairing).
#pragma once

namespace orvalis::jet {

struct CallPlace {
  const char* file = "";
  unsigned line = 0;
  const char* function = "";

  static constexpr CallPlace here(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                  const char* function = __builtin_FUNCTION()) {
    return CallPlace{file, line, function};
  }
};

}  // namespace orvalis::jet
