// The audiometer's highest levels per transducer and frequency, as the
// settings hold them (section "AU47 Resp" or "AU49 Resp" by the test's
// audiometer, keys "Air", "Bone" and "Spkr", 14 levels a row, one per
// audiogram frequency column and one unused): a
// no-response mark recorded without a level stands at its transducer's
// limit, on the audiogram window and on the printed audiogram alike, since
// the patient heard nothing up to the most the audiometer gives there. A
// no-response mark with a level ("*120": nothing heard at 120 dB) stands at
// that level, on the window and on the page alike: put at the limit, the
// page would show a level no one measured.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/TestProvenance.h"

namespace orvalis::audiometry {

enum class Transducer { Air, Bone, Speaker };

// The transducer whose limits place a curve kind's no-response marks: air
// for kinds 0 and 1, bone for 3 and 4, the loudspeaker for 2, 5, 6 and 7;
// none for the target (8), on which a "*" means nothing.
std::optional<Transducer> noResponseTransducer(int kind);

// Where a transducer's row of an audiometer model stands in the settings,
// and the row a settings file without it gives: the AU49 has its own, every
// other model the AU47's.
struct TransducerLimitRow {
  std::string_view section;
  std::string_view key;
  std::string_view fallback;
};
TransducerLimitRow transducerLimitRow(std::int16_t model, Transducer transducer);

// The model whose limits the audiogram's no-response marks use, and why. A
// measurement is bound by the audiometer that took it:
// - the audiometer the test names (Info > Audiometer, or the one a test
//   measured elsewhere names, `audiometryState().testAudiometerModel`),
//   where the program knows that model's limits;
// - none, but the audiogram's scale (-20 to 120 dB HL), where the test names
//   an audiometer whose limits the office does not know, or was measured
//   elsewhere and names none: the office's audiometer took none of its levels;
// - else, for a test of this office that names none, the office's own
//   audiometer (OfficeAudiometer.h), else the AU47.
// A mark the test's audiometer gives ("*120" at 2000 Hz from an AU49) then
// reads, types, draws and prints alike, whatever the program listened to.
enum class LimitsSource { TestAudiometer, OfficeAudiometer, NoneKnown, AudiogramScale };
struct LimitsAudiometer {
  std::int16_t model = 0;  // 0 for the audiogram's scale
  LimitsSource source = LimitsSource::NoneKnown;
  // The test's audiometer as the test names it, for the words said.
  std::string name;
  // Info > Audiometer lists an audiometer whose choice would bound the test
  // otherwise: a way out a refusal can name.
  bool otherToChoose = false;
  // Info > Audiometer lists any audiometer at all.
  bool anyListed = false;
};
LimitsAudiometer limitsAudiometer();
std::int16_t limitsModel();
// Whose limit a no-response level is held to, for the words a refusal says
// ("the limit of the test's AU49"), and, where it is not the test's own
// audiometer's, how to bound it by that one instead: its choice under Info >
// Audiometer where that lists one to choose, else how to get it listed.
// The limits are read afresh unless given (a grid's cells read them once).
std::string limitsOwnerWords(const LimitsAudiometer& limits = limitsAudiometer());

// The audiometer model an instrument's model text names ("AU49", "au-49",
// "Yarvix AU49"): the AU47 or the AU49 when the text, or one of its words,
// is that model; 0 for any other text.
std::int16_t audiometerModelOfText(std::string_view model);
// The audiometer the test names, by its instrument code (its model read
// from the office's instruments), or else the one a test measured elsewhere
// names, with where it was measured: `testAudiometerModel`,
// `testAudiometerName` and `testMeasuredElsewhere` of the audiometry state.
void nameTestAudiometer(std::optional<std::int64_t> instrument, const db::TestProvenance& provenance = {});
// What Info > Audiometer shows for a test that names none of the office's
// audiometers: nothing for a test of this office; for one measured
// elsewhere, that it was, and on which audiometer where its source names
// one ("Measured elsewhere: Otherco AU49").
std::string audiometerNotListedText(const db::TestProvenance& provenance);

// The 14 fields of a transducer's row of `limitsModel()`, read afresh from the settings file
// (its default where the key is absent), each the text up to its blank;
// nothing when the row holds fewer than 14, and where no audiometer's
// limits bound the test (the audiogram's scale alone).
std::optional<std::vector<std::string>> transducerLimitFields(Transducer transducer,
                                                              const LimitsAudiometer& limits = limitsAudiometer());

// A transducer's limit at audiogram frequency column `column` (1 to 13);
// nothing where its row does not read or no audiometer's limits apply.
std::optional<double> transducerLimit(Transducer transducer, int column,
                                      const LimitsAudiometer& limits = limitsAudiometer());

// The level a no-response mark of `kind` without a level of its own stands
// at, at audiogram frequency column `column` (1 to 13): its transducer's
// limit there; nothing for the target, where the row does not read, and
// where no audiometer's limits apply (the mark then has no level to stand at).
std::optional<double> noResponseLimit(int kind, int column, const LimitsAudiometer& limits = limitsAudiometer());

// The level typed after a cell's no-response mark ("*120" gives 120);
// nothing when no number follows the mark (the mark then stands at its
// transducer's limit).
std::optional<double> typedNoResponseLevel(const std::string& cellText);

}  // namespace orvalis::audiometry
