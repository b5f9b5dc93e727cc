/*
 * Fills the source type and amplitude lists of the DSL and NAL curves and selects their starting
 * entries. The initialize functions read the stored signal setting, while the change functions
 * store a new one first; both then rebuild the lists through buildDslLists or buildNalLists. All
 * four run inside trapped, which holds screenLoading up during the work and reports exceptions in
 * a box. Selections are made by list position, so the order in which entries are added decides
 * which value a default means.
 */
#include "fitting/SourceLists.h"

#include <array>
#include <vector>

#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"

namespace orvalis {

namespace {

// The index is the code stored with each list entry, so reordering these texts would change what a
// code means.
constexpr const char* kTypes[] = {"UWO (Child)", "Cox & Moore", "International", "SOFT", "LOUD",
                                  "Pure Tone",   "Composite",   "DS ICRA",       "DS ANSI"};

void types(ListControl& list, std::initializer_list<int> codes) {
  list.clear();
  for (int code : codes) list.addItem(kTypes[code], code);
}

// A position outside the list clears the selection and its text instead of failing.
void select(ListControl& list, int position) {
  if (position < 0 || position >= list.ListCount()) {
    list.ListIndex = -1;
    list.Text.clear();
    return;
  }
  list.ListIndex = position;
  list.Text = list.items[static_cast<std::size_t>(position)];
}

// Position 0 is the spectrum entry, and position k holds 35 + 5k: position 1 is 40, position 13 is
// 100.
void dslAmplitudes(ListControl& list) {
  list.clear();
  list.Text.clear();
  list.addItem("0 (Spectrum)", 0);
  for (int k = 1; k <= 13; ++k) list.addItem(std::to_string(35 + 5 * k), 35 + 5 * k);
}

// Without a spectrum entry, position k holds 40 + 5k, so the same position means 5 more than in
// the DSL list.
void nalAmplitudes(ListControl& list) {
  list.clear();
  list.Enabled = true;
  for (int k = 0; k <= 12; ++k) list.addItem(std::to_string(40 + 5 * k), 40 + 5 * k);
}

// Both DSL operations; `change` picks the second initial amplitude.
void buildDslLists(std::int32_t filter, bool change) {
  FittingWindowModel& w = fittingWindowModel();
  // Any other filter leaves the lists as they are.
  if (filter < 0 || filter > 2) return;
  w.Label1[29].Caption = "Amplitude";
  w.Label1[29].Visible = filter != 2;
  for (std::size_t i = 0; i < 4; ++i) {
    ListControl& type = w.DSLSrcType[i];
    ListControl& level = w.DSLSrcVal[i];
    if (filter == 2) {
      types(type, {0, 1, 2, 3, 4});
      dslAmplitudes(level);
      level.Enabled = level.Visible = false;
    } else {
      if (filter == 1) {
        types(type, {5, 6, 7, 8});
        // Position 1 of these four is Composite.
        select(type, 1);
      } else {
        types(type, {5});
        // With a stored test, no type is selected here.
        if (fittingState().session.DSLTestStored == 0) select(type, 0);
      }
      dslAmplitudes(level);
      level.Enabled = level.Visible = true;
    }
  }
  if (filter == 2) {
    // Starts the four rows on Cox & Moore, International, SOFT and LOUD; UWO (Child) is offered
    // but not preselected.
    for (std::size_t i = 0; i < 4; ++i) select(w.DSLSrcType[i], static_cast<int>(i + 1));
  } else {
    // These positions give 50, 55, 70 and 80; after a change the second is 65.
    const int positions[] = {3, change ? 6 : 4, 7, 9};
    for (std::size_t i = 0; i < 4; ++i) select(w.DSLSrcVal[i], positions[i]);
  }
}

void buildNalLists(std::int32_t outputType, bool change) {
  FittingWindowModel& w = fittingWindowModel();
  const bool flat = outputType == 1;
  for (int label : {7, 10, 15, 16, 22}) w.Label1[static_cast<std::size_t>(label)].Caption = flat ? "Src(FLAT)" : "Amplitude";
  auto typeList = [&](ListControl& list, int position) {
    if (flat) {
      types(list, {5});
      // The flat list has one entry, so the caller's position is ignored; 1 would select nothing.
      select(list, 0);
    } else {
      types(list, {5, 6, 7, 8});
      select(list, position);
    }
  };
  // Positions 2, 5, 8, 5 stand for 50, 65, 80, 65.
  const int defaults[] = {2, 5, 8, 5};
  for (std::size_t i = 0; i < 3; ++i) {
    typeList(w.NALTargetTyp2cc[i], 1);
    typeList(w.NALTargetTypRI[i], 1);
    nalAmplitudes(w.NALTargetSrc2cc[i]);
    // After a change to the unflattened output, positions 5, 7, 9 give 65, 75, 85; otherwise the
    // defaults apply.
    select(w.NALTargetSrc2cc[i], change && !flat ? static_cast<int>(5 + 2 * i) : defaults[i]);
    nalAmplitudes(w.NALTargetSrcRI[i]);
    select(w.NALTargetSrcRI[i], defaults[i]);
  }
  for (std::size_t i = 0; i < 4; ++i) {
    typeList(w.NALTargetTypRA[i], 1);
    nalAmplitudes(w.NALTargetSrcRA[i]);
    select(w.NALTargetSrcRA[i], defaults[i]);
  }
  // These two start on Pure Tone and move to Composite after a change, except in flat output,
  // where Pure Tone is the only entry.
  typeList(w.NALTargetTypSPLc[0], change ? 1 : 0);
  typeList(w.NALTargetTypSPLre[0], change ? 1 : 0);
}

// The NAL view of the chosen quantity and place is drawn again.
void redrawNal() {
  const FittingWindowModel& w = fittingWindowModel();
  // Nothing is redrawn unless option 3 or 4 is on; the refresh step may also be unset, hence the
  // test before the call.
  if (!w.NALTargetOpt[3].Value && !w.NALTargetOpt[4].Value) return;
  if (dslRefreshSteps().refreshNalCurves) dslRefreshSteps().refreshNalCurves();
}

template <class Body>
void trapped(const char* prefix, Body body) {
  screenLoading() = true;
  try {
    body();
  } catch (const std::exception& e) {
    // Lowered before the box opens, so the flag is not left up while the message waits.
    screenLoading() = false;
    fittingBox(prefix + fittingError(e).description);
    return;
  }
  screenLoading() = false;
}

}  // namespace


void initializeDSLSignalFilter() {
  trapped("initializeDSLSignalFilter_ERROR: ",
          [] { buildDslLists(fittingState().currentEarRecord().dslsignalFilter, false); });
}

void changeDSLSignalFilter(std::int32_t ear, std::int32_t filter) {
  trapped("changeDSLSignalFilter_ERROR: ", [&] {
    // Stored before the rebuild, so a later initializeDSLSignalFilter for this ear finds the new
    // filter. Any ear but 1 counts as 2.
    fittingState().earRecord(ear == 1 ? 1 : 2).dslsignalFilter = filter;
    buildDslLists(filter, true);
  });
}

void initializeNALSignalFilter() {
  trapped("initializeNALSignalFilter_ERROR: ", [] {
    FittingState& state = fittingState();
    // The mask keeps the index within the four ear slots, 0 to 3.
    const auto ear = static_cast<std::size_t>(state.session.NALCurrentEar & 3);
    buildNalLists(state.nal.NALCrvSignalOutputType[ear], false);
    redrawNal();
  });
}

void changeNALSignalFilter(std::int32_t ear, std::int32_t outputType) {
  trapped("changeNALSignalFilter_ERROR: ", [&] {
    // An ear outside the array makes at() throw, and trapped reports it before anything is stored.
    std::int32_t& stored = fittingState().nal.NALCrvSignalOutputType.at(static_cast<std::size_t>(ear));
    // Copied first, because stored is a reference and the next assignment overwrites it.
    const std::int32_t previous = stored;
    stored = outputType;
    // Choosing the same output again keeps the selections already made in the lists.
    if (outputType == previous) return;
    if (outputType != 0 && outputType != 1) return;
    buildNalLists(outputType, outputType == 0);
    redrawNal();
  });
}

}  // namespace orvalis
