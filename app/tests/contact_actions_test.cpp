// The free fields' actions: which field names offer which, and the exact address handed to the
// desktop for a value, or the reason why nothing opens.
#include "app/contact_actions.h"

#include <gtest/gtest.h>

namespace venra::app {
namespace {

TEST(ContactActions, FieldNamesOfferTheirAction) {
  const std::pair<const char*, ContactAction> names[] = {
      {"E-Mail", ContactAction::kMail},     {"email", ContactAction::kMail},
      {"EMail", ContactAction::kMail},      {"Mail", ContactAction::kMail},
      {"E-Mail 2", ContactAction::kMail},   {"Homepage", ContactAction::kWeb},
      {"Internet", ContactAction::kWeb},    {"WWW", ContactAction::kWeb},
      {"Web", ContactAction::kWeb},         {"Telefon1", ContactAction::kCall},
      {"Telefon privat", ContactAction::kCall}, {"Handy", ContactAction::kCall},
      {"Mobil", ContactAction::kCall},      {"Mobiltelefon", ContactAction::kCall},
      {"Telefax", ContactAction::kNone},    {"BTX", ContactAction::kNone},
      {"Mailbox-Nr", ContactAction::kNone}, {"", ContactAction::kNone},
  };
  for (const auto& [name, action] : names) EXPECT_EQ(actionOfFieldName(name), action) << name;
  EXPECT_STREQ(actionText(ContactAction::kWeb), "Webseite \xf6" "ffnen");
}

TEST(ContactActions, ExactAddressesOrWhyNot) {
  struct Case {
    ContactAction action;
    const char* value;
    const char* url;  // "" when refused
  };
  const Case cases[] = {
      {ContactAction::kMail, " anna.meier@example.de ", "mailto:anna.meier@example.de"},
      {ContactAction::kMail, "mailto:j\xfcrgen+post@b\xfcro.de", "mailto:j%C3%BCrgen+post@b%C3%BCro.de"},
      {ContactAction::kMail, "anna meier@example.de", ""},
      {ContactAction::kMail, "anna@example", ""},
      {ContactAction::kMail, "a@b.de,c@d.de", ""},
      {ContactAction::kWeb, "www.example.de", "https://www.example.de"},
      {ContactAction::kWeb, "http://example.de/a b", ""},
      {ContactAction::kWeb, "HTTP://example.de/M\xfchle", "HTTP://example.de/M%C3%BChle"},
      {ContactAction::kWeb, "javascript:alert(1)", ""},
      {ContactAction::kWeb, "file:///etc/passwd", ""},
      {ContactAction::kWeb, "kein Eintrag", ""},
      {ContactAction::kCall, "030 / 12 3", "tel:030123"},
      {ContactAction::kCall, "+49 (30) 123-45.6", "tel:+493012345" "6"},
      {ContactAction::kCall, "nur abends", ""},
      {ContactAction::kCall, "12", ""},
      {ContactAction::kCall, "0171;rm -rf", ""},
  };
  for (const Case& c : cases) {
    const ContactUrl url = contactUrl(c.action, c.value);
    EXPECT_EQ(url.url, c.url) << c.value;
    EXPECT_EQ(url.why.empty(), *c.url != '\0') << c.value;
  }
  EXPECT_EQ(contactUrl(ContactAction::kCall, "nur abends").why,
            "\x84nur abends\x93 ist keine Telefonnummer.");
}

}  // namespace
}  // namespace venra::app
