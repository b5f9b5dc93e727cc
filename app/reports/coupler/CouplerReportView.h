// What the coupler test reports read of the open test: the kind, the texts
// its windows show, their grids and curve boxes, and the curve buffer. A
// report never reads a window widget; each test window hands its plain models
// through one of these views, so the same report prints the coupler-test
// window, the response window or a window added later.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "coupler/CouplerWindowModels.h"
#include "shell/graph/CurveTables.h"
#include "shell/graph/GraphModels.h"
#include "shell/helpers/GridModel.h"

namespace orvalis::response {
struct ResponseTest;
}

namespace orvalis::reports {

inline constexpr const char* kEmptySlotCaption = "<Empty>";

// The second window of the ANSI S3.22-1996 test: its attack and release table,
// its maximum row and the five input/output curve boxes.
struct Ansi96SecondWindowView {
  GridModel* grid1 = nullptr;
  GridModel* grid2 = nullptr;
  std::array<CurveCheckBox*, 5> chkCurve{};
};

struct CouplerReportView {
  std::int32_t testState = 0;

  // ---- the test window (`ujoansi2`, `FrmAnsi92` or `ujohit2`)
  std::string testCaption;
  // The texts its boxes and lists show, by control name (HTType, HDate, hOpr,
  // DBcombo1, HIns, DTstType, ...). A missing name reads as an empty text.
  std::map<std::string, std::string> boxes;
  // `Label2(i)` captions in force.
  std::map<int, std::string> label2;
  // The controls the window shows or hides for its test kind, by name
  // (`HRtg`, `Label2(50)`); a control not named is shown.
  std::map<std::string, bool> visible;
  GridModel* grid1 = nullptr;  // frequency range
  GridModel* grid2 = nullptr;  // distortion
  GridModel* grid5 = nullptr;  // averaging frequencies
  // The curve check boxes, slot 0 first (`chkCurve` or `CrLbl1`).
  std::vector<CurveCheckBox*> slotBoxes;
  int vsbGraph = 40;
  bool crvNum = false;

  // ---- the data window (`ujoremhit`, or the response window itself)
  TestDataWindowModel* data = nullptr;

  const CurveBuffer* curves = nullptr;
  std::optional<Ansi96SecondWindowView> ansi96;
  // "Print I/O curve numbers on graph" as the print options left it; without
  // the window, the value its load gives for the kind.
  std::optional<bool> ioCurveNumbers;

  // The client and hearing aid the open test belongs to (Client.CliCode and
  // CliAid.CliAidCode), fixed when its window opened.
  std::optional<std::int64_t> clientCode, aidCode;

  std::string box(const std::string& name) const {
    const auto it = boxes.find(name);
    return it == boxes.end() ? std::string() : it->second;
  }
  std::string label(int index) const {
    const auto it = label2.find(index);
    return it == label2.end() ? std::string() : it->second;
  }
  bool shown(const std::string& control) const {
    const auto it = visible.find(control);
    return it == visible.end() || it->second;
  }
  // A caption as the report prints it before its value: followed by a colon
  // and a blank, unless the window's caption already ends in its own colon
  // ("FOG:", "Dist. Value:"), which is not doubled. No caption, no colon: a
  // colon alone beside a value is a stray mark.
  std::string labelBeforeValue(int index) const {
    const std::string caption = label(index);
    if (caption.empty()) return {};
    return caption.back() == ':' ? caption + " " : caption + ": ";
  }
};

// Coupler-test window I and its test-data window as they stand.
CouplerReportView viewOfCouplerTestWindow();
// The response window as it stands; it is its own data window.
CouplerReportView viewOfResponseWindow(response::ResponseTest& window);

// What the operator and analyzer lists show for a code (empty without one).
std::string operatorShownText(const std::optional<std::int64_t>& perCode);
std::string analyzerShownText(const std::optional<std::int64_t>& insCode);

// The client the open test belongs to, for report headers and status lines.
struct TestOwner {
  std::string clientNo;
  std::optional<std::string> firstName, lastName, birthDate;  // birth date as stored
  std::optional<std::string> aidModel, aidType, aidSerialNo, aidEar;
};
// nullopt when the test has no client or it cannot be read.
std::optional<TestOwner> readTestOwner(const std::optional<std::int64_t>& clientCode,
                                       const std::optional<std::int64_t>& aidCode);

}  // namespace orvalis::reports
