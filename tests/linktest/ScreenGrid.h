// A small terminal for the tests: it takes what the tester writes (UTF-8 text,
// cursor moves, screen clears, cursor visibility) and keeps the 80 x 25 cells
// the operator would see.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orvalis::testing {

class ScreenGrid {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  ScreenGrid();
  void feed(std::string_view bytes);

  // Row 1 to 25 as UTF-8, trailing blanks kept.
  std::string row(int row) const;
  // The cells from (column, row) on, `width` of them, as UTF-8.
  std::string text(int column, int row, int width) const;
  // The whole screen, one line per row.
  std::string dump() const;
  bool contains(std::string_view utf8) const;

  bool cursorVisible() const { return cursorVisible_; }
  int cursorColumn() const { return column_ + 1; }
  int cursorRow() const { return row_ + 1; }

 private:
  void put(char32_t c);
  void control(char final, const std::string& params);

  std::array<std::array<char32_t, kColumns>, kRows> cells_ {};
  int column_ = 0;
  int row_ = 0;
  bool cursorVisible_ = true;
  // Parser state across feeds.
  enum class State { Text, Escape, Csi } state_ = State::Text;
  std::string params_;
  char32_t pending_ = 0;
  int pendingBytes_ = 0;
};

}  // namespace orvalis::testing
