// The control objects' few operations that are more than one message.
#include "platform/afx/controls.h"

namespace {

// Owner drawing of a list reaches the control object's DrawItem and
// MeasureItem.
template <class Control>
BOOL ownerDraw(Control& control, UINT message, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *result = TRUE;
    return TRUE;
  }
  if (message == WM_MEASUREITEM) {
    control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    *result = TRUE;
    return TRUE;
  }
  // Other messages are declined, so the parent goes on to its own handlers.
  return FALSE;
}

// The length is asked first so that the buffer holds the text and its terminator. A bad index
// gives LB_ERR or CB_ERR, both negative, and so an empty string. The reported length may exceed
// the real one, hence the cut at the first zero.
std::string listText(const CWnd& control, UINT lengthMessage, UINT textMessage, int index) {
  auto length = control.SendMessage(lengthMessage, static_cast<WPARAM>(index));
  if (length < 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  control.SendMessage(textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

}  // namespace

BOOL CButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  // A click arrives here as WM_COMMAND and must be declined, or the parent's command map would not
  // see it.
  if (message != WM_DRAWITEM) return FALSE;
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  *result = TRUE;
  return TRUE;
}

void CEdit::GetSel(int& start, int& end) const {
  // The positions come back through pointers because the message's own result packs them into 16
  // bits each.
  DWORD s = 0, e = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}

std::string CComboBox::GetLBText(int index) const { return listText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index); }

BOOL CComboBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  return ownerDraw(*this, message, lParam, result);
}

std::vector<int> CListBox::GetSelItems() const {
  int count = GetSelCount();
  // An error count is negative and is treated like an empty selection.
  if (count <= 0) return {};
  std::vector<int> out(static_cast<size_t>(count));
  // The control answers with the number of indices it wrote; the vector is cut to that, and an
  // error becomes an empty list.
  int got = static_cast<int>(SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(out.data())));
  out.resize(static_cast<size_t>(std::max(got, 0)));
  return out;
}

std::string CListBox::GetText(int index) const { return listText(*this, LB_GETTEXTLEN, LB_GETTEXT, index); }

BOOL CListBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  return ownerDraw(*this, message, lParam, result);
}

int CListCtrl::InsertColumn(int index, LPCSTR heading, int format, int width) {
  LVCOLUMN column{};
  // A negative width leaves LVCF_WIDTH out of the mask, so the control ignores cx and uses its
  // default width.
  column.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0);
  column.fmt = format;
  column.cx = width;
  column.pszText = const_cast<LPSTR>(heading);
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}

int CListCtrl::InsertItem(int index, LPCSTR text) {
  LVITEM item{};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = const_cast<LPSTR>(text);
  // The result is the index the item really got, which can differ from the requested one in a
  // sorted list, or -1 on failure.
  return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text) {
  // This message takes the row in wParam and needs no mask; only the subitem and the text are read
  // from the structure.
  LVITEM item{};
  item.iSubItem = subItem;
  item.pszText = const_cast<LPSTR>(text);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

std::string CListCtrl::GetItemText(int index, int subItem) const {
  // The buffer bounds the result: text beyond 4095 characters is cut, as one place goes to the
  // terminator.
  std::string text(4096, '\0');
  LVITEM item{};
  item.iSubItem = subItem;
  item.pszText = text.data();
  item.cchTextMax = static_cast<int>(text.size());
  auto length = SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  text.resize(static_cast<size_t>(std::max<LRESULT>(length, 0)));
  return text;
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  // Only the bits in the mask change. An index of -1 applies the change to all items.
  LVITEM item{};
  item.state = state;
  item.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
  // The data belongs to the whole row, so iSubItem stays at the 0 it was cleared to.
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  item.lParam = static_cast<LPARAM>(data);
  return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
  // Clearing the structure makes a failed query return 0, which looks the same as stored data of
  // 0.
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
  return static_cast<DWORD_PTR>(item.lParam);
}
