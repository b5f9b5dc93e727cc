/*
 * Lists which box shows which column on four tabs; OfficeKind walks these lists to show, compare,
 * clear and write the boxes, so an entry added here takes part in all four.
 */
#include "office/KindBindings.h"

namespace orvalis::office {

// Of the two flags after the column, the first marks a phone, whose empty form counts as no value,
// and the second a name, trimmed at its ends before it is stored.
const std::vector<Binding>& aidModelBindings() {
  static const std::vector<Binding> bound = {
      {"model", "AidModel", false, true}, {"BType1", "AidBattType"}, {"AType", "AidType"}, {"Comment", "AidComment"}};
  return bound;
}

const std::vector<Binding>& manufacturerBindings() {
  static const std::vector<Binding> bound = {
      {"ComName", "ManName", false, true}, {"ComType", "ManType"}, {"Text41", "ManAddress"}, {"Text43", "ManCity"},
      {"Text42", "ManState"},   {"ComZip", "ManZipCode"}, {"Text40", "ManCountry"}, {"Text33", "ManComment"},
      {"Text35", "ManEmail"},   {"PText1(3)", "ManPhone", true}};
  return bound;
}

// The maker and the two dates have no entry, since InstrumentRecord handles them itself.
const std::vector<Binding>& instrumentBindings() {
  static const std::vector<Binding> bound = {{"TModel", "InsModel", false, true}, {"IType1", "InsType"},
                                             {"TSerialNo", "InsSerialNo", false, true}, {"Text29", "InsComment"},
                                             {"text1", "InsCalibOpr"}};
  return bound;
}

const std::vector<Binding>& personnelBindings() {
  static const std::vector<Binding> bound = {
      {"PName", "PerName", false, true}, {"PLastName", "PerLastName", false, true}, {"Text63", "PerAddress"},
      {"Text65", "PerCity"},    {"Text64", "PerState"},       {"PZipCode", "PerZipCode"},
      {"Text62", "PerCountry"}, {"Text52", "PerDuty"},        {"Text50", "PerComment"},
      {"PText1(4)", "PerPhone1", true}, {"PText1(5)", "PerPhone2", true}};
  return bound;
}

}  // namespace orvalis::office
