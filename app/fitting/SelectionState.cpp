/*
 * Moves each ear's display choices between three places: the window's controls, the selection in
 * memory and the settings file. The selection is the middle station, so a file read shows on the
 * window after `SetDSLNALFormControlsState`, and controls reach the file after
 * `takeDSLNALFormControlsState`. Two key sets exist in the file, the form section of an ear and
 * its screen defaults; they fill many of the same fields, so the set read last wins. The upper
 * limit and the RECD, REDD and REUG choices belong to the ear's own settings, and showing the
 * window refreshes their copies in the selection. Errors are reported in a box and not passed on.
 */
#include "fitting/SelectionState.h"

#include <string>
#include <vector>

#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "shell/IniSettings.h"
#include "shell/SettingsConversion.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/SettingsKept.h"

namespace orvalis {

namespace {

// One stored choice: a flag or a list position, under its key, with the
// default a reader takes when the key is missing.
struct Item {
  // Exactly one of `flag` and `position` is set, and a null `flag` makes the readers and writers
  // use `position`. Both point into a selection, which has to outlive the item.
  std::string key;
  bool* flag = nullptr;
  std::int16_t* position = nullptr;
  int fallback = 0;
};

// Builds the key list that reading and writing the form section share, so both agree on keys and
// fields. A renamed key makes stored values go unread, and the default is taken instead.
std::vector<Item> formItems(DSLSelection& s) {
  std::vector<Item> items;
  // The number of defaults sets the number of keys: four defaults under "SelDSLCrv" with "SrcAmp"
  // give SelDSLCrv1SrcAmp to SelDSLCrv4SrcAmp, starting at 3, 5, 8 and 9. The field array must be
  // at least that long.
  auto positions = [&](const std::string& stem, const char* tail, std::int16_t* fields, std::vector<int> defaults) {
    for (std::size_t i = 0; i < defaults.size(); ++i)
      items.push_back({stem + std::to_string(i + 1) + tail, nullptr, &fields[i], defaults[i]});
  };
  auto flags = [&](const std::string& stem, bool* fields, int count) {
    for (int i = 0; i < count; ++i) items.push_back({stem + std::to_string(i + 1), &fields[i], nullptr, 1});
  };
  positions("SelDSLCrv", "SrcAmp", s.SelDSLCrvSrcAmp.data(), {3, 5, 8, 9});
  positions("SelDSLCrv", "SrcType", s.SelDSLCrvSrcType.data(), {1, 1, 2, 3});
  flags("SelDSLCrvM", s.SelDSLCrvM.data(), 4);
  flags("SelDSLCrvP", s.SelDSLCrvP.data(), 4);
  items.push_back({"SelDSLLTASS", &s.SelDSLLTASS, nullptr, 1});
  items.push_back({"SelDSLTh", &s.SelDSLTh, nullptr, 1});
  items.push_back({"SelDSLUL", &s.SelDSLUL, nullptr, 1});
  auto group = [&](const std::string& stem, DSLSelection::NalViewSelection& v, std::vector<int> amps,
                   std::vector<int> types, int measured, int targets) {
    // The two SPL views pass no amplitudes and so get no amplitude keys.
    if (!amps.empty()) positions(stem, "SrcAmp", v.CrvSrcAmp.data(), amps);
    positions(stem, "SrcType", v.CrvSrcType.data(), types);
    flags(stem + "M", v.CrvM.data(), measured);
    flags(stem + "P", v.CrvP.data(), targets);
  };
  group("SelNALCoupGAINCrv", s.SelNALCoupGAIN, {3, 5, 8}, {1, 2, 3}, 3, 3);
  group("SelNALCoupSplCrv", s.SelNALCoupSpl, {}, {1}, 1, 1);
  group("SelNALRESplCrv", s.SelNALRESpl, {}, {1}, 1, 1);
  // This view has four curves but three target flags, which is why measured and target counts are
  // passed separately.
  group("SelNALREGainCrv", s.SelNALREGain, {3, 5, 8, 9}, {1, 2, 2, 3}, 4, 3);
  group("SelNALREInsGainCrv", s.SelNALREInsGain, {3, 5, 8}, {1, 2, 3}, 3, 3);
  items.push_back({"SelNALFrame", nullptr, &s.SelNALFrame, 0});
  return items;
}

// The second key set, with spelled-out keys and other defaults: amplitude positions start at the
// curve's own number (curve 3 at 3), type positions at 1. The RECD choice is left to the callers,
// because its stored sense is the reverse of the flag's.
std::vector<Item> screenDefaultItems(DSLSelection& s) {
  std::vector<Item> items;
  auto positions = [&](const std::string& stem, std::int16_t* fields, int count, bool amplitude) {
    for (int i = 0; i < count; ++i)
      items.push_back({stem + std::to_string(i + 1), nullptr, &fields[i], amplitude ? i + 1 : 1});
  };
  items.push_back({"REDD Selection", &s.SelAudREDD, nullptr, 1});
  items.push_back({"REUG Selection", &s.SelAudREUG, nullptr, 1});
  positions("DSL Source Amplitude Index: Curve ", s.SelDSLCrvSrcAmp.data(), 4, true);
  positions("DSL Source Type Index: Curve ", s.SelDSLCrvSrcType.data(), 4, false);
  positions("NAL Coupler Gain Source Amplitude Index: Curve ", s.SelNALCoupGAIN.CrvSrcAmp.data(), 3, true);
  positions("NAL Coupler Gain Source Type Index: Curve ", s.SelNALCoupGAIN.CrvSrcType.data(), 3, false);
  // The key says curve 4, but the view has a single row, so the value lives in element 0.
  items.push_back({"NAL Coupler SPL Source Type Index: Curve 4", nullptr, &s.SelNALCoupSpl.CrvSrcType[0], 1});
  items.push_back({"NAL Real Ear SPL Source Type Index: Curve 4", nullptr, &s.SelNALRESpl.CrvSrcType[0], 1});
  positions("NAL Real Ear Gain Source Amplitude Index: Curve ", s.SelNALREGain.CrvSrcAmp.data(), 4, true);
  positions("NAL Real Ear Gain Source Type Index: Curve ", s.SelNALREGain.CrvSrcType.data(), 4, false);
  positions("NAL Insertion Gain Source Amplitude Index: Curve ", s.SelNALREInsGain.CrvSrcAmp.data(), 3, true);
  positions("NAL Insertion Gain Source Type Index: Curve ", s.SelNALREInsGain.CrvSrcType.data(), 3, false);
  items.push_back({"NAL: Selected NAL mode 4", nullptr, &s.SelNALFrame, 0});
  return items;
}

const std::string& settingsFile() { return shellState().settingsFilePath; }

void readItems(std::string_view section, std::vector<Item>& items) {
  for (Item& item : items) {
    // The default is used twice: the reader takes it for a missing key, and the lines below take
    // it again when the text comes back empty. Items are assigned one by one, so an exception
    // leaves the earlier ones already changed.
    const std::string text = ReadIniValue(settingsFile(), section, item.key,
                                          item.flag ? IniValue(item.fallback != 0) : IniValue(item.fallback));
    if (item.flag)
      *item.flag = settingAsBoolean(text.empty() ? std::string(item.fallback ? "True" : "False") : text);
    else
      *item.position = settingAsInt16(text.empty() ? std::to_string(item.fallback) : text);
  }
}

// The keys of one section, added to the writes of one command: a save puts
// all its keys into the settings file in one replace, so a crash in the
// middle leaves the old keys or all the new ones, never a mixture.
void addItems(std::vector<IniWrite>& writes, std::string_view section, const std::vector<Item>& items) {
  for (const Item& item : items) {
    const IniValue value = item.flag ? IniValue(*item.flag) : IniValue(static_cast<int>(*item.position));
    writes.push_back({std::string(section), item.key, value});
  }
}

void writeItems(std::string_view section, const std::vector<Item>& items) {
  std::vector<IniWrite> writes;
  addItems(writes, section, items);
  WriteIniValues(settingsFile(), writes);
}

std::string_view formSection(std::int32_t ear) {
  return ear == 1 ? sections::kDslTestFormRight : sections::kDslTestFormLeft;
}

// Indexes 0 to 3 are accepted, although the file functions that loop over ears use 1 and 2.
// Anything else throws, and the public functions here turn that into their error box.
DSLSelection& selectionOf(std::int32_t ear) {
  if (ear < 0 || ear > 3) throw NumberedError(9, "Subscript out of range");
  return fittingState().DSLSelections[static_cast<std::size_t>(ear)];
}

// The window's controls of each NAL view, in the order of the stored groups.
struct NalViewControls {
  // `amplitudes` is null for a view without amplitude lists and must be tested before use. In
  // `boxes` the targets start at 0 and the measured curves at `measuredFirstBox`; the
  // insertion-gain view thus has targets in 0 to 2 and measured curves in 3 to 5.
  DSLSelection::NalViewSelection* view;
  ListControl* amplitudes;
  ListControl* types;
  CheckControl* boxes;
  int rows, measured, targets, measuredFirstBox;
};

// The last four numbers are rows, measured, targets and first measured box. With 4, 4, 3, 3 the
// real-ear gain view has its measured boxes at 3 to 6; with 1, 1, 1, 2 an SPL view uses boxes 0
// and 2 and leaves box 1 alone.
std::vector<NalViewControls> nalViews(DSLSelection& s, FittingWindowModel& w) {
  return {{&s.SelNALCoupGAIN, w.NALTargetSrc2cc.data(), w.NALTargetTyp2cc.data(), w.NALCrv2cc.data(), 3, 3, 3, 3},
          {&s.SelNALCoupSpl, nullptr, w.NALTargetTypSPLc.data(), w.NALCrvSPLc.data(), 1, 1, 1, 2},
          {&s.SelNALRESpl, nullptr, w.NALTargetTypSPLre.data(), w.NALCrvSPLre.data(), 1, 1, 1, 2},
          {&s.SelNALREGain, w.NALTargetSrcRA.data(), w.NALTargetTypRA.data(), w.NALCrvRA.data(), 4, 4, 3, 3},
          {&s.SelNALREInsGain, w.NALTargetSrcRI.data(), w.NALTargetTypRI.data(), w.NALCrvRI.data(), 3, 3, 3, 3}};
}

// A position the list does not have leaves the present choice standing. The lists must therefore
// be filled first: against an empty list every stored position is skipped.
void applyChecked(ListControl& list, std::int16_t position) {
  if (position >= 0 && position < list.ListCount()) list.ListIndex = position;
}

// The NAL target option pair of each view: quantity then place.
constexpr int kFrameOptions[5][2] = {{1, 4}, {1, 3}, {2, 3}, {0, 4}, {0, 3}};

}  // namespace

void SetDSLNALFormControlsState() {
  try {
    // Lives to the end of the try block, so the control changes below happen while it is held; it
    // is gone again before an error box opens.
    ScreenLoadingGuard quiet;
    const std::int32_t ear = fittingState().session.DSLCurrentEar;
    DSLSelection& s = selectionOf(ear);
    FittingWindowModel& w = fittingWindowModel();
    // The upper limit and the three transforms in use are the ear's own
    // settings, which the calculation reads: the buttons show those, and
    // the selection keeps a copy, so that a stored selection can never show
    // another choice than the one the ear's targets were computed with.
    FittingState& state = fittingState();
    const auto e = static_cast<std::size_t>(ear == 1 ? 1 : 2);
    s.SelAudUL = state.earRecord(ear).DSLupperLimit != 0;
    // The senses differ: entry type 0 sets the RECD flag, while a non-zero type sets the REDD and
    // REUG flags. That is why button 8 takes the RECD flag as it is, but buttons 6 and 10 take the
    // reverse of theirs.
    s.SelAudRECD = state.nal.NALRECDEntryType[e] == 0;
    s.SelAudREDD = state.nal.NALREDDEntryType[e] != 0;
    s.SelAudREUG = state.nal.NALREUGEntryType[e] != 0;
    w.SSOption5[0].Value = !s.SelAudUL;
    w.SSOption5[1].Value = s.SelAudUL;
    w.CrvLbl3[0].Value = s.SelAudACTh;
    w.CrvLbl3[1].Value = s.SelAudACUL;
    w.CrvLbl3[2].Value = s.SelAudBCTh;
    w.NALOption[8].Value = s.SelAudRECD;
    w.NALOption[9].Value = !s.SelAudRECD;
    w.NALOption[6].Value = !s.SelAudREDD;
    w.NALOption[7].Value = s.SelAudREDD;
    w.NALOption[10].Value = !s.SelAudREUG;
    w.NALOption[11].Value = s.SelAudREUG;
    for (std::size_t i = 0; i < 4; ++i) applyChecked(w.DSLSrcVal[i], s.SelDSLCrvSrcAmp[i]);
    for (std::size_t i = 0; i < 4; ++i) applyChecked(w.DSLSrcType[i], s.SelDSLCrvSrcType[i]);
    // Boxes 0 to 7 alternate between the two flags of each curve: the first curve has its P flag
    // in box 0 and its M flag in box 1, the fourth in 6 and 7. `takeDSLNALFormControlsState` has
    // to read them back with the same indexes.
    for (std::size_t i = 0; i < 4; ++i) {
      w.CrvLbl4[2 * i + 1].Value = s.SelDSLCrvM[i];
      w.CrvLbl4[2 * i].Value = s.SelDSLCrvP[i];
    }
    w.CrvLbl4[10].Value = s.SelDSLLTASS;
    w.CrvLbl4[8].Value = s.SelDSLTh;
    w.CrvLbl4[9].Value = s.SelDSLUL;
    for (const NalViewControls& c : nalViews(s, w)) {
      // An amplitude outside its list is skipped like every other list;
      // -1 still clears the selection.
      if (c.amplitudes)
        for (int i = 0; i < c.rows; ++i) {
          ListControl& list = c.amplitudes[i];
          const std::int16_t p = c.view->CrvSrcAmp[static_cast<std::size_t>(i)];
          if (p == -1 || (p >= 0 && p < list.ListCount())) list.ListIndex = p;
        }
      for (int i = 0; i < c.rows; ++i) applyChecked(c.types[i], c.view->CrvSrcType[static_cast<std::size_t>(i)]);
      for (int i = 0; i < c.measured; ++i)
        c.boxes[c.measuredFirstBox + i].Value = c.view->CrvM[static_cast<std::size_t>(i)];
      for (int i = 0; i < c.targets; ++i) c.boxes[i].Value = c.view->CrvP[static_cast<std::size_t>(i)];
    }
    // A view number outside 0..4 shows the first view rather than none.
    const int frame = s.SelNALFrame >= 0 && s.SelNALFrame <= 4 ? s.SelNALFrame : 0;
    // Hiding every frame first keeps a single one visible, which the search in
    // `takeDSLNALFormControlsState` relies on.
    for (FrameControl& f : w.NALTargetFrame) f.Visible = false;
    w.NALTargetFrame[static_cast<std::size_t>(frame)].Visible = true;
    for (OptionControl& o : w.NALTargetOpt) o.Value = false;
    // Frame 2, for example, switches on options 2 and 3. The two groups, 0 to 2 and 3 to 4, each
    // get one option.
    for (int option : kFrameOptions[frame]) {
      w.NALTargetOpt[static_cast<std::size_t>(option)].Enabled = true;
      w.NALTargetOpt[static_cast<std::size_t>(option)].Value = true;
    }
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("SetDSLNALFormControlsState_ERR: " + error.description + " " + std::to_string(error.number));
  }
}

// The order matters: the write stores the selection in memory, so the controls have to be taken
// into it first. An error in the first step is boxed there, and the write still runs with what the
// selection then holds.
void getDSLNALFormControlsState() {
  takeDSLNALFormControlsState();
  writeDSLNALFormSection(fittingState().session.DSLCurrentEar);
}

// Writes the selection as it stands, without looking at the controls, so it also works for an ear
// that is not on view.
void writeDSLNALFormSection(std::int32_t ear) {
  // (at an ear change and a save; a save's own keeping is the outer one)
  SettingsKept kept("The fitting window's choices for the next new test");
  try {
    writeItems(formSection(ear), formItems(selectionOf(ear)));
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("getDSLNALFormControlsState_ERR: " + error.description + " " + std::to_string(error.number));
  }
}

// The reverse of `SetDSLNALFormControlsState`, for the ear on view and in memory only. It has to
// run before the current ear changes, or the old ear's controls would be stored as the new ear's
// choices.
void takeDSLNALFormControlsState() {
  try {
    const std::int32_t ear = fittingState().session.DSLCurrentEar;
    DSLSelection& s = selectionOf(ear);
    FittingWindowModel& w = fittingWindowModel();
    s.SelAudUL = !w.SSOption5[0].Value;
    s.SelAudACTh = w.CrvLbl3[0].Value;
    s.SelAudACUL = w.CrvLbl3[1].Value;
    s.SelAudBCTh = w.CrvLbl3[2].Value;
    // Taken from the ear's entry type and not from the buttons, with the same sense as when the
    // controls are set.
    s.SelAudRECD = fittingState().nal.NALRECDEntryType[static_cast<std::size_t>(ear)] == 0;
    s.SelAudREDD = !w.NALOption[6].Value;
    s.SelAudREUG = !w.NALOption[10].Value;
    for (std::size_t i = 0; i < 4; ++i) {
      // A list index of -1 is kept as it is. When shown again, -1 clears a NAL amplitude list but
      // is skipped for the DSL lists and the NAL types.
      s.SelDSLCrvSrcAmp[i] = static_cast<std::int16_t>(w.DSLSrcVal[i].ListIndex);
      s.SelDSLCrvSrcType[i] = static_cast<std::int16_t>(w.DSLSrcType[i].ListIndex);
      s.SelDSLCrvM[i] = w.CrvLbl4[2 * i + 1].Value;
      s.SelDSLCrvP[i] = w.CrvLbl4[2 * i].Value;
    }
    s.SelDSLLTASS = w.CrvLbl4[10].Value;
    s.SelDSLTh = w.CrvLbl4[8].Value;
    s.SelDSLUL = w.CrvLbl4[9].Value;
    for (const NalViewControls& c : nalViews(s, w)) {
      for (int i = 0; i < c.rows; ++i) {
        if (c.amplitudes) c.view->CrvSrcAmp[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(c.amplitudes[i].ListIndex);
        c.view->CrvSrcType[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(c.types[i].ListIndex);
      }
      for (int i = 0; i < c.measured; ++i)
        c.view->CrvM[static_cast<std::size_t>(i)] = c.boxes[c.measuredFirstBox + i].Value;
      for (int i = 0; i < c.targets; ++i) c.view->CrvP[static_cast<std::size_t>(i)] = c.boxes[i].Value;
    }
    // The first visible frame gives the view number; with none visible the earlier number stays.
    for (int f = 0; f < 5; ++f)
      if (w.NALTargetFrame[static_cast<std::size_t>(f)].Visible) {
        s.SelNALFrame = static_cast<std::int16_t>(f);
        break;
      }
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("getDSLNALFormControlsState_ERR: " + error.description + " " + std::to_string(error.number));
  }
}

// Fills the selection from the ear's form section and leaves the controls alone;
// `SetDSLNALFormControlsState` shows the result if the ear is on view.
void getDSLNALFormControlsStateREGISTERY(std::int32_t ear) {
  try {
    auto items = formItems(selectionOf(ear));
    readItems(formSection(ear), items);
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("getDSLNALFormControlsStateREGISTERY_ERR: " + error.description + " " + std::to_string(error.number));
  }
}

void readDSLNALFormControlsState() {
  try {
    for (std::int32_t ear : {1, 2}) {
      DSLSelection& s = selectionOf(ear);
      const std::string section = "DSL NAL Screen Default Settings " + std::to_string(ear);
      // The file keeps the RECD entry type; in memory the flag means
      // "RECD predicted".
      const std::string recd = ReadIniValue(settingsFile(), section, "RECD Selection", IniValue(true));
      // A missing or empty key counts as True and so clears the flag, meaning RECD not predicted.
      // For the ear on view this flag is replaced from the entry type as soon as the controls are
      // set.
      s.SelAudRECD = !settingAsBoolean(recd.empty() ? std::string("True") : recd);
      auto items = screenDefaultItems(s);
      readItems(section, items);
    }
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("readDSLNALFormControlsState_ERR: " + error.description + " " + std::to_string(error.number));
  }
}

void writeDSLNALFormControlsState() {
  SettingsKept kept("The fitting window's screen settings");
  try {
    // Both ears' keys are gathered before anything is written, so an exception while gathering
    // leaves the file untouched and one call stores the two ears together.
    std::vector<IniWrite> writes;
    for (std::int32_t ear : {1, 2}) {
      DSLSelection& s = selectionOf(ear);
      const std::string section = "DSL NAL Screen Default Settings " + std::to_string(ear);
      // Stores the ear's entry type itself, not the flag, whose sense is reversed;
      // `readDSLNALFormControlsState` turns it round again.
      writes.push_back({section, "RECD Selection",
                        IniValue(static_cast<int>(fittingState().nal.NALRECDEntryType[static_cast<std::size_t>(ear)]))});
      addItems(writes, section, screenDefaultItems(s));
    }
    WriteIniValues(settingsFile(), writes);
  } catch (const std::exception& e) {
    fittingBox("writeDSLNALFormControlsState_ERR: " + fittingError(e).description);
  }
}

}  // namespace orvalis
