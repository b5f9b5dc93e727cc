// The program-wide state of the test menu: its two outlines (client outline
// `OutOrvalis`, hearing-aid outline `Outorvalis2`), its two record sets
// (`Data1` clients, `Data2` individual hearing aids) and the codes the
// openers, the launcher and the savers hand one another. The window shows
// this state; the builders and commands work on it without any widget.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jet/Connection.h"

namespace orvalis::navigator {

// One line of an outline. Level 1 is the root; `key` is the line's item data.
struct OutlineLine {
  std::string text;
  int level = 1;
  std::int64_t key = 0;
  int picture = 0;  // 0 not set, 1 open node, 2 leaf
  bool expanded = false;
};

class Outline {
 public:
  void clear() {
    lines_.clear();
    selected_ = -1;
  }
  // Appends a line and returns its index.
  int add(std::string text, int level, std::int64_t key = 0, int picture = 0);
  void remove(int index);
  int count() const { return static_cast<int>(lines_.size()); }
  const OutlineLine& line(int index) const { return lines_.at(static_cast<std::size_t>(index)); }
  OutlineLine& line(int index) { return lines_.at(static_cast<std::size_t>(index)); }
  const std::vector<OutlineLine>& lines() const { return lines_; }
  int selected() const { return selected_; }
  void select(int index) { selected_ = index < count() ? index : -1; }
  // The index of the first line of that level and key, or -1.
  int find(int level, std::int64_t key) const;

 private:
  std::vector<OutlineLine> lines_;
  int selected_ = -1;
};

// A query with its bound values.
struct BoundQuery {
  std::string sql;
  jet::Params params;
};

// A record set as the window's data controls keep it: the rows of its query
// and a position; before the first row (BOF) when empty.
class RecordSet {
 public:
  void load(jet::Connection& db, const BoundQuery& source);
  // Loads `source` and stands again on the row whose `column` holds the
  // code the current row held, where the new rows hold it (else on the
  // first): a list read again keeps the person's record.
  void reload(jet::Connection& db, const BoundQuery& source, const std::string& column);
  void close() {
    rows_.clear();
    position_ = -1;
  }
  const BoundQuery& source() const { return source_; }
  int count() const { return static_cast<int>(rows_.size()); }
  bool bof() const { return position_ < 0 || rows_.empty(); }
  bool eof() const { return position_ >= count(); }
  bool hasCurrent() const { return !bof() && !eof(); }
  const jet::Row& current() const { return rows_.at(static_cast<std::size_t>(position_)); }
  const jet::Row& row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
  int position() const { return position_; }
  void moveFirst() { position_ = rows_.empty() ? -1 : 0; }
  void moveLast() { position_ = rows_.empty() ? -1 : count() - 1; }
  void moveTo(int index) { position_ = index; }
  // Moves to the first row whose column holds `key`; false (and the
  // position kept) when there is none.
  bool findFirst(const std::string& column, std::int64_t key);
  // The index of the first row whose column holds `key`; -1 when none.
  int indexOf(const std::string& column, std::int64_t key) const;
  // The current row's column as a whole number; nullopt without a current
  // row or for a null value.
  std::optional<std::int64_t> currentCode(const std::string& column) const;

 private:
  BoundQuery source_;
  std::vector<jet::Row> rows_;
  int position_ = -1;
};

struct TestMenuState {
  Outline clientOutline;  // OutOrvalis
  Outline aidOutline;     // Outorvalis2
  RecordSet data1;        // clients
  RecordSet data2;        // individual hearing aids with model, maker and owner
  int tab = 0;            // SSTab1: 0 clients, 1 hearing aids

  // Codes handed between the test menu, the launcher, the test windows and the savers.
  std::int64_t currentTestCode = 0;
  std::int64_t currentClientCode = 0;
  std::int64_t currentAidCode = 0;
  // The client and individual aid the test menu opens on next (the main
  // menu's "test"); written when the test menu closes, 0 until then.
  std::int64_t testMenuClientCode = 0;
  std::int64_t testMenuClientAidCode = 0;
  // The test lines last given Open; -1 after the window loads.
  std::int64_t lastClientTestCode = -1;
  std::int64_t lastAidTestCode = -1;
  bool newAudiogramFlag = false;
  bool newResponseTestFlag = false;
};

TestMenuState& testMenuState();

// The page size of both outlines.
inline constexpr int outlinePageSize = 30;

}  // namespace orvalis::navigator
