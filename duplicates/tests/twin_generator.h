#pragma once
// A generated address book with realistic twins and near-misses, for measuring the duplicate
// search: people with German names, streets, towns, phone numbers and e-mail addresses; some
// entered twice or three times as other devices and imports bring them (ae/ä spellings, upper
// case, typos, swapped names, titles, other phone formats, abbreviated streets, missing fields),
// and households and namesakes that are different people (siblings and spouses at the same
// address with the same landline, people of the same surname in the same town).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/address_record.h"
#include "app/form_text.h"
#include "duplicates/match_profile.h"

namespace venra::duplicates::test {

struct GeneratedBook {
  std::vector<app::AddressRecord> records;
  std::vector<uint32_t> person;  // who each record is
};

// Fields the generator fills: Telefon1, Telefon2, e-mail in the third free field, Telefax.
inline FieldRoles generatedRoles() {
  std::array<std::string, app::kFreeFieldCount> labels = {
      "Telefon1", "Telefon2", "E-Mail", "Telefax", "Beruf", "Abteilung", "Bankverbindung",
      "Bankleitzahl", "Kontonummer"};
  return rolesOfLabels(labels);
}

namespace generated {

inline const std::vector<std::string> kFirst = {
    "Hans", "Peter", "Klaus", "Wolfgang", "J\xfcrgen", "Thomas", "Michael", "Andreas", "Stefan",
    "Christian", "Frank", "Markus", "Martin", "Uwe", "Bernd", "Matthias", "Alexander", "Sebastian",
    "Tobias", "Jan", "Lukas", "Jonas", "Felix", "Maximilian", "Florian", "Dieter", "G\xfcnter",
    "Horst", "Helmut", "Karl", "Heinz", "Werner", "Gerhard", "Manfred", "Rainer", "Ralf", "Dirk",
    "J\xf6rg", "Sven", "Oliver", "Maria", "Ursula", "Monika", "Petra", "Sabine", "Andrea",
    "Claudia", "Susanne", "Birgit", "Gabriele", "Anna", "Katharina", "Julia", "Laura", "Sarah",
    "Lena", "Hannah", "Lea", "Sophie", "Marie", "Renate", "Brigitte", "Ingrid", "Christa",
    "Elisabeth", "Karin", "Heike", "Nicole", "Stefanie", "Melanie", "Anja", "Silke", "Tanja",
    "Nadine", "Katrin", "Kerstin", "Daniela", "J\xfclia", "B\xe4rbel", "J\xf6rn", "Fran\xe7ois",
    "Ren\xe9", "Andr\xe9", "Zoe", "Nina", "Eva", "Ida", "Emil", "Paul", "Ben", "Leon", "Finn",
    "Elias", "Noah", "Mia", "Emma", "Ole", "Till", "Kai", "Timo", "Nils", "Lars", "Heiko"};
inline const std::vector<std::string> kLast = {
    "M\xfcller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker",
    "Schulz", "Hoffmann", "Sch\xe4" "fer", "Koch", "Bauer", "Richter", "Klein", "Wolf",
    "Schr\xf6" "der", "Neumann", "Schwarz", "Zimmermann", "Braun", "Kr\xfcger", "Hofmann",
    "Hartmann", "Lange", "Schmitt", "Werner", "Schmitz", "Krause", "Meier", "Lehmann", "Schmid",
    "Schulze", "Maier", "K\xf6hler", "Herrmann", "K\xf6nig", "Walter", "Mayer", "Huber", "Kaiser",
    "Fuchs", "Peters", "Lang", "Scholz", "M\xf6ller", "Wei\xdf", "Jung", "Hahn", "Schubert",
    "Vogel", "Friedrich", "Keller", "G\xfcnther", "Frank", "Berger", "Winkler", "Roth", "Beck",
    "Lorenz", "Baumann", "Franke", "Albrecht", "Schuster", "Simon", "Ludwig", "B\xf6hm",
    "Winter", "Kraus", "Martin", "Schumacher", "Kr\xe4mer", "Vogt", "Stein", "J\xe4ger", "Otto",
    "Sommer", "Gro\xdf", "Seidel", "Heinrich", "Brandt", "Haas", "Schreiber", "Graf", "Schulte",
    "Dietrich", "Ziegler", "Kuhn", "K\xfchn", "Pohl", "Engel", "Horn", "Busch", "Bergmann",
    "Thomas", "Voigt", "Sauer", "Arnold", "Wolff", "Pfeiffer", "\xd6zt\xfcrk", "Yilmaz",
    "Kowalski", "Nowak", "Popescu", "Nguyen"};
inline const std::vector<std::string> kSyllableA = {
    "Berg", "Hof", "Wald", "Brun", "Eck", "Haber", "Linde", "Stroh", "Kirch", "M\xfchl", "Ober",
    "Nieder", "Rosen", "Falken", "Gr\xfcn", "Hell", "Alt", "Neu", "Stein", "Bach", "Feld", "Holz",
    "Kessel", "Sch\xf6n", "Wein", "Wies", "Eich", "Buch", "Dorn", "Fried", "Adel", "Baum",
    "Dreh", "Ebers", "Fisch", "Gold", "Hage", "Iser", "Kalt", "Lauter", "Mittel", "Nord", "Oster",
    "Pf\xe4" "ff", "Quell", "Ritter", "Sand", "Thal", "Unter", "Vogel", "Wester", "Zell", "Bren",
    "Dach", "Erd", "Frei", "Hirsch", "Kamm", "Lind", "Moos"};
inline const std::vector<std::string> kSyllableB = {
    "mann", "meier", "huber", "berger", "hausen", "ner", "ler", "bach", "st\xe4" "dt", "feld",
    "inger", "brecht", "wald", "hofer", "bauer", "schmidt", "reuther", "egger", "maier", "ow",
    "beck", "bichler", "dorfer", "ecker", "felder", "graber", "hammer", "kircher", "lechner",
    "m\xfcller", "reiter", "singer", "thaler", "wieser", "zeller", "stetter", "rieder", "gruber",
    "hagen", "k\xe4mper"};
inline const std::vector<std::string> kStreets = {
    "Hauptstra\xdf" "e", "Bahnhofstra\xdf" "e", "Gartenstra\xdf" "e", "Schulstra\xdf" "e",
    "Dorfstra\xdf" "e", "Bergstra\xdf" "e", "Lindenstra\xdf" "e", "Kirchstra\xdf" "e",
    "Waldstra\xdf" "e", "Ringstra\xdf" "e", "Am Markt", "Goethestra\xdf" "e",
    "Schillerstra\xdf" "e", "M\xfchlenweg", "Birkenweg", "Rosenweg", "Am Bach",
    "K\xf6nigsallee", "Friedrichstra\xdf" "e", "Mozartstra\xdf" "e", "Talstra\xdf" "e",
    "Feldweg", "Poststra\xdf" "e", "Wiesenstra\xdf" "e", "Jahnstra\xdf" "e"};
struct Town {
  const char* name;
  int firstCode;
  const char* area;
};
inline const std::vector<Town> kTowns = {
    {"Berlin", 10115, "030"},      {"Hamburg", 20095, "040"},  {"M\xfcnchen", 80331, "089"},
    {"K\xf6ln", 50667, "0221"},    {"Frankfurt", 60311, "069"}, {"Stuttgart", 70173, "0711"},
    {"D\xfcsseldorf", 40210, "0211"}, {"Leipzig", 4109, "0341"}, {"Dortmund", 44135, "0231"},
    {"Essen", 45127, "0201"},      {"Bremen", 28195, "0421"},  {"Dresden", 1067, "0351"},
    {"Hannover", 30159, "0511"},   {"N\xfcrnberg", 90402, "0911"}, {"Aachen", 52062, "0241"},
    {"Bonn", 53111, "0228"},       {"M\xfcnster", 48143, "0251"}, {"Freiburg", 79098, "0761"},
    {"Kiel", 24103, "0431"},       {"Erfurt", 99084, "0361"}};
inline const std::vector<std::string> kMailHosts = {"web.de", "gmx.de", "t-online.de",
                                                    "gmail.com", "posteo.de", "freenet.de"};

struct Person {
  std::string first, last, street, number, code, town, landline, mobile, email;
};

// The ASCII spelling of German letters, as a device without umlauts writes them.
inline std::string asciiSpelling(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (static_cast<unsigned char>(c)) {
      case 0xe4: out += "ae"; break;
      case 0xf6: out += "oe"; break;
      case 0xfc: out += "ue"; break;
      case 0xc4: out += "Ae"; break;
      case 0xd6: out += "Oe"; break;
      case 0xdc: out += "Ue"; break;
      case 0xdf: out += "ss"; break;
      case 0xe9: out += "e"; break;
      case 0xe7: out += "c"; break;
      default: out += c;
    }
  }
  return out;
}

inline std::string upper(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') c = static_cast<char>(u - 32);
    if (u >= 0xe0 && u <= 0xfe && u != 0xf7) c = static_cast<char>(u - 32);
  }
  return out;
}

}  // namespace generated

using generated::Person;
using generated::Town;

class TwinGenerator {
 public:
  explicit TwinGenerator(uint32_t seed) : random_(seed) {}

  // `people` different people; about a fifth entered more than once.
  GeneratedBook generate(std::size_t people) {
    using namespace generated;
    GeneratedBook book;
    std::vector<Person> persons;
    persons.reserve(people);
    for (std::size_t p = 0; p < people; ++p) {
      Person person;
      const unsigned kind = pick(100);
      if (!persons.empty() && kind < 8) {
        person = household(persons[pick(static_cast<unsigned>(persons.size()))]);
      } else if (!persons.empty() && kind < 14) {
        person = namesakeInTown(persons[pick(static_cast<unsigned>(persons.size()))]);
      } else {
        person = newPerson();
      }
      persons.push_back(person);
      add(book, person, static_cast<uint32_t>(p), false);
      const unsigned copies = pick(100) < 20 ? (pick(100) < 15 ? 2 : 1) : 0;
      for (unsigned c = 0; c < copies; ++c) add(book, person, static_cast<uint32_t>(p), true);
    }
    return book;
  }

 private:
  unsigned pick(unsigned n) { return static_cast<unsigned>(random_() % n); }
  // Common names often, rare ones seldom (Zipf-like).
  template <typename T>
  const T& skewed(const std::vector<T>& list) {
    const double u = std::pow(std::uniform_real_distribution<double>(0, 1)(random_), 1.2);
    return list[std::min(list.size() - 1, static_cast<std::size_t>(u * static_cast<double>(list.size())))];
  }
  std::string digits(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>('0' + pick(10));
    if (out[0] == '0') out[0] = '1';
    return out;
  }
  std::string lastName() {
    using namespace generated;
    if (pick(100) < 35) return skewed(kLast);
    return kSyllableA[pick(static_cast<unsigned>(kSyllableA.size()))] +
           kSyllableB[pick(static_cast<unsigned>(kSyllableB.size()))];
  }
  std::string mailOf(const std::string& first, const std::string& last) {
    using namespace generated;
    std::string local = asciiSpelling(first) + (pick(2) ? "." : "") + asciiSpelling(last);
    for (char& c : local) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (pick(3) == 0) local += std::to_string(pick(99));
    std::string mail = local + "@" + kMailHosts[pick(static_cast<unsigned>(kMailHosts.size()))];
    // An address is one person's: another of the same name gets a number of their own.
    while (!mails_.insert(mail).second) mail = std::to_string(pick(1000)) + mail;
    return mail;
  }
  void placeIn(Person& person, const Town& town) {
    using namespace generated;
    person.town = town.name;
    char code[8];
    std::snprintf(code, sizeof code, "%05d", town.firstCode + static_cast<int>(pick(40)));
    person.code = code;
    person.street = kStreets[pick(static_cast<unsigned>(kStreets.size()))];
    person.number = std::to_string(1 + pick(120));
    person.landline = std::string(town.area) + " " + digits(6 + static_cast<int>(pick(2)));
  }
  Person newPerson() {
    using namespace generated;
    Person person;
    person.first = skewed(kFirst);
    person.last = lastName();
    placeIn(person, kTowns[pick(static_cast<unsigned>(kTowns.size()))]);
    if (pick(100) < 60) person.mobile = "01" + std::to_string(50 + pick(30)) + " " + digits(7);
    if (pick(100) < 60) person.email = mailOf(person.first, person.last);
    return person;
  }
  // A sibling or spouse: same surname, address and landline, another first name and mobile.
  Person household(const Person& other) {
    using namespace generated;
    Person person = other;
    std::set<std::string>& names = householdNames_[other.landline];
    names.insert(other.first);
    do {
      person.first = skewed(kFirst);
    } while (names.contains(person.first));
    names.insert(person.first);
    person.mobile = pick(100) < 60 ? "01" + std::to_string(50 + pick(30)) + " " + digits(7) : "";
    person.email = pick(100) < 50 ? mailOf(person.first, person.last) : "";
    return person;
  }
  // Someone else of the same surname in the same town.
  Person namesakeInTown(const Person& other) {
    using namespace generated;
    Person person = newPerson();
    person.last = other.last;
    for (const Town& town : kTowns)
      if (other.town == town.name) placeIn(person, town);
    if (person.first == other.first) person.first = skewed(kFirst);
    if (!person.email.empty()) person.email = mailOf(person.first, person.last);
    return person;
  }

  // One or two letters changed, swapped or left out (names of six or more letters).
  std::string typo(std::string name) {
    if (name.size() < 6) return name;
    const unsigned edits = pick(100) < 25 ? 2 : 1;
    for (unsigned e = 0; e < edits; ++e) {
      const std::size_t at = 1 + pick(static_cast<unsigned>(name.size() - 2));
      switch (pick(3)) {
        case 0: name[at] = static_cast<char>('a' + pick(26)); break;
        case 1: std::swap(name[at], name[at + 1]); break;
        default: name.erase(at, 1);
      }
    }
    return name;
  }
  std::string otherPhoneFormat(const std::string& phone) {
    const std::size_t blank = phone.find(' ');
    if (phone.empty() || phone[0] != '0' || blank == std::string::npos) return phone;
    const std::string area = phone.substr(1, blank - 1), rest = phone.substr(blank + 1);
    switch (pick(4)) {
      case 0: return "+49 " + area + " " + rest;
      case 1: return "0049" + area + rest;
      case 2: return "(0" + area + ") " + rest.substr(0, 3) + " " + rest.substr(3);
      default: return "0" + area + "/" + rest;
    }
  }

  void add(GeneratedBook& book, Person p, uint32_t who, bool twin) {
    using namespace generated;
    bool swapped = false;
    std::string title;
    if (twin) {
      // Each twin differs in one to three ways.
      const unsigned changes = 1 + pick(3);
      for (unsigned c = 0; c < changes; ++c) {
        switch (pick(10)) {
          case 0: p.last = asciiSpelling(p.last); p.first = asciiSpelling(p.first); break;
          case 1: p.last = upper(p.last); break;
          case 2: p.last = typo(p.last); break;
          case 3: p.first = typo(p.first); break;
          case 4: swapped = true; break;
          case 5: title = pick(2) ? "Dr. " : "Prof. Dr. "; break;
          case 6: p.landline = otherPhoneFormat(p.landline); p.mobile = otherPhoneFormat(p.mobile); break;
          case 7: p.street = p.street.size() > 8 && p.street.ends_with("stra\xdf" "e")
                                 ? p.street.substr(0, p.street.size() - 6) + "str."
                                 : asciiSpelling(p.street);
                  break;
          case 8: p.street.clear(); p.number.clear(); p.code.clear(); p.town.clear(); break;
          default: if (pick(2)) p.email.clear(); else p.landline.clear(); break;
        }
      }
    }
    app::AddressRecord r{};
    const std::string first = title + (swapped ? p.last : p.first);
    const std::string last = swapped ? p.first : p.last;
    app::putFixedText(r.Matchcode, "PRIVAT");
    app::putFixedText(r.Vorname, first);
    app::putFixedText(r.Nachname, last);
    app::putFixedText(r.Strasse, p.street.empty() ? "" : p.street + " " + p.number);
    app::putFixedText(r.Postleitzahl, p.code);
    app::putFixedText(r.Ort, p.town);
    app::putFixedText(r.freeFields[0], p.landline);
    app::putFixedText(r.freeFields[1], p.mobile);
    app::putFixedText(r.freeFields[2], p.email);
    app::buildNameKey(r);
    book.records.push_back(r);
    book.person.push_back(who);
  }

  std::mt19937 random_;
  std::set<std::string> mails_;
  std::map<std::string, std::set<std::string>> householdNames_;  // landline -> first names
};

// Recall and precision of groups against who each record is, counted over pairs of records.
struct Quality {
  double recall = 0, precision = 0;
  std::size_t truePairs = 0, foundPairs = 0, rightPairs = 0;
};

inline Quality qualityOf(const std::vector<std::vector<std::size_t>>& groups,
                         const std::vector<uint32_t>& person) {
  Quality q;
  std::vector<std::size_t> copies;
  for (uint32_t who : person) {
    if (who >= copies.size()) copies.resize(who + 1, 0);
    ++copies[who];
  }
  for (std::size_t k : copies) q.truePairs += k * (k - 1) / 2;
  for (const auto& group : groups) {
    for (std::size_t i = 0; i < group.size(); ++i) {
      for (std::size_t j = i + 1; j < group.size(); ++j) {
        ++q.foundPairs;
        if (person[group[i]] == person[group[j]]) ++q.rightPairs;
      }
    }
  }
  q.recall = q.truePairs ? static_cast<double>(q.rightPairs) / static_cast<double>(q.truePairs) : 1;
  q.precision =
      q.foundPairs ? static_cast<double>(q.rightPairs) / static_cast<double>(q.foundPairs) : 1;
  return q;
}

}  // namespace venra::duplicates::test
