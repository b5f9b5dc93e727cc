// An audiogram window's model filled by hand, a recording printer, an office
// database with the client, tiny symbol pictures in the pictures folder and
// a settings file for the transducer limits.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "OfficeFixture.h"
#include "audiometry/AudiogramScreen.h"
#include "print/RecordingPrinter.h"
#include "reports/audiogram/AudiogramReports.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"

namespace orvalis::testing {

using Op = print::RecordedOperation;

// A 24-bit picture, white, or with the colour `ink` gives a pixel (x from
// the left, y from the top; none leaves it white).
struct BmpInk {
  // Members run red, green, blue, so BmpInk{0, 170, 0} is green; the picture's bytes take them in
  // the opposite order.
  unsigned char red = 0, green = 0, blue = 0;
};
// Builds the whole picture in memory and writes it once. Every byte starts as 0xFF, so a pixel is
// white unless `ink` returns a colour, and with no `ink` the pixel loop never runs.
inline void writeBmp(const std::string& path, int width, int height,
                     const std::function<std::optional<BmpInk>(int, int)>& ink = nullptr) {
  // BMP rows are padded to a multiple of four bytes: 33 pixels take 99 bytes and become 100, while
  // 20 pixels take exactly 60.
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  // 54 is the 14-byte file header plus the 40-byte info header, so a 20 by 20 picture has 54 +
  // 1200 = 1254 bytes.
  const int size = 54 + rowBytes * height;
  std::vector<unsigned char> b(static_cast<std::size_t>(size), 0xFF);
  // BMP header numbers are little-endian: the lowest byte goes first, whatever the host's byte
  // order.
  auto put32 = [&](int at, int v) {
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  put32(6, 0);
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  // A positive height means that the rows are stored bottom up, which the pixel loop below relies
  // on.
  put32(22, height);
  b[26] = 1;
  b[27] = 0;
  b[28] = 24;
  b[29] = 0;
  // Clears the 0xFF fill from the rest of the header; a zero compression field means plain
  // uncompressed pixels.
  for (int i = 30; i < 54; ++i) b[static_cast<std::size_t>(i)] = 0;
  // (rows bottom up, each pixel blue, green, red)
  for (int y = 0; ink && y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (const auto c = ink(x, y)) {
        // The top row, y = 0, lands last in the file: in a 33 by 32 picture it starts at 54 + 31 *
        // 100 = 3154.
        unsigned char* px = &b[static_cast<std::size_t>(54 + (height - 1 - y) * rowBytes + 3 * x)];
        px[0] = c->blue;
        px[1] = c->green;
        px[2] = c->red;
      }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), size);
}

class AudiogramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // These globals outlive a test, so they are reset before each one.
    reportHeaderGlobals() = ReportHeaderGlobals{};
    const std::string pictures = (office.home / "pictures").string();
    std::filesystem::create_directories(pictures);
    // The trailing slash is needed because tests append a picture's name directly to this folder.
    shellTables().picturesFolder = pictures + "/";
    for (const char* name :
         {"OSymbol.bmp", "XSymbol.bmp", "ucgen.bmp", "kare.bmp", "U.gif", "kucuktur.bmp", "buyuktur.bmp", "AyirR.bmp",
          "AyirL.bmp", "AidedR.bmp", "AidedL.bmp", "UnAidedR.bmp", "UnAidedL.bmp", "otherR.bmp", "otherL.bmp",
          "TargetR.bmp", "TargetL.bmp", "British_AC_R.bmp", "British_AC_L.bmp", "British_UL_R.bmp",
          "British_UL_L.bmp", "British_BC_R.bmp", "British_BC_L.bmp", "NOhtlAR.bmp", "NOhtlAL.bmp", "NOMskAR.bmp",
          "NOMskAL.bmp", "NOhtlBR.bmp", "NOhtlBL.bmp", "NOMskBR.bmp", "NOMskBL.bmp", "NoResp.bmp"})
      writeBmp(pictures + "/" + name, 20, 20);
    settings = (office.home / "settings.ini").string();
    std::ofstream(settings) << "[Orvalis System]\nPRINTING: PaperSize =1\n";
    shellState().settingsFilePath = settings;

    ann = office.client("Ann", "Lee", "1950-03-07");
    office.db->update("Client", {{"CliNo", "C-77"}}, "CliCode", ann);
    // Must come before any cell is set, since rowOf and setCell count from the grids' fixed rows
    // and columns.
    audiometry::Audio_PrepareGrids(screen);
    screen.Text1 = "Ann";
    screen.Text2 = "Lee";
    screen.Text9 = "1950/03/07";
    screen.Dtext1 = "2026/12/01";
    screen.TText1 = "10:30";
    for (int j = 0; j < 9; ++j) {
      // The curve number sits in one colour channel, so each curve of each ear has its own colour:
      // right curve 3 is (200, 0, 3), left curve 3 is (0, 3, 200).
      screen.CrvLblR[static_cast<std::size_t>(j)] = {true, print::rgb(200, 0, j)};
      screen.CrvLblL[static_cast<std::size_t>(j)] = {true, print::rgb(0, j, 200)};
    }
  }

  // Built from the members at each call, so a test changes the screen or the flags before asking
  // for it.
  reports::AudiogramReportSource source() {
    return reports::AudiogramReportSource{screen, "Dr. Who", "AU-1", gridOn, symbolsOff, order, ann};
  }

  // Row of a frequency in the ear and sound-field grids.
  int rowOf(int frequency) const {
    static const int kF[13] = {125, 250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000, 12000, 16000};
    for (int i = 0; i < 13; ++i)
      if (kF[i] == frequency) return screen.CrvGrid2.fixedRows() + i;
    // Not one of the 13 frequencies; setCell does not check for this, so its callers pass a listed
    // one.
    return -1;
  }
  // The row comes from CrvGrid2's fixed rows whichever grid is given, so the grids must share that
  // layout. `column` counts from 0 after the fixed columns.
  void setCell(GridModel& grid, int frequency, int column, const std::string& text) {
    grid.setTextMatrix(rowOf(frequency), grid.fixedCols() + column, text);
  }

  std::vector<Op> texts() const { return printer.operationsOf(Op::Kind::Text); }
  // Gives the first exact match, spaces included, or null. The pointer is to the recorded
  // operation, so read it before printing more or clearing the log.
  const Op* text(const std::string& exact) const {
    for (const Op& op : printer.operations())
      if (op.kind == Op::Kind::Text && op.text == exact) return &op;
    return nullptr;
  }
  std::vector<Op> pictures(const std::string& name) const {
    std::vector<Op> found;
    // Matches the end of the recorded text, so a folder may precede the name; the length test
    // keeps the subtraction from wrapping.
    for (const Op& op : printer.operationsOf(Op::Kind::Picture))
      if (op.text.size() >= name.size() && op.text.compare(op.text.size() - name.size(), name.size(), name) == 0)
        found.push_back(op);
    return found;
  }
  // Direction counts: a line recorded from its other end does not match.
  bool hasLine(double x1, double y1, double x2, double y2, double tolerance = 0.01) const {
    for (const Op& op : printer.operationsOf(Op::Kind::Line))
      if (std::abs(op.x1 - x1) < tolerance && std::abs(op.y1 - y1) < tolerance && std::abs(op.x2 - x2) < tolerance &&
          std::abs(op.y2 - y2) < tolerance)
        return true;
    return false;
  }

  OfficeDatabase office;
  ScriptedMessageBoxes boxes;
  print::RecordingPrinter printer;
  audiometry::AudiogramScreen screen;
  audiometry::AudiogramSymbolTables order;
  bool gridOn = true;
  bool symbolsOff = false;
  std::string settings;
  std::int64_t ann = 0;
};

}  // namespace orvalis::testing
