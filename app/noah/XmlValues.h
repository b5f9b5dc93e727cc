// Values of a NOAH XML export as the import reads them: whole numbers of a
// given width from decimal text, and the export file loaded into a document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace orvalis::noahxml {

// A whole number of `bits` (16 or 32) from decimal text, a fraction rounded
// half to even. Type mismatch (13) for an empty or non-numeric text,
// overflow (6) outside the width; both as noahmodule::MappingError.
std::int32_t xmlWholeNumber(std::string_view text, int bits);
// The same for an attribute (which must be present).
std::int32_t xmlWholeNumber(const pugi::xml_attribute& attribute, int bits);

// Loads a file whole. Comments and processing instructions count as nodes,
// white space between elements does not.
struct XmlLoad {
  bool ok = false;
  int code = 0;             // the reader's status code when it failed
  std::string description;  // the reader's reason
};
XmlLoad loadXmlFile(pugi::xml_document& document, const std::string& path);
// The same, keeping the file's text in `text` so that a place in the
// document can be told by its line.
XmlLoad loadXmlFile(pugi::xml_document& document, const std::string& path, std::string& text);

// The line (from 1) at which a node of a document loaded from `text`
// stands; 0 when it cannot be told.
int lineOfNode(const pugi::xml_node& node, const std::string& text);

// "Selected file cannot be read properly. ..." with the reader's code and reason.
std::string parseFailureText(const XmlLoad& load);

// The CLIENT elements that are children of a CLIENTS element, anywhere, in
// document order.
pugi::xpath_node_set clientElements(const pugi::xml_document& document);

// "client 2 (ClientNo 12, Jane Doe)": a client element at `position` (from
// 0) of the file, counted from 1 as the operator counts the clients.
std::string xmlClientPlace(const pugi::xml_node& client, std::size_t position);

// A client's ClientNo; none when it is missing or no whole number of 32
// bits: such a client cannot be listed, checked or found again.
std::optional<std::int32_t> xmlClientNumber(const pugi::xml_node& client);

}  // namespace orvalis::noahxml
