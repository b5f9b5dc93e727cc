/*
 * Keeps the audiogram symbol standard in the shared report header globals and maps curve boxes to
 * legend pictures. Choosing a standard updates the picture paths, so the legend pictures must be
 * fetched again afterwards.
 */
#include "audiometry/AudiogramSymbolSet.h"

#include "audiometry/AudiogramDrawing.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/SettingsReaders.h"

namespace orvalis::audiometry {
namespace {

// Indexed by curve kind 0 to 4, so left kind 2 is slot 11.
constexpr int kRightSlots[5] = {2, 0, 3, 4, 5};
constexpr int kLeftSlots[5] = {10, 1, 11, 12, 13};

}  // namespace

std::int32_t shownSymbolStandard() {
  std::int32_t& standard = reportHeaderGlobals().symbolStandard;
  if (standard != 2) standard = 1;
  return standard;
}

std::int32_t chooseSymbolStandard(std::int32_t standard) {
  std::int32_t& stored = reportHeaderGlobals().symbolStandard;
  stored = standard == 2 ? 2 : 1;
  changeAudiometricSymbols(stored);
  return stored;
}

int legendSlot(int ear, int kind) {
  // The range is checked before either table is indexed; an ear other than 1 or 2 also gives -1.
  if (kind < 0 || kind > 4) return -1;
  return ear == 1 ? kRightSlots[kind] : ear == 2 ? kLeftSlots[kind] : -1;
}

std::vector<LegendPicture> symbolLegendPictures() {
  // The legends are the pictures the audiogram paints for the same curves.
  std::vector<LegendPicture> pictures;
  for (int ear : {1, 2})
    for (int kind = 0; kind <= 4; ++kind) pictures.push_back({legendSlot(ear, kind), symbolPicture(ear, kind)});
  return pictures;
}

}  // namespace orvalis::audiometry
