// The Class Dodir Ivarezu dialog (template 1010): the user picks a class
// type of the catalogue, names the class (the file names follow the name),
// picks the folder and ticks constructors, destructors and operators; OK
// checks the input, refuses to overwrite a file, writes the header and the
// source and closes. The Dodir Ivarezu view then hands the two paths to the
// connector. One dialog object serves one run.
#pragma once

#include <string>
#include <vector>

#include "host/class_generator.h"
#include "host/magic_builder_view.h"
#include "platform/afx/dialog.h"

class CClassBuilderDialog : public CDialog {
 public:
  static constexpr int kTemplateId = 1010;
  // The control ids of the dialog's own fields.
  static constexpr int kClassTypeList = 1015;
  static constexpr int kClassNameEdit = 1002;
  static constexpr int kSourceFileEdit = 1001;
  static constexpr int kHeaderFileEdit = 1000;
  static constexpr int kFolderEdit = 1016;
  static constexpr int kBrowseButton = 1044;
  // The caption of every message the dialog shows.
  static constexpr const char* kMessageCaption = "Corvexa Dodir Ivarezu <Class>";

  // The dialog is owned by the parent, or by the active window when there
  // is none.
  explicit CClassBuilderDialog(CWnd* parent = nullptr);
  ~CClassBuilderDialog() override;

  // The class types (the catalogue category's items) and the one clicked.
  void setBuilderSelection(const std::vector<SBuilderItem>& items, int index);
  // The folder "Path of Files" starts with.
  void setProjectFolder(const std::string& folder) { projectFolder_ = folder; }

  // After OK: the full paths of the files written.
  const std::string& sourcePath() const { return sourcePath_; }
  const std::string& headerPath() const { return headerPath_; }

  // The template, as registered under the library's module.
  static const platform::DialogTemplate& classBuilderTemplate();

  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  struct SClassType {
    std::string name;
    std::string method;
  };

  // Unticks every option and ticks those the class type's method list names.
  void applyDefaults(int typeIndex);
  void classNameChanged();
  // A default and a virtual destructor exclude each other when ticked by
  // hand.
  void destructorClicked(int clicked, int other);
  void browseFolder();
  std::string itemText(int id) const;
  ClassOptionTicks tickedOptions() const;

  // The operators' check boxes show their signs larger and bold: a lone
  // "-" or "," in the dialog's font is a mark of one or two pixels.
  void enlargeOperatorSigns();

  std::vector<SClassType> classTypes_;
  HFONT signFont_ = nullptr;
  int selectedType_ = 0;
  std::string projectFolder_;
  std::string sourcePath_;
  std::string headerPath_;
};
