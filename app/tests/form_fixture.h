#pragma once
// The real main form on real database files in a fresh working directory, with scripted
// message-box answers, driven by control id as a user would drive it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/address_record.h"
#include "app/form_text.h"
#include "app/main_form.h"
#include "app/store.h"
#include "app/tests/window_driver.h"
#include "engine/bt.h"
#include "engine/engine_reset.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "testsupport/temp_dir.h"

namespace venra::app::test {

using venra::test::TempDir;

// The widget or menu action that carries the id in a window.
inline QObject* objectById(QWidget* window, int id) { return byId<QObject>(window, id); }

// Presses the button, or triggers the menu action, with the id.
inline void press(QWidget* window, int id) {
  if (auto* button = byId<QAbstractButton>(window, id)) {
    button->click();
  } else if (auto* action = byId<QAction>(window, id)) {
    action->trigger();
  } else {
    FAIL() << "no button or menu action " << id;
  }
}

// The steps given to onNextModal that wait for their dialog, and the test they belong to: one
// still waiting when its test ends fails that test and is dropped, never run on a dialog of the
// next test.
struct ModalSteps {
  int waiting = 0;
  int test = 0;
};
inline ModalSteps& modalSteps() {
  static ModalSteps steps;
  return steps;
}

inline void runOnModal(std::function<void(QWidget*)> step, int test) {
  if (test != modalSteps().test) return;
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible()) {
    --modalSteps().waiting;
    step(modal);
  } else {
    QTimer::singleShot(5, [step, test] { runOnModal(step, test); });
  }
}

// Runs `step` on the modal dialog that opens next (once it is shown).
inline void onNextModal(std::function<void(QWidget*)> step) {
  ++modalSteps().waiting;
  QTimer::singleShot(0, [step, test = modalSteps().test] { runOnModal(step, test); });
}

struct Person {
  std::string matchcode, nachname, vorname, postleitzahl, notiz;
};

inline AddressRecord recordOf(const Person& p) {
  AddressRecord r{};
  putFixedText(r.Matchcode, p.matchcode);
  putFixedText(r.Nachname, p.nachname);
  putFixedText(r.Vorname, p.vorname);
  putFixedText(r.Postleitzahl, p.postleitzahl);
  putFixedText(r.Notiz, p.notiz);
  buildNameKey(r);
  return r;
}

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine as the program's start finds it: nothing open, and no cursor status left by
    // the walks of an earlier test.
    engine::dropEngineState();
    ASSERT_GE(createAddressDatabase(), 0);
    program() = ProgramState{};
    program().storeHandle = storeOpen(kDatabaseName);
    ASSERT_GT(program().storeHandle, 0);
    programSettings() = ProgramSettings{};
    programSettings().path = "venra.settings";
  }
  void TearDown() override {
    if (form_ && form_->dialog) form_->dialog->destroy();
    platform::processPendingMessages();
    form_.reset();
    storeClose(program().storeHandle);
    EXPECT_EQ(modalSteps().waiting, 0) << "a step for a dialog that never opened";
    modalSteps().waiting = 0;
    ++modalSteps().test;
  }

  // Opens the form (after the test has stored what it starts with).
  MainForm& open() {
    form_ = createMainForm(nullptr);
    EXPECT_NE(form_, nullptr);
    platform::processPendingMessages();
    return *form_;
  }
  MainForm& form() { return *form_; }
  platform::Dialog& dialog() { return *form_->dialog; }
  QWidget* window() { return form_->dialog->widget(); }

  void store(const Person& p) {
    const AddressRecord r = recordOf(p);
    ASSERT_EQ(storeAdd(program().storeHandle, r), 1);
  }
  void storeCatalogue(const std::string& matchcode) {
    AddressRecord r{};
    putFixedText(r.nameKey, "?" + matchcode);
    ASSERT_EQ(storeAdd(program().storeHandle, r), 1);
  }

  // Presses a button or menu item and lets posted commands arrive.
  void click(int id) {
    press(window(), id);
    platform::processPendingMessages();
  }
  void type(int id, const std::string& bytes) { dialog().setText(id, bytes); }
  std::string shown(int id) { return dialog().getText(id, 100); }

  // Every record of the database in name-key order (catalogue records included).
  std::vector<AddressRecord> storedRecords() {
    std::vector<AddressRecord> all;
    const int16_t h = program().storeHandle;
    AddressRecord r{};
    btSelect(h, kNameKeyIndex);
    if (btStart(h, &r) == 1) {
      all.push_back(r);
      while (btNext(h, &r) == 1 && btStatus() != -1) all.push_back(r);
    }
    return all;
  }
  int32_t count() { return btCount(program().storeHandle); }

  TempDir dir_;
  // No box ever waits for a user: those a test does not script answer OK or No.
  platform::ScriptedMessageBoxes unattended_;
  std::unique_ptr<MainForm> form_;
};

}  // namespace venra::app::test
