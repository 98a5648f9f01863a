// The package's About box and its links.
#include "vs2005/dialog_about.h"

#include "vs2005/corvexa_ids.h"

// Fills the About box from the engine and turns two static controls into links. The dialog
// subclasses each control and gives it a target; from then on CStaticLink colours itself and opens
// its target through the shell when clicked. A successful open marks the link visited and repaints
// it, which brings in the other colour.
CDialogAbout::CDialogAbout(IConnectorEngine& engine, HINSTANCE resources)
    : CDialog(IDD_ABOUT, nullptr, resources), engine_(engine) {}

BOOL CDialogAbout::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(m_hWnd, IDC_VERSION, engine_.getVersion().c_str());
  SetDlgItemText(m_hWnd, IDC_ABOUT_TEXT, engine_.getAboutBoxInformation().c_str());
  // Each link paints and handles its own clicks: the box passes its
  // children's notifications back to them.
  homePage_.SubclassDlgItem(IDC_HOME_PAGE, this);
  homePage_.setTarget(kHomePage);
  support_.SubclassDlgItem(IDC_SUPPORT, this);
  support_.setTarget(std::string("mailto:") + kSupportAddress);
  return TRUE;
}

// A null instance loads the shared system cursors, which must not be destroyed; the destructor
// therefore frees the font alone.
CStaticLink::CStaticLink()
    : handCursor_(LoadCursor(nullptr, IDC_HAND)), arrowCursor_(LoadCursor(nullptr, IDC_ARROW)) {}

CStaticLink::~CStaticLink() {
  if (underlinedFont_ != nullptr) DeleteObject(underlinedFont_);
}

BOOL CStaticLink::OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message == WM_CTLCOLORSTATIC) {
    // Without SS_NOTIFY a static control sends its parent no click notifications, and the
    // WM_COMMAND branch below would not run.
    ModifyStyle(0, SS_NOTIFY);
    // Only a text static is painted as a link.
    if ((GetStyle() & 0xFF) > 2) return FALSE;
    // The underlined font is made at the first painting, as a copy of the control's own font, and
    // is reused after that.
    if (underlinedFont_ == nullptr) {
      HFONT font = GetFont();
      if (font == nullptr) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
      LOGFONT description{};
      GetObject(font, sizeof description, &description);
      description.lfUnderline = TRUE;
      underlinedFont_ = CreateFontIndirect(&description);
    }
    auto dc = reinterpret_cast<HDC>(wParam);
    SelectObject(dc, underlinedFont_);
    SetTextColor(dc, visited_ ? visitedColor_ : unvisitedColor_);
    SetBkMode(dc, TRANSPARENT);
    *result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    return TRUE;
  }
  if (message == WM_COMMAND) {
    const UINT code = HIWORD(wParam);
    if (code != STN_CLICKED && code != STN_DBLCLK) return FALSE;
    open();
    return TRUE;
  }
  return FALSE;
}

void CStaticLink::open() {
  // A link without a target opens its visible text and keeps it as the target.
  if (target_.empty()) target_ = GetWindowText();
  HINSTANCE result = ShellExecute(nullptr, "open", target_.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success by a value above 32; on failure the link beeps and keeps its
  // unvisited colour.
  if (reinterpret_cast<INT_PTR>(result) <= 32) {
    MessageBeep(0);
    return;
  }
  visited_ = true;
  Invalidate(TRUE);
}

LRESULT CStaticLink::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      SetCursor(handCursor_);
      return 0;
    case WM_MOUSELEAVE:
      SetCursor(arrowCursor_);
      return 0;
    case WM_DESTROY:
      if (underlinedFont_ != nullptr) DeleteObject(underlinedFont_);
      // Cleared so that the destructor does not delete the same font again.
      underlinedFont_ = nullptr;
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
