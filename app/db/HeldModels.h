// Finding the office's hearing-aid model that a typed or imported model
// name stands for. Makers share model names ("Pro 3" of one maker is no
// "Pro 3" of another), so a model is found by its maker and its name; a
// name alone finds a model only while no other maker has that name, and
// nothing chooses a maker for the person or the import. Quick entry, the
// model save's neighbours and every import find models through here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jet/Connection.h"

namespace orvalis::db {

// A name or identifier a person types (a maker's, model's or client's
// name; a client or social security number, an aid's or instrument's
// serial number) as it is looked up, compared and stored: without the
// blanks at its ends (spaces, tabs, a pasted no-break space), which no list
// shows, so that "Hörwerk Süd " is the maker "Hörwerk Süd", " Pro 3" the
// model "Pro 3", "Lee " the client "Lee" and "S-1 " the serial "S-1",
// never a second one that looks the same. Compared with what the office
// holds, it goes through sameTexts, as names do (letter case aside).
std::string typedName(std::string_view typed);

// The columns that hold what typedName is for: every name and identifier a
// person types. Whatever stores into one of them (a window's save, an
// import's copy) stores typedName of its text, and the upgrade trims them
// in files stored before.
struct TypedNameColumn {
  const char* table;
  const char* column;
};
const std::vector<TypedNameColumn>& typedNameColumns();
// Whether `column` of `table` is one of them (names compared as SQL
// compares them, letter case aside).
bool holdsTypedName(std::string_view table, std::string_view column);

// A model of the office with the name looked for, and its maker (null when
// it has none; a deleted maker counts as none but for an import).
struct ModelOfMaker {
  std::int64_t code = 0;
  jet::Value maker;
  std::string makerName;
};

// Every model named `model` (compared as the office compares names, the
// blanks at its ends aside), lowest code first; of a maker named `makerName`
// only, when one is given. Deleted models, and deleted makers as the
// models' makers, only `withDeleted`: an import finds again the models it
// copied of a maker its source holds as deleted (and it copies as deleted),
// where a person typing picks among live makers only. Throws jet::DbError.
std::vector<ModelOfMaker> modelsNamed(jet::Connection& db, const std::string& model, bool withDeleted,
                                      const std::string& makerName = {});

// The makers of `models`, each once, as the boxes name them (the model with
// no maker as an empty name), sorted.
std::vector<std::string> makersOf(const std::vector<ModelOfMaker>& models);

// Which of `models` a source whose maker is `maker` stands for: the office
// maker's code (a model of that maker), null when the source names no
// maker or its maker is not known here yet (the one model of that name
// when one maker alone has it, or the one with no maker), -1 for a maker
// the run is to add (none). 0 when none is.
std::int64_t modelOfMaker(const std::vector<ModelOfMaker>& models, const jet::Value& maker);

}  // namespace orvalis::db
