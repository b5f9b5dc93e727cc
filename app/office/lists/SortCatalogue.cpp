/*
 * Holds fixed tables of captions and qualified columns and picks one by record kind. The three
 * lookups number their kinds differently: manufacturers are 3 for the Office Manager and 2 for the
 * records list. Tables are returned by reference and the sort editor keeps a pointer to the one it
 * loaded, so they must outlive the call and stay unchanged. A kind without a table gets an empty
 * one.
 */
#include "office/lists/SortCatalogue.h"

namespace orvalis::office::lists {
namespace {

// Only the zip caption differs between callers; the columns are the same for all of them.
std::vector<SortField> clientFields(const char* zipCaption) {
  return {{"First Name", "Client.CliName"},    {"Last Name", "Client.CliLastName"},
          {"Social Security #", "Client.CliSocSec"}, {"Gender", "Client.CliGender"},
          {"D.O.B.", "Client.CliBirthDate"},   {"Registration Date", "Client.CliRegDate"},
          {"City", "Client.CliCity"},          {"State", "Client.CliState"},
          {zipCaption, "Client.CliZipCode"},   {"Country", "Client.CliCountry"},
          {"Phone", "Client.CliPhone1"},       {"Client No", "Client.CliNo"},
          {"Hearing Loss", "Client.cliHearingLoss"}};
}

// Gives unknown kinds something to refer to, so callers need no null test.
const std::vector<SortField> kEmpty;

const std::vector<SortField> kModels = {{"Model", "HearingAid.AidModel"},
                                        {"Type", "HearingAid.AidSubType"},
                                        {"Class", "HearingAid.AidType"},
                                        {"Battery Type", "HearingAid.AidBattType"}};

// Serves both the Office Manager and the records list, so a column added here must exist in the
// queries of both.
const std::vector<SortField> kManufacturers = {
    {"Name", "Manufacturer.ManName"},       {"Type", "Manufacturer.ManType"},      {"City", "Manufacturer.ManCity"},
    {"State", "Manufacturer.ManState"},     {"Zip Code", "Manufacturer.ManZipCode"}, {"Country", "Manufacturer.ManCountry"},
    {"Phone", "Manufacturer.ManPhone"},     {"E-Mail Address", "Manufacturer.ManEmail"}};

const std::vector<SortField> kInstruments = {{"Model", "Instrument.InsModel"},
                                             {"Type", "Instrument.InsType"},
                                             {"Serial No", "Instrument.InsSerialNo"},
                                             {"Production Date", "Instrument.InsManDate"}};

const std::vector<SortField> kPersonnel = {
    {"First Name", "Personel.PerName"},      {"Last Name", "Personel.PerLastName"},
    {"Social Security No", "Personel.PerSocSec"}, {"Gender", "Personel.PerGender"},
    {"Job Start Date", "Personel.PerStartDate"}, {"City", "Personel.PerCity"},
    {"State", "Personel.PerState"},          {"Zip Code", "Personel.PerZipCode"},
    {"Country", "Personel.PerCountry"},      {"Phone", "Personel.PerPhone1"}};

// Not interchangeable with kListAids: Type and Battery Size come from CliAid here and from
// HearingAid there.
const std::vector<SortField> kTestAids = {
    {"Aid Model", "HearingAid.AidModel"},    {"Type", "CliAid.HAType"},
    {"Class", "HearingAid.AidType"},         {"Battery Type", "HearingAid.AidBattType"},
    {"Battery Size", "CliAid.HABattSize"},   {"Manufacturer", "Manufacturer.ManName"},
    {"Serial No", "CliAid.AidSerialNo"},     {"Ear", "CliAid.AidEar"},
    {"Warranty Date", "CliAid.HAWarrantyDate"}, {"Purchase Date", "CliAid.HAPurchaseDate"}};

const std::vector<SortField> kListAids = {
    {"Model", "HearingAid.AidModel"},        {"Type", "HearingAid.AidSubType"},
    {"Class", "HearingAid.AidType"},         {"Battery Type", "HearingAid.AidBattType"},
    {"Battery Size", "HearingAid.AidBattSize"}, {"Manufacturer", "Manufacturer.ManName"},
    {"Serial No", "CliAid.AidSerialNo"},     {"Ear", "CliAid.AidEar"},
    {"Warranty Date", "CliAid.HAWarrantyDate"}, {"Purchase Date", "CliAid.HAPurchaseDate"}};

}  // namespace

const std::vector<SortField>& officeSortFields(int kind) {
  // Static because a reference to it is returned; an ordinary local would be gone by the time the
  // caller used it.
  static const std::vector<SortField> clients = clientFields("Zip Code");
  switch (kind) {
    case 1: return clients;
    case 2: return kModels;
    case 3: return kManufacturers;
    case 4: return kInstruments;
    case 5: return kPersonnel;
    default: return kEmpty;
  }
}

const std::vector<SortField>& testMenuSortFields(int kind) {
  static const std::vector<SortField> clients = clientFields("ZipCode");
  // All the operands are lasting vectors of one type, so the result refers to the table itself. A
  // temporary among them would turn it into a short-lived copy.
  return kind == 1 ? clients : kind == 2 ? kTestAids : kEmpty;
}

// The sort editor passes -1 when its list has closed, which falls to the default and offers no
// fields.
const std::vector<SortField>& listSortFields(int listKind) {
  static const std::vector<SortField> clients = clientFields("ZipCode");
  switch (listKind) {
    case 0: return clients;
    case 1: return kListAids;
    case 2: return kManufacturers;
    case 3: return kInstruments;
    case 4: return kPersonnel;
    default: return kEmpty;
  }
}

}  // namespace orvalis::office::lists
