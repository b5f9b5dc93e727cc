// The settings window's per-ear image lists and the transducer rules.
#include "fitting/DslOptions.h"

#include "fitting/DslEnvironment.h"
#include "fitting/DslTransducers.h"
#include "fitting/FittingCommands.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/GridTransfer.h"
#include "fitting/MeasuredCurves.h"
#include "fitting/NalDerivedSettings.h"
#include "fitting/NalOutputsPanel.h"
#include "fitting/NalTabControls.h"
#include "fitting/NalTransforms.h"
#include "fitting/ParameterValidation.h"
#include "fitting/SourceLists.h"
#include "shell/MessageBox.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/SettingsReaders.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis {

namespace {

}  // namespace

// Brings both ears in line with their transducers: sets which HL to SPL transforms may be picked,
// and changes stored choices that no longer fit. Record and list are changed together, the list
// position being the stored value plus one. What was changed is collected per ear and told in a
// single message at the end.
void applyTransducerRules() {
  DSLOptionsModel& m = dslOptionsModel();
  // Indexed by ear code 1 and 2; entry 0 is not used.
  std::string notes[3];
  for (int ear : {1, 2}) {
    const auto e = static_cast<std::size_t>(ear);
    DSLEarData& r = fittingState().earRecord(ear);
    ImageComboControl& hl = m.list(ear, OptionList::HLToSpl);
    // Switched on first for every transducer, so a list disabled by case 7 comes back when another
    // transducer is chosen.
    hl.Enabled = true;
    // Entry n tells whether transform value n may be picked. The table stays in the model, where
    // optionListPicked looks it up at the next pick. Case 7 and the default leave it unchanged.
    auto& allowed = m.hlAllowed[e];
    std::string& note = notes[e];
    auto toPredicted = [&] {
      note += "HL to SPL Transform is changed to 'Predicted'.";
      r.DSLHLToSPLTransform = 0;
      hl.choosePosition(1);
    };
    switch (r.DSLTransducer) {
      case 0:
        allowed = {true, true, false, true};
        break;
      case 1:
        allowed = {true, false, false, true};
        // Values 1 and 2 are the two barred by the table above, so either one falls back to 0, at
        // list position 1.
        if (r.DSLHLToSPLTransform == 1 || r.DSLHLToSPLTransform == 2) toPredicted();
        break;
      case 2: case 3: case 4: case 10:
        allowed = {true, false, true, true};
        if (r.DSLHLToSPLTransform == 1) toPredicted();
        break;
      case 6:
        // RECD, value 1, is the one transform left here, so any other choice is moved to it at
        // list position 2. Measured RECD and aid style 0 are then required as well, each with its
        // own note.
        allowed = {false, true, false, false};
        if (r.DSLHLToSPLTransform != 1) {
          note += "HL to SPL Transform is changed to 'RECD'.";
          r.DSLHLToSPLTransform = 1;
          hl.choosePosition(2);
        }
        if (r.DSLRECD == 0) {
          note += ear == 1 ? "Custom mold transducer needs the RECD to be measured. RE to 2cc Transform is changed to 'Measured'."
                           : "RE to 2cc Transform is changed to 'Measured'.";
          fittingState().setRecdEntryType(ear, 1);
          m.list(ear, OptionList::RETo2cc).choosePosition(2);
        }
        if (r.DSLAidStyle != 0) {
          note += "Aid style is  changed to 'BTE'.";
          r.DSLAidStyle = 0;
          m.list(ear, OptionList::AidStyle).choosePosition(1);
        }
        break;
      case 7:
        hl.Enabled = false;
        break;
      default:
        break;
    }
  }
  // When nothing had to be changed, the test is not marked and no message appears, which lets this
  // run after any pick.
  if (notes[1].empty() && notes[2].empty()) return;
  std::string text;
  if (!notes[1].empty()) text += "For RIGHT Ear: " + notes[1];
  if (!notes[2].empty()) text += " For LEFT Ear: " + notes[2];
  fittingState().session.DSLTestChanged = true;
  messageBox(text, BoxButtons::OK);
}

void optionListPicked(int ear, OptionList which) {
  try {
    DSLOptionsModel& m = dslOptionsModel();
    FittingState& s = fittingState();
    DSLEarData& r = s.earRecord(ear);
    const auto e = static_cast<std::size_t>(ear);
    NALSettings& n = s.nal;
    ImageComboControl& combo = m.list(ear, which);
    // Positions count from 1 and 0 means nothing is chosen. Most cases store p - 1, so the first
    // entry is code 0; a few store p itself.
    const int p = combo.position();
    const bool chosen = p > 0;
    s.session.DSLTestChanged = true;
    switch (which) {
      case OptionList::Circuit:
        if (chosen) {
          r.DSLCircuitType = p - 1;
          applyTransducerRules();
        }
        break;
      case OptionList::LoudnessFn:
        if (chosen) r.DSLLoudnessFn = p - 1;
        break;
      case OptionList::Max:
        if (chosen) r.DSLMax = p - 1;
        break;
      case OptionList::Spectrum:
        if (chosen) r.DSLspeechSpectrum = p - 1;
        break;
      case OptionList::ShowHLToSpl:
        if (chosen) r.DSLAudioData = p;
        break;
      case OptionList::MLInput1:
        if (!chosen) break;
        // The order matters. The curves on view are put away while the record still has the old
        // input type, and read again once it has the new one. The other ear is not on view, so for
        // it the type alone changes.
        if (ear == s.session.DSLCurrentEar) WriteToMeasurements(ear);
        r.DSLMidLInputType = p;
        if (ear == s.session.DSLCurrentEar) ReadFromMeasurements();
        break;
      case OptionList::SigFilter: {
        if (!chosen) break;
        if (ear == s.session.DSLCurrentEar) changeDSLSignalFilter(ear, p - 1);
        else r.dslsignalFilter = p - 1;
        // The filter decides the mid-level input type, as the default roads
        // read it back (speech weighted for the digital-speech filter,
        // constant level otherwise): the list shows the type the next test
        // takes, whichever ear is on view.
        const std::int32_t inputType = p - 1 == 2 ? 2 : 1;
        // Position 3 is filter 2 and asks for input type 2; any other filter asks for type 1.
        // Measurements are written and read again just when the type really changes.
        if (r.DSLMidLInputType != inputType) {
          if (ear == s.session.DSLCurrentEar) WriteToMeasurements(ear);
          r.DSLMidLInputType = inputType;
          if (ear == s.session.DSLCurrentEar) ReadFromMeasurements();
          m.list(ear, OptionList::MLInput1).choosePosition(inputType);
        }
        break;
      }
      case OptionList::CompTh:
        if (chosen) {
          // Positions stand for steps of 5: the first gives 5 * 7 = 35, the second 40, the eighth
          // 70.
          r.DSLCompTh = 5 * (p + 6);
          n.NALCompThWBSignal[e] = static_cast<std::int16_t>(r.DSLCompTh);
          // The CTWB box shows the threshold in use for the ear on view:
          // set here, it shows it here (a value the person is typing there
          // stays theirs).
          if (ear == (s.session.NALCurrentEar == 1 ? 1 : 2) && !m.NALoptionCT.Typed)
            m.NALoptionCT.Text = std::to_string(n.NALCompThWBSignal[e]);
        }
        if (r.DSLResInput < r.DSLCompTh) {
          messageBox(" Input level for 2cc Target gain will be increased to match Compression Threshold. ",
                     BoxButtons::OK);
          // The input level is lifted to the threshold, but to no less than 40: a level of 30
          // becomes 40 with a threshold of 35, and 55 with a threshold of 55. A level already at
          // or above the threshold is not touched.
          r.DSLResInput = static_cast<std::int16_t>(r.DSLCompTh >= 40 ? r.DSLCompTh : 40);
        }
        break;
      case OptionList::AidStyle:
        if (chosen) {
          r.DSLAidStyle = p - 1;
          if (p >= 5) messageBox("For NAL-NL1; ITE type aid will be used", BoxButtons::OK);
          n.NALAidType[e] = nalAidTypeFor(r.DSLAidStyle);
        }
        // Run after the new style is stored, because transducer 6 puts it back to 'BTE'.
        applyTransducerRules();
        break;
      case OptionList::LLInput:
        if (!chosen) break;
        r.DSLLowLInput = p - 1;
        if (p >= 3)
          messageBox("Attention: For NAL targets 90 Degree cannot be used. Only DSL targets will be effected",
                     BoxButtons::OK);
        n.NALOrientation[e] = nalOrientationFor(r.DSLLowLInput);
        break;
      case OptionList::ThType:
        if (!chosen) break;
        n.NALTransducerTHInputType[e] = p;
        n.NALThType[e] = nalThTypeFor(r.DSLTransducer, p == 1);
        break;
      case OptionList::Transducer:
        if (chosen) {
          // The transducer code is looked up from the position and is not p - 1; the cases in
          // applyTransducerRules go by this code.
          r.DSLTransducer = dslTransducerCodeAt(p);
          // The threshold type depends on the transducer and on the chosen input type, so a pick
          // in either list works it out again with the stored value of the other.
          n.NALThType[e] = nalThTypeFor(r.DSLTransducer, n.NALTransducerTHInputType[e] == 1);
          if ((p == 3 || p == 4) && n.NALmeasRECDType[e] == 0)
            messageBox("DSL formula doesn't generate any predicted RECD for the selected transducer type.",
                       BoxButtons::OK);
        }
        applyTransducerRules();
        break;
      case OptionList::HLToSpl:
        if (chosen) {
          // The table is the one the last run of applyTransducerRules left for this ear. A barred
          // pick falls back to 0 and the rules then run on that. With transducer 6, a pick of
          // position 1 is refused, and the rules move the transform on to 1 at position 2, with a
          // message of their own.
          if (m.hlAllowed[e][static_cast<std::size_t>(p - 1)]) {
            r.DSLHLToSPLTransform = p - 1;
          } else {
            messageBox(ear == 1 ? "This option is not available for the current selected transducer option. Please "
                                  "select another one."
                                : "This Option is not available for current selected transducer. Please choose "
                                  "another one.",
                       BoxButtons::OK);
            r.DSLHLToSPLTransform = 0;
            combo.choosePosition(1);
          }
        }
        applyTransducerRules();
        break;
      case OptionList::RETo2cc: {
        if (chosen) {
          const std::int32_t v = p == 2 ? 1 : 0;
          s.setRecdEntryType(ear, v);
          // The fitting window shows one ear's buttons, so they follow when this is that ear. Both
          // are set before NALOption_Click runs for the one that is on.
          if (s.session.NALCurrentEar == ear) {
            FittingWindowModel& w = fittingWindowModel();
            w.NALOption[8].Value = v == 0;
            w.NALOption[9].Value = v == 1;
            NALOption_Click(v == 1 ? 9 : 8);
          }
        }
        applyTransducerRules();
        break;
      }
    }
  } catch (const std::exception& e) {
    // The box names the list and ear that failed. What was stored before the exception stays,
    // including the mark that the test has changed.
    fittingBox(optionListName(which, ear) + "_Click_ERROR: " + fittingError(e).description);
  }
}

}  // namespace orvalis
