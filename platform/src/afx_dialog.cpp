// CDialog: modal and modeless dialogs bound to their objects.
#include "platform/afx/dialog.h"

#include "platform/icons.h"

CDialog::CDialog(const platform::DialogTemplate& dialogTemplate, CWnd* parent)
    : m_pParentWnd(parent), template_(dialogTemplate), hasTemplate_(true) {}

CDialog::CDialog(UINT templateId, CWnd* parent, HINSTANCE module) : m_pParentWnd(parent), module_(module) {
  // Without a template DoModal answers -1 and Create answers FALSE, so a wrong id shows up there
  // and not in the constructor.
  if (const platform::DialogTemplate* found = platform::findDialogTemplate(module, static_cast<int>(templateId))) {
    template_ = *found;
    hasTemplate_ = true;
  }
}

CDialog::~CDialog() {
  if (m_hWnd != nullptr && IsWindow(m_hWnd)) {
    // The handle is kept aside because UnsubclassWindow clears m_hWnd. Unbinding first keeps the
    // messages of the destruction away from an object whose derived parts are gone, and leaves the
    // base destructor nothing to destroy.
    HWND window = m_hWnd;
    UnsubclassWindow();
    ::DestroyWindow(window);
  }
}

HWND CDialog::ownerWindow() const {
  if (m_pParentWnd != nullptr && m_pParentWnd->m_hWnd != nullptr) return m_pParentWnd->m_hWnd;
  return GetActiveWindow();
}

INT_PTR CDialog::dialogProcedure(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  // DoModal and Create pass the object itself as the init parameter.
  auto* self = reinterpret_cast<CDialog*>(lParam);
  // Bound from here on, as the dialog's own procedure sees the message first.
  self->m_hWnd = nullptr;
  if (!self->Attach(dialog)) return FALSE;
  // The dialog manager's procedure stays in m_pfnSuper, where Default finds it. WM_INITDIALOG is
  // already under way through that procedure and will not come again through AfxWndProc, so
  // OnInitDialog is called directly.
  self->m_pfnSuper = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  return self->OnInitDialog();
}

INT_PTR CDialog::DoModal() {
  if (!hasTemplate_ || m_hWnd != nullptr) return -1;
  return DialogBoxIndirectParam(module_, &template_, ownerWindow(), dialogProcedure, reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::Create(CWnd* parent) {
  if (parent != nullptr) m_pParentWnd = parent;
  if (!hasTemplate_ || m_hWnd != nullptr) return FALSE;
  // Unlike DoModal, this does not fall back to the active window: without a parent the dialog has
  // no owner.
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
  return CreateDialogIndirectParam(module_, &template_, owner, dialogProcedure, reinterpret_cast<LPARAM>(this)) != nullptr;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  // TRUE lets the dialog manager give the focus to the first control.
  return TRUE;
}

void CDialog::OnOK() {
  // The values are read while the controls still exist, so this has to come before EndDialog.
  UpdateData(TRUE);
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(INT_PTR result) {
  if (m_hWnd != nullptr) ::EndDialog(m_hWnd, result);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // BN_CLICKED is 0, the code menu commands carry too. OnCommand goes first, so a registered
  // handler for IDOK or IDCANCEL replaces OnOK or OnCancel. A WM_COMMAND handler set with
  // onMessage is not asked for these.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (OnCommand(wParam, lParam)) return 0;
    if (LOWORD(wParam) == IDOK) {
      OnOK();
      return 0;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      OnCancel();
      return 0;
    }
    // CWnd::WindowProc would run OnCommand a second time.
    return Default();
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CDialog::paintOrIcon(HICON icon) {
  if (!IsIconic(m_hWnd)) {
    CDialog::OnPaint();
    return;
  }
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(m_hWnd, &paint);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc));
  int iconWidth = GetSystemMetrics(SM_CXICON), iconHeight = GetSystemMetrics(SM_CYICON);
  RECT client;
  GetClientRect(&client);
  // The added 1 rounds an odd remainder up: a 32 pixel icon in a client area 37 wide starts at (37
  // - 32 + 1) / 2 = 3.
  DrawIcon(dc, (client.right - client.left - iconWidth + 1) / 2, (client.bottom - client.top - iconHeight + 1) / 2, icon);
  EndPaint(m_hWnd, &paint);
}
