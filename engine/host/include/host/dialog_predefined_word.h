// The "Predefined Word" dialog: edits one of the two lists of predefined
// words of the options (the common words or the project words) in a list of
// name and value rows (the value is the word's replacement text). Add
// checks the word, Remove deletes the selected rows, Default puts the list
// back as it was when the dialog opened, and only OK writes the rows into
// the word set (the first row of a name wins); Cancel leaves the set as it
// was.
#pragma once

#include "host/predefined_word.h"
#include "platform/afx/controls.h"
#include "platform/afx/dialog.h"

class CDialogPredefinedWord : public CDialog {
 public:
  enum { IDD = 1008, IDC_WORDS = 208, IDC_WORD = 210, IDC_VALUE = 211, IDC_ADD = 212, IDC_REMOVE = 1025,
         IDC_DEFAULT = 3 };
  // common: the caption names the common list, else the project list.
  CDialogPredefinedWord(PredefinedWordSet& words, bool common, CWnd* parent = nullptr);

  static const platform::DialogTemplate& dialogTemplate();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  void OnOK() override;

 private:
  void fillList();
  void OnAdd();
  void OnRemove();
  void OnDefault();
  // The text of an edit, at most 1024 characters.
  std::string editText(int id) const;

  PredefinedWordSet& words_;
  bool common_;
  CListCtrl list_;
};
