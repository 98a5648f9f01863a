// Common chooser objects, documents, views and scroll views.
#include <algorithm>
#include <cstring>

#include "platform/afx/common_dialogs.h"
#include "platform/afx/view.h"

// ---- Choosers ----

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) {
  m_cc.lStructSize = sizeof m_cc;
  m_cc.hwndOwner = parent != nullptr ? parent->m_hWnd : nullptr;
  m_cc.rgbResult = initial;
  // The structure points into this object, so the custom colours live as long as the object does
  // and carry over from one DoModal to the next.
  m_cc.lpCustColors = custom_;
  // Without CC_RGBINIT the chooser would ignore the initial colour in rgbResult.
  m_cc.Flags = flags | CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() {
  // With no parent given, the owner is settled only now, when the active window is the one the
  // user sees.
  if (m_cc.hwndOwner == nullptr) m_cc.hwndOwner = GetActiveWindow();
  return ChooseColor(&m_cc) ? IDOK : IDCANCEL;
}

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags,
                         LPCSTR filter, CWnd* parent)
    : open_(openFileDialog) {
  if (filter != nullptr) {
    filter_ = filter;
    // The chooser wants zero-separated strings closed by an empty one. "Text|*.txt" becomes Text,
    // zero, *.txt, zero, and the terminator of c_str adds the second closing zero.
    std::replace(filter_.begin(), filter_.end(), '|', '\0');
    filter_.push_back('\0');
  }
  if (defaultExtension != nullptr) defaultExtension_ = defaultExtension;
  if (fileName != nullptr) std::strncpy(file_, fileName, sizeof file_ - 1);
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.hwndOwner = parent != nullptr ? parent->m_hWnd : nullptr;
  // These pointers lead into the members, so filter_, file_ and defaultExtension_ must be filled
  // before this and left alone afterwards.
  m_ofn.lpstrFilter = filter_.empty() ? nullptr : filter_.c_str();
  m_ofn.lpstrFile = file_;
  m_ofn.nMaxFile = sizeof file_;
  m_ofn.lpstrDefExt = defaultExtension_.empty() ? nullptr : defaultExtension_.c_str();
  m_ofn.Flags = flags;
}

INT_PTR CFileDialog::DoModal() {
  if (m_ofn.hwndOwner == nullptr) m_ofn.hwndOwner = GetActiveWindow();
  BOOL chosen = open_ ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
  if (!chosen) return IDCANCEL;
  // A cancelled chooser leaves path_ as it was, so the name and extension getters still answer for
  // the last accepted choice.
  path_ = file_;
  return IDOK;
}

std::string CFileDialog::GetFileName() const {
  // Both kinds of slash count as separators; a path without one is returned whole.
  size_t slash = path_.find_last_of("\\/");
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string CFileDialog::GetFileExt() const {
  // The dot is sought in the name alone, so a dot in a folder does not count: "C:\a.b\readme" has
  // no extension, while "x.tar.gz" gives "gz".
  std::string name = GetFileName();
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// ---- Documents and views ----

CDocument::~CDocument() {
  // The loop walks a copy because RemoveView erases from views_.
  for (CView* view : std::vector<CView*>(views_)) RemoveView(view);
}

void CDocument::AddView(CView* view) {
  // A view added twice is listed once.
  if (std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

void CDocument::RemoveView(CView* view) {
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

CView::~CView() {
  if (document_ != nullptr) {
    CDocument* document = document_;
    // The link is cut before the view leaves the list. The last view to go deletes a document
    // marked m_bAutoDelete, so such a document must come from new; its own destructor then finds
    // no views.
    document_ = nullptr;
    document->RemoveView(this);
    if (document->views().empty() && document->m_bAutoDelete) delete document;
  }
}

BOOL CView::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, CDocument* document) {
  if (!CWnd::Create(nullptr, "", style, rect, parent, id)) return FALSE;
  // The document is tied only once the window exists, so OnCreate, which runs during the creation,
  // does not see it yet.
  document_ = document;
  if (document != nullptr) document->AddView(this);
  return TRUE;
}

void CView::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(m_hWnd, &paint);
  if (dc == nullptr) return;
  // The origin has to be shifted before OnDraw, which can then draw in document coordinates.
  OnPrepareDC(dc);
  OnDraw(dc);
  EndPaint(m_hWnd, &paint);
}

// AfxWndProc calls this after unbinding the window. A view must therefore be made with new, and
// must not be used once its window is destroyed.
void CView::PostNcDestroy() { delete this; }

// ---- Scroll views ----

void CScrollView::SetScrollSizes(int, SIZE total, SIZE page, SIZE line) {
  // Negative totals count as 0. If neither part of a step is positive, a page is a tenth of the
  // total and a line a hundredth, but at least 1: a total of 500 by 50 gives pages of 50 by 5 and
  // lines of 5 by 1.
  total_ = SIZE{std::max<LONG>(total.cx, 0), std::max<LONG>(total.cy, 0)};
  page_ = page.cx > 0 || page.cy > 0 ? page : SIZE{total_.cx / 10, total_.cy / 10};
  line_ = line.cx > 0 || line.cy > 0 ? line : SIZE{std::max<LONG>(1, total_.cx / 100), std::max<LONG>(1, total_.cy / 100)};
  // Before the window exists the sizes are only stored; OnSize applies them later.
  if (m_hWnd != nullptr) updateBars();
}

POINT CScrollView::GetScrollPosition() const {
  return POINT{GetScrollPos(m_hWnd, SB_HORZ), GetScrollPos(m_hWnd, SB_VERT)};
}

void CScrollView::ScrollToPosition(POINT position) {
  POINT before = GetScrollPosition();
  SetScrollPos(m_hWnd, SB_HORZ, position.x, TRUE);
  SetScrollPos(m_hWnd, SB_VERT, position.y, TRUE);
  // SetScrollPos limits the position to the range, so what was really reached is read back, and a
  // call that moves nothing causes no repaint.
  POINT after = GetScrollPosition();
  if (after.x != before.x || after.y != before.y) Invalidate(TRUE);
}

void CScrollView::OnPrepareDC(HDC dc) {
  POINT position = GetScrollPosition();
  // A position of 40 puts the document's row 40 at the top of the client area.
  SetViewportOrgEx(dc, -position.x, -position.y, nullptr);
}

void CScrollView::OnSize(UINT, int, int) { updateBars(); }

void CScrollView::updateBars() {
  // A bar that comes or goes changes the client area and sends WM_SIZE,
  // which asks for this again: the request is noted and the pages are set
  // once more from the client area as it then is.
  if (updatingBars_) {
    barsAgain_ = true;
    return;
  }
  updatingBars_ = true;
  // At most four rounds are made, so two bars that keep switching each other on and off cannot
  // hold the loop forever.
  int rounds = 0;
  do {
    barsAgain_ = false;
    for (int bar : {SB_HORZ, SB_VERT}) {
      // Read anew for each bar, as setting the first may have changed the client area.
      RECT client;
      ::GetClientRect(m_hWnd, &client);
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_RANGE | SIF_PAGE;
      info.nMin = 0;
      // The range includes its end, hence the 1 less. A total of 500 in a client area of 200 gives
      // a range of 0 to 499 and a last position of 499 - 200 + 1 = 300. A page that covers the
      // whole range hides the bar.
      info.nMax = std::max<LONG>((bar == SB_HORZ ? total_.cx : total_.cy) - 1, 0);
      info.nPage = static_cast<UINT>(bar == SB_HORZ ? client.right : client.bottom);
      SetScrollInfo(m_hWnd, bar, &info, TRUE);
    }
  } while (barsAgain_ && ++rounds < 4);
  updatingBars_ = false;
}

void CScrollView::scroll(int bar, UINT code, UINT position) {
  int now = GetScrollPos(m_hWnd, bar);
  int lineStep = bar == SB_HORZ ? line_.cx : line_.cy;
  int pageStep = bar == SB_HORZ ? page_.cx : page_.cy;
  int next = now;
  switch (code) {
    case SB_LINEUP: next -= lineStep; break;
    case SB_LINEDOWN: next += lineStep; break;
    case SB_PAGEUP: next -= pageStep; break;
    case SB_PAGEDOWN: next += pageStep; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: next = static_cast<int>(position); break;
    case SB_TOP: next = 0; break;
    // The total lies beyond the last position; SetScrollPos brings it back to the end.
    case SB_BOTTOM: next = bar == SB_HORZ ? total_.cx : total_.cy; break;
    // Codes such as SB_ENDSCROLL move nothing.
    default: return;
  }
  SetScrollPos(m_hWnd, bar, next, TRUE);
  // The position is compared after limiting, so a step against either end does not repaint.
  if (GetScrollPos(m_hWnd, bar) != now) Invalidate(TRUE);
}

void CScrollView::OnHScroll(UINT code, UINT position, HWND) { scroll(SB_HORZ, code, position); }
void CScrollView::OnVScroll(UINT code, UINT position, HWND) { scroll(SB_VERT, code, position); }
