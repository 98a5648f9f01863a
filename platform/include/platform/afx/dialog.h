// CDialog: a dialog box bound to an object. The template is described in
// code (platform/dialog.h); a derived class passes its own to the
// constructor, registers its notification handlers (onCommand) and binds its
// controls in DoDataExchange.
//
//   class CNameDialog : public CDialog {
//    public:
//     explicit CNameDialog(CWnd* parent) : CDialog(nameTemplate(), parent) {
//       onCommand(IDOK, BN_CLICKED, [this] { OnOK(); });
//     }
//     void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 1049, name); }
//     std::string name;
//   };
//
// DoModal runs the modal loop (a script plays the user, see
// platform/dialog.h) and returns the EndDialog result, -1 when the dialog
// could not be made. Create makes it modeless. OK (1) and Cancel (2) run
// OnOK and OnCancel unless a handler is registered for them.
#pragma once

#include "platform/afx/wnd.h"

class CDialog : public CWnd {
 public:
  // A dialog object without a template: it cannot be shown, only used for
  // what it holds.
  CDialog() = default;
  explicit CDialog(const platform::DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
  // A template registered under the module and number.
  explicit CDialog(UINT templateId, CWnd* parent = nullptr, HINSTANCE module = plotraThisModule());
  ~CDialog() override;

  virtual INT_PTR DoModal();
  // Modeless; shown when the template's style has WS_VISIBLE.
  virtual BOOL Create(CWnd* parent = nullptr);

  // Binds the controls (UpdateData(FALSE)); TRUE lets the focus go to the
  // first tab stop.
  virtual BOOL OnInitDialog();
  // Reads the controls back (UpdateData(TRUE)) and ends with IDOK.
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(INT_PTR result);

  const platform::DialogTemplate& dialogTemplate() const { return template_; }
  CWnd* m_pParentWnd = nullptr;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // The paint of a dialog program's main window: while minimised, the icon
  // centred over the icon background; otherwise the dialog's own paint.
  void paintOrIcon(HICON icon);

  void setTemplate(const platform::DialogTemplate& dialogTemplate) {
    template_ = dialogTemplate;
    hasTemplate_ = true;
  }

 private:
  static INT_PTR dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  HWND ownerWindow() const;

  platform::DialogTemplate template_;
  bool hasTemplate_ = false;
  HINSTANCE module_ = nullptr;
};
