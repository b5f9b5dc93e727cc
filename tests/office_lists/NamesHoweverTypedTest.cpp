// Names as clerks in Turkish, German and French offices type them, found
// as they are stored: in capitals or in mixed case, with I, ı, İ and i one
// letter and ß one with ss, on any workstation (this test runs again in
// German and in Turkish: tests/CMakeLists.txt).
#include <algorithm>

#include "ListsFixture.h"
#include "office/aids/QuickClientEntry.h"
#include "office/lists/CriteriaBuilder.h"
#include "office/lists/RecordSearch.h"
#include "db/UpgradeSteps.h"

namespace orvalis::testing {
namespace {

using office::lists::CriteriaBuilder;
using office::lists::RecordSearch;

struct StoredName {
  const char* first;
  const char* last;
};

const StoredName kStored[] = {
    {"İsmail", "Yılmaz"}, {"İSMAİL", "YILMAZ"},       {"Ayşe", "Işık"},     {"AYŞE", "IŞIK"},
    {"Irmak", "Ilgaz"},   {"Jörg", "Strauß"},         {"JÖRG", "STRAUSS"},  {"Élodie", "Dubois-Lefèvre"},
    {"ÉLODIE", "DUBOIS-LEFÈVRE"}, {"Zoë", "Ångström"}, {"Ann", "Lee"},       {"Çağla", "ÖZTÜRK"}};

// A name as typed, with the stored clients it names.
struct TypedName {
  const char* first;
  const char* last;
  std::vector<int> stored;
};

const TypedName kTyped[] = {
    {"ismail", "yılmaz", {0, 1}},   {"ismail", "yilmaz", {0, 1}},     {"ISMAIL", "YILMAZ", {0, 1}},
    {"İSMAİL", "Yilmaz", {0, 1}},   {"ayşe", "ışık", {2, 3}},         {"AYŞE", "IŞİK", {2, 3}},
    {"ayşe", "işik", {2, 3}},       {"ırmak", "ılgaz", {4}},          {"irmak", "ilgaz", {4}},
    {"IRMAK", "ILGAZ", {4}},        {"jörg", "strauss", {5, 6}},      {"JÖRG", "STRAUẞ", {5, 6}},
    {"élodie", "dubois-lefèvre", {7, 8}}, {"ÉLODIE", "Dubois-LEFÈVRE", {7, 8}}, {"zoë", "ångström", {9}},
    {"ZOË", "ÅNGSTRÖM", {9}},       {"ann", "lee", {10}},             {"ANN", "LEE", {10}},
    {"çağla", "öztürk", {11}},      {"ÇAĞLA", "Öztürk", {11}}};

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Record Search as the name is typed and then searched, the client list's
// criteria on the last name, and the quick entry of a client: every stored
// client of the name typed is listed and none other, and the quick entry
// asks whether to store another client of that full name.
TEST_F(ListsFixture, TurkishGermanAndAccentedNamesAreFoundHoweverTyped) {
  for (const StoredName& stored : kStored) client(stored.first, stored.last);
  load();
  ASSERT_TRUE(list.fill(db, 0, 1, manager.get()));
  CriteriaBuilder criteria;
  criteria.load(list);
  RecordSearch search;
  auto listed = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < search.rowCount(); ++i) out.push_back(search.row(i).text);
    return sorted(out);
  };
  const long long clients = count("SELECT COUNT(*) FROM Client");
  for (const TypedName& typed : kTyped) {
    SCOPED_TRACE(std::string(typed.first) + " " + typed.last);
    std::vector<std::string> firstNames, lastNames;
    for (int i : typed.stored) {
      firstNames.push_back(std::string(kStored[i].first) + " ");
      lastNames.push_back(kStored[i].last);
    }
    search.setUp(db, 1, 1, manager.get());
    search.boxChanged(0, typed.first);
    search.boxChanged(1, typed.last);
    EXPECT_EQ(listed(), sorted(firstNames)) << "as typed";
    boxes.clear();
    search.RunSearch();
    EXPECT_EQ(listed(), sorted(firstNames)) << "searched";
    EXPECT_TRUE(boxes.texts().empty());

    criteria.resetListCriteria(list);
    criteria.values[0] = typed.last;  // "Last Name" =
    ASSERT_TRUE(criteria.applyListCriteria(list));
    EXPECT_EQ(sorted(column(list, 0)), sorted(lastNames)) << "criteria";

    office::QuickClientEntry quick(*db);
    office::QuickClientValues values;
    values.firstName = typed.first;
    values.lastName = typed.last;
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::No);
    EXPECT_FALSE(quick.save(values));
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{" Another Client already have the same full name, Do you want to Continue?"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), clients);
  }
}

// An older office kept a person's last name with a blank at its end beside
// the same name without one. Once the program has opened the office, the
// search lists both as typed and as searched, as the office counts them.
TEST_F(ListsFixture, APersonStoredWithABlankAtTheNamesEndIsFoundAsTheOfficeCountsThem) {
  db->insert("Personel", {{"PerName", "Ayşe"}, {"PerLastName", "IŞIK"}});
  db->insert("Personel", {{"PerName", "Ayşe"}, {"PerLastName", "IŞIK "}});
  ASSERT_TRUE(db::upgradeDatabaseAt(shellState().currentDatabasePath).failedSteps.empty());
  RecordSearch search;
  search.setUp(db, 5, 1, nullptr);
  search.boxChanged(1, "ışık");
  EXPECT_EQ(search.rowCount(), 2) << "as typed";
  search.RunSearch();
  EXPECT_EQ(search.rowCount(), 2) << "searched";
  EXPECT_EQ(count("SELECT COUNT(*) FROM Personel WHERE PerDel = 0"), 2);
}

}  // namespace
}  // namespace orvalis::testing
