// The fitting window's colour rows and their load, save, apply and reset.
#include "shell/colours/FittingColours.h"

#include <stdexcept>

#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/colours/ColourChooser.h"
#include "shell/colours/CurveBoxes.h"
#include "shell/IniSettings.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/ui/WindowNames.h"
#include "shell/SettingsKept.h"

namespace orvalis {

namespace {

using ui::kFittingWindow;

// Describes three colour windows as tables of rows and drives the editing of one of them. Each row
// ties a settings section and key to the curve boxes its colour is painted on. An editor holds one
// working colour per row, at the same index as the row, and loading, picking and resetting change
// just that working copy. Saving sends the copy to the settings file and applying sends it to the
// fitting window's boxes, so neither implies the other except through the combined call. The
// audiometric rows must stay in ear order, three right then three left, because applying selects
// them by position.
FittingColourWindowInfo audiometricInfo() {
  const std::string right(sections::kDslAudiometricColorRight);
  const std::string left(sections::kDslAudiometricColorLeft);
  FittingColourWindowInfo info;
  info.windowName = "DSLAudioColorsFrm";
  info.caption = "Audiometric Curve Colors";
  info.headings = {{"RIGHT EAR", 0}, {"LEFT EAR", 3}};
  info.rows = {
      {"AC Threshold", right, "Curve1", rgbColour(255, 0, 0), rgbColour(255, 0, 0), {{"CrvLbl3", 0}}},
      {"Upper Limit", right, "Curve2", rgbColour(255, 128, 0), rgbColour(128, 0, 0), {{"CrvLbl3", 1}}},
      {"BC Threshold", right, "Curve3", rgbColour(192, 0, 0), rgbColour(192, 0, 0), {{"CrvLbl3", 2}}},
      {"AC Threshold", left, "Curve1", rgbColour(0, 0, 128), rgbColour(0, 0, 192), {{"CrvLbl3", 0}}},
      {"Upper Limit", left, "Curve2", rgbColour(255, 128, 0), rgbColour(128, 0, 128), {{"CrvLbl3", 1}}},
      {"BC Threshold", left, "Curve3", rgbColour(47, 121, 213), rgbColour(0, 0, 255), {{"CrvLbl3", 2}}},
  };
  info.saveName = "setDSLAudioCurvecolor";
  info.applyName = "applyDSLAudioCurveColors";
  return info;
}

// Measurement and target curves share one box array in alternating order: measurement curve n goes
// to box 2n-1 and target curve n to box 2n-2. Curve 3, for example, paints box 5 as a measurement
// and box 4 as a target. The five remaining rows follow on at boxes 8 to 12.
FittingColourWindowInfo dslInfo() {
  const std::string measured(sections::kDslMeasurementColor);
  const std::string target(sections::kDslTargetColor);
  const std::string spl(sections::kDslAudioSplColor);
  // One colour fills both the read default and the reset value, so in this window a missing key
  // and a reset lead to the same colour. The audiometric rows keep the two apart.
  auto row = [](std::string caption, const std::string& section, std::string key, ColourValue colour, int box) {
    return FittingColourRow{std::move(caption), section, std::move(key), colour, colour, {{"CrvLbl4", box}}};
  };
  FittingColourWindowInfo info;
  info.windowName = "DSLColorsFrm";
  info.caption = "DSL Curve Colors";
  // The numbers are row positions, so inserting or moving a row means adjusting the headings after
  // it: four measurement rows put the target heading at 4, and four target rows put the next at 8.
  info.headings = {{"Measurement Curves", 0}, {"Target Curves", 4}, {"Other Curves", 8}};
  info.rows = {
      row("Curve 1", measured, "Curve1", rgbColour(40, 84, 166), 1),
      row("Curve 2", measured, "Curve2", rgbColour(0, 128, 0), 3),
      row("Curve 3", measured, "Curve3", rgbColour(0, 64, 64), 5),
      row("Curve 4", measured, "Curve4", rgbColour(64, 64, 64), 7),
      row("Curve 1", target, "Curve1", rgbColour(40, 84, 166), 0),
      row("Curve 2", target, "Curve2", rgbColour(0, 128, 0), 2),
      row("Curve 3", target, "Curve3", rgbColour(0, 64, 64), 4),
      row("Curve 4", target, "Curve4", rgbColour(64, 64, 64), 6),
      row("Threshold (Spl)", spl, "Curve1", rgbColour(0, 0, 128), 8),
      row("UL (Spl)", spl, "Curve2", rgbColour(255, 0, 0), 9),
      row("LTASS", spl, "Curve3", rgbColour(0, 0, 255), 10),
      row("LTASS +12", spl, "Curve4", rgbColour(0, 0, 128), 11),
      row("LTASS -18", spl, "Curve5", rgbColour(128, 128, 255), 12),
  };
  info.saveName = "setDSLCurveColor";
  info.applyName = "applyDSLCurveColors";
  return info;
}

// A row here can paint several boxes, since the same curve appears in more than one box array, and
// its index may differ between them: measurement curve 1 is box 3 in NALCrvRA but box 2 in
// NALCrvSPLre. The "Curve 4" rows list no boxes, so their colours are loaded and saved but
// applying them paints nothing.
FittingColourWindowInfo nalInfo() {
  const std::string measured(sections::kNalMeasurementColor);
  const std::string target(sections::kNalTargetColor);
  auto row = [](std::string caption, const std::string& section, std::string key, ColourValue colour,
                std::vector<FittingBoxRef> boxes) {
    return FittingColourRow{std::move(caption), section, std::move(key), colour, colour, std::move(boxes)};
  };
  FittingColourWindowInfo info;
  info.windowName = "NALColorsFrm";
  info.caption = "NAL Curve Colors";
  info.headings = {{"Measurement Curves", 0}, {"Target Curves", 5}};
  info.rows = {
      row("Curve 1", measured, "Curve1", rgbColour(40, 84, 166),
          {{"NALCrvRA", 3}, {"NALCrvSPLre", 2}, {"NALCrvRI", 3}, {"NALCrv2cc", 3}, {"NALCrvSPLc", 2}}),
      row("Curve 2", measured, "Curve2", rgbColour(0, 128, 0),
          {{"NALCrvRA", 4}, {"NALCrvSPLre", 3}, {"NALCrvRI", 4}, {"NALCrv2cc", 4}, {"NALCrvSPLc", 3}}),
      row("Curve 3", measured, "Curve3", rgbColour(0, 64, 64), {{"NALCrvRA", 5}, {"NALCrvRI", 5}, {"NALCrv2cc", 5}}),
      row("Curve 4", measured, "Curve4", rgbColour(64, 64, 64), {}),
      row("Curve Unaided", measured, "Curve5", rgbColour(192, 64, 0), {{"NALCrvRA", 6}}),
      row("Curve 1", target, "Curve1", rgbColour(40, 84, 166),
          {{"NALCrvRA", 0}, {"NALCrvSPLre", 0}, {"NALCrvRI", 0}, {"NALCrv2cc", 0}, {"NALCrvSPLc", 0}}),
      row("Curve 2", target, "Curve2", rgbColour(0, 128, 0),
          {{"NALCrvRA", 1}, {"NALCrvSPLre", 1}, {"NALCrvRI", 1}, {"NALCrv2cc", 1}, {"NALCrvSPLc", 1}}),
      row("Curve 3", target, "Curve3", rgbColour(0, 64, 64), {{"NALCrvRA", 2}, {"NALCrvRI", 2}, {"NALCrv2cc", 2}}),
      row("Curve 4", target, "Curve4", rgbColour(64, 64, 64), {}),
      row("Curve Unaided", target, "Curve5", rgbColour(192, 64, 0), {{"NALCrvRA", 7}}),
  };
  info.saveName = "setNALCurvecolor";
  info.applyName = "applyNALCurveColors";
  return info;
}

}  // namespace

// The tables are built on the first call and live until the process ends, which lets an editor
// keep a plain pointer to its table. A kind outside the enumeration gets the NAL table.
const FittingColourWindowInfo& fittingColourWindowInfo(FittingColourKind kind) {
  static const FittingColourWindowInfo audiometric = audiometricInfo();
  static const FittingColourWindowInfo dsl = dslInfo();
  static const FittingColourWindowInfo nal = nalInfo();
  switch (kind) {
    case FittingColourKind::Audiometric:
      return audiometric;
    case FittingColourKind::Dsl:
      return dsl;
    case FittingColourKind::Nal:
    default:
      return nal;
  }
}

// Filling one colour per row here is what allows the other methods to index colours_ by row number
// without checking its size.
FittingColourEditor::FittingColourEditor(FittingColourKind kind)
    : kind_(kind), info_(&fittingColourWindowInfo(kind)) {
  // The design colours, which a row keeps until something replaces them.
  for (const FittingColourRow& row : info_->rows) colours_.push_back(row.readDefault);
}

// Rows are replaced one at a time, so a bad value in row 2 leaves rows 0 and 1 with their loaded
// colours while row 2 and those after it keep what the editor already held.
void FittingColourEditor::getCurvecolor() {
  try {
    const std::string& file = shellState().settingsFilePath;
    for (std::size_t i = 0; i < info_->rows.size(); ++i) {
      const FittingColourRow& row = info_->rows[i];
      std::string text = ReadIniValue(file, row.section, row.key, IniValue(row.readDefault));
      std::optional<ColourValue> colour = parseColourNumber(text);
      // The message names the text, section and key so that the faulty entry can be found in the
      // settings file.
      if (!colour)
        throw std::runtime_error("\"" + text + "\" of " + row.section + " / " + row.key + " is not a colour number");
      colours_[i] = *colour;
    }
  } catch (const std::exception& e) {
    reportTrappedFailure("getCurvecolor", e);
  }
}

// A row number outside the table, such as -1, is ignored without a message.
void FittingColourEditor::pickCurveColor(int row) {
  if (row < 0 || row >= static_cast<int>(colours_.size())) return;
  std::optional<ColourValue> chosen = chooseColour({"Select Curve Color", colours_[static_cast<std::size_t>(row)], true, true});
  // An empty result leaves the row as it was. The test is on the presence of a colour, not its
  // value, so black, which is 0, is accepted.
  if (chosen) colours_[static_cast<std::size_t>(row)] = *chosen;
}

void FittingColourEditor::save() {
  SettingsKept kept("The curve colours");
  try {
    // Every colour in one replace of the file.
    std::vector<IniWrite> writes;
    // The list is completed before the file is touched, so a failure while building it writes
    // nothing.
    for (std::size_t i = 0; i < info_->rows.size(); ++i) {
      const FittingColourRow& row = info_->rows[i];
      writes.push_back({row.section, row.key, colourDecimalText(colours_[i])});
    }
    WriteIniValues(shellState().settingsFilePath, writes);
  } catch (const std::exception& e) {
    reportTrappedFailure(info_->saveName, e);
  }
}

void FittingColourEditor::apply() {
  try {
    CurveBoxOwner& owner = requireCurveBoxOwner(kFittingWindow);
    std::size_t first = 0, last = info_->rows.size();
    if (kind_ == FittingColourKind::Audiometric) {
      // Ear 1 selects rows 0 to 2 and any other value selects rows 3 to 5. Both ears' rows name
      // the same three CrvLbl3 boxes, so applying all six would leave the left ear's colours on
      // show whichever ear is current.
      bool rightEar = owner.currentEar() == 1;
      first = rightEar ? 0 : 3;
      last = first + 3;
    }
    for (std::size_t i = first; i < last; ++i) {
      for (const FittingBoxRef& ref : info_->rows[i].appliesTo) {
        CurveBoxes& boxes = requireCurveBoxes(owner, ref.boxArray);
        // The box is checked before it is painted, and a failure ends the whole loop: boxes
        // already painted keep their new colour and later rows are not reached.
        requireCurveBox(boxes, ref.boxArray, ref.index);
        boxes.setForeColour(ref.index, colours_[i]);
      }
    }
  } catch (const std::exception& e) {
    reportTrappedFailure(info_->applyName, e);
  }
}

// Saving traps its own failure, so the colours are still applied to the window when they could not
// be written.
void FittingColourEditor::saveAndApply() {
  save();
  apply();
}

void FittingColourEditor::resetToDefaultCurveColors() {
  try {
    // The reset value can differ from the colour used for a missing key: the right ear's "Upper
    // Limit" resets to (128, 0, 0) but reads as (255, 128, 0) when its key is absent.
    for (std::size_t i = 0; i < info_->rows.size(); ++i) colours_[i] = info_->rows[i].resetValue;
  } catch (const std::exception& e) {
    reportTrappedFailure("resetToDefaultCurveColors", e);
  }
}

}  // namespace orvalis
