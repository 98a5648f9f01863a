// The control panel driven as a user would: what it reads from the add-in
// keys, what OK writes back, and what Cancel leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>

#include "panel/kelvor_app.h"
#include "panel/kelvor_dlg.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "plotra_test/dialog_check.h"
#include "plotra_test/temp_dir.h"

namespace {

using platform::CDialogUser;

// The tests use the two DevStudio keys under the current user, with the switch as text in the
// unnamed value, and the two VisualStudio keys under the local machine, with the switch as a
// number in LoadBehavior.
const char* const kDS5 = "Software\\Microsoft\\DevStudio\\5.0\\Addins\\CorvexaVC6.DSAddin.1";
const char* const kDS6 = "Software\\Microsoft\\DevStudio\\6.0\\Addins\\CorvexaVC6.DSAddin.1";
const char* const kNet70 = "SOFTWARE\\Microsoft\\VisualStudio\\7.0\\Addins\\Corvexa.Connect";
const char* const kNet71 = "SOFTWARE\\Microsoft\\VisualStudio\\7.1\\Addins\\Corvexa.Connect";

// A value of another type, as its bytes.
struct Raw {
  DWORD type;
  std::string bytes;
  // Stored values are compared as variants, which needs equality on each alternative; here it
  // covers the type as well as the bytes.
  bool operator==(const Raw&) const = default;
};
// A stored value: a text, a number, another type, or a key with no value.
using Stored = std::variant<std::monostate, std::string, DWORD, Raw>;

// Makes the key and writes the value in the form the variant holds. A monostate matches none of
// the branches, so the key is left without a value. The function returns void because a failed
// ASSERT_EQ returns from it.
void store(HKEY root, const char* subKey, const char* valueName, const Stored& value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(root, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  if (auto* text = std::get_if<std::string>(&value))
    RegSetValueEx(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()),
                  static_cast<DWORD>(text->size() + 1));
  if (auto* number = std::get_if<DWORD>(&value))
    RegSetValueEx(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(number), sizeof(DWORD));
  if (auto* raw = std::get_if<Raw>(&value))
    RegSetValueEx(key, valueName, 0, raw->type, reinterpret_cast<const BYTE*>(raw->bytes.data()),
                  static_cast<DWORD>(raw->bytes.size()));
  RegCloseKey(key);
}

// Reads a value back for comparison. A missing key, a missing value and one longer than 256 bytes
// all give a monostate; types other than text and number come back as Raw, so a binary 2 never
// equals the number 2.
Stored stored(HKEY root, const char* subKey, const char* valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  DWORD type = 0, size = 256;
  BYTE data[256] = {};
  LONG result = RegQueryValueEx(key, valueName, nullptr, &type, data, &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return {};
  if (type == REG_DWORD) {
    DWORD number = 0;
    std::memcpy(&number, data, sizeof number);
    return number;
  }
  if (type != REG_SZ) return Raw{type, std::string(reinterpret_cast<const char*>(data), size)};
  // Text is taken up to its first zero, which leaves out the closing zero that store writes.
  return std::string(reinterpret_cast<const char*>(data));
}

class Panel : public ::testing::Test {
 protected:
  void TearDown() override { platform::clearDialogHooks(); }

  // Runs the panel with a script; the panel's result.
  INT_PTR run(std::function<void(CDialogUser&)> script) {
    // The script must be queued before DoModal, which returns only when the dialog has ended. Each
    // script therefore has to close the panel itself, with OK, Cancel or Escape.
    platform::queueModalScript([script](HWND dialog) {
      CDialogUser user(dialog);
      script(user);
    });
    CKelvorDlg panel;
    return panel.DoModal();
  }

  // gtest builds a new fixture for each test, so this member is made anew every time, before the
  // test body stores its keys.
  plotra_test::ScopedRegistry registry_;
};

// Each case stores a single value and then looks at all five rows, so a value that wakes the wrong
// row is caught too.
TEST_F(Panel, RowsShowTheStoredSwitchesAndOnlyWellFormedRowsAreEnabled) {
  struct Case {
    const char* what;
    HKEY root;
    const char* key;
    const char* valueName;
    Stored value;
    // The id of the row's "on" button; its "off" button has the next id, so 1004 pairs with 1005.
    int onBox;
    // A disabled row is expected to show neither button checked, so on matters only together with
    // enabled.
    bool enabled, on;
  };
  const Case cases[] = {
      {"DS5 off", HKEY_CURRENT_USER, kDS5, "", std::string("0"), 1000, true, false},
      {"DS6 on", HKEY_CURRENT_USER, kDS6, "", std::string("1"), 1002, true, true},
      {"DS6 blank before 1", HKEY_CURRENT_USER, kDS6, "", std::string(" 1"), 1002, false, false},
      {"DS6 zero before 1", HKEY_CURRENT_USER, kDS6, "", std::string("01"), 1002, false, false},
      {"DS5 key without its value", HKEY_CURRENT_USER, kDS5, "", std::monostate{}, 1000, false, false},
      {"7.0 LoadBehavior 0", HKEY_LOCAL_MACHINE, kNet70, "LoadBehavior", DWORD{0}, 1004, true, false},
      {"7.0 LoadBehavior 2", HKEY_LOCAL_MACHINE, kNet70, "LoadBehavior", DWORD{2}, 1004, true, true},
      {"7.1 LoadBehavior 3", HKEY_LOCAL_MACHINE, kNet71, "LoadBehavior", DWORD{3}, 1006, true, true},
      {"7.1 LoadBehavior 4", HKEY_LOCAL_MACHINE, kNet71, "LoadBehavior", DWORD{4}, 1006, false, false},
      // A value of another type than the key's form, whatever its bytes.
      {"DS6 number 1", HKEY_CURRENT_USER, kDS6, "", DWORD{1}, 1002, false, false},
      {"DS6 the text 1 as a number", HKEY_CURRENT_USER, kDS6, "", DWORD{'1'}, 1002, false, false},
      {"7.0 LoadBehavior as text", HKEY_LOCAL_MACHINE, kNet70, "LoadBehavior", std::string(""), 1004, false, false},
      {"7.0 LoadBehavior one byte", HKEY_LOCAL_MACHINE, kNet70, "LoadBehavior", Raw{REG_BINARY, "\x03"}, 1004,
       false, false},
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so that the key of one case is not there for the next.
    plotra_test::ScopedRegistry fresh;
    store(c.root, c.key, c.valueName, c.value);
    run([&](CDialogUser& user) {
      // Visits the "on" ids 1000, 1002, 1004, 1006 and 1008. No case names 1008, so the last row
      // is expected to be disabled throughout.
      for (int on = 1000; on <= 1008; on += 2) {
        bool thisRow = on == c.onBox;
        EXPECT_EQ(user.enabled(on), thisRow && c.enabled) << c.what << " box " << on;
        EXPECT_EQ(user.enabled(on + 1), thisRow && c.enabled) << c.what << " box " << on + 1;
        EXPECT_EQ(user.checked(on), thisRow && c.enabled && c.on) << c.what;
        EXPECT_EQ(user.checked(on + 1), thisRow && c.enabled && !c.on) << c.what;
      }
      user.pressEscape();
    });
  }
}

TEST_F(Panel, OkWritesEveryRowItCouldReadAndCancelWritesNothing) {
  // Three kinds of row at once: a text that reads as on, a LoadBehavior of 2 that also reads as
  // on, and a 4 that the panel does not take as a switch.
  store(HKEY_CURRENT_USER, kDS6, "", std::string("1"));
  store(HKEY_LOCAL_MACHINE, kNet70, "LoadBehavior", DWORD{2});
  store(HKEY_LOCAL_MACHINE, kNet71, "LoadBehavior", DWORD{4});

  // Cancel after changing a row leaves the registry as it was.
  EXPECT_EQ(run([](CDialogUser& user) {
              user.click(1003);
              user.click(1007);  // disabled: the click does nothing
              user.pressEscape();
            }),
            IDCANCEL);
  EXPECT_EQ(stored(HKEY_CURRENT_USER, kDS6, ""), Stored(std::string("1")));

  // "Off" of 6.0 and OK: "0"; 7.0 untouched goes from 2 to 3; 7.1 (4) is not
  // written; the missing 5.0 key is not made.
  EXPECT_EQ(run([](CDialogUser& user) {
              EXPECT_TRUE(user.click(1003));
              EXPECT_FALSE(user.checked(1002));
              EXPECT_TRUE(user.checked(1003));
              // 1 is IDOK, the id of the OK button.
              EXPECT_TRUE(user.click(1));
            }),
            IDOK);
  EXPECT_EQ(stored(HKEY_CURRENT_USER, kDS6, ""), Stored(std::string("0")));
  EXPECT_EQ(stored(HKEY_LOCAL_MACHINE, kNet70, "LoadBehavior"), Stored(DWORD{3}));
  EXPECT_EQ(stored(HKEY_LOCAL_MACHINE, kNet71, "LoadBehavior"), Stored(DWORD{4}));
  HKEY missing = nullptr;
  // Opening, unlike the creating call in store, does not make the key, so the check cannot cause
  // what it looks for.
  EXPECT_NE(RegOpenKeyEx(HKEY_CURRENT_USER, kDS5, 0, KEY_READ, &missing), ERROR_SUCCESS);
}

// Both values would count as on if only their bytes were looked at. The comparison includes the
// type, so OK turning the binary 2 into a number would fail here, even with the same leading byte.
TEST_F(Panel, OkLeavesAValueOfAnotherTypeAsItIs) {
  store(HKEY_CURRENT_USER, kDS5, "", DWORD{1});
  store(HKEY_LOCAL_MACHINE, kNet70, "LoadBehavior", Raw{REG_BINARY, "\x02"});
  EXPECT_EQ(run([](CDialogUser& user) { user.click(1); }), IDOK);
  EXPECT_EQ(stored(HKEY_CURRENT_USER, kDS5, ""), Stored(DWORD{1}));
  EXPECT_EQ(stored(HKEY_LOCAL_MACHINE, kNet70, "LoadBehavior"), Stored(Raw{REG_BINARY, "\x02"}));
}

TEST_F(Panel, OnAndOffActAsAPairAndTheLastRowNeverWakes) {
  // The text "0" enables the row and starts it at "off", so the first click is a real change.
  store(HKEY_CURRENT_USER, kDS5, "", std::string("0"));
  run([](CDialogUser& user) {
    user.click(1000);
    user.click(1000);  // clicking the checked button keeps it checked
    EXPECT_TRUE(user.checked(1000));
    EXPECT_FALSE(user.checked(1001));
    user.click(1001);
    EXPECT_FALSE(user.checked(1000));
    EXPECT_TRUE(user.checked(1001));
    EXPECT_FALSE(user.enabled(1008));
    EXPECT_FALSE(user.enabled(1009));
    user.pressEscape();
  });
}

// A LoadBehavior of 3 normally enables its row, as the cases above show, so the denied write
// access is what disables 1004 here. The 6.0 row under the current user must still work and be
// written.
TEST_F(Panel, LocalMachineKeysTheUserMayNotChangeStayDisabled) {
  store(HKEY_LOCAL_MACHINE, kNet70, "LoadBehavior", DWORD{3});
  store(HKEY_CURRENT_USER, kDS6, "", std::string("1"));
  // Set before the panel opens, so the row is already disabled when the script looks at it.
  platform::setLocalMachineWriteDenied(true);
  run([](CDialogUser& user) {
    EXPECT_FALSE(user.enabled(1004));
    EXPECT_TRUE(user.enabled(1002));
    user.click(1003);
    user.click(1);
  });
  // The denial is not tied to the fixture's lifetime, so it is lifted by hand once the panel has
  // closed.
  platform::setLocalMachineWriteDenied(false);
  EXPECT_EQ(stored(HKEY_LOCAL_MACHINE, kNet70, "LoadBehavior"), Stored(DWORD{3}));
  EXPECT_EQ(stored(HKEY_CURRENT_USER, kDS6, ""), Stored(std::string("0")));
}

// Here the denial comes while the panel is open, so the row is enabled and the failure shows only
// at OK. The first OK writes "0" for 6.0 and fails on 7.0; the second, with access restored,
// writes 0 there and closes the panel.
TEST_F(Panel, ASwitchThatCannotBeWrittenIsSaidAndThePanelStaysOpen) {
  store(HKEY_CURRENT_USER, kDS6, "", std::string("1"));
  store(HKEY_LOCAL_MACHINE, kNet70, "LoadBehavior", DWORD{3});
  // The list may already hold earlier message boxes, so the test counts from its present length.
  size_t boxesBefore = platform::messageBoxCalls().size();
  EXPECT_EQ(run([&](CDialogUser& user) {
              user.click(1003);
              user.click(1005);
              // The key became read-only after the panel read it: OK writes
              // the row it can, says which it could not, and stays open.
              platform::setLocalMachineWriteDenied(true);
              user.click(1);
              auto boxes = platform::messageBoxCalls();
              // A failed ASSERT inside the lambda leaves only the script, not the whole test.
              ASSERT_EQ(boxes.size(), boxesBefore + 1);
              EXPECT_NE(boxes.back().text.find("Visual Studio .NET addin"), std::string::npos) << boxes.back().text;
              // The 6.0 row was written, so the message must not name it.
              EXPECT_EQ(boxes.back().text.find("Visual Studio 6 addin"), std::string::npos) << boxes.back().text;
              // The user's choice survives the failed write, which lets the second OK try the same
              // change again.
              EXPECT_TRUE(user.checked(1005));
              // Once the key may be written again, OK closes the panel.
              platform::setLocalMachineWriteDenied(false);
              user.click(1);
            }),
            IDOK);
  EXPECT_EQ(stored(HKEY_CURRENT_USER, kDS6, ""), Stored(std::string("0")));
  EXPECT_EQ(stored(HKEY_LOCAL_MACHINE, kNet70, "LoadBehavior"), Stored(DWORD{0}));
}

TEST_F(Panel, TheProgramShowsThePanelOnceAndEnds) {
  store(HKEY_CURRENT_USER, kDS5, "", std::string("1"));
  plotra_test::TempDir out;
  // AfxWinMain does not return until the panel has closed, so the script is queued first and the
  // checks on the finished run come after it.
  platform::queueModalScript([&](HWND dialog) {
    CDialogUser user(dialog);
    EXPECT_TRUE(user.checked(1000));
    // A picture of the panel to look at.
    EXPECT_TRUE(platform::writeDialogPng(dialog, out.win("panel.png")));
    plotra_test::expectSoundDialog(dialog, "kelvor_panel.png");
    user.click(IDCANCEL);
  });
  // AfxWinMain is not passed the application, so a local object has to be constructed before the
  // call.
  CKelvorApp app;
  EXPECT_EQ(AfxWinMain(), 0);
  // The panel is gone by now, so the application must not keep a pointer to it.
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  auto runs = platform::modalRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].caption, "Corvexa Control Panel");
  EXPECT_TRUE(platform::fileExists(out.win("panel.png")));
}

// A store the panel cannot use is said with its path and reason, and the
// program ends with 1 at once, showing no panel and waiting on nothing.
TEST(PanelProgram, AnUnusableSettingsStoreIsSaidAndThePanelNotShown) {
  struct SCase {
    const char* name;
    const char* reason;
  };
  // The two stores fail differently. Opening a FIFO for reading normally waits for a writer, and
  // none comes here, so a program that simply opened the path would hang; the other is a regular
  // file whose content is plain text.
  for (const SCase& store : {SCase{"fifo", "FIFO"}, SCase{"passwd", "not a database"}}) {
    SCOPED_TRACE(store.name);
    plotra_test::TempDir folder;
    const std::string path = folder.host(store.name);
    if (std::string(store.name) == "fifo") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else {
      std::ofstream(path) << "root:x:0:0:root:/root:/bin/bash\n";
    }
    // The path is set before the application is constructed, so the whole run sees the unusable
    // store.
    platform::setRegistryFile(path);
    const size_t boxesBefore = platform::messageBoxCalls().size();
    const size_t runsBefore = platform::modalRuns().size();
    // Starts at 0 while 1 is expected, so the result has to come from AfxWinMain.
    int exitCode = 0;
    {
      // The inner block destroys the application before the registry path is changed again.
      CKelvorApp app;
      exitCode = AfxWinMain();
    }
    // Done before the checks, because a failed ASSERT below returns from the test at once.
    platform::setRegistryFile("");
    EXPECT_EQ(exitCode, 1);
    // No script is queued in this test; an unchanged count shows that no panel was run.
    EXPECT_EQ(platform::modalRuns().size(), runsBefore);
    const auto boxes = platform::messageBoxCalls();
    ASSERT_EQ(boxes.size(), boxesBefore + 1);
    EXPECT_NE(boxes.back().text.find(path), std::string::npos) << boxes.back().text;
    EXPECT_NE(boxes.back().text.find(store.reason), std::string::npos) << boxes.back().text;
  }
}

}  // namespace

namespace {

// A registry that is not there holds no add-in: the program says so, shows
// every switch disabled, and makes no registry (nor its folder) for that.
TEST(PanelProgram, AMissingRegistryIsSaidAndNotMade) {
  plotra_test::TempDir folder;
  // Neither the file nor its folder "data" exists, so the single check on the folder at the end
  // covers both.
  const std::string path = folder.host("data/registry.db");
  platform::setRegistryFile(path);
  platform::queueModalScript([](HWND dialog) {
    CDialogUser user(dialog);
    // Ids 1000 to 1009 are both buttons of all five rows.
    for (int box = 1000; box <= 1009; ++box) EXPECT_FALSE(user.enabled(box)) << box;
    user.click(IDOK);
  });
  // Capturing starts before the application is constructed, so a message from its constructor
  // would be caught as well.
  testing::internal::CaptureStderr();
  // Starts at 1 because 0 is the expected result.
  int exitCode = 1;
  {
    CKelvorApp app;
    exitCode = AfxWinMain();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  platform::setRegistryFile("");
  EXPECT_EQ(exitCode, 0);
  // The whole output is compared, so a second message or a repeated one would fail as well.
  EXPECT_EQ(err, "Kelvor: there is no registry at " + path + ", so no add-in is registered to switch\n");
  EXPECT_FALSE(std::filesystem::exists(folder.host("data")));
}

}  // namespace
