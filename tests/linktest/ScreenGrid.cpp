/*
 * Turns a terminal's byte stream into a grid of characters that can be searched as text. The
 * parser state, the parameters and a half-read UTF-8 character are members, so a sequence may be
 * split between two calls of feed. Positions count from 0 inside the grid and from 1 in text and
 * row.
 */
#include "ScreenGrid.h"

#include <algorithm>
#include <cstdlib>

#include "linktest/Cp437.h"
#include "textcase/Utf8.h"

namespace orvalis::testing {

ScreenGrid::ScreenGrid() {
  for (auto& r : cells_) r.fill(U' ');
}

void ScreenGrid::feed(std::string_view bytes) {
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::Escape:
        if (b == '[') {
          state_ = State::Csi;
          params_.clear();
        } else {
          state_ = State::Text;
        }
        continue;
      case State::Csi:
        // A byte in this range ends the sequence and those before it are its parameters: ESC [
        // 5;10H calls control with 'H' and "5;10".
        if (b >= 0x40 && b <= 0x7E) {
          control(static_cast<char>(b), params_);
          state_ = State::Text;
        } else {
          params_ += static_cast<char>(b);
        }
        continue;
      case State::Text:
        break;
    }
    if (pendingBytes_ > 0) {
      // Each following byte adds six bits: for é, 0xC3 leaves 3, and 0xA9 makes it 0xE9.
      pending_ = (pending_ << 6) | (b & 0x3F);
      if (--pendingBytes_ == 0) put(pending_);
      continue;
    }
    if (b == 0x1B) {
      state_ = State::Escape;
    } else if (b == '\r') {
      column_ = 0;
    } else if (b == '\n') {
      // A line feed keeps the column, and on the last row it does nothing: the grid does not
      // scroll.
      if (row_ < kRows - 1) ++row_;
    } else if (b == 0x07) {
      // the bell
    } else if (b >= 0xE0) {
      pending_ = b & 0x0F;
      pendingBytes_ = 2;
    } else if (b >= 0xC0) {
      pending_ = b & 0x1F;
      pendingBytes_ = 1;
    } else if (b >= 0x20) {
      put(b);
    }
  }
}

void ScreenGrid::put(char32_t c) {
  // Characters past the last column are dropped, not wrapped to the next row.
  if (column_ < kColumns && row_ < kRows) cells_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = c;
  ++column_;
}

void ScreenGrid::control(char final, const std::string& params) {
  if (final == 'H') {
    int r = 1;
    int c = 1;
    auto semi = params.find(';');
    // Without a semicolon the whole string is the row. Missing numbers end up as 1, so a bare H
    // goes to the top left.
    if (!params.empty()) r = std::atoi(params.substr(0, semi).c_str());
    if (semi != std::string::npos) c = std::atoi(params.substr(semi + 1).c_str());
    row_ = std::max(1, std::min(r, kRows)) - 1;
    column_ = std::max(1, std::min(c, kColumns)) - 1;
  } else if (final == 'J' && params == "2") {
    for (auto& r : cells_) r.fill(U' ');
  } else if (params == "?25") {
    if (final == 'h') cursorVisible_ = true;
    if (final == 'l') cursorVisible_ = false;
  }
}

std::string ScreenGrid::text(int column, int row, int width) const {
  std::string out;
  for (int c = column; c < column + width && c <= kColumns; ++c) {
    utf8::append(out, cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(c - 1)]);
  }
  return out;
}

std::string ScreenGrid::row(int row) const { return text(1, row, kColumns); }

std::string ScreenGrid::dump() const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) out += row(r) + "\n";
  return out;
}

// Rows are joined by line breaks, so text running over two rows is not found.
bool ScreenGrid::contains(std::string_view needle) const { return dump().find(needle) != std::string::npos; }

}  // namespace orvalis::testing
