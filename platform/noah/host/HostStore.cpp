/*
 * Turns a MemoryPlatform into an XML file and back. The tree has a noah root, client elements
 * below it, their session elements, and action elements with the data as hexadecimal text. Both
 * directions walk the tree in the same order and count clients and sessions from 1, because the
 * current client and session are stored as positions, not as numbers or names. An attribute added
 * on one side has to be added on the other, or it is lost at the next save.
 */
#include "noah/host/HostStore.h"

#include <pugixml.hpp>

#include <cstdio>
#include <sstream>

#include "noah/NoahError.h"

namespace orvalis::noah {

namespace {

// Fixed-width fields, read back by parseDate: 5 March 2024, 9:07, becomes "2024-03-05 09:07:00",
// 19 characters and the terminator, well inside the buffer.
std::string dateText(const NoahDate& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                d.second);
  return text;
}

// Empty text leaves the date at its defaults. sscanf stops at the first part that does not match,
// so "2024-03-05" sets year, month and day and leaves the time as it was.
NoahDate parseDate(const char* text) {
  NoahDate d;
  if (text && *text) std::sscanf(text, "%d-%d-%d %d:%d:%d", &d.year, &d.month, &d.day, &d.hour, &d.minute, &d.second);
  return d;
}

// Two digits for a byte, the high half first: 0x3F gives 3 and then 15, written "3F".
std::string hexText(const std::vector<std::uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The reverse of hexText, taking small letters too: "3F" gives 3 * 16 + 15 = 63. Empty text gives
// no bytes, and a character that is no hexadecimal digit throws, which ends the whole load.
std::vector<std::uint8_t> parseHex(const char* text) {
  std::vector<std::uint8_t> out;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  // Testing both characters of the pair keeps the loop from stepping over the terminator.
  for (const char* p = text; p[0] && p[1]; p += 2) {
    const int high = nibble(p[0]), low = nibble(p[1]);
    if (high < 0 || low < 0) throw NoahError(kNoahFailed, "The store holds action data that are not hexadecimal.");
    out.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return out;
}

void put(pugi::xml_node node, const char* name, const std::string& value) {
  node.append_attribute(name) = value.c_str();
}

}  // namespace

// Builds the platform from the file, clients first, then their sessions and actions, so that each
// is added to a parent that already exists. Missing attributes read as empty text or 0, so an
// older or shorter element still loads. A file that exists but does not parse throws instead of
// giving an empty platform, which a later save would write over it.
std::shared_ptr<MemoryPlatform> loadStore(const std::filesystem::path& file) {
  auto platform = std::make_shared<MemoryPlatform>();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return platform;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_file(file.c_str());
  if (!parsed) throw NoahError(kNoahFailed, std::string("The NOAH store cannot be read: ") + parsed.description());
  const pugi::xml_node root = doc.child("noah");
  // Positions counted from 1; a missing attribute gives 0, which matches no client or session, so
  // nothing becomes current.
  const int currentClient = root.attribute("currentClient").as_int();
  const int currentSession = root.attribute("currentSession").as_int();
  int clientIndex = 0;
  for (pugi::xml_node c : root.children("client")) {
    ++clientIndex;
    ClientData data;
    data.number = c.attribute("number").as_string();
    data.firstName = c.attribute("firstName").as_string();
    data.middleName = c.attribute("middleName").as_string();
    data.lastName = c.attribute("lastName").as_string();
    data.gender = static_cast<std::int16_t>(c.attribute("gender").as_int());
    data.birthDate = parseDate(c.attribute("birthDate").as_string());
    data.registrationDate = parseDate(c.attribute("registrationDate").as_string());
    data.address1 = c.attribute("address1").as_string();
    data.address2 = c.attribute("address2").as_string();
    data.city = c.attribute("city").as_string();
    data.state = c.attribute("state").as_string();
    data.postalCode = c.attribute("postalCode").as_string();
    data.phone1 = c.attribute("phone1").as_string();
    data.phone2 = c.attribute("phone2").as_string();
    data.physician = c.attribute("physician").as_string();
    data.insuranceAgency = c.attribute("insuranceAgency").as_string();
    data.insurancePhone = c.attribute("insurancePhone").as_string();
    auto client = platform->addClient(data);
    int sessionIndex = 0;
    for (pugi::xml_node s : c.children("session")) {
      ++sessionIndex;
      auto session = client->memorySessions()->addSession(s.attribute("number").as_int(),
                                                          parseDate(s.attribute("date").as_string()));
      for (pugi::xml_node a : s.children("action")) {
        auto action = std::make_shared<MemoryAction>();
        action->dataType()->setCode(static_cast<std::int16_t>(a.attribute("code").as_int()));
        action->dataType()->setFormat(static_cast<std::int16_t>(a.attribute("format").as_int()));
        action->setCreateDate(parseDate(a.attribute("createDate").as_string()));
        action->setTestDate(parseDate(a.attribute("testDate").as_string()));
        action->setTag(a.attribute("tag").as_int());
        action->setFlag(a.attribute("flag").as_int());
        action->setDescription(a.attribute("description").as_string());
        action->setData(parseHex(a.child_value("data")));
        // The element's presence decides, not its length: an empty format200 element still sets a
        // payload, of no bytes, while a missing one leaves the payload unset.
        if (a.child("format200")) action->format200Payload = parseHex(a.child_value("format200"));
        session->actionList.push_back(action);
      }
      // Session positions start again under each client, so both positions must match; the session
      // position alone would pick one from every client that has enough of them.
      if (clientIndex == currentClient && sessionIndex == currentSession) platform->currentSession = session;
    }
    if (clientIndex == currentClient) platform->currentClient = client;
  }
  return platform;
}

// Writes the whole platform anew each time. The text is built in memory first and handed over
// complete, so the old file stays in place until the new one has been written.
void saveStore(const MemoryPlatform& platform, const std::filesystem::path& file) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("noah");
  int currentClient = 0, currentSession = 0;
  int clientIndex = 0;
  for (const auto& client : platform.clients) {
    ++clientIndex;
    // Compared by identity, so two clients with the same name and number are still told apart.
    if (client == platform.currentClient) currentClient = clientIndex;
    const ClientData& d = client->data;
    pugi::xml_node c = root.append_child("client");
    put(c, "number", d.number);
    put(c, "firstName", d.firstName);
    put(c, "middleName", d.middleName);
    put(c, "lastName", d.lastName);
    c.append_attribute("gender") = d.gender;
    put(c, "birthDate", dateText(d.birthDate));
    put(c, "registrationDate", dateText(d.registrationDate));
    put(c, "address1", d.address1);
    put(c, "address2", d.address2);
    put(c, "city", d.city);
    put(c, "state", d.state);
    put(c, "postalCode", d.postalCode);
    put(c, "phone1", d.phone1);
    put(c, "phone2", d.phone2);
    put(c, "physician", d.physician);
    put(c, "insuranceAgency", d.insuranceAgency);
    put(c, "insurancePhone", d.insurancePhone);
    int sessionIndex = 0;
    for (const auto& session : client->memorySessions()->list()) {
      ++sessionIndex;
      // A session counts as current only under the current client. With the second client's third
      // session current, the file gets currentClient 2 and currentSession 3; with no match, both
      // stay 0.
      if (client == platform.currentClient && session == platform.currentSession) currentSession = sessionIndex;
      pugi::xml_node s = c.append_child("session");
      s.append_attribute("number") = session->number();
      put(s, "date", dateText(session->date()));
      for (const auto& action : session->actionList) {
        pugi::xml_node a = s.append_child("action");
        a.append_attribute("code") = action->code();
        a.append_attribute("format") = action->format();
        put(a, "createDate", dateText(action->createDate()));
        put(a, "testDate", dateText(action->testDate()));
        a.append_attribute("tag") = action->tag();
        a.append_attribute("flag") = action->flag();
        put(a, "description", action->description());
        a.append_child("data").text() = hexText(action->data()).c_str();
        if (action->format200Payload) a.append_child("format200").text() = hexText(*action->format200Payload).c_str();
      }
    }
  }
  // The positions are known only after the loops. The session is put in front first and the client
  // in front of it, so currentClient comes first in the file.
  root.prepend_attribute("currentSession") = currentSession;
  root.prepend_attribute("currentClient") = currentClient;
  std::ostringstream out;
  doc.save(out);
  writeFileAtomically(file, out.str());
}

}  // namespace orvalis::noah
