// The links between clients of an import's source and clients of this
// office that the person confirmed although the two differ (another birth
// date or name, another number held here), kept in the office's
// ClientLinks table (made with its first row): the next import of that same
// source client takes the link without asking, and the NOAH hand-over finds
// a NOAH client the person linked under another name or number. The office
// client's own particulars are never changed for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalis::jet {
class Connection;
}  // namespace orvalis::jet

namespace orvalis::db {

// Whose numbers a source client's number is: one source's numbers are
// never taken for another's.
inline constexpr const char* kNoahLinks = "NOAH";
inline constexpr const char* kMergeLinks = "Merge";
inline constexpr const char* kOlderLinks = "Older";

// A source client as the person saw it when they confirmed the link, its
// texts as the Client table would store them; `born` "YYYY-MM-DD" or empty.
struct LinkedSourceClient {
  std::string source;  // kNoahLinks, kMergeLinks or kOlderLinks
  std::string number, first, last, born;
};

// Keeps that `client` of the office is `linked`, unless that is kept
// already. Nothing for a source client with neither a number nor a birth
// date: nothing would find it again but its name. Throws jet::DbError.
void rememberClientLink(jet::Connection& office, std::int64_t client, const LinkedSourceClient& linked);

// The office clients the person confirmed `linked` to be, every particular
// the same (the texts as names are compared), lowest code first; deleted
// ones only `withDeleted`. Throws jet::DbError.
std::vector<std::int64_t> rememberedClients(jet::Connection& office, const LinkedSourceClient& linked,
                                            bool withDeleted = false);

// The office client, not deleted, that the person confirmed to be the NOAH
// client of this number, first name (with the middle name after a blank)
// and last name, whatever its birth date; the lowest code, 0 when none.
// Throws jet::DbError.
std::int64_t rememberedNoahClient(jet::Connection& office, const std::string& number, const std::string& first,
                                  const std::string& last);

}  // namespace orvalis::db
