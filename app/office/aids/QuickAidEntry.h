// The quick entry of a hearing aid without its window: the typed manufacturer,
// model and serial become a Manufacturer, HearingAid and CliAid row as needed,
// in one transaction. The entry keeps the identity and a copy of the aid it
// wrote itself, so the next Save updates that row and New and Exit can tell
// whether the operator changed anything since.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/RowAsRead.h"
#include "jet/Connection.h"

namespace orvalis::office {

struct QuickAidValues {
  std::string manufacturer;
  std::string model;
  std::string aidClass;  // HearingAid.AidType
  std::string type;      // HearingAid.AidSubType and CliAid.HAType
  std::string batteryType;
  std::string batterySize;
  std::string serial;
  std::string ear;
  std::string comment;
  std::string warrantyDate;  // ISO or empty
  std::string purchaseDate;  // ISO or empty

  friend bool operator==(const QuickAidValues&, const QuickAidValues&) = default;
  bool anythingEntered() const;
};

inline constexpr const char* kQuickAidMissingText = "Hearing Aid: 'Model Name' and 'Serial Number' must be entered";
inline constexpr const char* kQuickAidDuplicateText = "This aid is already saved in the database. ";
// A model name that several makers have, typed without a maker.
std::string modelOfSeveralMakersText(const std::string& model, const std::vector<std::string>& makers);

class QuickAidEntry {
 public:
  explicit QuickAidEntry(jet::Connection& db) : db_(db) {}

  // The owner the next save writes (none: available aid).
  std::optional<std::int64_t> clientCode;

  bool saved() const { return saved_; }
  std::int64_t cliAidCode() const { return cliAidCode_; }
  std::int64_t modelCode() const { return modelCode_; }
  const QuickAidValues& copy() const { return copy_; }

  // True when something is entered and nothing saved yet, or when the saved
  // aid differs from what is in the boxes now.
  bool needsSaving(const QuickAidValues& now) const;

  // Writes the entry; true when it wrote. Refusals and failures show their
  // box and write nothing.
  bool save(const QuickAidValues& values);
  // Starts a further aid for the same client.
  void startNew();

  // The live model of that name made by the live maker of that name, or of
  // that name alone when no maker is given; the first one stored. None: a
  // save adds the model, under that maker. Names are taken without the
  // blanks at their ends (typedName). With no maker given, the makers of
  // the models of that name, in name order, when more than one makes it:
  // the name alone does not say which the aid is, and no model is found.
  struct FoundModel {
    std::optional<std::int64_t> code;
    std::vector<std::string> makers;
  };
  static FoundModel findModel(jet::Connection& db, const std::string& manufacturer, const std::string& model);

  // "Manufacturer. Model. S/N: serial" for each aid of the client, with its
  // CliAidCode, in model and serial order.
  static std::vector<std::pair<std::string, std::int64_t>> aidLinesOfClient(jet::Connection& db,
                                                                              std::int64_t cliCode);

 private:
  jet::Connection& db_;
  bool saved_ = false;
  std::int64_t cliAidCode_ = 0;
  std::int64_t modelCode_ = 0;
  std::optional<std::int64_t> savedClient_;
  QuickAidValues copy_;
  // The aid's row as the last Save left it.
  db::RowAsRead written_;
};

}  // namespace orvalis::office
