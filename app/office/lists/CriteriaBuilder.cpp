#include "office/lists/CriteriaBuilder.h"

#include "db/HeldModels.h"
#include "office/lists/RecordsList.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/DateFieldChecks.h"
#include "shell/helpers/FieldValidators.h"

namespace orvalis::office::lists {

void CriteriaBuilder::load(const RecordsList& list) {
  values.fill({});
  comparison.fill(0);
  andPair.fill(false);
  for (int r = 0; r < kCriteriaRows; ++r) {
    captions[static_cast<std::size_t>(r)] = list.columns()[static_cast<std::size_t>(r)].caption;
    fields[static_cast<std::size_t>(r)] = list.columns()[static_cast<std::size_t>(r)].field;
  }
  const int kind = listKindOf(list.TableText());
  heading = kind >= 0 ? listKind(kind).criteriaHeading : "Specify The List Criteria";
  dateRows_ = kind >= 0 ? listKind(kind).dateRows : std::array<bool, kCriteriaRows>{};
  loadedKind_ = list.TableText();
}

std::optional<std::vector<db::CriteriaGroup>> CriteriaBuilder::RunCriter(const RecordsList& list) const {
  // The list kind is read again at each Apply to find the date rows.
  const int kind = listKindOf(list.TableText());
  const std::array<bool, kCriteriaRows> dateRows = kind >= 0 ? listKind(kind).dateRows : dateRows_;
  const std::string format = generalDateFormatText();
  std::vector<db::CriteriaGroup> groups;
  for (int r = 0; r < kCriteriaRows; ++r) {
    const auto row = static_cast<std::size_t>(r);
    // The field of a row is the list's grid column as the list stands now:
    // a list refilled with another kind since the load is narrowed on its
    // own columns, never on the columns of the kind it showed before.
    const std::string& field = list.columns()[row].field;
    if (values[row * 3].empty() || field.empty()) continue;
    db::CriteriaGroup group;
    // The pair just above the row joins it, also when that row is empty.
    group.andWithPrevious = r > 0 && andPair[row - 1];
    for (int i = 0; i < 3; ++i) {
      const std::size_t b = row * 3 + static_cast<std::size_t>(i);
      if (values[b].empty()) continue;
      db::Criterion c;
      c.column = field;
      c.comparison = *db::parseComparison(kComparisons[static_cast<std::size_t>(comparison[b])]);
      if (dateRows[row]) {
        // Read in the office's own date format alone, never in an order
        // guessed from the numbers; a text that is no date is refused as
        // the record windows refuse one, naming the row and the format.
        auto when = parseTypedDate(values[b], format);
        if (!when) {
          messageBox(officeDateFormatSentence("You should enter '" + list.columns()[row].caption + "' in this format: ",
                                              " . The list is not changed!"));
          focusRefusedDate("CSearch(" + std::to_string(b) + ")");
          return std::nullopt;
        }
        c.value = jet::Value(isoDateText(*when));
      } else {
        // Compared as the office stores what people type: without the
        // blanks at its ends.
        c.value = jet::Value(db::typedName(values[b]));
      }
      group.alternatives.push_back(std::move(c));
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

bool CriteriaBuilder::applyListCriteria(RecordsList& list) {
  auto groups = RunCriter(list);
  // The refusal has said what to mend: the list is left as it was.
  if (!groups) return false;
  if (groups->empty()) {
    messageBox("No criteria is defined!");
    return false;
  }
  db::BuiltClause clause = db::buildCriteriaGroups(list.source().query().known, *groups);
  if (!clause.ok) {
    messageBox("Sorry! This query failed to run. Please, check your criteria and try proper one." + clause.error);
    return false;
  }
  std::string error;
  if (!list.applyCriteria(clause, &error)) {
    messageBox("Sorry! This query failed to run. Please, check your criteria and try proper one." + error);
    return false;
  }
  return true;
}

void CriteriaBuilder::resetListCriteria(RecordsList& list) {
  values.fill({});
  comparison.fill(0);
  andPair.fill(false);
  list.resetCriteria();
}

}  // namespace orvalis::office::lists
