// The synchronisation's parts without a server: contact codec, multistatus reader, URLs,
// state records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/bt.h"
#include "sync/contact_codec.h"
#include "sync/content_hash.h"
#include "sync/dav_client.h"
#include "sync/multistatus.h"
#include "sync/sync_state.h"
#include "sync/url.h"
#include "sync/xml_reader.h"
#include "testsupport/temp_dir.h"

namespace venra::sync {
namespace {

// Zeroes the whole field first, so nothing of a longer earlier value stays behind the text. No
// terminator is copied and no length is checked: the text must fit the field's size.
void set(app::AddressRecord& r, int field, const char* text) {
  std::memset(app::fieldBytes(r, field), 0, app::kAddressFields[field].size);
  std::memcpy(app::fieldBytes(r, field), text, std::strlen(text));
}

app::AddressRecord fullRecord() {
  app::AddressRecord r{};
  // One text per field, in index order; a missing one would leave a null pointer for strlen. Bytes
  // above 7F are single-byte characters. The octal \374 ends after three digits, whereas \xfc
  // before "denscheid" would take the d and e as further hex digits.
  const char* values[app::kAddressFieldCount] = {"KUNDE",
                                                 "M\374ller-L\374denscheid",
                                                 "Hans;Peter",
                                                 "01.02.1970",
                                                 "Hauptstr. 1, Hof",
                                                 "12345",
                                                 "K\xf6ln",
                                                 "0221 1",
                                                 "0221 2",
                                                 "btx",
                                                 "0221 4",
                                                 "Beruf\\x",
                                                 "Abt.",
                                                 "Bank",
                                                 "370",
                                                 "12",
                                                 "Herrn"};
  for (int n = 0; n < app::kAddressFieldCount; ++n) set(r, n, values[n]);
  // Holds a line break, bytes outside ASCII and more than 75 octets, so that encoding has to
  // escape, convert and fold it.
  const char* note =
      "Zeile 1\r\nZeile 2 \x80 und ein sehr langer Text, der gefaltet werden "
      "muss, weil er l\xe4nger als 75 Oktette ist.";
  std::memcpy(r.Notiz, note, std::strlen(note));
  // Comes after the fields are filled, so that the key is not built from zeros.
  app::buildNameKey(r);
  return r;
}

const exchange::FieldLabels kLabels = exchange::fieldLabelsOf(app::defaultSettings());

TEST(ContactCodec, ARecordComesBackFieldForField) {
  app::AddressRecord r = fullRecord();
  FieldValues values = valuesOf(unitext::decodeRecordText(r));
  std::string card = encodeContact(r, values, "uid-1", kLabels);
  for (std::size_t start = 0, end; (end = card.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    EXPECT_LE(end - start, 75u) << card.substr(start, end - start);
  }
  std::optional<SyncContact> back = decodeContact(card, kLabels);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->uid, "uid-1");
  for (int n = 0; n < app::kAddressFieldCount; ++n)
    EXPECT_EQ(app::fieldText(back->record, n), app::fieldText(r, n)) << n;
  EXPECT_EQ(contentHash(back->record), contentHash(r));
  EXPECT_EQ(back->values, values);
  EXPECT_NE(card.find("K\xc3\xb6ln"), std::string::npos);  // UTF-8 on the wire

  // Letters Windows-1252 cannot hold travel in the text; the record holds their rendering.
  values[1] = "\xc5\xa0imi\xc4\x87";
  values[kNoteValue] = "\xd0\xae\xd0\xbb\xd0\xb8\xd1\x8f";
  card = encodeContact(withValues(r, values), values, "uid-1", kLabels);
  EXPECT_NE(card.find("N:\xc5\xa0imi\xc4\x87;"), std::string::npos) << card;
  back = decodeContact(card, kLabels);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->values, values);
  EXPECT_EQ(app::fieldText(back->record, 1), "\x8aimic");
  EXPECT_NE(valuesHash(back->record, back->values), contentHash(back->record));
}

TEST(ContactCodec, ForeignCardsAreReadAndBoundedAndGarbageIsRefused) {
  std::string longName(300, 'x');
  std::optional<SyncContact> c =
      decodeContact("BEGIN:VCARD\nVERSION:3.0\nN:" + longName +
                        ";Anna\nTEL;TYPE=CELL:1\nTEL:2\n"
                        "item1.ADR;TYPE=home:;;Weg 2;Ort \xc5\x81\xc3\xb3"
                        "d\xc5\xba;;99;\nEND:VCARD\n",
                    kLabels);
  ASSERT_TRUE(c);
  EXPECT_EQ(app::fieldText(c->record, 1).size(), 39u);
  EXPECT_EQ(app::fieldText(c->record, 7), "2");
  EXPECT_EQ(c->values[6],
            "Ort \xc5\x81\xc3\xb3"
            "d\xc5\xba");
  EXPECT_EQ(app::fieldText(c->record, 6),
            "Ort L\xf3"
            "dz");  // the rendering
  std::optional<SyncContact> question =
      decodeContact("BEGIN:VCARD\nVERSION:4.0\nN:?Frage;Fritz\nEND:VCARD\n", kLabels);
  ASSERT_TRUE(question);
  EXPECT_FALSE(app::isCatalogueRecord(question->record));
  EXPECT_EQ(app::fieldText(question->record, 1), " ?Frage");
  for (const char* garbage : {"", "BEGIN:VCARD", "hello", "END:VCARD\nBEGIN:VCARD\n"}) {
    EXPECT_FALSE(decodeContact(garbage, kLabels)) << garbage;
  }
}

TEST(ContactCodec, ThePhotoOfACardGoesOutAgain) {
  std::optional<SyncContact> c = decodeContact(
      "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Foto;Fritz;;;\r\nPHOTO:data:image/png;base64,iVBORw0KGgo"
      "AAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\r\n"
      "END:VCARD\r\n",
      kLabels);
  ASSERT_TRUE(c);
  ASSERT_TRUE(c->picture);
  EXPECT_EQ(c->picture->mediaType, "image/png");
  std::string card = encodeContact(c->record, c->values, "u", kLabels, c->picture);
  EXPECT_NE(card.find("PHOTO"), std::string::npos) << card;
}

TEST(Multistatus, ReadsListingsAndDiscoveryAnswers) {
  // Three kinds of response: a collection with its properties, a card whose propstat carries no
  // status, and a removed card with a status directly under the response. The sync token follows
  // them as a child of the root.
  MultistatusResult r = readMultistatus(
      "<?xml version='1.0'?><d:multistatus xmlns:d=\"DAV:\" "
      "xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><d:response><d:href>/a/b/</d:href>"
      "<d:propstat><d:prop><d:resourcetype><d:collection/><C:addressbook/></d:resourcetype>"
      "<d:supported-report-set><d:supported-report><d:report><d:sync-collection/></d:report>"
      "</d:supported-report></d:supported-report-set></d:prop><d:status>HTTP/1.1 200 OK"
      "</d:status></d:propstat></d:response><d:response><d:href>/a/b/x.vcf</d:href>"
      "<d:propstat><d:prop><d:getetag>\"e&amp;1\"</d:getetag><C:address-data><![CDATA[BEGIN:"
      "VCARD]]></C:address-data></d:prop></d:propstat></d:response><d:response><d:href>/a/b/y"
      ".vcf</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>"
      "<d:sync-token>tok</d:sync-token></d:multistatus>");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.value.responses.size(), 3u);
  EXPECT_TRUE(r.value.responses[0].isAddressBook);
  EXPECT_TRUE(r.value.responses[0].offersSyncCollection);
  // The entity is decoded, but the quotation marks stay, being part of the etag.
  EXPECT_EQ(r.value.responses[1].etag, "\"e&1\"");
  EXPECT_EQ(r.value.responses[1].addressData, "BEGIN:VCARD");
  EXPECT_EQ(r.value.responses[2].status, 404);
  EXPECT_EQ(r.value.syncToken, "tok");
}

TEST(Multistatus, RefusesHostileAnswers) {
  std::string deep = "<multistatus xmlns=\"DAV:\">";
  for (int i = 0; i < 100; ++i) deep += "<a>";
  std::string many = "<multistatus xmlns=\"DAV:\">";
  for (int i = 0; i < 11; ++i) many += "<response><href>/x</href></response>";
  many += "</multistatus>";
  // The eleven responses are well-formed, so only this lowered limit of ten can refuse them.
  MultistatusLimits few;
  few.maxResponses = 10;
  // Covers truncated input, deep nesting, a DOCTYPE, an overlong href, an undeclared prefix, a
  // wrong root, a character reference just above the Unicode limit 10FFFF and a mismatched end
  // tag.
  const std::string cases[] = {
      "",
      "<",
      "<multistatus xmlns=\"DAV:\">",
      deep,
      "<!DOCTYPE m [<!ENTITY a \"b\">]><multistatus xmlns=\"DAV:\"/>",
      "<multistatus xmlns=\"DAV:\"><response><href>" + std::string(5000, 'h') +
          "</href></response></multistatus>",
      "<x:multistatus xmlns=\"DAV:\"/>",
      "<other xmlns=\"DAV:\"/>",
      "<multistatus xmlns=\"DAV:\">&#x110000;</multistatus>",
      "<multistatus xmlns=\"DAV:\"></multi>",
  };
  for (const std::string& c : cases) EXPECT_FALSE(readMultistatus(c).ok) << c.substr(0, 60);
  EXPECT_FALSE(readMultistatus(many, few).ok);
}

TEST(Url, ParsesResolvesAndKeepsToOneServer) {
  std::optional<Url> u = parseUrl("HTTPS://Example.org/dav/");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->origin(), "https://example.org:443");
  EXPECT_EQ(resolveHref(*u, "/dav/a.vcf")->text(), "https://example.org:443/dav/a.vcf");
  EXPECT_EQ(resolveHref(*u, "b.vcf")->path, "/dav/b.vcf");
  EXPECT_FALSE(resolveHref(*u, "https://evil.example/dav/"));
  EXPECT_FALSE(resolveHref(*u, "http://example.org/dav/"));
  for (const char* bad : {"ftp://x/", "http://", "http://u:p@host/", "http://h:99999/", "x"}) {
    EXPECT_FALSE(parseUrl(bad)) << bad;
  }
  // Plain HTTP only to this machine: a name that merely begins like a loopback address is any
  // server's.
  for (const char* host : {"127.0.0.1", "127.1.2.3", "::1", "0:0:0:0:0:0:0:1", "localhost"})
    EXPECT_TRUE(isLoopbackHost(host)) << host;
  for (const char* host : {"127.0.0.1.attacker.example", "127.evil", "127.1", "localhost.example",
                           "192.168.1.1", "::ffff:10.0.0.1", "", "1270.0.0.1"})
    EXPECT_FALSE(isLoopbackHost(host)) << host;
}

// A server that shows a home without an address book, takes MKCOL and still shows none.
TEST(Discovery, EndsWhenTheServerNeverShowsTheAddressBookItMade) {
  int requests = 0;
  Transport transport = [&requests](const std::vector<HttpRequest>& batch) {
    std::vector<HttpResponse> answers;
    for (const HttpRequest& r : batch) {
      ++requests;
      HttpResponse a;
      a.status = r.method == "MKCOL" ? 201 : 207;
      if (r.method == "PROPFIND")
        a.body =
            "<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
            "<d:response><d:href>" +
            parseUrl(r.url)->path +
            "</d:href><d:propstat><d:prop><c:addressbook-home-set><d:href>/home/</d:href>"
            "</c:addressbook-home-set></d:prop></d:propstat></d:response></d:multistatus>";
      answers.push_back(std::move(a));
    }
    if (requests > 1000) throw std::runtime_error("discovery does not end");
    return answers;
  };
  DavClient dav(transport);
  std::optional<DavError> error;
  EXPECT_FALSE(dav.discover(*parseUrl("https://dav.example/"), error));
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("kein Adressbuch"), std::string::npos) << error->message;
  EXPECT_LT(requests, 20);
}

// The tree of an answer takes a small multiple of its bytes, however its namespaces are
// declared; an answer that would take more is refused.
TEST(XmlReader, MemoryStaysWithinASmallMultipleOfTheAnswer) {
  const std::string longNs(4 << 10, 'n');
  std::string hostile = "<d:multistatus xmlns:d=\"" + longNs + "\">";
  for (int i = 0; i < 100'000; ++i) hostile += "<d:a>x</d:a>";
  hostile += "</d:multistatus>";
  std::string listing = "<d:multistatus xmlns:d=\"DAV:\">";
  for (int i = 0; i < 10'000; ++i)
    listing += "<d:response><d:href>/anna/adressen/" + std::to_string(1'000'000 + i) +
               "-card-of-someone.vcf</d:href><d:propstat><d:prop><d:getetag>\"" +
               std::to_string(i) +
               "\"</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status>"
               "</d:propstat></d:response>";
  listing += "</d:multistatus>";
  for (const std::string* doc : {&hostile, &listing}) {
    XmlResult r = readXml(*doc);
    if (r.root) {
      EXPECT_LE(heldBytes(*r.root), 12 * doc->size() + (64 << 10));
    } else {
      EXPECT_NE(r.error.find("Speicher"), std::string::npos) << r.error;
    }
  }
  XmlResult many = readXml(listing);
  ASSERT_TRUE(many.root) << many.error;  // an honest answer of that size is read
  EXPECT_EQ(many.root->children.size(), 10'000u);
  EXPECT_EQ(readMultistatus(listing).value.responses.size(), 10'000u);
}

TEST(SyncState, EntriesSurviveTheDatabaseAndADeletionBecomesATombstone) {
  test::TempDir dir;
  std::string error;
  {
    std::optional<SyncState> state = SyncState::open(true, error);
    ASSERT_TRUE(state) << error;
    // The hash uses all 64 bits with eight different bytes, so a truncated or reordered value
    // would show after reading back.
    ASSERT_TRUE(
        state->put({EntryKind::kLive, 42, 0x1122334455667788ULL, "u", "/a/u.vcf", "\"e\""}));
    ASSERT_TRUE(state->commit());
  }
  // Takes only the record number and finds the stored state itself; the block above has already
  // committed and released its own.
  ASSERT_TRUE(noteLocalDelete(42));
  ASSERT_TRUE(noteLocalDelete(43));  // not linked: nothing to note
  std::optional<SyncState> state = SyncState::open(false, error);
  ASSERT_TRUE(state);
  std::vector<SyncEntry> entries = state->loadAll();
  // One entry proves both calls: 42 was converted in place rather than added to, and 43 left no
  // trace.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, EntryKind::kTombstone);
  EXPECT_EQ(entries[0].recordNumber, 42);
  // The tombstone keeps the hash, href and etag of the live entry it replaces.
  EXPECT_EQ(entries[0].hash, 0x1122334455667788ULL);
  EXPECT_EQ(entries[0].href, "/a/u.vcf");
  EXPECT_EQ(entries[0].etag, "\"e\"");
  std::vector<uint8_t> bad = encodeEntry(entries[0]);
  // An unknown first byte must make decoding return nothing rather than an entry with a wrong
  // kind.
  bad[0] = 'Z';
  EXPECT_FALSE(decodeEntry(bad));
}

// Texts of any length come back whole, with the server's card as last seen.
TEST(SyncState, KeepsLongTextsAndTheLastCardWhole) {
  test::TempDir dir;
  std::string error;
  const std::string longHref = "/" + std::string(700, 'h') + "/u.vcf";
  const std::string longEtag = "\"" + std::string(600, 'e') + "\"";
  const std::string zeroEtag = std::string("\"a\0b\"", 6);
  const SyncEntry entries[] = {
      {EntryKind::kLive, 1, 1, std::string(300, 'u'), "/a/1.vcf", "\"1\""},
      {EntryKind::kLive, 2, 2, "u2", longHref, longEtag},
      {EntryKind::kLive, 3, 3, "u3", "/a/3.vcf", zeroEtag},
      {EntryKind::kTombstone, 4, 4, "u4", longHref, "\"4\""},
      {EntryKind::kMeta, 0, 0, {}, "https://dav.example" + longHref, "token"},
  };
  std::string card = "BEGIN:VCARD\r\n";
  while (card.size() < 100'000) card += "NOTE:" + std::to_string(card.size()) + "\r\n";
  const SyncBase base{card, {"KUNDE", "M\xc3\xbcller", std::string(500, 'x')}};
  {
    std::optional<SyncState> state = SyncState::open(true, error);
    ASSERT_TRUE(state) << error;
    for (const SyncEntry& e : entries) ASSERT_TRUE(state->put(e));
    ASSERT_TRUE(state->putBase(entries[1], base));
    ASSERT_TRUE(state->commit());
  }
  std::optional<SyncState> state = SyncState::open(false, error);
  ASSERT_TRUE(state) << error;
  std::vector<SyncEntry> loaded = state->loadAll();
  ASSERT_EQ(loaded.size(), std::size(entries));
  for (const SyncEntry& want : entries) {
    auto got = std::find_if(loaded.begin(), loaded.end(),
                            [&](const SyncEntry& e) { return entryKey(e) == entryKey(want); });
    ASSERT_NE(got, loaded.end()) << entryKey(want);
    EXPECT_EQ(got->uid, want.uid);
    EXPECT_EQ(got->href, want.href);
    EXPECT_EQ(got->etag, want.etag);
    EXPECT_EQ(state->get(want)->href, want.href);
  }
  EXPECT_EQ(state->base(entries[1]), base);
  EXPECT_FALSE(state->base(entries[0]));
  // Shorter again, then gone: nothing of the longer texts stays behind.
  SyncEntry shorter = entries[1];
  shorter.href = "/a/2.vcf";
  shorter.etag = "\"2\"";
  ASSERT_TRUE(state->put(shorter));
  ASSERT_TRUE(state->putBase(shorter, SyncBase{"BEGIN:VCARD\r\n", {}}));
  EXPECT_EQ(state->get(shorter)->etag, "\"2\"");
  EXPECT_EQ(state->base(shorter)->card, "BEGIN:VCARD\r\n");
  for (const SyncEntry& e : entries) ASSERT_TRUE(state->remove(e));
  ASSERT_TRUE(state->commit());
  EXPECT_TRUE(state->loadAll().empty());
}

TEST(SyncState, ADeletionThatCannotBeNotedIsRefused) {
  test::TempDir dir;
  {
    std::ofstream(std::string(kSyncDatabaseName) + ".dt", std::ios::binary)
        << std::string(4096, 'x');
  }
  EXPECT_FALSE(noteLocalDelete(42));
}

}  // namespace
}  // namespace venra::sync
