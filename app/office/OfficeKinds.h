// The five kinds of office record, indexed as the Office Manager's tabs:
// 0 client, 1 hearing-aid model, 2 manufacturer, 3 test instrument,
// 4 personnel. Their record sources, the sort-order keys and defaults, and
// the texts the commands show for each.
#pragma once

#include <array>
#include <string>

#include "db/records/RecordSource.h"

namespace orvalis::office {

inline constexpr int kKindCount = 5;
enum Kind : int { kClient = 0, kAidModel = 1, kManufacturer = 2, kInstrument = 3, kPersonnel = 4 };

struct KindTexts {
  const char* listKey;        // item key of the record-kind list
  const char* listText;       // its text, and the caption after "Orvalis Office Manager: "
  int listIcon;
  const char* firstControl;   // focus after a tab change
  const char* deleteTip;      // tip of the toolbar's delete button
  const char* countText;      // status panel 2
  const char* pendingName;    // in "'Save' the new ... or 'Cancel' ..."
  const char* savePrompt;     // before New, a move, sort and search
  const char* noRecordText;   // a move on an empty tab
  const char* exitPrompt;     // at exit
  const char* keyColumn;
};

const KindTexts& kindTexts(int kind);

// The record source of a kind, in the settings' office sort order (the
// kind's default when the settings name an unknown column).
db::RecordSourceDefinition recordSourceDefinition(int kind);
// The sort-order text the settings hold for the kind.
std::string officeSortOrder(int kind);

// Start-of-window texts.
inline constexpr const char* kDesignCaption = "Orvalis - Office Manager";
inline constexpr const char* kCaptionPrefix = "Orvalis Office Manager: ";
inline constexpr const char* kNoRecordsText = "Total # of Records: 0";
inline constexpr const char* kTotalAidsCaption = "Total number of hearing aids";

// The New button in its two states.
inline constexpr int kNewPicture = 4;
inline constexpr int kCancelPicture = 11;
inline constexpr const char* kNewTip = "Create a new record";
inline constexpr const char* kCancelTip = "Cancel creating a new record";
inline constexpr const char* kNewCaption = "New";
inline constexpr const char* kCancelCaption = "Cancel New Record";

// Masks that count as no value.
inline constexpr const char* kEmptySocSec = "___-__-____";
bool isEmptyPhone(const std::string& text);

}  // namespace orvalis::office
