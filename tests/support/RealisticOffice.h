// An office filled the way a real one fills: every column a person fills,
// with the gaps, repeats and letters a real office has. First and last
// names drawn with a few very common ones (duplicate full names), accented
// and lower-case-led names, Turkish names in mixed case and in capitals, names with an apostrophe, clients without a
// first name; social-security numbers, the empty mask and none; birth,
// entry and last-visit dates with some missing; cities with their zip
// codes (some ZIP+4, some missing); phones, e-mail, insurance, notes; a
// few deleted clients. About as many individual aids as clients (some
// available), services, payments and repairs beside them.
//
// The same seed gives the same office, so a benchmark's figures and a
// test's expectations rest on the same rows every run. Shared by the tests
// and the office benchmarks.
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "jet/Connection.h"
#include "jet/Transaction.h"

namespace orvalis::testing {

// Sizes for fillRealisticOffice. Each per-client rate is multiplied by `clients` and truncated, so
// 50 clients at 0.07 give 3 repairs, not 3.5. `manufacturers` must be at least 1, since the twelve
// instruments draw a maker whatever the other sizes are, and `models` must be at least 1 as soon
// as there are services.
struct RealisticOfficeSize {
  int clients = 1000;
  // Per client: about 0.99 aids, 0.91 services, 0.6 payments, 0.07 repairs.
  double aidsPerClient = 0.99;
  double servicesPerClient = 0.91;
  double paymentsPerClient = 0.6;
  double repairsPerClient = 0.07;
  int models = 200;
  int manufacturers = 25;
};

namespace realistic {

// Position matters here: clients draw through Zipf, so the names at the front are the common ones,
// and personnel draw evenly from the first 61. Moving or inserting a name changes the office a
// seed gives. "María" and "Maria" both stand in the list, a pair that differs by an accent alone.
inline const std::vector<std::string>& firstNames() {
  static const std::vector<std::string> names = {
      "Mary",    "John",     "Patricia", "Robert",  "Jennifer", "Michael", "Linda",    "William", "Elizabeth", "David",
      "Barbara", "Richard",  "Susan",    "Joseph",  "Jessica",  "Thomas",  "Sarah",    "Charles", "Karen",     "José",
      "María",   "Zoë",      "Renée",    "Chloé",   "Björn",    "Søren",   "Émile",    "Ángel",   "Jürgen",    "François",
      "Noël",    "Inés",     "Łucja",    "Ana",     "Ole",      "Åsa",     "Jörg",     "Anaïs",   "Hélène",    "Ramón",
      "Nancy",   "Daniel",   "Lisa",     "Matthew", "Betty",    "Anthony", "Margaret", "Mark",    "Sandra",    "Donald",
      "Ashley",  "Steven",   "Kimberly", "Paul",    "Emily",    "Andrew",  "Donna",    "Joshua",  "Michelle",  "Kenneth",
      "Dorothy", "Kevin",    "Carol",    "Brian",   "Amanda",   "George",  "Melissa",  "Edward",  "Deborah",   "Ronald",
      "Stephanie", "Timothy", "Rebecca", "Jason",   "Sharon",   "Jeffrey", "Laura",    "Ryan",    "Cynthia",   "Jacob",
      "Kathleen", "Gary",    "Amy",      "Nicholas", "Shirley", "Eric",    "Angela",   "Jonathan", "Helen",    "Stephen",
      "Anna",    "Larry",    "Brenda",   "Justin",  "Pamela",   "Scott",   "Nicole",   "Brandon", "Emma",      "Benjamin",
      "Samantha", "Samuel",  "Katherine", "Gregory", "Christine", "Frank", "Debra",    "Alexander", "Rachel",  "Raymond",
      "Catherine", "Patrick", "Carolyn", "Jack",    "Janet",    "Dennis",  "Ruth",     "Jerry",   "Maria",     "Tyler"};
  return names;
}

// Ordered by how common a name is to be, as the first names are. Fixed index ranges also reach
// into it: personnel use entries 0 to 120, street names 0 to 60 and insurance agents 0 to 40, so
// the list must not shrink below 121 entries. Thomas, Scott and Alexander are first names too.
inline const std::vector<std::string>& lastNames() {
  static const std::vector<std::string> names = {
      "Smith",     "Johnson",   "Williams", "Brown",     "Jones",     "García",    "Miller",    "Davis",
      "Rodríguez", "Martínez",  "Hernández", "López",    "González",  "Wilson",    "Anderson",  "Thomas",
      "Taylor",    "Moore",     "Jackson",  "Martin",    "Lee",       "Pérez",     "Thompson",  "White",
      "Harris",    "Sánchez",   "Clark",    "Ramírez",   "Lewis",     "Robinson",  "Walker",    "Young",
      "Allen",     "King",      "Wright",   "Scott",     "Torres",    "Nguyen",    "Hill",      "Flores",
      "Green",     "Adams",     "Nelson",   "Baker",     "Hall",      "Rivera",    "Campbell",  "Mitchell",
      "Carter",    "Roberts",   "Müller",   "Gómez",     "Ødegaard",  "Çelik",     "Dvořák",    "Łukaszewski",
      "Núñez",     "O'Brien",   "O'Neil",   "de la Cruz", "van Dijk", "d'Amico",   "von Braun", "Ñúñez",
      "Østergaard", "Åberg",    "Ångström", "Élie",      "Zúñiga",    "Schäfer",   "Größe",     "Brontë",
      "Phillips",  "Evans",     "Turner",   "Díaz",      "Parker",    "Cruz",      "Edwards",   "Collins",
      "Reyes",     "Stewart",   "Morris",   "Morales",   "Murphy",    "Cook",      "Rogers",    "Gutiérrez",
      "Ortiz",     "Morgan",    "Cooper",   "Peterson",  "Bailey",    "Reed",      "Kelly",     "Howard",
      "Ramos",     "Kim",       "Cox",      "Ward",      "Richardson", "Watson",   "Brooks",    "Chávez",
      "Wood",      "James",     "Bennett",  "Gray",      "Mendoza",   "Ruiz",      "Hughes",    "Price",
      "Álvarez",   "Castillo",  "Sanders",  "Patel",     "Myers",     "Long",      "Ross",      "Foster",
      "Jiménez",   "Powell",    "Jenkins",  "Perry",     "Russell",   "Sullivan",  "Bell",      "Coleman",
      "Butler",    "Henderson", "Barnes",   "Fisher",    "Vásquez",   "Simmons",   "Romero",    "Jordan",
      "Patterson", "Alexander", "Hamilton", "Graham",    "Reynolds",  "Griffin",   "Wallace",   "Moreno",
      "West",      "Cole",      "Hayes",    "Bryant",    "Herrera",   "Gibson",    "Ellis",     "Tran",
      "Medina",    "Aguilar",   "Stevens",  "Murray",    "Ford",      "Castro",    "Marshall",  "Owens",
      "Harrison",  "Fernández", "McDonald", "Woods",     "Washington", "Kennedy",  "Wells",     "Vargas",
      "Henry",     "Chen",      "Freeman",  "Webb",      "Tucker",    "Guzmán",    "Burns",     "Crawford",
      "Olson",     "Simpson",   "Porter",   "Hunter",    "Gordon",    "Mendez",    "Silva",     "Shaw",
      "Snyder",    "Mason",     "Dixon",    "Muñoz",     "Hunt",      "Hicks",     "Holmes",    "Palmer",
      "Wagner",    "Black",     "Robertson", "Boyd",     "Rose",      "Stone",     "Salazar",   "Fox",
      "Warren",    "Mills",     "Meyer",    "Rice",      "Schmidt",   "García-Lorca", "Jensen", "Weber"};
  return names;
}

// The prefix is a plain number, so a leading zero is lost: 41 for Portland, ME stands for 041 and
// has to be padded when a client's zip code is written. City names repeat across states (Portland,
// Salem), so a city alone does not tell a place.
struct Place {
  const char* city;
  const char* state;
  int zipPrefix;  // three digits
};

inline const std::vector<Place>& places() {
  static const std::vector<Place> list = {
      {"Springfield", "IL", 627}, {"Portland", "OR", 972},   {"Portland", "ME", 41},    {"Austin", "TX", 787},
      {"Madison", "WI", 537},     {"Burlington", "VT", 54},  {"Boise", "ID", 837},      {"Santa Fe", "NM", 875},
      {"Albany", "NY", 122},      {"Tampa", "FL", 336},      {"Fresno", "CA", 937},     {"San José", "CA", 951},
      {"Eugene", "OR", 974},      {"Reno", "NV", 895},       {"Tucson", "AZ", 857},     {"Omaha", "NE", 681},
      {"Dayton", "OH", 454},      {"Akron", "OH", 443},      {"Laredo", "TX", 780},     {"El Paso", "TX", 799},
      {"Provo", "UT", 846},       {"Toledo", "OH", 436},     {"Mobile", "AL", 366},     {"Macon", "GA", 312},
      {"Salem", "MA", 19},        {"Salem", "OR", 973},      {"Trenton", "NJ", 86},     {"Dover", "DE", 199},
      {"Helena", "MT", 596},      {"Juneau", "AK", 998},     {"Fargo", "ND", 581},      {"Duluth", "MN", 558},
      {"Peoria", "IL", 616},      {"Lansing", "MI", 489},    {"Flint", "MI", 485},      {"Erie", "PA", 165},
      {"Scranton", "PA", 185},    {"Yonkers", "NY", 107},    {"Hartford", "CT", 61},    {"Newark", "NJ", 71}};
  return list;
}

// Picks index i with a weight of 1 / (i + 1)^s: a few very common values
// and a long tail, as names are spread.
class Zipf {
 public:
  // The weights need not add up to 1, as discrete_distribution scales them. With n = 3 and s = 1
  // they are 1, 1/2 and 1/3, which gives chances of about 55, 27 and 18 in a hundred. A larger s
  // favours the front more; s = 0 would make all values equally likely.
  Zipf(std::size_t n, double s) {
    std::vector<double> weights(n);
    for (std::size_t i = 0; i < n; ++i) weights[i] = 1.0 / std::pow(static_cast<double>(i + 1), s);
    pick_ = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
  }
  // Returns an index from 0, so a caller that needs a row code adds 1. The engine is the caller's,
  // which keeps these draws in the same sequence as the rest.
  std::size_t operator()(std::mt19937& random) { return pick_(random); }

 private:
  std::discrete_distribution<std::size_t> pick_;
};

// The one source of chance for a filling run. Each draw moves the single engine on, so a draw
// added, dropped or moved changes the values drawn after it, in later tables too. The
// distributions are made anew at each call and carry nothing over; the rows repeat for the same
// seed and standard library.
class Filler {
 public:
  explicit Filler(unsigned seed) : random_(seed) {}

  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  // Both ends are included, and lo must not exceed hi: the standard distribution has no defined
  // result for an empty range.
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  // Lends the engine itself, not a copy, so that a Zipf draw advances the same sequence as the
  // methods here.
  std::mt19937& random() { return random_; }

  std::string digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + between(0, 9));
    return s;
  }
  // Days stop at 28 so that each month and year gives a real date without a calendar check. The
  // buffer holds exactly the ten characters of a date with a four-digit year and the closing zero.
  // Year first and zero-padded, the texts sort in date order.
  std::string date(int fromYear, int toYear) {
    char text[11];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", between(fromYear, toYear), between(1, 12), between(1, 28));
    return text;
  }
  std::string phone() { return std::string("(").append(digits(3)).append(") ").append(digits(3)).append(" ").append(digits(4)); }
  std::string words(int minWords, int maxWords) {
    static const std::array<const char*, 16> vocabulary = {"hears",   "better", "in",    "quiet",  "rooms", "tinnitus",
                                                           "left",    "right",  "ear",   "fitted", "again", "noise",
                                                           "follow-up", "après", "visit", "wax"};
    std::string text;
    const int n = between(minWords, maxWords);
    // The range 0 to 15 must follow the size of the vocabulary. A space goes before each word but
    // the first, so the text has none at either end.
    for (int i = 0; i < n; ++i) text += std::string(i ? " " : "") + vocabulary[static_cast<std::size_t>(between(0, 15))];
    return text;
  }

 private:
  std::mt19937 random_;
};

// Turkish clients, one in forty, as a Turkish office types them: in mixed
// case and in capitals, with the dotted and the dotless i's.
inline const std::vector<std::pair<const char*, const char*>>& turkishNames() {
  static const std::vector<std::pair<const char*, const char*>> names = {
      {"İsmail", "Yılmaz"}, {"İSMAİL", "YILMAZ"}, {"Ayşe", "Işık"},   {"Mehmet", "IŞIK"},   {"Irmak", "Ilgaz"},
      {"Işıl", "Kılıç"},    {"Çağla", "Öztürk"},  {"İlker", "Şahin"}, {"FATİH", "ŞAHİN"},   {"Gülşen", "Yıldız"},
      {"Ilkay", "Aydın"},   {"Emre", "Çelik"},    {"Yiğit", "Kaya"},  {"Sıla", "Doğan"},     {"İpek", "Demir"}};
  return names;
}

// The caller works out `value` before the call, so whatever it draws is drawn even when NULL is
// bound. The absent case must bind explicitly: SQLite keeps a statement's bindings over a reset,
// and a skipped column would repeat the value of the row before.
inline void bindOrNull(SQLite::Statement& s, int index, bool present, const std::string& value) {
  if (present)
    s.bind(index, value);
  else
    s.bind(index);
}

}  // namespace realistic

// Fills an empty office database (laid out from the template) with a
// realistic office of `size.clients` clients. One transaction.
inline void fillRealisticOffice(jet::Connection& db, const RealisticOfficeSize& size, unsigned seed = 20240611) {
  using namespace realistic;
  // One Filler serves all the tables below, in this order: manufacturers, models, instruments,
  // personnel, clients, aids, services, payments, repairs. Rows refer to each other by codes drawn
  // from 1 to the count of the other table, not read back, which rests on an empty database
  // numbering its rows from 1.
  Filler f(seed);
  jet::Transaction transaction(db);
  SQLite::Database& raw = db.database();

  // Manufacturers, their models, instruments and personnel.
  // Makers of invented names, of the lengths and alphabetical order the
  // lists, pages and benchmarks were first tried with.
  static const std::array<const char*, 8> makerStems = {"Aurea",  "Sonora", "Pravel", "Wolka",
                                                        "Ostrel", "Silvra", "Belkmore", "Ulvaris"};
  SQLite::Statement maker(raw,
                          "INSERT INTO Manufacturer (ManName, ManType, ManAddress, ManCity, ManState, ManZipCode, "
                          "ManCountry, ManPhone, ManEmail, ManComment, ManDel) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (int m = 1; m <= size.manufacturers; ++m) {
    const Place& p = places()[static_cast<std::size_t>(f.between(0, static_cast<int>(places().size()) - 1))];
    // The eight stems go round by m % 8, starting at the second: maker 1 is "Sonora", maker 8
    // "Aurea". From 9 on the number is added to keep names apart, so maker 9 is "Sonora 9".
    std::string makerName = makerStems[static_cast<std::size_t>(m % 8)];
    if (m > 8) makerName.append(" ").append(std::to_string(m));
    maker.bind(1, makerName);
    maker.bind(2, f.chance(0.7) ? "Hearing Aid" : "Repair");
    maker.bind(3, std::to_string(f.between(1, 999)) + " Industrial Way");
    maker.bind(4, p.city);
    maker.bind(5, p.state);
    maker.bind(6, std::to_string(p.zipPrefix * 100 + f.between(0, 99)));
    maker.bind(7, f.chance(0.8) ? "USA" : "Denmark");
    maker.bind(8, f.phone());
    bindOrNull(maker, 9, f.chance(0.7), "orders@maker" + std::to_string(m) + ".example");
    bindOrNull(maker, 10, f.chance(0.3), f.words(2, 8));
    // Only the last maker is marked deleted. Models, instruments and repairs still draw their
    // ManCode from the full range, so some of them can point at it.
    maker.bind(11, m == size.manufacturers ? 1 : 0);
    maker.exec();
    // Readies the statement for the next row. The bindings stay, which is why each loop here binds
    // each of its parameters, NULL included, on every pass.
    maker.reset();
  }
  static const std::array<const char*, 5> classes = {"Linear", "Compression", "Programmable", "Digital", "Other"};
  static const std::array<const char*, 5> styles = {"BTE", "ITE", "ITC", "CIC", "RIC"};
  static const std::array<const char*, 4> batteries = {"10", "13", "312", "675"};
  static const std::array<const char*, 3> batteryTypes = {"Zinc-Air", "High Output Zinc-Air", "Silver"};
  SQLite::Statement model(raw,
                          "INSERT INTO HearingAid (ManCode, AidModel, AidType, AidSubType, AidBattType, AidBattSize, "
                          "AidComment, AidDel) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  for (int m = 1; m <= size.models; ++m) {
    model.bind(1, f.between(1, size.manufacturers));
    // Built from m without a draw, and unique through its number: model 1 is "Sonora ITE 101",
    // model 200 "Aurea BTE 300". The stem and the style in the name are independent of the ManCode
    // and AidSubType drawn for the same row, so they need not agree.
    model.bind(2, std::string(makerStems[static_cast<std::size_t>(m % 8)]) + " " + styles[static_cast<std::size_t>(m % 5)] +
                      " " + std::to_string(100 + m));
    bindOrNull(model, 3, f.chance(0.9), classes[static_cast<std::size_t>(f.between(0, 4))]);
    bindOrNull(model, 4, f.chance(0.9), styles[static_cast<std::size_t>(f.between(0, 4))]);
    bindOrNull(model, 5, f.chance(0.8), batteryTypes[static_cast<std::size_t>(f.between(0, 2))]);
    bindOrNull(model, 6, f.chance(0.8), batteries[static_cast<std::size_t>(f.between(0, 3))]);
    bindOrNull(model, 7, f.chance(0.2), f.words(2, 6));
    // With the default 200 models this marks two as deleted, 67 and 134.
    model.bind(8, m % 67 == 0 ? 1 : 0);
    model.exec();
    model.reset();
  }
  SQLite::Statement instrument(raw,
                               "INSERT INTO Instrument (ManCode, InsModel, InsType, InsSerialNo, InsManDate, InsCalibDate, "
                               "InsCalibOpr, InsComment) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  for (int i = 1; i <= 12; ++i) {
    instrument.bind(1, f.between(1, size.manufacturers));
    // i % 3 settles model and type together, so each third instrument is an "AU4" audiometer and
    // the others "KL" analyzers. Models repeat on purpose of the arithmetic: 1 and 8 both give
    // "KL81", told apart by their drawn serial numbers.
    instrument.bind(2, i % 3 ? "KL" + std::to_string(80 + i % 7) : "AU4" + std::to_string(i % 10));
    instrument.bind(3, i % 3 ? "Analyzer" : "Audiometer");
    instrument.bind(4, std::string("IS") + f.digits(6));
    bindOrNull(instrument, 5, f.chance(0.9), f.date(1995, 2020));
    bindOrNull(instrument, 6, f.chance(0.8), f.date(2015, 2024));
    bindOrNull(instrument, 7, f.chance(0.6), "Tech " + std::to_string(i));
    bindOrNull(instrument, 8, f.chance(0.3), f.words(2, 6));
    instrument.exec();
    instrument.reset();
  }
  SQLite::Statement person(raw,
                           "INSERT INTO Personel (PerName, PerLastName, PerSocSec, PerGender, PerBirthDate, PerStartDate, "
                           "PerDuty, PerCity, PerState, PerZipCode, PerCountry, PerPhone1, PerDel) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (int i = 1; i <= 30; ++i) {
    const Place& p = places()[static_cast<std::size_t>(f.between(0, static_cast<int>(places().size()) - 1))];
    // Drawn evenly over the front of the lists, without the Zipf weights used for clients.
    person.bind(1, firstNames()[static_cast<std::size_t>(f.between(0, 60))]);
    person.bind(2, lastNames()[static_cast<std::size_t>(f.between(0, 120))]);
    // About one in five gets the empty mask, a text and not NULL, so code that looks for a missing
    // number meets both forms across the office.
    person.bind(3, f.chance(0.8) ? f.digits(3) + "-" + f.digits(2) + "-" + f.digits(4) : "___-__-____");
    person.bind(4, f.chance(0.5) ? "0" : "1");
    bindOrNull(person, 5, f.chance(0.9), f.date(1950, 2000));
    bindOrNull(person, 6, f.chance(0.9), f.date(1995, 2024));
    person.bind(7, i % 4 ? "Audiologist" : "Technician");
    person.bind(8, p.city);
    person.bind(9, p.state);
    person.bind(10, std::to_string(p.zipPrefix * 100 + f.between(0, 99)));
    person.bind(11, "USA");
    person.bind(12, f.phone());
    // Persons 13 and 26 of the 30 are marked deleted.
    person.bind(13, i % 13 == 0 ? 1 : 0);
    person.exec();
    person.reset();
  }

  // Clients.
  Zipf firstName(firstNames().size(), 0.9);
  // With exponent 1 the first last name comes up twice as often as the second and three times as
  // often as the third. Together with the weighted first names this is what makes full names
  // repeat. Places use 0.6 and spread more evenly: the first is about 1.5 times as likely as the
  // second.
  Zipf lastName(lastNames().size(), 1.0);
  Zipf place(places().size(), 0.6);
  static const std::array<const char*, 4> losses = {"mild", "moderate", "severe", "profound"};
  static const std::array<const char*, 6> physicians = {"Dr. Adler", "Dr. Brandt", "Dr. Çakır",
                                                        "Dr. Dubois", "Dr. Eriksen", "Dr. Fuentes"};
  SQLite::Statement client(raw,
                           "INSERT INTO Client (CliName, CliLastName, CliNo, CliSocSec, CliGender, CliBirthDate, "
                           "CliRegDate, CliLastEntryDate, CliAddress, CliCity, CliState, CliZipCode, CliCountry, "
                           "CliPhone1, CliPhone2, CliOfficePhone, CliCellPhone3, CliEmail, CliPhysician, CliIllness, "
                           "CliInsAgency, CliInsGroupNo, CliInsPolicyNo, CliInsPhone, CliComment, CliPicture, CliDel, "
                           "CliHearingLoss) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?)");
  for (int i = 1; i <= size.clients; ++i) {
    const bool hasFirst = !f.chance(0.03);
    // Both names are drawn even for a client who ends up without a first name or with a Turkish
    // one, so the draws that follow stay in step.
    std::string first = firstNames()[firstName(f.random())];
    std::string last = lastNames()[lastName(f.random())];
    // Chosen by number, not drawn, so every other client stays as it was.
    if (i % 40 == 0) {
      // Goes through the Turkish names in turn: client 40 takes entry 1, client 80 entry 2, and
      // client 600 comes round to entry 0. `hasFirst` still applies, so one of these clients may
      // lack a first name as well.
      const auto& turkish = turkishNames()[static_cast<std::size_t>(i / 40) % turkishNames().size()];
      first = turkish.first;
      last = turkish.second;
    }
    bindOrNull(client, 1, hasFirst, first);
    client.bind(2, last);
    bindOrNull(client, 3, f.chance(0.85), std::to_string(10000 + i));
    // Three cases: 4 in a hundred are NULL, and of the rest nine tenths have a number and one
    // tenth the empty mask, about 86 and 10 in a hundred of all clients. Digits are drawn only
    // when a number is written.
    if (f.chance(0.04))
      client.bind(4);
    else
      client.bind(4, f.chance(0.9) ? f.digits(3) + "-" + f.digits(2) + "-" + f.digits(4) : std::string("___-__-____"));
    if (f.chance(0.05))
      client.bind(5);
    else
      client.bind(5, f.chance(0.52) ? "0" : "1");
    bindOrNull(client, 6, f.chance(0.94), f.date(1915, 2012));
    const bool registered = f.chance(0.97);
    bindOrNull(client, 7, registered, f.date(1995, 2015));
    bindOrNull(client, 8, f.chance(0.9), f.date(2015, 2024));
    bindOrNull(client, 9, f.chance(0.97), std::to_string(f.between(1, 9999)) + " " + lastNames()[static_cast<std::size_t>(f.between(0, 60))] + " Street");
    const Place& p = places()[place(f.random())];
    // City and state are present or missing together. The zip code is decided apart from them but
    // uses the same place, so it fits the city when both are there and can also stand alone.
    const bool hasPlace = f.chance(0.96);
    bindOrNull(client, 10, hasPlace, p.city);
    bindOrNull(client, 11, hasPlace, p.state);
    if (!f.chance(0.97)) {
      client.bind(12);
    } else {
      char zip[16];
      // %03d restores the leading zero of the prefix: 41 and 7 give "04107". Three in a hundred of
      // these codes get four more digits, as in "04107-1234".
      std::snprintf(zip, sizeof zip, "%03d%02d", p.zipPrefix, f.between(0, 99));
      client.bind(12, f.chance(0.03) ? std::string(zip) + "-" + f.digits(4) : std::string(zip));
    }
    bindOrNull(client, 13, f.chance(0.93), f.chance(0.95) ? "USA" : "Canada");
    // The first phone is never NULL; one in twenty holds the empty mask instead. The other phones
    // are NULL when missing.
    client.bind(14, f.chance(0.95) ? f.phone() : std::string("(___) ___ ____"));
    bindOrNull(client, 15, f.chance(0.4), f.phone());
    bindOrNull(client, 16, f.chance(0.2), f.phone());
    bindOrNull(client, 17, f.chance(0.6), f.phone());
    bindOrNull(client, 18, f.chance(0.4), "client" + std::to_string(i) + "@mail.example");
    bindOrNull(client, 19, f.chance(0.3), physicians[static_cast<std::size_t>(f.between(0, 5))]);
    bindOrNull(client, 20, f.chance(0.3), f.words(3, 40));
    // Decided once for the four insurance columns, so a client has all of them or none.
    const bool insured = f.chance(0.4);
    bindOrNull(client, 21, insured, "Agent " + lastNames()[static_cast<std::size_t>(f.between(0, 40))]);
    bindOrNull(client, 22, insured, std::string("G") + f.digits(5));
    bindOrNull(client, 23, insured, std::string("P") + f.digits(8));
    bindOrNull(client, 24, insured, f.phone());
    bindOrNull(client, 25, f.chance(0.3), f.words(3, 60));
    bindOrNull(client, 26, f.chance(0.05), "/home/office/pictures/client" + std::to_string(i) + ".jpg");
    // Deleted clients keep their code, and the aids, services and payments below can still be
    // drawn for them.
    client.bind(27, f.chance(0.02) ? 1 : 0);
    bindOrNull(client, 28, f.chance(0.6), losses[static_cast<std::size_t>(f.between(0, 3))]);
    client.exec();
    client.reset();
  }

  // Individual aids (some available), services, payments and repairs.
  const int aids = static_cast<int>(size.clients * size.aidsPerClient);
  SQLite::Statement aid(raw,
                        "INSERT INTO CliAid (CliCode, AidCode, AidSerialNo, AidEar, HAColor, HAShape, HAComment, HAType, "
                        "HABattSize, HAWarrantyDate, HAPurchaseDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // A few models are fitted often and many seldom, as with names.
  Zipf popularModel(static_cast<std::size_t>(size.models), 0.8);
  for (int i = 1; i <= aids; ++i) {
    // An aid without a client is an available one, about 15 in a hundred. The others pick a client
    // evenly, so one client may have several aids and another none.
    if (f.chance(0.15))
      aid.bind(1);
    else
      aid.bind(1, f.between(1, size.clients));
    // Turns the index from 0 into a model code from 1: index 0 is model 1, index 199 model 200.
    aid.bind(2, static_cast<int>(popularModel(f.random())) + 1);
    bindOrNull(aid, 3, f.chance(0.98), std::string("SN") + f.digits(7));
    if (f.chance(0.05))
      aid.bind(4);
    else
      aid.bind(4, f.chance(0.5) ? "L" : "R");
    // Any 24-bit number, 0 to 16777215.
    aid.bind(5, f.between(0, 0xFFFFFF));
    bindOrNull(aid, 6, f.chance(0.2), "standard");
    bindOrNull(aid, 7, f.chance(0.2), f.words(2, 10));
    bindOrNull(aid, 8, f.chance(0.9), styles[static_cast<std::size_t>(f.between(0, 4))]);
    bindOrNull(aid, 9, f.chance(0.85), batteries[static_cast<std::size_t>(f.between(0, 3))]);
    bindOrNull(aid, 10, f.chance(0.8), f.date(2010, 2027));
    bindOrNull(aid, 11, f.chance(0.9), f.date(2008, 2024));
    aid.exec();
    aid.reset();
  }
  static const std::array<const char*, 6> serviceTypes = {"Hearing Test", "Fitting", "Repair", "Batteries",
                                                          "Cleaning",     "Follow-up"};
  SQLite::Statement service(raw,
                            "INSERT INTO Services (CliCode, AidCode, SerType, SerDate, SerTime, SerCharge, SerComments) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)");
  for (int i = 0; i < static_cast<int>(size.clients * size.servicesPerClient); ++i) {
    service.bind(1, f.between(1, size.clients));
    // Drawn over the models, as CliAid's AidCode is, and not over the individual aids.
    service.bind(2, f.between(1, size.models));
    service.bind(3, serviceTypes[static_cast<std::size_t>(f.between(0, 5))]);
    service.bind(4, f.date(2000, 2024));
    // The hour is not padded: 8 gives "8:00:00" and 17 gives "17:00:00".
    service.bind(5, std::to_string(f.between(8, 17)) + ":00:00");
    // Whole multiples of 50000, from 50000 to 20000000, widened to 64 bits before the
    // multiplication. Payments use the same range.
    service.bind(6, static_cast<std::int64_t>(f.between(1, 400)) * 50000);
    bindOrNull(service, 7, f.chance(0.2), f.words(2, 8));
    service.exec();
    service.reset();
  }
  SQLite::Statement payment(raw,
                            "INSERT INTO Payments (CliCode, payType, payDate, payTime, payAmount, payComments) "
                            "VALUES (?, ?, ?, ?, ?, ?)");
  for (int i = 0; i < static_cast<int>(size.clients * size.paymentsPerClient); ++i) {
    payment.bind(1, f.between(1, size.clients));
    payment.bind(2, f.chance(0.5) ? "Cash" : "Card");
    payment.bind(3, f.date(2000, 2024));
    payment.bind(4, std::to_string(f.between(8, 17)) + ":30:00");
    payment.bind(5, static_cast<std::int64_t>(f.between(1, 400)) * 50000);
    bindOrNull(payment, 6, f.chance(0.1), f.words(1, 5));
    payment.exec();
    payment.reset();
  }
  SQLite::Statement repair(raw,
                           "INSERT INTO AidRepair (CliAidCode, ManCode, RepSentDate, RepBackDate, RepComment) "
                           "VALUES (?, ?, ?, ?, ?)");
  for (int i = 0; i < static_cast<int>(size.clients * size.repairsPerClient); ++i) {
    // Any individual aid can be repaired, an available one included. The range needs at least one
    // aid whenever there is a repair: 15 clients at the default rates give 14 aids and 1 repair.
    repair.bind(1, f.between(1, aids));
    repair.bind(2, f.between(1, size.manufacturers));
    repair.bind(3, f.date(2008, 2024));
    bindOrNull(repair, 4, f.chance(0.85), f.date(2008, 2024));
    bindOrNull(repair, 5, f.chance(0.7), f.words(2, 12));
    repair.exec();
    repair.reset();
  }
  // The last step, so that the rows of all the tables become lasting together.
  transaction.commit();
}

// Gives every hearing aid of the office `testsPerAid` coupler tests, each
// with one response curve of `points` points, as a laboratory's office
// holds them. One transaction.
inline void addCouplerTests(jet::Connection& db, int testsPerAid, int points, unsigned seed = 20240612) {
  // A generator of its own with its own seed, so changing the tests drawn here leaves the rows of
  // fillRealisticOffice as they are.
  realistic::Filler f(seed);
  jet::Transaction transaction(db);
  SQLite::Database& raw = db.database();
  SQLite::Statement test(raw, "INSERT INTO Test (CliCode, CliAidCode, TstTypeNo, TstDate, TstTime) VALUES (?, ?, 3, ?, ?)");
  SQLite::Statement curve(raw, "INSERT INTO CurveParam (TstCode, CurType) VALUES (?, 82)");
  SQLite::Statement point(raw, "INSERT INTO CurveData (CurCode, CurDatXVal, CurDatYVal) VALUES (?, ?, ?)");
  // The aids are read into memory before the first insert, so no query is still being stepped
  // while the tables grow. The fixed order gives each aid the same draws on every run. 0 can stand
  // for NULL because client codes start at 1.
  std::vector<std::pair<std::int64_t, std::int64_t>> aids;  // CliAidCode, CliCode (0: available)
  SQLite::Statement each(raw, "SELECT CliAidCode, IFNULL(CliCode, 0) FROM CliAid ORDER BY CliAidCode");
  while (each.executeStep()) aids.emplace_back(each.getColumn(0).getInt64(), each.getColumn(1).getInt64());
  for (const auto& [aid, client] : aids) {
    for (int t = 0; t < testsPerAid; ++t) {
      // NULL is bound again for an available aid; otherwise the client of the aid before would
      // stay in the statement.
      if (client) test.bind(1, client); else test.bind(1);
      test.bind(2, aid);
      test.bind(3, f.date(2005, 2024));
      // Minutes start at 10 so that they have two digits without padding.
      test.bind(4, std::to_string(f.between(8, 17)) + ":" + std::to_string(f.between(10, 59)) + ":00");
      test.exec();
      test.reset();
      // This is the test's row id, and it must be read before the curve is inserted, since the
      // next insert on the connection replaces it.
      curve.bind(1, raw.getLastInsertRowid());
      curve.exec();
      curve.reset();
      // Now the id is the curve's. It is kept in a variable because each point inserted below
      // changes the last row id again.
      const std::int64_t code = raw.getLastInsertRowid();
      // One level for each curve, around which its points swing.
      const double level = f.between(50, 80);
      for (int p = 0; p < points; ++p) {
        point.bind(1, code);
        // Twelve points to each doubling, from 200: point 12 lies at 400, point 24 at 800.
        point.bind(2, 200.0 * std::pow(2.0, p / 12.0));
        // A smooth wave that stays within 10 of the level. At level 65, point 0 is 65 and point 11
        // close to 75, so over all levels the values keep between 40 and 90.
        point.bind(3, level + 10.0 * std::sin(p / 7.0));
        point.exec();
        point.reset();
      }
    }
  }
  // Reached once all aids have their tests; with 990 aids, 2 tests each and 50 points, that is
  // 1980 curves and 99000 points in one commit.
  transaction.commit();
}

}  // namespace orvalis::testing
