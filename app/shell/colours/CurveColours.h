// Curve colours of the curve-drawing windows, kept per window kind (screen
// type) in the settings file under "Curve" + box number, and the working
// logic of the general colour window `CrvColor`: listing a window's curves,
// showing and picking a curve's colour, resetting to the fixed defaults and
// saving every box's colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/colours/ColourValue.h"

namespace orvalis {

// Screen types: which calling window the colours belong to.
enum CurveColourScreen : std::int16_t {
  kScreenCouplerTest = 11,     // ujoansi2: ANSI S3.22-1987, ACIC, IEC and JIS tests
  kScreenAnsi92 = 12,          // FrmAnsi92
  kScreenCouplerTestAlias = 13,  // the same as 11 everywhere
  kScreenResponseCurves = 15,  // ujohit2
  kScreenAudiogramRight = 17,  // frmujoaud, right ear
  kScreenAudiogramLeft = 18,   // frmujoaud, left ear
  kScreenFitting = 19,         // DSLTestFrm
};

// The settings section whose "Curve" keys hold the colours of a screen type
// (any code not known reads "General Color Settings").
std::string curveColourSection(int screenType);

// The calling window of a screen type and its curve-box array, with the
// number of boxes in it; empty names for codes the colour window does not
// serve. The fitting window's array depends on the group (3 or 4).
struct CurveColourTarget {
  std::string window;
  std::string boxArray;
  int boxCount = 0;
};
CurveColourTarget curveColourTarget(int screenType, int group = 0);

// A stored colour text as the curve-drawing windows take it: blanks trimmed,
// one trailing "&" dropped, then a hexadecimal "&H" literal or a decimal
// number; nothing when it does not convert.
std::optional<ColourValue> parseStoredCurveColour(std::string_view text);

// Reads keys "Curve0" .. "Curve<count-1>" of the screen type's section with
// the default "&H0"; a value that does not convert gives 0 (black).
std::vector<ColourValue> readCurveColours(const std::string& settingsFile, int count, int screenType);

// The same from the program's settings file, as each curve-drawing window
// calls it while loading; an unexpected failure is shown and gives an empty
// result.
std::vector<ColourValue> GetCurveColors(int count, int screenType);

// The fixed colours Reset gives one array of boxes, from box 0 on.
struct DefaultCurveColours {
  std::string boxArray;
  std::vector<ColourValue> colours;
};
// Reset's defaults for a screen type; for the fitting window they depend on
// the tab it shows (3: the audiometric boxes, 4 or 5: the DSL boxes).
// Nothing for other codes and tabs.
std::optional<DefaultCurveColours> defaultCurveColours(int screenType, int fittingTab = 0);

// Key number of the first box of the fitting window's offered boxes, from
// that box's tag.
int fittingColourKeyBase(std::string_view firstBoxTag);

class CurveBoxes;
class CurveBoxOwner;

// Paints box i with colour i, as each curve-drawing window does with the
// result of GetCurveColors while it loads; boxes the array lacks are skipped.
void paintCurveBoxes(CurveBoxes& boxes, const std::vector<ColourValue>& colours);

// A curve-drawing window's load: GetCurveColors for its screen type, painted
// onto its curve boxes (the audiogram window calls it once per ear; the
// fitting window goes through DSL_LoadCurveColors).
void loadCurveColours(CurveBoxOwner& window, int screenType);

// The fitting window's load: "Curve0".."Curve19" of its section onto its
// audiometric boxes (keys 3, 4 and 19) and its DSL boxes (keys 5..18). A
// failure is shown as "DSL_LoadCurveColors_Error: ".
void DSL_LoadCurveColors(CurveBoxOwner& fittingWindow);

// One line of the colour window's list: its text and the index of its box in
// the calling window's array.
struct CurveListEntry {
  std::string text;
  int boxIndex = 0;
};

// What the colour window `CrvColor` works on. The screen type it acts on is
// the program-wide one set by the latest `setCurveColorForm`.
class CurveColourSession {
 public:
  // SetCurveColorForm's listing: records the screen type, empties the list
  // and lists the calling window's offered curves. A failure is shown as
  // "SetCurveColorForm_Error: ".
  void setCurveColorForm(int screenType, int group);

  const std::vector<CurveListEntry>& entries() const { return entries_; }
  int selected() const { return selected_; }
  ColourValue swatch() const { return swatch_; }

  // Selects a list entry (-1: none) and paints the swatch with the current
  // colour of its box.
  void select(int listIndex);

  // Asks for a colour ("Select Hearing Aid Color"). A colour other than black
  // paints the swatch and, when an entry is selected, its box. Cancel and
  // black change nothing.
  void pickColour();

  // ChangeToDefaultColors: sets the calling window's boxes to the fixed
  // defaults; writes nothing.
  void changeToDefaultColors();

  // saveCurveColors: writes every box of the calling window's array as
  // "curve" + number with its decimal colour; nothing when the list is empty.
  void saveCurveColors();

  // Empties the list (exit).
  void clear();

 private:
  std::vector<CurveListEntry> entries_;
  int selected_ = -1;
  ColourValue swatch_ = 0;
  ColourValue lastChosen_ = 0;
};

}  // namespace orvalis
