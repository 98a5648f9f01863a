/*
 * The main dialog: a column of buttons on the left, each showing one page on the right. A click
 * goes to selectPage(), which creates the page if it is not there yet, fits the frames and the
 * dialog to its size, and shows it alone. Pages stay alive until the dialog is destroyed, so their
 * state outlasts a switch to another page.
 */
#include "editor/stylvane_dlg.h"

#include "editor/about_page.h"
#include "editor/dialog_flow_visual.h"
#include "editor/dialog_nsd_visual.h"
#include "editor/dialog_macro_visual.h"
#include "platform/icons.h"

namespace {

// Where a page stands in the dialog's client area: right of the button
// column, inside the page frame.
constexpr int kPageGapX = 30;
// In pixels, as MoveWindow() takes them; the numbers of the template below are dialog units.
constexpr int kPageTop = 25;

}  // namespace

const platform::DialogTemplate& CStylvaneDlg::dialogTemplate() {
  static const platform::DialogTemplate made = [] {
    platform::DialogTemplate t;
    t.caption = "Corvexa Style Editor";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME;
    t.cx = 200;
    t.cy = 130;
    // Check boxes that look like push buttons, so the button of the open page can stay pressed.
    const DWORD pageButton = BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP;
    t.items = {
        {IDC_BUTTON_FRAME, "BUTTON", "", BS_GROUPBOX, 7, 7, 62, 112},
        {IDC_ABOUT, "BUTTON", "About", pageButton, 13, 17, 50, 18},
        {IDC_MACRO_VIEW, "BUTTON", "Macro View", pageButton, 13, 41, 50, 18},
        {IDC_FLOW_VIEW, "BUTTON", "Flow View", pageButton, 13, 65, 50, 18},
        {IDC_NSD_VIEW, "BUTTON", "NSD View", pageButton, 13, 89, 50, 18},
        {IDC_PAGE_FRAME, "BUTTON", "", BS_GROUPBOX, 75, 7, 118, 112},
    };
    return t;
  }();
  return made;
}

CStylvaneDlg::CStylvaneDlg(CWnd* parent) : CDialog(dialogTemplate(), parent) {
  icon_ = LoadIcon(plotraThisModule(), MAKEINTRESOURCE(kIconId));
  if (icon_ == nullptr) icon_ = LoadIcon(nullptr, IDI_APPLICATION);
  // page is captured by value, so each handler keeps its own index after the loop has moved on.
  for (int page = 0; page < kPageCount; ++page) onCommand(kPageButtons[page], BN_CLICKED, [this, page] { selectPage(page); });
  onMessage(WM_QUERYDRAGICON, [this](WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(icon_); });
}

CStylvaneDlg::~CStylvaneDlg() {
  // The pages are child windows of this one; they go first.
  for (std::unique_ptr<CDialog>& page : pages_) page.reset();
  if (icon_ != nullptr) DestroyIcon(icon_);
}

void CStylvaneDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_BUTTON_FRAME, buttonFrame_);
  DDX_Control(exchange, IDC_PAGE_FRAME, pageFrame_);
  // buttons_ follows the order of kPageButtons; selectPage() depends on the same index meaning the
  // same page in buttons_ and pages_.
  for (int page = 0; page < kPageCount; ++page) DDX_Control(exchange, kPageButtons[page], buttons_[page]);
}

BOOL CStylvaneDlg::OnInitDialog() {
  // The base class comes first: its initialisation runs the data exchange that binds the buttons
  // selectPage() sets.
  CDialog::OnInitDialog();
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  selected_ = kAboutPage;
  selectPage(kAboutPage);
  return TRUE;
}

void CStylvaneDlg::selectPage(int page) {
  if (page < 0 || page >= kPageCount) return;
  selected_ = page;
  // A click toggles an automatic check box by itself. Setting every button again keeps the open
  // page's button pressed when it is clicked a second time.
  for (int other = 0; other < kPageCount; ++other) buttons_[other].SetCheck(other == page ? BST_CHECKED : BST_UNCHECKED);
  if (!pages_[page]) createPage(page);
  // Needs both steps above: it measures pages_[selected_], which must be the new page and must
  // exist.
  layoutFrame();
  for (std::unique_ptr<CDialog>& existing : pages_)
    if (existing) existing->ShowWindow(SW_HIDE);
  pages_[page]->ShowWindow(SW_SHOW);
}

void CStylvaneDlg::createPage(int page) {
  std::unique_ptr<CDialog> made;
  switch (page) {
    case kAboutPage: made = std::make_unique<CAboutPage>(this); break;
    case kMacroPage: made = std::make_unique<CDialogMacroVisual>(this); break;
    case kFlowPage: made = std::make_unique<CDialogFlowVisual>(this); break;
    default: made = std::make_unique<CDialogNSDVisual>(this); break;
  }
  made->Create(this);
  // Hidden until selectPage() shows it, so it is not seen before it has been moved into place.
  made->ShowWindow(SW_HIDE);
  // Every page stands right of the button column, inside the page frame.
  // (The About page's place is not taken from the frame's screen position,
  // which would put it outside the dialog whenever the dialog is not at the
  // left edge of the screen.)
  RECT frame{0, 0, 0, 0};
  buttonFrame_.GetClientRect(&frame);
  RECT own{0, 0, 0, 0};
  // These are screen coordinates, so only the differences, the page's own width and height, are
  // used.
  made->GetWindowRect(&own);
  made->MoveWindow(frame.right - frame.left + kPageGapX, kPageTop, own.right - own.left, own.bottom - own.top);
  pages_[page] = std::move(made);
}

// Fits both frames and the dialog around the selected page. With a button frame 100 wide and a
// page 400 wide, the page covers x 130 to 530 (100 + kPageGapX), its frame 120 to 540, and the
// dialog becomes 560 wide. The button frame keeps its width, so repeated calls do not make it
// grow.
void CStylvaneDlg::layoutFrame() {
  RECT frame{0, 0, 0, 0};
  buttonFrame_.GetClientRect(&frame);
  const int w = frame.right - frame.left;
  RECT page{0, 0, 0, 0};
  pages_[selected_]->GetWindowRect(&page);
  const int pw = page.right - page.left, ph = page.bottom - page.top;
  buttonFrame_.MoveWindow(10, 11, w, ph + 20);
  pageFrame_.MoveWindow(w + 20, 11, pw + 20, ph + 20);
  RECT outer{0, 0, 0, 0};
  GetWindowRect(&outer);
  // SWP_NOMOVE makes the position arguments ignored: the dialog changes size with its top left
  // corner fixed.
  SetWindowPos(nullptr, outer.left, outer.top, w + pw + 60, ph + 78, SWP_NOZORDER | SWP_NOMOVE);
}

void CStylvaneDlg::OnPaint() { paintOrIcon(icon_); }
