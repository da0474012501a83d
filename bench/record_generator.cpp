// Pools and the skew used to draw from them.
#include "bench/record_generator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace venra::bench {

using app::kNameKeyPart;

namespace {

// Order matters: skewed() favours low indices, so moving an entry changes how often its name
// repeats. The literals must pass through ansi() before they are cut to a byte width.
constexpr const char* kSurnames[] = {
    "Müller",     "Schmidt",  "Schneider", "Fischer", "Weber",   "Meyer",      "Wagner",
    "Becker",     "Schulz",   "Hoffmann",  "Schäfer", "Koch",    "Bauer",      "Richter",
    "Klein",      "Wolf",     "Schröder",  "Neumann", "Schwarz", "Zimmermann", "Braun",
    "Krüger",     "Hofmann",  "Hartmann",  "Lange",   "Schmitt", "Werner",     "Schmitz",
    "Krause",     "Meier",    "Lehmann",   "Schmid",  "Schulze", "Maier",      "Köhler",
    "Herrmann",   "König",    "Walter",    "Mayer",   "Huber",   "Kaiser",     "Fuchs",
    "Peters",     "Lang",     "Scholz",    "Möller",  "Weiß",    "Jung",       "Hahn",
    "Schubert",   "Vogel",    "Friedrich", "Keller",  "Günther", "Frank",      "Berger",
    "Winkler",    "Roth",     "Beck",      "Lorenz",  "Baumann", "Franke",     "Albrecht",
    "Schuster",   "Simon",    "Ludwig",    "Böhm",    "Winter",  "Kraus",      "Martin",
    "Schumacher", "Krämer",   "Vogt",      "Stein",   "Jäger",   "Otto",       "Sommer",
    "Groß",       "Seidel",   "Heinrich",  "Brandt",  "Haas",    "Schreiber",  "Graf",
    "Schulte",    "Dietrich", "Ziegler",   "Kuhn",    "Kühn",    "Pohl",       "Engel",
    "Horn",       "Busch",    "Bergmann",  "Thomas",  "Voigt",   "Sauer",      "Arnold",
    "Wolff",      "Pfeiffer"};
constexpr const char* kFirstNames[] = {
    "Anna",    "Peter",    "Maria",     "Thomas", "Ursula",   "Michael",   "Monika",  "Andreas",
    "Petra",   "Wolfgang", "Elisabeth", "Klaus",  "Sabine",   "Jürgen",    "Renate",  "Stefan",
    "Helga",   "Frank",    "Karin",     "Uwe",    "Brigitte", "Christian", "Ingrid",  "Bernd",
    "Erika",   "Markus",   "Andrea",    "Dieter", "Gabriele", "Hans",      "Susanne", "Manfred",
    "Christa", "Matthias", "Birgit",    "Günter", "Heike",    "Horst",     "Claudia", "Jan",
    "Julia",   "Lukas",    "Lena",      "Felix",  "Laura",    "Jonas",     "Sarah",   "Paul",
    "Lisa",    "Tim",      "Katharina", "Max",    "Sophie",   "Leon",      "Marie",   "Finn",
    "Hannah",  "Elias",    "Emma",      "Noah",   "Mia",      "Ben",       "Lea",     "Luca"};
// Plain ASCII, so no ansi() is needed. Each piece has at least two letters, so two of them always
// cover the three letters that namePrefix() cuts.
constexpr const char* kSyllables[] = {"Ka",  "ber", "Lin", "dorf", "Ro", "sen",  "Wal", "ter",
                                      "Hei", "de",  "Bu",  "sch",  "Mo", "ritz", "Stu", "mpf"};
constexpr const char* kMatchcodes[] = {
    "KUNDE",    "PRIVAT",  "FIRMA",   "LIEFERANT", "VEREIN",  "FAMILIE", "FREUNDE", "ARZT",
    "BEHOERDE", "SCHULE",  "BANK",    "HANDWERK",  "PRESSE",  "KOLLEGE", "NACHBAR", "SPORT",
    "KUNDE01",  "KUNDE02", "KUNDE03", "KUNDE04",   "KUNDE05", "KUNDE06", "KUNDE07", "KUNDE08",
    "VERSAND",  "MESSE",   "VERLAG",  "AGENTUR",   "ANWALT",  "STEUER",  "KLINIK",  "HOTEL"};
constexpr const char* kStreets[] = {"Hauptstraße", "Schulstraße", "Gartenweg",  "Bahnhofstraße",
                                    "Kirchplatz",  "Lindenallee", "Bergstraße", "Am Markt"};
constexpr const char* kTowns[] = {"Berlin",    "Hamburg",    "München", "Köln",     "Frankfurt",
                                  "Stuttgart", "Düsseldorf", "Leipzig", "Dortmund", "Essen"};
// How many different postal codes next() can draw, not a code itself.
constexpr uint32_t kPostalCodes = 3000;

// The record texts are stored in the Windows-1252 code page: the literals above are UTF-8.
std::string ansi(const char* utf8) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0; ++p) {
    // UTF-8 writes U+00C0 to U+00FF as 0xC3 and a byte from 0x80 to 0xBF; adding 0x40 to the
    // latter gives the Windows-1252 byte: ü is C3 BC and becomes FC. Any other non-ASCII character
    // would be copied as its raw UTF-8 bytes. The test of p[1] keeps the loop from stepping over
    // the terminating zero.
    if (*p == 0xC3 && p[1] != 0) {
      out.push_back(static_cast<char>(p[1] + 0x40));
      ++p;
    } else {
      out.push_back(static_cast<char>(*p));
    }
  }
  return out;
}

// Exactly width bytes, so that whatever is joined behind it starts at a fixed position.
std::string padded(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

}  // namespace

// Clearing the whole field first removes the rest of a longer old text; copying at most fieldSize
// - 1 bytes keeps a terminating zero. fieldSize must be at least 1.
void setText(Record& record, int offset, int fieldSize, const std::string& text) {
  std::memset(record.data() + offset, 0, fieldSize);
  std::memcpy(record.data() + offset, text.data(), std::min<size_t>(text.size(), fieldSize - 1));
}

std::string keyText(const Record& record, int offset, int length) {
  const uint8_t* begin = record.data() + offset;
  // Without a zero in the range, std::find returns its end and the text is all length bytes.
  const uint8_t* end = std::find(begin, begin + length, 0);
  return std::string(begin, end);
}

// Index into a pool of the given size, the low indices far more likely (roughly Zipf-like).
uint32_t RecordGenerator::skewed(uint32_t poolSize) {
  double u = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
  // The power pushes u towards 0: with poolSize 100, u = 0.5 gives 17, so about half the draws
  // fall on the first 18 entries. The minimum keeps the index inside the pool should u round up to
  // 1. poolSize must not be 0, or poolSize - 1 wraps.
  return std::min<uint32_t>(poolSize - 1, static_cast<uint32_t>(std::pow(u, 2.5) * poolSize));
}

// All methods draw from the same random_, so adding or reordering a draw, or calling
// otherMatchcode() between two records, changes what follows for a given seed.
Record RecordGenerator::next() {
  Record record{};
  std::string surname;
  if (below(10) < 7) {
    surname = ansi(kSurnames[skewed(std::size(kSurnames))]);
  } else {  // the long tail of rarer names
    for (int i = 0, n = 2 + static_cast<int>(below(2)); i < n; ++i)
      surname += kSyllables[below(std::size(kSyllables))];
  }
  std::string first = ansi(kFirstNames[skewed(std::size(kFirstNames))]);
  setText(record, kMatchcodeOffset, kTextField, kMatchcodes[skewed(std::size(kMatchcodes))]);
  setText(record, kLastNameOffset, kTextField, surname);
  setText(record, kFirstNameOffset, kTextField, first);
  setText(record, kStreetOffset, kTextField,
          ansi(kStreets[below(std::size(kStreets))]) + " " + std::to_string(1 + below(120)));
  // Five digits for every index: 10000 up to 10000 + 2999 * 29 = 96971.
  setText(record, kPostalCodeOffset, kPostalCodeField,
          std::to_string(10000 + skewed(kPostalCodes) * 29));
  setText(record, kTownOffset, kTextField, ansi(kTowns[below(std::size(kTowns))]));
  // The surname part comes first, so keys sort by surname and then by first name.
  setText(record, kNameKeyOffset, kNameKeyField,
          padded(surname, kNameKeyPart) + padded(first, kNameKeyPart));
  setText(record, kNoteOffset, kNoteField, "Eintrag " + std::to_string(++serial_));
  return record;
}

std::string RecordGenerator::otherMatchcode(const Record& record) {
  std::string old = keyText(record, kMatchcodeOffset, kMatchcodeLength);
  // The pool's codes all differ, so at most one is refused and the loop soon ends.
  for (;;) {
    std::string candidate = kMatchcodes[below(std::size(kMatchcodes))];
    if (candidate != old) return candidate;
  }
}

std::string RecordGenerator::namePrefix() {
  std::string surname = below(10) < 7 ? ansi(kSurnames[skewed(std::size(kSurnames))])
                                      : std::string(kSyllables[below(std::size(kSyllables))]) +
                                            kSyllables[below(std::size(kSyllables))];
  // Cut after the conversion, where an umlaut is one byte: Müller gives Mül, not Mü.
  return surname.substr(0, 3);
}

}  // namespace venra::bench
