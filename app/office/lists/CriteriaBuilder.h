// The list criteria builder `ECriter` without its widgets: six rows, one per
// grid column 0 to 5 of the records list, each with three value boxes whose
// values are alternatives (OR), and between each two rows a pair of ribbons
// choosing AND or OR. Apply builds one group per filled row through the
// shared builder (values bound, " like " taking * and ? as wildcards, dates
// read in the general date format) and adds it to the list's query; Reset
// gives the list back the query it was filled with.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "db/QueryBuilder.h"

namespace orvalis::office::lists {

class RecordsList;

inline constexpr int kCriteriaRows = 6;
inline constexpr int kCriteriaBoxes = 18;
inline constexpr std::array<const char*, 6> kComparisons = {" = ", " > ", " < ", " <> ", " like ", " not like "};

class CriteriaBuilder {
 public:
  // The window's load: comparisons back to " = ", every pair on OR, the
  // captions and fields read from the list's grid.
  void load(const RecordsList& list);

  std::string heading = "Enter The List Criteria";
  // The records list's design columns until a list is read.
  std::array<std::string, kCriteriaRows> captions{"Name", "Type", "Phone", "City", "State", "Found. date"};  // Lsearch(r)
  std::array<std::string, kCriteriaRows> fields{};
  std::array<std::string, kCriteriaBoxes> values{};   // CSearch(b)
  std::array<int, kCriteriaBoxes> comparison{};       // List1(b), index in kComparisons
  std::array<bool, kCriteriaRows - 1> andPair{};      // fchk1(k) pressed; fchk1(k+5) otherwise

  // The groups of the filled rows; nullopt when a box of a date row holds
  // no date in the office's date format, after the box that names the row
  // and the format, the keyboard back in that box. An empty vector when no
  // row is filled.
  std::optional<std::vector<db::CriteriaGroup>> RunCriter(const RecordsList& list) const;
  // True when the list took the criteria.
  bool applyListCriteria(RecordsList& list);
  void resetListCriteria(RecordsList& list);
  // The list kind the captions were read for ("" before a load).
  const std::string& loadedKind() const { return loadedKind_; }
  // Row r of the list loaded holds dates.
  bool isDateRow(std::size_t r) const { return r < dateRows_.size() && dateRows_[r]; }

 private:
  std::array<bool, kCriteriaRows> dateRows_{};
  std::string loadedKind_;
};

}  // namespace orvalis::office::lists
