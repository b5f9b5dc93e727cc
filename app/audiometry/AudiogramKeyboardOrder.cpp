/*
 * Builds the form's control names in keyboard order, once, and hands out that same list on every
 * call. The order is simply that of the appends, so moving a statement or a name moves its
 * controls. A member of a control array is written with its index in brackets, any other control
 * by its bare name.
 */
#include "audiometry/AudiogramKeyboardOrder.h"

namespace orvalis::audiometry {
namespace {

std::string element(const std::string& name, int index) { return name + "(" + std::to_string(index) + ")"; }

std::vector<std::string> buildOrder() {
  std::vector<std::string> order = {"SSCommand5", "RefreshCom", "SSCommand4"};
  // All nine boxes of the first name come before those of the second.
  for (const char* boxes : {"CrvLblL", "CrvLblR"})
    for (int i = 0; i <= 8; ++i) order.push_back(element(boxes, i));
  for (const char* name : {"CrvGrid1", "CrvGrid2", "CRText", "Text4", "Text14", "Text13", "Text8", "Text5", "Text12",
                           "Text11"})
    order.push_back(name);
  for (int i = 0; i <= 12; ++i) order.push_back(element("spcTxt1", i));
  for (int i = 0; i <= 9; ++i) order.push_back(element("spcTxt2", i));
  // The discrimination boxes run along the form, not by index.
  static constexpr int kDiscrimination[] = {0, 1, 2, 3, 4, 5, 6, 7, 14, 15, 8, 9, 10, 11, 12, 13, 16, 17};
  // Within each name, box 7 is followed by 14 and 15 before 8.
  for (const char* name : {"spcDiscTxt1", "spcDiscTxt2"})
    for (int i : kDiscrimination) order.push_back(element(name, i));
  for (const char* name : {"Dsc1Val", "Dsc2Val", "TMedia", "Grid3", "STtext1", "STtext2", "Dtext1", "TText1", "DBCombo3",
                           "DBCombo4", "List2", "SSCommand6", "AudNoteTxt"})
    order.push_back(name);
  for (int i = 0; i <= 3; ++i) order.push_back(element("ImpGrid", i));
  // Pairs each index with the one four above it.
  for (int i : {0, 4, 1, 5, 2, 6, 3, 7}) order.push_back(element("impDecay1", i));
  // The index runs innermost, so both boxes of a name are visited before the next name.
  for (const char* name : {"TympoType", "TympoPeak", "TympoVol", "TympoStatic", "TympoHeight", "TympoGradient"})
    for (int i = 0; i <= 1; ++i) order.push_back(element(name, i));
  order.push_back("TympoPTFreq");
  return order;
}

}  // namespace

const std::vector<std::string>& audiogramKeyboardOrder() {
  // Filled on the first call; the returned reference stays valid until the program ends.
  static const std::vector<std::string> order = buildOrder();
  return order;
}

}  // namespace orvalis::audiometry
