/*
 * Turns decimal text from a NOAH export into range-checked integers and loads the export through
 * pugixml. Both loaders first refuse a database this process holds, then hand back an XmlLoad,
 * which parseFailureText turns into the operator's message. The loader that also fills a text
 * string lets lineOfNode find a node's line later, so that text has to stay paired with its
 * document. Client helpers find the CLIENT elements, name one for a message and read its number,
 * with the throwing number parser wrapped so that a bad number becomes an empty result.
 */
#include "noah/XmlValues.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

#include "jet/FilesInUse.h"
#include "mapping/MappingErrors.h"
#include "shell/TextConversion.h"
#include "shell/TextCut.h"
#include "textcase/Utf8.h"

namespace orvalis::noahxml {

namespace {

// Decimal text: an optional sign, digits with an optional decimal point.
std::optional<double> decimalValue(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // At least one digit and at most one point: "12.", ".5" and "-3" pass, while "", "-", ".", "1e5"
  // and " 12" give nothing.
  bool digits = false, point = false;
  for (std::size_t j = i; j < text.size(); ++j) {
    const char c = text[j];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  return parseNumber(text);
}

}  // namespace

std::int32_t xmlWholeNumber(std::string_view text, int bits) {
  const auto value = decimalValue(text);
  if (!value) throw noahmodule::MappingError(noahmodule::kTypeMismatch, "Type mismatch");
  // Rounding comes before the range check, so for 16 bits 32767.4 becomes 32767 and passes, while
  // 32767.5 goes to the even 32768 and overflows.
  const double whole = roundToEvenWhole(*value);
  const double low = bits == 16 ? -32768.0 : -2147483648.0;
  const double high = bits == 16 ? 32767.0 : 2147483647.0;
  // Written as a negated range so that a NaN would fail too; the cast below is undefined for a
  // value outside the int32 range.
  if (!(whole >= low && whole <= high)) noahmodule::throwOverflow();
  return static_cast<std::int32_t>(whole);
}

std::int32_t xmlWholeNumber(const pugi::xml_attribute& attribute, int bits) {
  return xmlWholeNumber(attribute.value(), bits);
}

namespace {

// An office database this process holds, named as the file to import: it
// is no NOAH export, and is never opened beside the connection, whose locks
// its close would drop (jet/FilesInUse.h).
std::optional<XmlLoad> refusedAsHeldDatabase(const std::string& path) {
  if (!jet::heldByThisProcess(path)) return std::nullopt;
  XmlLoad load;
  load.ok = false;
  // Borrows the reader's own I/O status, so callers handle this refusal like any other failed
  // load.
  load.code = static_cast<int>(pugi::status_io_error);
  load.description = "The file is an office database in use, not an XML file";
  return load;
}

}  // namespace

XmlLoad loadXmlFile(pugi::xml_document& document, const std::string& path) {
  if (auto refused = refusedAsHeldDatabase(path)) return *refused;
  const pugi::xml_parse_result result =
      document.load_file(path.c_str(), pugi::parse_default | pugi::parse_comments | pugi::parse_pi);
  XmlLoad load;
  load.ok = static_cast<bool>(result);
  load.code = static_cast<int>(result.status);
  load.description = result.description();
  // An offset means something only once the parser has had text to read, so the two file errors go
  // without one.
  if (!load.ok && result.status != pugi::status_file_not_found && result.status != pugi::status_io_error)
    load.description += " at offset " + std::to_string(result.offset);
  return load;
}

XmlLoad loadXmlFile(pugi::xml_document& document, const std::string& path, std::string& text) {
  if (auto refused = refusedAsHeldDatabase(path)) {
    text.clear();
    return *refused;
  }
  // Binary mode keeps every byte, CR LF pairs included, so that the reader's offsets match
  // positions in the text.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    text.clear();
    return loadXmlFile(document, path);  // the reader names the failure as it always does
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // load_buffer parses a copy of its own, so the text stays unchanged for lineOfNode.
  const pugi::xml_parse_result result = document.load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_comments | pugi::parse_pi);
  XmlLoad load;
  load.ok = static_cast<bool>(result);
  load.code = static_cast<int>(result.status);
  load.description = result.description();
  if (!load.ok) load.description += " at offset " + std::to_string(result.offset);
  return load;
}

int lineOfNode(const pugi::xml_node& node, const std::string& text) {
  // Offsets count in the reader's own UTF-8 copy, which is the file's text
  // only when the file is UTF-8 (or ASCII) itself.
  const bool wide = text.size() >= 2 && ((static_cast<unsigned char>(text[0]) == 0xFF && static_cast<unsigned char>(text[1]) == 0xFE) ||
                                         (static_cast<unsigned char>(text[0]) == 0xFE && static_cast<unsigned char>(text[1]) == 0xFF) ||
                                         text[0] == '\0' || text[1] == '\0');
  const std::ptrdiff_t offset = node.offset_debug();
  if (wide || offset < 0 || static_cast<std::size_t>(offset) > text.size()) return 0;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

std::string parseFailureText(const XmlLoad& load) {
  return std::string("Selected file cannot be read properly. ") +
         "Please make sure the selected file is not corrupt and is a standard XML file. " +
         "(Note: XML Parsing Error: " + std::to_string(load.code) + " - " + load.description + ".) ";
}

pugi::xpath_node_set clientElements(const pugi::xml_document& document) {
  return document.select_nodes("//CLIENTS/CLIENT");
}

std::string xmlClientPlace(const pugi::xml_node& client, std::size_t position) {
  std::string place = "client " + std::to_string(position + 1);
  std::string details;
  const char* number = client.attribute("ClientNo").value();
  // Text that is not valid UTF-8 is left out of the message; a missing attribute reads as an empty
  // string.
  if (*number && utf8::isValid(number)) details = std::string("ClientNo ") + firstCharacters(number, 20);
  std::string name = std::string(client.attribute("FirstName").value()) + " " + client.attribute("LastName").value();
  // With both names missing the joined text is a single space, which counts as no name. With no
  // number either, position 1 gives just "client 2".
  if (utf8::isValid(name) && name != " ") details += (details.empty() ? "" : ", ") + firstCharacters(name, 60);
  return details.empty() ? place : place + " (" + details + ")";
}

std::optional<std::int32_t> xmlClientNumber(const pugi::xml_node& client) {
  const pugi::xml_attribute number = client.attribute("ClientNo");
  if (!number) return std::nullopt;
  try {
    return xmlWholeNumber(number, 32);
  } catch (const noahmodule::MappingError&) {
    return std::nullopt;
  }
}

}  // namespace orvalis::noahxml
