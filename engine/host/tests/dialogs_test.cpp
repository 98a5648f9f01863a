// The engine's small dialogs, driven as a user would through the modal
// script hook: what each shows, what the user changes, what OK writes back
// and what Cancel leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/dialog_get_string.h"
#include "host/dialog_predefined_word.h"
#include "host/dialog_progress.h"
#include "platform/dialog.h"
#include "platform/paths.h"
#include "plotra_test/dialog_check.h"

namespace {

using platform::CDialogUser;
using W = CDialogPredefinedWord;

SPredefinedWord word(const std::string& name, bool hasValue = false, const std::string& value = "") {
  SPredefinedWord w;
  w.name = name;
  w.hasValue = hasValue;
  w.value = value;
  return w;
}

// Flattens the set into comparable texts. A word that has an empty value gives "NAME=", while one
// without a value gives "NAME", so the two cases stay apart.
std::vector<std::string> describe(const PredefinedWordSet& words) {
  std::vector<std::string> out;
  for (const SPredefinedWord& w : words) out.push_back(w.hasValue ? w.name + "=" + w.value : w.name);
  return out;
}

// The texts of the message boxes recorded since the last clearRecordedCalls(), in the order of the
// calls.
std::vector<std::string> messages() {
  std::vector<std::string> out;
  for (const platform::MessageBoxCall& call : platform::messageBoxCalls()) out.push_back(call.text);
  return out;
}

// Checks the dialog's layout and saves its picture when PLOTRA_PICTURES
// names a folder.
void keepPicture(HWND dialog, const std::string& name) { plotra_test::expectSoundDialog(dialog, name); }

// Gives each test the same three words and runs the predefined word dialog on them. In the set
// they stand as VERSION, WIN32, _DEBUG, because an underscore sorts after the capital letters.
class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    words_ = {word("WIN32"), word("_DEBUG", true, "1"), word("VERSION", true, "-3")};
  }
  void TearDown() override {
    // The hooks and the recorded calls live outside the fixture, so without this a script left in
    // the queue or an old message would reach the next test.
    platform::clearDialogHooks();
    platform::clearRecordedCalls();
  }
  // Runs the dialog on the words with the script; its result.
  INT_PTR run(bool common, std::function<void(CDialogUser&)> script) {
    // The script must be queued before DoModal(), which returns only when the dialog has closed.
    // The script therefore has to end the dialog itself, with OK, Cancel or Escape.
    platform::queueModalScript([script](HWND dialog) {
      CDialogUser user(dialog);
      script(user);
    });
    // The dialog gets words_ itself to work on, so after an OK the tests read the result there.
    CDialogPredefinedWord dialog(words_, common);
    return dialog.DoModal();
  }
  // Reads the list control row by row, in the order shown and with the text of each column.
  std::vector<std::vector<std::string>> rows(CDialogUser& user) {
    std::vector<std::vector<std::string>> out;
    for (size_t i = 0; i < user.items(W::IDC_WORDS).size(); ++i) out.push_back(user.row(W::IDC_WORDS, static_cast<int>(i)));
    return out;
  }
  PredefinedWordSet words_;
};

TEST_F(DialogsTest, OpensWithTheWordsInNameOrderUnderTheListsCaption) {
  run(true, [&](CDialogUser& user) {
    char caption[64];
    GetWindowText(user.dialog(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Predefined Word - Common");
    LVCOLUMN column{};
    char title[32];
    // The mask tells the control which fields to fill: the title goes into the given buffer and
    // the width into cx. The same structure serves for the second column, whose title overwrites
    // the first.
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    SendMessage(user.item(W::IDC_WORDS), LVM_GETCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    EXPECT_STREQ(title, "Predefined Word");
    EXPECT_EQ(column.cx, 240);
    SendMessage(user.item(W::IDC_WORDS), LVM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&column));
    EXPECT_STREQ(title, "Value");
    EXPECT_EQ(column.cx, 135);
    EXPECT_TRUE(SendMessage(user.item(W::IDC_WORDS), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
    // WIN32 has no value, which the list shows as an empty cell.
    EXPECT_EQ(rows(user), (std::vector<std::vector<std::string>>{{"VERSION", "-3"}, {"WIN32", ""}, {"_DEBUG", "1"}}));
    keepPicture(user.dialog(), "predefined_word.png");
    user.pressEscape();
  });
  run(false, [](CDialogUser& user) {
    char caption[64];
    GetWindowText(user.dialog(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Predefined Word - Project");
    user.pressEscape();
  });
}

TEST_F(DialogsTest, AddChecksTheWordAndTakesTheValueAsText) {
  // One attempt to add a word. A message means that the attempt is refused with that text; without
  // one, a new row is expected.
  struct Case {
    const char* word;
    const char* value;
    const char* message;  // null: added
    const char* shown = nullptr;  // the value row as shown, when not as typed
  };
  // The first character decides: "1x" and "-x" are refused and "_x" is taken, while digits and a
  // hyphen may follow, as in "a1-b". "y" can stand here twice because each case opens a dialog of
  // its own.
  const Case cases[] = {
      {"", "1", "Defined Word must have at least one charater."},
      {"1x", "", "Defined Word must string."},
      {"-x", "", "Defined Word must string."},
      {"_x", "", nullptr},
      {"a1-b", "-12", nullptr},
      // A value is the word's replacement text, whatever it holds.
      {"y", "1.5", nullptr},
      {"MYLIB_API", "__declspec(dllexport)", nullptr},
      {"NAME", "  mylib ", nullptr, "mylib"},
      {"y", "-", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " = " + c.value);
    // Messages pile up across runs, so the exact comparison below needs an empty record for each
    // case.
    platform::clearRecordedCalls();
    size_t before = 0, after = 0;
    std::string wordAfter, valueAfter;
    run(true, [&](CDialogUser& user) {
      // The counts and texts are taken inside the script, since the controls are gone once the
      // dialog has closed.
      before = user.items(W::IDC_WORDS).size();
      user.type(W::IDC_WORD, c.word);
      user.type(W::IDC_VALUE, c.value);
      user.click(W::IDC_ADD);
      after = user.items(W::IDC_WORDS).size();
      wordAfter = user.text(W::IDC_WORD);
      valueAfter = user.text(W::IDC_VALUE);
      if (c.message == nullptr) {
        // A new word goes to the end of the list, not to its place in name order, so its row is
        // the last one.
        EXPECT_EQ(user.row(W::IDC_WORDS, static_cast<int>(after) - 1),
                  (std::vector<std::string>{c.word, c.shown != nullptr ? c.shown : c.value}));
      }
      // Escape throws the added row away, so the next case starts from the same three words.
      user.pressEscape();
    });
    if (c.message != nullptr) {
      EXPECT_EQ(messages(), std::vector<std::string>{c.message});
      // The mask leaves the button set and drops the other flags, such as the icon.
      EXPECT_EQ(platform::messageBoxCalls()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
      EXPECT_EQ(after, before);
      EXPECT_EQ(wordAfter, c.word);  // the fields keep what the user typed
    } else {
      EXPECT_TRUE(messages().empty());
      EXPECT_EQ(after, before + 1);
      EXPECT_EQ(wordAfter, "");
      // After an add the word box is empty but the value box holds "0". The next word gets that
      // value unless the user changes it.
      EXPECT_EQ(valueAfter, "0");
    }
  }
  // Cancel after all those adds left the set as it was.
  EXPECT_EQ(describe(words_), (std::vector<std::string>{"VERSION=-3", "WIN32", "_DEBUG=1"}));
}

// Text put into the boxes by code (a paste, a script) may hold a line
// break, which no setting line can: refused with what is wrong, and both
// boxes keep their text for the user to mend.
TEST_F(DialogsTest, AddRefusesALineBreakAndKeepsTheText) {
  const struct {
    const char* word;
    const char* value;
    const char* said;
  } cases[] = {
      {"A\nB", "1", "its name holds a line break"},
      {"WORD", "1\r\n2", "its value holds a line break"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    platform::clearRecordedCalls();
    std::string wordAfter, valueAfter;
    size_t before = 0, after = 0;
    run(true, [&](CDialogUser& user) {
      before = user.items(W::IDC_WORDS).size();
      // SetWindowText puts the line break into the box. Typing would not do: a typed text is taken
      // up to its first line break, as the test of long texts shows.
      SetWindowText(user.item(W::IDC_WORD), c.word);
      SetWindowText(user.item(W::IDC_VALUE), c.value);
      user.click(W::IDC_ADD);
      after = user.items(W::IDC_WORDS).size();
      wordAfter = user.text(W::IDC_WORD);
      valueAfter = user.text(W::IDC_VALUE);
      // OK rather than Escape, so that the unchanged set below also proves that a refused text is
      // not written back from the boxes.
      user.click(IDOK);
    });
    // An assertion that stops the test, because the next line reads the first message.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find(c.said), std::string::npos) << messages()[0];
    EXPECT_EQ(after, before);
    EXPECT_EQ(wordAfter, c.word);
    EXPECT_EQ(valueAfter, c.value);
  }
  EXPECT_EQ(describe(words_), (std::vector<std::string>{"VERSION=-3", "WIN32", "_DEBUG=1"}));
}

TEST_F(DialogsTest, OkWritesTheRowsAndTheFirstOfANameWins) {
  EXPECT_EQ(run(true, [](CDialogUser& user) {
              user.type(W::IDC_WORD, "NEW");
              user.type(W::IDC_VALUE, "");
              user.click(W::IDC_ADD);  // no value
              user.type(W::IDC_WORD, "WIN32");
              user.type(W::IDC_VALUE, "5");
              user.click(W::IDC_ADD);  // a second WIN32 after the first
              user.type(W::IDC_WORD, "LATE");
              user.click(W::IDC_ADD);  // the value field reads "0" after an add
              user.click(IDOK);
            }),
            IDOK);
  // The rows end as VERSION, WIN32, _DEBUG, NEW, WIN32 with "5", LATE. Written back, they fall
  // into name order, and the second WIN32 is lost to the first, which has no value.
  EXPECT_EQ(describe(words_), (std::vector<std::string>{"LATE=0", "NEW", "VERSION=-3", "WIN32", "_DEBUG=1"}));
}

TEST_F(DialogsTest, RemoveDeletesEverySelectedRowAndDefaultRestores) {
  run(true, [&](CDialogUser& user) {
    user.type(W::IDC_WORD, "EXTRA");
    user.click(W::IDC_ADD);
    // EXTRA was appended as row 3. Selecting rows 0, 2 and 3 takes VERSION, _DEBUG and EXTRA and
    // leaves WIN32.
    user.select(W::IDC_WORDS, 0);
    user.toggleSelection(W::IDC_WORDS, 2);
    user.toggleSelection(W::IDC_WORDS, 3);
    user.click(W::IDC_REMOVE);
    EXPECT_EQ(rows(user), (std::vector<std::vector<std::string>>{{"WIN32", ""}}));
    // Default brings back the three rows the dialog opened with; the added EXTRA does not return.
    user.click(W::IDC_DEFAULT);
    EXPECT_EQ(rows(user), (std::vector<std::vector<std::string>>{{"VERSION", "-3"}, {"WIN32", ""}, {"_DEBUG", "1"}}));
    // Row 1 is WIN32 again after the restore, so OK writes back the other two.
    user.select(W::IDC_WORDS, 1);
    user.click(W::IDC_REMOVE);
    user.click(IDOK);
  });
  EXPECT_EQ(describe(words_), (std::vector<std::string>{"VERSION=-3", "_DEBUG=1"}));

  // Every row removed: OK empties the set.
  run(false, [](CDialogUser& user) {
    // This run starts from the two words the first one left in words_, so rows 0 and 1 are the
    // whole list.
    user.select(W::IDC_WORDS, 0);
    user.toggleSelection(W::IDC_WORDS, 1);
    user.click(W::IDC_REMOVE);
    user.click(IDOK);
  });
  EXPECT_TRUE(words_.empty());
}

TEST_F(DialogsTest, LongTextsAreCutAndOnlyTheFirstLineIsTaken) {
  // 1501 characters, well above the 1024 that are kept.
  std::string longWord = "W" + std::string(1500, 'x');
  run(true, [&](CDialogUser& user) {
    user.type(W::IDC_WORD, longWord);
    user.type(W::IDC_VALUE, "7\nINJECTED");
    user.click(W::IDC_ADD);
    user.click(IDOK);
  });
  ASSERT_EQ(words_.size(), 4u);
  // WIN32 also begins with a W but has just five characters, so the length tells the long word
  // from it.
  auto added = std::find_if(words_.begin(), words_.end(), [](const SPredefinedWord& w) { return w.name[0] == 'W' && w.name.size() > 5; });
  ASSERT_NE(added, words_.end());
  EXPECT_EQ(added->name.size(), 1024u);
  EXPECT_EQ(added->value, "7");
}

TEST_F(DialogsTest, TheNameDialogRefusesAnEmptyName) {
  CDialogGetString dialog;
  platform::queueModalScript([](HWND window) {
    CDialogUser user(window);
    user.click(IDOK);  // empty: a message, the dialog stays
    // Still visible after OK: the empty name was refused and the dialog did not end.
    EXPECT_TRUE(IsWindowVisible(window));
    user.type(CDialogGetString::IDC_NAME, "dark");
    keepPicture(window, "input_name.png");
    user.pressEnter();
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_strName, "dark");
  EXPECT_EQ(messages(), std::vector<std::string>{"Input Name"});

  CDialogGetString cancelled;
  platform::queueModalScript([](HWND window) {
    CDialogUser(window).type(CDialogGetString::IDC_NAME, "x");
    CDialogUser(window).click(IDCANCEL);
  });
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  // Cancel leaves the member as constructed, although "x" stood in the box.
  EXPECT_EQ(cancelled.m_strName, "");
}

TEST_F(DialogsTest, TheProgressDialogShowsItsBar) {
  CDialogProgress progress;
  // This dialog is modeless: Create() returns at once, so no script is queued, and the test has to
  // destroy the window itself.
  ASSERT_TRUE(progress.Create());
  progress.m_progress.SetRange(0, 100);
  progress.ShowWindow(SW_SHOW);
  progress.m_progress.SetPos(60);
  EXPECT_EQ(progress.m_progress.GetPos(), 60);
  char caption[64];
  GetWindowText(progress.m_hWnd, caption, sizeof caption);
  EXPECT_STREQ(caption, "Loading Progress");
  keepPicture(progress.m_hWnd, "loading_progress.png");
  progress.DestroyWindow();
  // Destroying the window also resets the handle, so the object no longer refers to a dead window.
  EXPECT_EQ(progress.m_hWnd, nullptr);
}

}  // namespace
