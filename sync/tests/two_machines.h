#pragma once
// The fixture of the server tests: two program working folders and a real Radicale server.

#include <gtest/gtest.h>

#include "sync/tests/radicale_server.h"
#include "testsupport/temp_dir.h"

namespace venra::test {

class TwoMachines : public ::testing::Test {
 protected:
  TempDir dir;
  RadicaleServer server{dir.path() / "server"};
  Machine a{dir.path() / "a"};
  // b's folder lies deeper than a base name may be long: the tool works in any folder.
  Machine b{dir.path() / "a folder deeper than any base name of the engine may be" / "b"};

  void syncOk(const Machine& m, const std::string& url = {}) {
    Machine::Result r = m.sync(url.empty() ? server.collectionUrl() : url);
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  // Every contact once on the server, and both machines hold exactly the same records.
  void expectEqual(std::size_t count) {
    EXPECT_EQ(a.people(), b.people());
    EXPECT_EQ(a.people().size(), count);
    EXPECT_EQ(server.storedCards().size(), count);
  }
};

}  // namespace venra::test
