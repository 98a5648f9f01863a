// Test support: the style editor over an install folder of the test's own
// (the message texts and sample sources of the project's content, a Color
// folder), its main dialog run as the user drives it, and the message boxes
// it shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/language.h"
#include "editor/stylvane_dlg.h"
#include "host/named_colors.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "plotra_test/dialog_check.h"
#include "plotra_test/temp_dir.h"

namespace editor_test {

using platform::CDialogUser;

inline std::string contentFile(const std::string& name) {
  std::ifstream in(std::string(PLOTRA_SOURCE_DIR) + "/content/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Checks the layout of a window and the pages in it, and keeps its picture
// when PLOTRA_PICTURES names a folder.
inline void keepPicture(HWND window, const std::string& name) { plotra_test::expectSoundDialog(window, name); }

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_.write("language.ini", contentFile("language.ini"));
    for (const char* sample : {"preview.dat", "flowpreview.dat", "NSDpreview.dat"})
      install_.write(sample, contentFile(sample));
    platform::createFolders(install_.win("Color"));
    setExeFolder(install_.win());
    loadLanguageTable(install_.win());
    // The custom colour is one value for the whole program.
    namedColorTable[kCustomColorIndex].color = 0;
    hookMessageBoxes();
  }
  void TearDown() override {
    platform::clearDialogHooks();
    platform::clearRecordedCalls();
    setExeFolder("");
    releaseLanguageTable();
  }

  // Runs the main dialog with the script; the dialog is there for the script.
  void run(const std::function<void(CStylvaneDlg&, CDialogUser&)>& script) {
    CStylvaneDlg dialog;
    platform::queueModalScript([&](HWND window) {
      CDialogUser user(window);
      script(dialog, user);
      user.close();
    });
    dialog.DoModal();
  }
  // Shows a page through its button; the user of the page.
  CDialogUser openPage(CStylvaneDlg& dialog, CDialogUser& main, int page) {
    main.click(CStylvaneDlg::kPageButtons[page]);
    return CDialogUser(dialog.page(page)->m_hWnd);
  }
  // The texts of the message boxes shown so far, and forgets them.
  std::vector<std::string> messages() {
    std::vector<std::string> texts;
    for (const platform::MessageBoxCall& call : platform::messageBoxCalls()) texts.push_back(call.text);
    platform::clearRecordedCalls();
    hookMessageBoxes();
    return texts;
  }
  // The answers of the next message boxes (OK when none is left).
  void answer(std::vector<int> answers) { answers_ = std::move(answers); }
  std::string text(int number) const { return getLanguageText(number); }
  std::string writeFailure() const { return text(3) + ": " + text(209); }

  plotra_test::TempDir install_;
  std::vector<int> answers_;

 private:
  void hookMessageBoxes() {
    platform::setMessageBoxHook([this](const platform::MessageBoxCall&) {
      if (answers_.empty()) return IDOK;
      int answer = answers_.front();
      answers_.erase(answers_.begin());
      return answer;
    });
  }
};

}  // namespace editor_test
