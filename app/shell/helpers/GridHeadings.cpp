// The headings of a grid's cells, read from its fixed cells.
#include "shell/helpers/GridHeadings.h"

#include <algorithm>

#include "textcase/NameCase.h"

namespace orvalis {

namespace {

std::string headingText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The texts of a column's heading rows, top to bottom, its heading outside
// the grid first, blanks and repeats of the one above left out (a heading
// merged down is one heading).
std::vector<std::string> headingTexts(const GridModel& model, const std::string& outside, int col) {
  std::vector<std::string> texts;
  if (std::string text = headingText(outside); !text.empty()) texts.push_back(std::move(text));
  for (int r = 0; r < model.fixedRows(); ++r) {
    std::string text = headingText(model.textMatrix(r, col));
    if (!text.empty() && (texts.empty() || texts.back() != text)) texts.push_back(std::move(text));
  }
  return texts;
}

// The last `depth` of the texts, joined as they are read.
std::string lastHeadings(const std::vector<std::string>& texts, std::size_t depth) {
  std::string joined;
  for (std::size_t i = texts.size() - std::min(depth, texts.size()); i < texts.size(); ++i) {
    if (!joined.empty()) joined += ' ';
    joined += texts[i];
  }
  return joined;
}

// An input-level column's heading ("In(dBSPL)", "In (dB)"): its lowest
// heading starts with the word "In". The unit is what its parentheses hold.
bool isInputHeading(const std::string& folded) {
  return folded.rfind("in", 0) == 0 && (folded.size() == 2 || folded[2] == '(' || folded[2] == ' ');
}

std::string unitInParentheses(const std::string& text) {
  const auto open = text.find('(');
  const auto close = text.find(')', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || close == std::string::npos) return {};
  return headingText(text.substr(open + 1, close - open - 1));
}

bool isFrequencyNumber(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// A place given with its unit: "250 Hz", "90°".
std::string withUnit(std::string text, const std::string& unit) {
  if (!isFrequencyNumber(text) || unit.empty()) return text;
  return unit == "°" ? text + unit : text + ' ' + unit;
}

// What a column's (or row's) headings make it: a column of places (a
// frequency, "Freq..." or "(Hz)"; an angle), and the unit of its places.
struct PlaceKind {
  bool place = false;
  std::string unit;
};
PlaceKind placeKind(const std::string& folded) {
  if (folded.find("khz") != std::string::npos) return {true, "kHz"};
  if (folded.find("freq") != std::string::npos || folded.find("(hz)") != std::string::npos) return {true, "Hz"};
  if (folded.find("angle") != std::string::npos) return {true, "°"};
  return {};
}

}  // namespace

GridHeadings::GridHeadings(const GridModel& model, OutsideHeadings outside)
    : model_(model), outside_(std::move(outside)) {
  const int cols = model.cols();
  outside_.columns.resize(static_cast<std::size_t>(std::max(cols, 0)));
  outside_.rows.resize(static_cast<std::size_t>(std::max(model.rows(), 0)));
  std::vector<std::vector<std::string>> texts;
  std::size_t deepest = 0;
  for (int c = 0; c < cols; ++c) {
    texts.push_back(headingTexts(model, outside_.columns[static_cast<std::size_t>(c)], c));
    deepest = std::max(deepest, texts.back().size());
    const PlaceKind kind = placeKind(names::lowerName(lastHeadings(texts.back(), texts.back().size())));
    frequencyColumn_.push_back(kind.place);
    // An input/output grid's rows stand at the input levels of its "In"
    // columns, as a response grid's stand at its frequencies.
    const std::string lowest = texts.back().empty() ? std::string() : texts.back().back();
    const bool input = !kind.place && isInputHeading(names::lowerName(lowest));
    inputColumn_.push_back(input);
    unit_.push_back(input ? unitInParentheses(lowest) : kind.place ? kind.unit : "Hz");
  }
  for (int r = 0; r < model.rows(); ++r) {
    // Rows of places are those a caption beside the grid calls so; a grid's
    // own row labels name parameters, whatever words they hold.
    const std::string& caption = outside_.rows[static_cast<std::size_t>(r)];
    const PlaceKind kind = r >= model.fixedRows() ? placeKind(names::lowerName(caption)) : PlaceKind{};
    placeRow_.push_back(kind.place);
    rowUnit_.push_back(kind.unit);
    // A row of frequencies heads the values below it, not itself.
    labelRow_.push_back(kind.place || r < model.fixedRows() ? -1
                        : r > model.fixedRows() && placeRow_[static_cast<std::size_t>(r - 1)] ? r - 1
                        : r > model.fixedRows() ? labelRow_.back()
                                                : -1);
  }
  for (int c = 0; c < cols; ++c) labelColumn_.push_back(findLabelColumn(c));
  // Each title as short as tells it from the other columns: its lowest
  // heading first, then with the headings above it.
  titles_.assign(static_cast<std::size_t>(cols), std::string());
  std::vector<bool> settled(static_cast<std::size_t>(cols), false);
  for (std::size_t depth = 1; depth <= deepest; ++depth) {
    std::vector<std::string> candidates;
    for (int c = 0; c < cols; ++c) candidates.push_back(lastHeadings(texts[static_cast<std::size_t>(c)], depth));
    for (std::size_t c = 0; c < candidates.size(); ++c) {
      if (settled[c]) continue;
      titles_[c] = candidates[c];
      const bool alone = std::count(candidates.begin(), candidates.end(), candidates[c]) == 1;
      if (alone || depth >= texts[c].size()) settled[c] = true;
    }
  }
}

const std::string& GridHeadings::columnTitle(int col) const {
  static const std::string none;
  return col >= 0 && col < static_cast<int>(titles_.size()) ? titles_[static_cast<std::size_t>(col)] : none;
}

int GridHeadings::labelColumn(int col) const {
  return col >= 0 && col < static_cast<int>(labelColumn_.size()) ? labelColumn_[static_cast<std::size_t>(col)] : -1;
}

int GridHeadings::findLabelColumn(int col) const {
  for (int c = std::min(col, static_cast<int>(frequencyColumn_.size()) - 1); c >= 0; --c) {
    if (!frequencyColumn_[static_cast<std::size_t>(c)] && !inputColumn_[static_cast<std::size_t>(c)]) continue;
    // A frequency (or input) column of values (one of a pair) heads the
    // values beside it, not itself.
    if (c == col && c >= model_.fixedCols()) return -1;
    return c;
  }
  return -1;
}

std::vector<std::string> GridHeadings::rowTexts(int row) const {
  std::vector<std::string> texts;
  if (row >= 0 && row < static_cast<int>(outside_.rows.size()))
    if (std::string text = headingText(outside_.rows[static_cast<std::size_t>(row)]); !text.empty())
      texts.push_back(std::move(text));
  for (int c = 0; c < model_.fixedCols(); ++c) {
    std::string text = headingText(model_.textMatrix(row, c));
    if (!text.empty() && (texts.empty() || texts.back() != text)) texts.push_back(std::move(text));
  }
  return texts;
}

std::string GridHeadings::rowHeading(int row, int col) const {
  if (row < model_.fixedRows() || row >= model_.rows() || col < model_.fixedCols() || col >= model_.cols()) return {};
  if (const int label = labelColumn(col); label >= 0) {
    const std::string text = headingText(model_.textMatrix(row, label));
    const auto at = static_cast<std::size_t>(label);
    if (inputColumn_[at]) {
      // "In 50 dBSPL": the level the output stands at, said as an input.
      if (text.empty()) return text;
      return "In " + text + (unit_[at].empty() ? std::string() : ' ' + unit_[at]);
    }
    return withUnit(text, unit_[at]);
  }
  const std::vector<std::string> texts = rowTexts(row);
  return lastHeadings(texts, texts.size());
}

bool GridHeadings::isPlaceRow(int row) const {
  return row >= 0 && row < static_cast<int>(placeRow_.size()) && placeRow_[static_cast<std::size_t>(row)];
}

int GridHeadings::labelRow(int row) const {
  return row >= 0 && row < static_cast<int>(labelRow_.size()) ? labelRow_[static_cast<std::size_t>(row)] : -1;
}

std::string GridHeadings::columnHeading(int row, int col) const {
  if (row < model_.fixedRows() || row >= model_.rows() || col < model_.fixedCols() || col >= model_.cols())
    return columnTitle(col);
  if (const int label = labelRow(row); label >= 0)
    return withUnit(headingText(model_.textMatrix(label, col)), rowUnit_[static_cast<std::size_t>(label)]);
  return columnTitle(col);
}

namespace {

// The heading every cell from `first` to before `end` reads alike: empty
// where none reads one, none at all where two read differently.
template <typename HeadingAt>
std::optional<std::string> headingReadAlike(int first, int end, HeadingAt headingAt) {
  std::string shared;
  for (int i = first; i < end; ++i) {
    const std::string heading = headingAt(i);
    if (heading.empty()) continue;
    if (!shared.empty() && heading != shared) return std::nullopt;
    shared = heading;
  }
  return shared;
}

}  // namespace

std::optional<std::string> GridHeadings::sharedColumnHeading(int col) const {
  const std::optional<std::string> shared =
      headingReadAlike(model_.fixedRows(), model_.rows(), [&](int r) { return columnHeading(r, col); });
  if (shared && shared->empty()) return columnTitle(col);
  return shared;
}

std::optional<std::string> GridHeadings::sharedRowHeading(int row) const {
  return headingReadAlike(model_.fixedCols(), model_.cols(), [&](int c) { return rowHeading(row, c); });
}

bool GridHeadings::standsForNoPlace(int row, int col) const {
  if (row < model_.fixedRows() || row >= model_.rows() || col < model_.fixedCols() || col >= model_.cols()) return false;
  return rowHeading(row, col).empty() && rowsHaveHeadings(col);
}

bool GridHeadings::rowsHaveHeadings(int col) const {
  // A grid whose label column is blank all the way down names no rows: its
  // rows are places all the same.
  const int label = labelColumn(col);
  const int first = label >= 0 ? label : 0;
  const int last = label >= 0 ? label : model_.fixedCols() - 1;
  for (int r = model_.fixedRows(); r < model_.rows(); ++r) {
    if (label < 0 && !headingText(outside_.rows[static_cast<std::size_t>(r)]).empty()) return true;
    for (int c = first; c <= last; ++c)
      if (!headingText(model_.textMatrix(r, c)).empty()) return true;
  }
  return false;
}

bool cellStandsForNoPlace(const GridModel& model, int row, int col) {
  return GridHeadings(model).standsForNoPlace(row, col);
}

}  // namespace orvalis
