#include "office/OthersLike.h"

#include "shell/MessageBox.h"

namespace orvalis::office {

OthersLike othersLike(const std::string& record, const std::string& table, const std::string& keyColumn,
                      const std::string& deleteFlag, const std::string& where, jet::Params params,
                      std::int64_t exclude) {
  OthersLike others;
  others.record = record;
  // The delete flag is read from the rows the terms of `where` find through
  // their indexes ("+" keeps it from choosing an index of its own): it holds
  // the same value for nearly every row, and read through an index of its
  // own it would have every record looked at.
  others.select = "SELECT " + keyColumn + " FROM " + table + " WHERE " +
                  (deleteFlag.empty() ? std::string() : "+" + deleteFlag + " = 0 AND ") + where + " AND " + keyColumn +
                  " <> ?";
  params.push_back(jet::Value(exclude));
  others.params = std::move(params);
  return others;
}

bool askAboutOthers(jet::Connection& db, const OthersLike& others, const std::string& question,
                    db::StillAsShown& answered) {
  std::vector<std::int64_t> found = db::keysFound(db, others.select, others.params);
  if (!found.empty() && messageBox(question, BoxButtons::YesNo, "Warning!") != BoxAnswer::Yes) return false;
  answered.exactly(others.record, others.select, others.params, std::move(found));
  return true;
}

bool refuseForOthers(jet::Connection& db, const OthersLike& others, const std::string& refusal,
                     db::StillAsShown& answered) {
  if (!db::keysFound(db, others.select, others.params).empty()) {
    messageBox(refusal, BoxIcon::Exclamation, "Warning!");
    return false;
  }
  answered.exactly(others.record, others.select, others.params, {});
  return true;
}

}  // namespace orvalis::office
