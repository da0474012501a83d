/*
 * Runs conversations over a DdeSystem and checks what each side saw. ScriptedServer plays the
 * program manager and logs its messages, while RecordingBoxes stands in for the message boxes and
 * keeps what would be shown. Counts of the atoms and blocks left afterwards catch a delete or
 * release that is missing on either side. The last test puts the real ProgmanEndpoint in the
 * server's place and reads back a menu file it wrote.
 */
#include <gtest/gtest.h>

#include "groupsetup/dde.h"
#include "groupsetup/progman_endpoint.h"
#include "groupsetup/setup_client.h"
#include "groupsetup/setup_commands.h"
#include "groupsetup/setup_texts.h"
#include "groupsetup/tests/setup_test_support.h"
#include "platform/message_box.h"

namespace venra::groupsetup {
namespace {

using Strings = std::vector<std::string>;

// A program manager stand-in that logs every message it gets and refuses the commands whose
// numbers (from 1) are listed.
struct ScriptedServer {
  DdeSystem& dde;
  std::set<int> refuse;
  std::string name = "PROGMAN";
  WindowId window = 0;
  WindowId partner = 0;
  std::vector<DdeMessage> got;
  Strings commands;

  ScriptedServer(DdeSystem& d, std::set<int> r, std::string n = "PROGMAN")
      : dde(d), refuse(std::move(r)), name(std::move(n)) {
    window = dde.createWindow([this](const DdeMessage& m) { proc(m); });
  }
  void proc(const DdeMessage& m) {
    got.push_back(m);
    if (m.message == kWmDdeInitiate) {
      partner = m.sender;
      // The name goes in twice because the client deletes both atoms of the answer.
      dde.send(m.sender, {kWmDdeAck, window, dde.addAtom(name), dde.addAtom(name)});
    } else if (m.message == kWmDdeExecute) {
      // The block is read as a C string, so it must end in a zero byte; execute allocates one byte
      // more than the text for it.
      commands.push_back(dde.block(m.high)->data());
      // The command is already in the list, so the list's size is this command's number, counted
      // from 1.
      const bool ok = refuse.count(static_cast<int>(commands.size())) == 0;
      dde.post(m.sender, {kWmDdeAck, window, ok ? kDdeAccepted : std::uint16_t{0}, m.high});
    } else if (m.message == kWmDdeTerminate && m.sender == partner) {
      // Clearing partner keeps the client's answering terminate from being answered again.
      partner = 0;
      dde.post(m.sender, {kWmDdeTerminate, window, 0, 0});
    }
  }
  Strings kinds() const {
    Strings out;
    for (const DdeMessage& m : got) {
      out.push_back(m.message == kWmDdeInitiate    ? "initiate"
                    : m.message == kWmDdeExecute   ? "execute"
                    : m.message == kWmDdeTerminate ? "terminate"
                                                   : "other");
    }
    return out;
  }
};

const Strings kCommands = setupCommands("Adressen", "/opt/venra", false);

TEST(Conversation, MessagesFollowTheProtocol) {
  DdeSystem dde;
  ScriptedServer server(dde, {});
  test::RecordingBoxes boxes;
  converse(dde, kCommands, boxes.show());

  // Two terminates arrive: the client's own, then its reply to the server's reply.
  EXPECT_EQ(server.kinds(), (Strings{"initiate", "execute", "execute", "execute", "execute",
                                     "execute", "terminate", "terminate"}));
  EXPECT_EQ(server.commands, kCommands);
  EXPECT_EQ(server.commands[0], "[CreateGroup(Adressen,Adresse)]");
  // The initiate names "PROGMAN" twice; its atoms are gone again afterwards.
  const DdeMessage& initiate = server.got[0];
  EXPECT_NE(initiate.low, 0);
  EXPECT_EQ(initiate.low, initiate.high);
  for (std::size_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(server.got[i].low, 0);
    EXPECT_EQ(server.got[i].sender, initiate.sender);
  }
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, kDoneText);
  EXPECT_EQ(boxes.shown[0].caption, "Installation");
  EXPECT_EQ(boxes.shown[0].style, platform::kMbIconInformation);
  // The client has deleted its own two atoms and the two that came with the answer.
  EXPECT_EQ(dde.atomCount(), 0u);
  EXPECT_EQ(dde.blockCount(), 0u);
}

TEST(Conversation, EachRefusedCommandShowsOneMessageAndTheRunGoesOn) {
  DdeSystem dde;
  ScriptedServer server(dde, {2, 4, 5});
  test::RecordingBoxes boxes;
  converse(dde, kCommands, boxes.show());
  EXPECT_EQ(server.commands, kCommands);
  // converse dispatches nothing between the posts, so the refusals of 2, 4 and 5 come up only
  // after the completion box has opened.
  EXPECT_EQ(boxes.captions(), (Strings{"Installation", "DDE-Status", "DDE-Status", "DDE-Status"}));
  EXPECT_EQ(boxes.shown[1].text, "Fehler Bitte probieren Sie es nochmal ");
  EXPECT_EQ(boxes.shown[1].style, platform::kMbIconExclamation);
  EXPECT_EQ(dde.blockCount(), 0u);
}

TEST(Conversation, WithoutAServerNothingIsPostedAndOnlyTheCompletionShows) {
  DdeSystem dde;
  // An answer under another name does not make a server, but the client still deletes its atoms.
  ScriptedServer other(dde, {}, "NOTPROGMAN");
  test::RecordingBoxes boxes;
  converse(dde, kCommands, boxes.show());
  EXPECT_EQ(other.kinds(), Strings{"initiate"});
  EXPECT_EQ(boxes.captions(), Strings{"Installation"});
  EXPECT_EQ(dde.atomCount(), 0u);
  EXPECT_EQ(dde.blockCount(), 0u);

  // The same with nobody to answer at all.
  DdeSystem empty;
  test::RecordingBoxes alone;
  converse(empty, kCommands, alone.show());
  EXPECT_EQ(alone.captions(), Strings{"Installation"});
  EXPECT_EQ(empty.blockCount(), 0u);
}

TEST(Conversation, OnlyTheFirstAnswerBecomesTheServer) {
  DdeSystem dde;
  ScriptedServer first(dde, {});
  // Both answer the initiate; the one whose answer arrives first is kept, and the atoms of the
  // other answer are deleted too.
  ScriptedServer second(dde, {});
  test::RecordingBoxes boxes;
  converse(dde, kCommands, boxes.show());
  EXPECT_EQ(first.commands, kCommands);
  EXPECT_TRUE(second.commands.empty());
  EXPECT_EQ(dde.atomCount(), 0u);
  EXPECT_EQ(dde.blockCount(), 0u);
}

TEST(Conversation, ACommandWithoutMemoryIsSkippedWithTheMemoryMessage) {
  DdeSystem dde;
  ScriptedServer server(dde, {});
  // The limit is 32 + 34 = 66 bytes. The third command needs 52 and finds none free; once those
  // two blocks are freed the fourth takes 52 of the 66, and the fifth needs 43 where 14 are left.
  dde.setMemoryLimit(kCommands[0].size() + 1 + kCommands[1].size() + 1);
  test::RecordingBoxes boxes;
  converse(dde, kCommands, boxes.show());
  // Room for the first two blocks only: the third command is skipped; its box lets the first
  // acknowledgements free their blocks, so the fourth fits again and the fifth does not.
  EXPECT_EQ(server.commands, (Strings{kCommands[0], kCommands[1], kCommands[3]}));
  ASSERT_EQ(boxes.captions(), (Strings{"Speicherfehler", "Speicherfehler", "Installation"}));
  EXPECT_EQ(boxes.shown[0].text, "Zu wenig Speicherplatz um \nDDE-Shared Memory einzurichten");
  EXPECT_EQ(boxes.shown[0].caption, "Speicherfehler");
  EXPECT_EQ(boxes.shown[0].style, platform::kMbIconStop | platform::kMbSystemModal);
  EXPECT_EQ(dde.blockCount(), 0u);
}

TEST(Conversation, AcknowledgementsFromOtherWindowsAreIgnored) {
  DdeSystem dde;
  ScriptedServer server(dde, {});
  // A stranger answers every execute it can see with a refusal naming the server's block.
  SetupClient client(dde, [](const SetupMessage&, const std::function<bool()>&) {});
  client.initiate();
  ASSERT_EQ(client.server(), server.window);
  const WindowId stranger = dde.createWindow([](const DdeMessage&) {});
  client.execute(kCommands[0]);
  // Neither message comes from server_, so onAck returns before it looks at the block, and the
  // terminate does not clear server_.
  dde.post(client.window(), {kWmDdeAck, stranger, 0, 1});
  dde.post(client.window(), {kWmDdeTerminate, stranger, 0, 0});
  // Nothing posted has been dispatched so far; drain delivers the server's messages and the
  // stranger's alike.
  client.drain();
  EXPECT_EQ(client.server(), server.window);
  EXPECT_EQ(dde.blockCount(), 0u);  // freed once, by the server's own answer
}

// The real endpoint sees exactly the command texts at its boundary.
TEST(Conversation, EndpointReceivesTheCommandTexts) {
  test::MenuHome home;
  ASSERT_TRUE(prepareLocations(home.where));
  DdeSystem dde;
  ProgmanEndpoint progman(dde, home.where);
  test::RecordingBoxes boxes;
  // Commas in both the group name and the folder exercise both split rules of parseCommand.
  const Strings commands = setupCommands("Meine, Adressen", "/opt/a,b", true);
  converse(dde, commands, boxes.show());
  EXPECT_EQ(progman.received(), commands);
  EXPECT_EQ(progman.received()[0], "[CreateGroup(Meine, Adressen,Meine, Adresse)]");
  EXPECT_EQ(progman.received()[1], "[AddItem(/opt/a,b/plenor,Plenor)]");
  // No "DDE-Status" box means that all five commands were accepted.
  EXPECT_EQ(boxes.captions(), Strings{"Installation"});
  // Splitting at the first comma would have made a group called "Meine" instead.
  EXPECT_EQ(test::valueOf(test::readFile(home.where.directories / "venra-meine-adressen.directory"),
                          "Name"),
            "Meine, Adressen");
  EXPECT_EQ(dde.atomCount(), 0u);
}

}  // namespace
}  // namespace venra::groupsetup
