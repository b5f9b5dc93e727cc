/*
 * Decodes the header words of one curve reading into the numbered text and code fields of a slot's
 * curve information, and keeps the raw words beside them. Signal type and kind of values come from
 * the first two words; the label in field 15 is then built from them with the test state, capture
 * mode and curve number, and the source level is added last. A slot whose entry cannot be looked
 * up ends the call with nothing written.
 */
#include "coupler/realear/RtCurveHeader.h"

#include <exception>
#include <string>

#include "coupler/CurveHeaderDecoder.h"
#include "link/InstrumentModels.h"
#include "shell/TextConversion.h"

namespace orvalis::realear {

namespace {

// Each write stands alone: one that cannot be made is skipped.
template <class F>
void step(F f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

void set(CurveInfoEntry& e, int field, const std::string& text, jet::Value code) {
  e.field(field).text = text;
  e.field(field).code = std::move(code);
}

jet::Value number(long long n) { return jet::Value(n); }
jet::Value text(const char* t) { return jet::Value(std::string(t)); }

}  // namespace

void decodeRtCurveHeader(RtDecodeContext& c, std::span<const std::int16_t> reply, std::uint8_t captureMode,
                         std::uint8_t curveNumber) {
  // Words beyond the end of a short reply read as 0, so an empty reply decodes as 64 data points,
  // Tone and SPL Values instead of reading out of bounds.
  auto header = [&](int k) -> std::int16_t { return reply.size() > static_cast<std::size_t>(k + 1) ? reply[k + 1] : 0; };
  const int s = c.slot;
  const std::string S = std::to_string(s);
  CurveInfoEntry* entry = nullptr;
  step([&] { entry = &c.tables.curveInfoTable.entry(s); });
  if (!entry) return;
  CurveInfoEntry& e = *entry;
  // The words themselves, so a stored live curve keeps its own.
  step([&] {
    CurveHeaderWords& words = c.tables.curveHeaderTable.at(s);
    for (int k = 0; k < 8; ++k) words[static_cast<std::size_t>(k)] = header(k);
  });
  const std::uint16_t w0 = static_cast<std::uint16_t>(header(0));
  const std::uint16_t w1 = static_cast<std::uint16_t>(header(1));

  set(e, 15, S + ". ", number(1));
  switch (w0 & 0x1C00) {
    case 0x0000: set(e, 13, "64 data points", number(1)); break;
    case 0x0400: set(e, 13, "80 data points", number(2)); break;
    case 0x0800: set(e, 13, "24/40 data points", number(3)); break;
    default: set(e, 13, "Undefined", text("0")); break;
  }
  const bool q9k = c.model == modelQ9K || c.model == modelQ2K;
  // Bit 0 of the first word is joined with bits of the second: bit 0 set and w1 holding 0x0050
  // give 1 + 80 = 81, DSPI. On the Q9K and Q2K bit 0x0008 is masked out, so w1 = 0x0008 gives 0
  // there but 8, code 3, on other models.
  const int signal = (w0 & 0x0001) | (w1 & (q9k ? 0x0050 : 0x0058));
  switch (signal) {
    case 0: set(e, 1, "Tone", text("1")); break;
    case 1: set(e, 1, "Comp", text("2")); break;
    case 8: set(e, 1, "Tone", text("3")); break;
    case 17: set(e, 1, "Comp", text("5")); break;
    case 64: set(e, 1, "Tone", text("4")); break;
    case 65: set(e, 1, "DSPA", text("6")); break;
    case 81: set(e, 1, "DSPI", text("7")); break;
    default: set(e, 1, "Undefined", text("0")); break;
  }
  bool gain = false;
  switch (w0 & 0xC000) {
    case 0x0000: set(e, 9, "SPL Values", text("SPL")); break;
    case 0x4000:
      set(e, 9, "Gain Values", text("Gain"));
      gain = true;
      break;
    default: set(e, 9, "Difference Values", text("Diff.")); break;
  }
  const std::string kind = e.field(1).text.value_or("") + ". " + e.field(9).code.asText();

  bool target = false;
  // Branches that call this write their label afterwards, so the label outlives the clearing;
  // `kind` was likewise copied before it.
  auto clearSlot = [&] { ClearCrvInfo(c.tables.curveInfoTable, static_cast<std::int16_t>(s)); };
  if (c.testState == 5) {
    // The code follows the level, not the slot: a setting of 50 in slot 2 gives 60 dB and 5 + 56 +
    // 2 = 63, the same code as a setting of 60 in slot 1. A setting that cannot be had counts as
    // 0.
    const int v = c.levelSetting ? c.levelSetting().value_or(0) : 0;
    set(e, 15, S + ". " + std::to_string(v + 10 * (s - 1)) + " dB. " + kind, number(v / 10 + 56 + s));
  } else if (captureMode == 3) {
    // Numbers outside these cases, and the Ins. Crv cases without gain values, keep the bare slot
    // number and code 1 set at the top.
    switch (curveNumber) {
      case 0: set(e, 15, S + ".REUR", number(94)); break;
      case 1: set(e, 15, S + ".REAR", number(95)); break;
      case 2: set(e, 15, S + ".REIR", number(96)); break;
      case 3:
        clearSlot();
        target = true;
        if (w1 & 0x0002) set(e, 15, S + ".R-Target IG", number(97));
        else set(e, 15, S + ".L-Target IG", number(104));
        break;
      case 4: case 8: set(e, 15, S + "." + kind, number(gain ? 110 : 98)); break;
      case 5: case 9: set(e, 15, S + "." + kind, number(gain ? 111 : 99)); break;
      case 6: case 10: set(e, 15, S + "." + kind, number(gain ? 112 : 100)); break;
      case 11: case 100: if (gain) set(e, 15, S + ".Ins. Crv " + kind, number(101)); break;
      case 12: case 101: if (gain) set(e, 15, S + ".Ins. Crv " + kind, number(102)); break;
      case 13: case 102: if (gain) set(e, 15, S + ".Ins. Crv " + kind, number(103)); break;
      default: break;
    }
  } else {
    switch (w1 & 0x0F00) {
      case 0x000:
        if (c.testState == 2 || c.testState == 3) {
          set(e, 15, S + ". " + kind, number(1));
        } else if (c.testState == 6 || c.testState == 7 || c.testState == 8) {
          // States 7 and 8 order their curves differently from state 6: FOG in slot 2 and the
          // response in slot 3, against the response in slot 2 and SPLITS in slot 3.
          const bool iec = c.testState != 6;
          if (s == 1) set(e, 15, S + ". SSPL90." + kind, number(77));
          else if (s == 2) set(e, 15, iec ? S + ". FOG." + kind : S + ". Resp." + kind, number(iec ? 93 : 78));
          else if (s == 3) set(e, 15, iec ? S + ". Resp. " + kind : S + ". SPLITS." + kind, number(iec ? 78 : 76));
          else set(e, 15, S + ".Single Crv. " + S, number(1));
        } else {
          set(e, 15, S + "." + kind, number(1));
        }
        break;
      case 0x100: set(e, 15, "REUR", number(94)); break;
      case 0x200: set(e, 15, "REAR", number(95)); break;
      case 0x400: set(e, 15, "REIR", number(96)); break;
      case 0x800:
        clearSlot();
        set(e, 15, S + ".NoData Curve " + S, number(106));
        break;
      case 0x900:
        clearSlot();
        set(e, 15, S + ".Audiogram ", number(105));
        break;
      default:
        clearSlot();
        set(e, 15, "Unknown", number(19));
        break;
    }
  }

  // The top four bits name a rule for targets only, so 0x5000 gives 2/3 Gain, code 26. For other
  // curves 0 means generic, and another value leaves field 16 unwritten here.
  const std::uint16_t t = w1 & 0xF000;
  if (target) {
    switch (t) {
      case 0x0000: set(e, 16, "NAL-R", number(21)); break;
      case 0x1000: set(e, 16, "POGO", number(22)); break;
      case 0x2000: set(e, 16, "BERGER", number(23)); break;
      case 0x3000: set(e, 16, "1/3 Gain", number(24)); break;
      case 0x4000: set(e, 16, "1/2 Gain", number(25)); break;
      case 0x5000: set(e, 16, "2/3 Gain", number(26)); break;
      case 0xE000: set(e, 16, "Other", number(27)); break;
      case 0xF000: set(e, 16, "Direct", number(28)); break;
      default: set(e, 16, "UnKnown", number(14)); break;
    }
  } else if (t == 0) {
    set(e, 16, "Generic Curve", number(4));
  }

  // The level is in hundredths of a dB: 6500 becomes "65 dB." with code 65. The value -32768 means
  // no level and gives a blank with code 0.
  const std::int16_t source = header(4);
  if (c.testState == 6 && s == 3) {
    set(e, 17, " ", text(" "));
  } else if (source == -32768) {
    set(e, 17, " ", number(0));
  } else {
    const long long r = static_cast<long long>(roundToEvenWhole(source / 100.0));
    set(e, 17, std::to_string(r) + " dB.", number(r));
  }
  // Needs the finished label and field 17, so it comes last: "2.REUR" becomes "2.REUR. Src: 65
  // dB.". In state 5 the label already carries its level.
  if (c.testState != 5) e.field(15).text = e.field(15).text.value_or("") + ". Src: " + e.field(17).text.value_or("");
}

}  // namespace orvalis::realear
