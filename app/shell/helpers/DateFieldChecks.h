// What a save says of a date field it will not store. Every date field reads
// the office's general date format (parseTypedDate), so every refusal names
// that format as the main menu names it, in the field's own sentence, and gives the keyboard back to
// the refused field. A birth date after today belongs to no one: a save
// that would store one says so and stores nothing.
#pragma once

#include <string>
#include <string_view>

namespace orvalis {

// The field's sentence with the office's date format where it names the
// format: `before` + "dd/mm/yyyy" + `after` ("dd/mmm/yyyy" where the office
// keeps "dd mmm yyyy", as its menu entry reads).
std::string officeDateFormatSentence(std::string_view before, std::string_view after);

// True for what a save takes from a date picker (isPickedDate: no date or an
// ISO date). Otherwise the sentence is said with the office's format, the
// picker named `picker` gets the keyboard back, and false.
bool pickedDateAccepted(const std::string& picked, std::string_view before, std::string_view after,
                        const std::string& picker);

// True unless `picked` is an ISO date after today's date. Otherwise
// "'<name>' <date> is after today. The record is not saved!" is said, the
// date in the office's format, the picker gets the keyboard back, and false.
bool birthDateNotAfterToday(const std::string& picked, std::string_view name, const std::string& picker);

}  // namespace orvalis
