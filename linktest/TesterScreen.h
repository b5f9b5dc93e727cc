// The tester's one text screen of 80 x 25 cells: the info window, the Test
// Messages window with its status field, the Help Information window with the
// instrument line in its title row, and the port prompt. Windows place their
// contents through a table of windows and fields; the message and help areas
// scroll; every change rewrites its whole area.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "linktest/Console.h"
#include "linktest/TesterState.h"

namespace orvalis::linktest {

inline constexpr int kInfoWindow = 1;
inline constexpr int kMessagesWindow = 2;
inline constexpr int kHelpWindow = 10;
inline constexpr int kStatusField = 10;

inline constexpr std::size_t kMessageLineCount = 6;
inline constexpr std::size_t kMessageLineCapacity = 53;
inline constexpr std::size_t kHelpLineCount = 8;
inline constexpr std::size_t kHelpLineCapacity = 76;

class TesterScreen {
 public:
  TesterScreen(Console& console, const TesterState& state, const LinkRecord& link);

  Console& console() { return console_; }

  void defineWindow(int window, int left, int top);
  void defineField(int window, int field, int columnOffset, int rowOffset);
  void gotoField(int window, int field);

  void drawInfoWindow();
  void drawMessagesWindow();
  void drawHelpWindow();

  void clearInfoField(int field);    // 1 to 8
  void clearMessageLine(int line);   // 1 to 6
  void clearHelpLine(int field);     // 3 to 10

  void redrawMessageLines();
  void addTestMessage(const std::string& text);
  void redrawHelpLines();
  void addHelpLine(const std::string& text);
  void showOneMomentPlease();
  void updateStatusField();

  // Empties every message line, the status text and every help line.
  void emptyTextAreas();

  const std::array<std::string, kMessageLineCount>& messageLines() const { return messageLines_; }
  const std::array<std::string, kHelpLineCount>& helpLines() const { return helpLines_; }
  const std::string& statusText() const { return statusText_; }

 private:
  struct Place {
    int column = 0;
    int row = 0;
  };

  void writeRows(int left, int top, const std::string* rows, int count);
  void writeInstrumentLine();

  Console& console_;
  const TesterState& state_;
  const LinkRecord& link_;
  std::array<Place, 16> windows_ {};
  std::array<std::array<Place, 100>, 16> fields_ {};
  std::array<std::string, kMessageLineCount> messageLines_;
  std::array<std::string, kHelpLineCount> helpLines_;
  std::string statusText_;
  int preferenceCounter_ = 0;
  int spinnerPhase_ = 0;
};

}  // namespace orvalis::linktest
