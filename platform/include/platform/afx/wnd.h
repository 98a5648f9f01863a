// CWnd: a C++ object bound to a window, in the manner of the class library the
// system's windows were written in: its virtual handlers get the window's
// messages, and what a handler leaves goes on to the window's own procedure
// (Default).
//
// Binding: SubclassWindow (or SubclassDlgItem, DDX_Control) binds an existing
// window, CreateEx makes one already bound; both call PreSubclassWindow.
// When the window is destroyed the object is unbound and PostNcDestroy runs
// (views delete themselves there). Destroying a bound object destroys its
// window.
//
// Message map: handlers of control notifications are registered by id and
// code, usually in the constructor:
//   onCommand(212, BN_CLICKED, [this] { OnAdd(); });
//   onCommand(1126, CBN_SELENDOK, [this] { OnSelendokTheme(); });
// WM_COMMAND and WM_NOTIFY are first offered to the control's own object
// (reflection, OnChildNotify), then to the registered handlers, then go on to
// Default. WM_DRAWITEM, WM_MEASUREITEM and WM_CTLCOLOR... are reflected the
// same way, so that an owner-drawn control draws its own items (DrawItem).
//
// All of it runs on the thread that owns the windows.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/dialog.h"
#include "platform/resources.h"

class CWnd;

// The direction of a data exchange: TRUE reads the controls into members.
class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
};

class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // The object bound to a window, or null.
  static CWnd* FromHandlePermanent(HWND window);

  // Binding.
  BOOL Attach(HWND window);
  HWND Detach();
  BOOL SubclassWindow(HWND window);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();
  // Makes a window bound to this object from its first message on; a class
  // name of null means the library's plain window class.
  virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, LPVOID parameter = nullptr);
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual BOOL DestroyWindow();

  // The window's messages. WindowProc dispatches to the handlers below.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The message being handled, given to the window's own procedure.
  LRESULT Default();
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A message the parent reflects to this control (WM_COMMAND, WM_NOTIFY,
  // WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLOR...); TRUE when handled here.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual void PreSubclassWindow() {}
  virtual void PostNcDestroy() {}

  virtual int OnCreate(LPCREATESTRUCT create);
  virtual void OnDestroy();
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(HDC dc);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnClose();
  virtual void OnTimer(UINT_PTR id);
  virtual void OnLButtonDown(UINT flags, POINT point);
  virtual void OnLButtonUp(UINT flags, POINT point);
  virtual void OnLButtonDblClk(UINT flags, POINT point);
  virtual void OnRButtonDown(UINT flags, POINT point);
  virtual void OnRButtonUp(UINT flags, POINT point);
  virtual void OnMouseMove(UINT flags, POINT point);
  virtual int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
  virtual void OnHScroll(UINT code, UINT position, HWND scrollBar);
  virtual void OnVScroll(UINT code, UINT position, HWND scrollBar);
  virtual HBRUSH OnCtlColor(HDC dc, HWND control, UINT message);
  virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
  virtual void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);

  // The message map (see the top of this file).
  void onCommand(int id, UINT code, std::function<void()> handler);
  void onNotify(int id, UINT code, std::function<void(NMHDR*, LRESULT*)> handler);
  // Any other message, before the virtual handlers.
  void onMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler);

  // Data exchange between controls and members (DDX_... in DoDataExchange).
  virtual void DoDataExchange(CDataExchange* exchange) {}
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  // The window.
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  CWnd* GetParent() const;
  DWORD GetStyle() const { return static_cast<DWORD>(GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  void SetWindowText(LPCSTR text) { ::SetWindowText(m_hWnd, text); }
  void SetWindowText(const std::string& text) { ::SetWindowText(m_hWnd, text.c_str()); }
  int GetWindowText(LPSTR text, int maxCount) const { return ::GetWindowText(m_hWnd, text, maxCount); }
  std::string GetWindowText() const;
  int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  }
  void MoveWindow(const RECT& rect, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
  }
  BOOL SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter, x, y, width, height, flags);
  }
  void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
  void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
  void ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
  void ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  BOOL RedrawWindow(const RECT* rect = nullptr, HRGN region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, rect, region, flags);
  }
  CWnd* SetFocus();
  HFONT GetFont() const;
  void SetFont(HFONT font, BOOL redraw = TRUE);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
  }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure = nullptr) {
    return ::SetTimer(m_hWnd, id, elapse, procedure);
  }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  HDC GetDC() const { return ::GetDC(m_hWnd); }
  int ReleaseDC(HDC dc) const { return ::ReleaseDC(m_hWnd, dc); }
  // Centres the window on its owner (or parent) when that is shown, else on
  // the screen; the size stays.
  void CenterWindow(CWnd* alternateOwner = nullptr);
  int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK) const;

 protected:
  // The procedure the window had before it was bound (Default calls it).
  WNDPROC m_pfnSuper = nullptr;

 private:
  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend void bindCreatedWindow(HWND, void*);
  struct Current {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  };
  Current current_;
  std::map<std::pair<int, UINT>, std::function<void()>> commands_;
  std::map<std::pair<int, UINT>, std::function<void(NMHDR*, LRESULT*)>> notifies_;
  std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> messages_;
  // Objects handed out by GetDlgItem/GetParent for windows bound to none.
  mutable std::map<HWND, std::unique_ptr<CWnd>> temporaries_;
  bool reflect(UINT message, HWND child, WPARAM wParam, LPARAM lParam, LRESULT* result);
};

// The procedure of every bound window.
LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Data exchange: binds the control with that id to the object (first time
// only), or moves a text, a check state or a list index between the control
// and a member.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
void DDX_Text(CDataExchange* exchange, int id, std::string& value);
void DDX_Check(CDataExchange* exchange, int id, int& value);
void DDX_CBIndex(CDataExchange* exchange, int id, int& value);
void DDX_LBIndex(CDataExchange* exchange, int id, int& value);

// A message box owned by the active window, with the application's title.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK);
int AfxMessageBox(const std::string& text, UINT type = MB_OK);
// The caption of AfxMessageBox (the product's name unless set).
void AfxSetAppName(const std::string& name);
const char* AfxGetAppName();
