// List boxes and combo boxes: item lists with texts and item data, sorted or
// in insertion order, single or multiple selection, owner-drawn items.
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "controls.h"
#include "platform/combo_box_info.h"
#include "platform/paths.h"

namespace platform {

namespace {

// One row of a list. Either text or data receives the value a program adds, depending on the
// list's hasStrings. The selected flag is what painting reads; with single selection it is only a
// copy of an index kept in the control's state.
struct ListItem {
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

// Both texts are folded to lower case first, so "abc" against "ABD" gives -1 and "Abc" against
// "aBC" gives 0.
int compareNoCase(const std::string& a, const std::string& b) {
  std::string la = toLowerAscii(a), lb = toLowerAscii(b);
  return la < lb ? -1 : la > lb ? 1 : 0;
}

// The items of a list box or of a combo box's list.
struct ItemList {
  std::vector<ListItem> items;
  bool sorted = false;
  // Decides what an added value means: a pointer to text when true, a plain number for the item's
  // data when false. It is set once from the window style at creation, and searching and copying
  // depend on it as well.
  bool hasStrings = true;
  // SIZE_MAX stands for no limit until setListCapacity lowers it. Only insert looks at it.
  size_t capacity = SIZE_MAX;

  int count() const { return static_cast<int>(items.size()); }
  // A WPARAM is unsigned, so an index of -1 arrives with all bits set; read as signed it is
  // negative and is refused. An empty list refuses every index. Code that takes an index from a
  // message tests it here before touching items.
  bool valid(WPARAM index) const { return static_cast<intptr_t>(index) >= 0 && static_cast<size_t>(index) < items.size(); }

  // The new index, or the ERRSPACE code when the list is full.
  int insert(intptr_t index, LPARAM value, int errSpace) {
    // Tested before anything else, so a full list stays as it was. The code returned comes from
    // the caller, because list boxes and combo boxes each pass their own.
    if (items.size() >= capacity) return errSpace;
    ListItem item;
    // A null text becomes an empty string. Without strings the value is never followed as a
    // pointer, only stored.
    if (hasStrings)
      item.text = value ? reinterpret_cast<LPCSTR>(value) : "";
    else
      item.data = static_cast<ULONG_PTR>(value);
    size_t at;
    // INTPTR_MIN is the mark the "add" messages pass instead of a position. Only they sort: an
    // explicit position is obeyed even in a sorted list, which may then no longer be in order.
    if (index == INTPTR_MIN && sorted && hasStrings) {
      // Starts at the end and stops at the first item that is strictly greater, so equal texts
      // keep their order of arrival. Adding "b" to "a", "B", "c" stops at "c" and gives 2.
      at = items.size();
      for (size_t i = 0; i < items.size(); ++i)
        if (compareNoCase(item.text, items[i].text) < 0) {
          at = i;
          break;
        }
    } else if (index < 0 || static_cast<size_t>(index) > items.size()) {
      // Both -1 and the add mark append. Any other negative position, or one past the end, is
      // refused with -1. A position equal to the number of items does not come here; the branch
      // below takes it and appends too.
      if (index != INTPTR_MIN && index != -1) return -1;
      at = items.size();
    } else {
      at = static_cast<size_t>(index);
    }
    // By now the position is between 0 and the number of items, so the iterator is at most end().
    // Items from there on move up by one, and callers have to shift the indexes they keep.
    items.insert(items.begin() + static_cast<long>(at), item);
    return static_cast<int>(at);
  }

  // The first item after start (wrapping round; -1 searches all from the
  // top) whose text starts with the text, or is it, without regard to case.
  int find(intptr_t start, LPCSTR value, bool exact) const {
    // The test for an empty list also keeps the remainder by n below from dividing by zero.
    if (value == nullptr || items.empty()) return -1;
    std::string key = toLowerAscii(value);
    size_t n = items.size();
    // The search begins after start and comes to start itself last. With 4 items and start 1 the
    // order is 2, 3, 0, 1. A start outside the list begins at 0.
    size_t first = start < 0 || static_cast<size_t>(start) >= n ? 0 : static_cast<size_t>(start) + 1;
    for (size_t k = 0; k < n; ++k) {
      const ListItem& item = items[(first + k) % n];
      // Without strings each item counts as having an empty text, so only an empty search text can
      // match.
      std::string text = toLowerAscii(hasStrings ? item.text : std::string());
      // The comparison stops at the end of a shorter text, so the item "ab" does not match the
      // beginning "abc". An empty search text is the beginning of every item and finds the first
      // one looked at.
      if (exact ? text == key : text.compare(0, key.size(), key) == 0) return static_cast<int>((first + k) % n);
    }
    return -1;
  }

  // Returns the length without the terminator, or -1 for a bad index. A null buffer only asks for
  // the length. No buffer size is passed, so the caller must provide room for the text and its
  // terminator.
  LRESULT copyText(WPARAM index, LPARAM buffer) const {
    if (!valid(index)) return -1;
    const ListItem& item = items[index];
    if (!hasStrings) {
      // Without strings the item's data value is what gets copied, byte by byte, so the buffer
      // need not be aligned for it.
      if (buffer) std::memcpy(reinterpret_cast<void*>(buffer), &item.data, sizeof item.data);
      return sizeof item.data;
    }
    if (buffer) std::memcpy(reinterpret_cast<char*>(buffer), item.text.c_str(), item.text.size() + 1);
    return static_cast<LRESULT>(item.text.size());
  }
};

// Sends one draw request for each row from first up to, but not including, last, and stops at the
// end of the list, so last may be too large. The control stays the item's window even when drawnIn
// names another window, which is how the dropped list of a combo box uses it.
void drawItemsOwnerDrawn(HWND window, HDC dc, const ItemList& list, UINT controlType, int top,
                         int itemHeight, int left, int right, int first, int last, int focus,
                         HWND drawnIn = nullptr) {
  for (int i = first; i < last && i < list.count(); ++i) {
    DRAWITEMSTRUCT item{};
    item.CtlType = controlType;
    item.CtlID = static_cast<UINT>(idOf(window));
    item.itemID = static_cast<UINT>(i);
    item.itemAction = ODA_DRAWENTIRE;
    // The states are combined bits: an item can be selected, focused and disabled at once. A focus
    // of -1 matches no row.
    item.itemState = (list.items[static_cast<size_t>(i)].selected ? ODS_SELECTED : 0) |
                     (i == focus ? ODS_FOCUS : 0) | (IsWindowEnabled(window) ? 0 : ODS_DISABLED);
    item.hwndItem = window;
    item.hDC = dc;
    // Rows are placed relative to the first one drawn. With first 3, top 1 and a height of 20,
    // item 4 takes the pixels from 21 to 41.
    item.rcItem = RECT{left, top + (i - first) * itemHeight, right, top + (i - first + 1) * itemHeight};
    item.itemData = list.items[static_cast<size_t>(i)].data;
    sendDrawItem(window, item, drawnIn);
  }
}

// The counterpart for items the control draws itself, with the same row positions. Unselected rows
// are not filled, so the caller must have painted the background before.
void drawItemsText(HWND window, HDC dc, const ItemList& list, int top, int itemHeight, int left,
                   int right, int first, int last, COLORREF textColor) {
  HFONT font = fontOf(window);
  for (int i = first; i < last && i < list.count(); ++i) {
    const ListItem& item = list.items[static_cast<size_t>(i)];
    RECT row{left, top + (i - first) * itemHeight, right, top + (i - first + 1) * itemHeight};
    COLORREF color = textColor;
    if (item.selected) {
      fillSolid(dc, row, GetSysColor(COLOR_HIGHLIGHT));
      color = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    // The margin of 2 pixels on each side is the 4 that dropListWidth adds to the widest text;
    // change the two together.
    RECT text{row.left + 2, row.top, row.right - 2, row.bottom};
    // DT_NOPREFIX shows an ampersand in an item as it stands instead of underlining the next
    // letter.
    drawControlText(dc, font, item.text, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, color);
  }
}

// ---- List boxes ----

struct ListBoxState : ControlState {
  ItemList list;
  int current = -1;  // single selection
  // The item the user picked last. With multiple selection it is the answer to LB_GETCURSEL, and
  // in an owner-drawn list it is the row marked with the focus.
  int caret = -1;
  // Index of the first row shown. Painting, hit testing and LB_GETITEMRECT all count from it.
  int top = 0;
  int itemHeight = 13;
  bool focused = false;
};

bool multiple(HWND window) { return (styleOf(window) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// With single selection, current is the truth and the flags are derived from it. Setting them all
// leaves at most one on, and a current of -1 turns all of them off. Call it whenever current is
// given a new item.
void syncSingle(ListBoxState& state) {
  for (size_t i = 0; i < state.list.items.size(); ++i)
    state.list.items[i].selected = static_cast<int>(i) == state.current;
}

void paintListBox(HWND window) {
  auto* state = stateOf<ListBoxState>(window);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr || state == nullptr) return;
  RECT client;
  GetClientRect(window, &client);
  DWORD style = styleOf(window);
  // The colours are settled before the text colour is read from the device context on the next
  // line; swapping the two would read the colour from before.
  HBRUSH background = controlColors(window, dc, WM_CTLCOLORLISTBOX);
  COLORREF textColor = IsWindowEnabled(window) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  FillRect(dc, &client, background);
  bool bordered = (style & WS_BORDER) || (GetWindowLongPtr(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  int inset = bordered ? 1 : 0;
  int height = static_cast<int>(client.bottom) - 2 * inset;
  // At least 1, even for a very low box. A bordered box 102 pixels high with items of 20 gives
  // (102 - 2) / 20 = 5 whole rows.
  int visible = std::max(1, height / std::max(1, state->itemHeight));
  int right = static_cast<int>(client.right) - inset;
  // The scroll bar is drawn inside the client area and only when items are left over. Its width is
  // then taken off the right edge, so that rows do not run beneath it.
  if ((style & WS_VSCROLL) && state->list.count() > visible) {
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    RECT strip{right - width, inset, right, inset + height};
    drawScrollBar(dc, strip, true, 0, state->list.count() - 1, static_cast<UINT>(visible), state->top,
                  IsWindowEnabled(window) != FALSE);
    right -= width;
  }
  // Keeps a partly visible last row from being painted over the border.
  IntersectClipRect(dc, inset, inset, right, inset + height);
  // One row more than fits whole, so that the strip left at the bottom shows the upper part of the
  // next item. The drawing helpers stop at the end of the list.
  int last = state->top + visible + 1;
  if (style & LBS_OWNERDRAWFIXED)
    drawItemsOwnerDrawn(window, dc, state->list, ODT_LISTBOX, inset, state->itemHeight, inset, right,
                        state->top, last, state->focused ? state->caret : -1);
  else
    drawItemsText(window, dc, state->list, inset, state->itemHeight, inset, right, state->top, last, textColor);
  // The clipping has to go before the frame is drawn, because the frame lies outside the clipped
  // area.
  SelectClipRgn(dc, nullptr);
  if (bordered) frameSolid(dc, client, state->focused ? kDefaultBorder : RGB(130, 135, 144));
  EndPaint(window, &paint);
}

// The height goes in as a proposal and comes out as the parent's answer. Without a parent, or when
// the answer is 0, the proposal stands. SendMessage returns only after the parent has handled the
// message, so the structure may live on the stack.
void measureOwnerDrawn(HWND window, UINT controlType, int itemId, int& height) {
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = controlType;
  measure.CtlID = static_cast<UINT>(idOf(window));
  measure.itemID = static_cast<UINT>(itemId);
  measure.itemHeight = static_cast<UINT>(height);
  if (HWND parent = GetParent(window))
    SendMessage(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
  if (measure.itemHeight > 0) height = static_cast<int>(measure.itemHeight);
}

}  // namespace

// Carries out a user's choice, unlike the LB_ messages that a program sends, which notify nobody.
// Returns false and changes nothing for a bad index or a window without list box state.
bool listUserSelect(HWND window, int index, bool toggle) {
  auto* state = stateOf<ListBoxState>(window);
  if (state == nullptr || !state->list.valid(static_cast<WPARAM>(index))) return false;
  // Comes before the selection changes, so a box that gains the focus here reports LBN_SETFOCUS
  // ahead of LBN_SELCHANGE.
  SetFocus(window);
  auto& items = state->list.items;
  if (!multiple(window)) {
    state->current = index;
    syncSingle(*state);
  } else if (toggle || (styleOf(window) & LBS_MULTIPLESEL)) {
    items[static_cast<size_t>(index)].selected = !items[static_cast<size_t>(index)].selected;
  } else {
    for (ListItem& item : items) item.selected = false;
    items[static_cast<size_t>(index)].selected = true;
  }
  state->caret = index;
  InvalidateRect(window, nullptr, TRUE);
  // Sent last, so that a parent asking for the selection in its handler already gets the new one.
  if (styleOf(window) & LBS_NOTIFY) notifyParent(window, LBN_SELCHANGE);
  return true;
}

namespace {

// The procedure's stages (below).
ControlStage<ListBoxState> listBoxItems, listBoxLayout, listBoxSelection, listBoxInput;

}  // namespace

// The state is made at WM_NCCREATE, and messages that find none go to controlDefault. All others
// are put to the stages, where an empty optional means that a stage does not handle the message. A
// new message belongs in one stage only.
LRESULT listBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = stateOf<ListBoxState>(window);
  switch (message) {
    case WM_NCCREATE: {
      auto* made = new ListBoxState;
      auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
      DWORD style = create ? static_cast<DWORD>(create->style) : 0;
      made->list.sorted = (style & LBS_SORT) != 0;
      // Every list keeps strings except an owner-drawn one made without LBS_HASSTRINGS.
      made->list.hasStrings = !(style & LBS_OWNERDRAWFIXED) || (style & LBS_HASSTRINGS);
      // A height to start with, from the default font; WM_SETFONT or an owner's measurement
      // replaces it.
      made->itemHeight = metricsOf(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))).tmHeight;
      attachState(window, made);
      return DefWindowProc(window, message, wParam, lParam);
    }
    case WM_CREATE:
      // An owner-drawn list asks its parent once, for item 0, and uses the answer for all rows.
      if (state && (styleOf(window) & LBS_OWNERDRAWFIXED)) measureOwnerDrawn(window, ODT_LISTBOX, 0, state->itemHeight);
      return 0;
    default:
      break;
  }
  if (state == nullptr) return controlDefault(window, message, wParam, lParam);
  return answerInStages<ListBoxState>({listBoxItems, listBoxLayout, listBoxSelection, listBoxInput}, window, *state, message, wParam, lParam);
}

namespace {

// The messages that add, remove, find and read the items.
std::optional<LRESULT> listBoxItems(HWND window, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  ItemList& list = state.list;
  const bool many = multiple(window);
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      // LB_INSERTSTRING passes its position through, so it does not sort; -1 appends.
      intptr_t at = message == LB_ADDSTRING ? INTPTR_MIN : static_cast<intptr_t>(wParam);
      int index = list.insert(at, lParam, LB_ERRSPACE);
      if (index >= 0) {
        if (!many) {
          // An insertion at or before the selected item pushes it down: with current 2, a new item
          // at 1 makes it 3. With nothing selected, current is -1 and no index reaches the
          // condition.
          if (state.current >= index) ++state.current;
          syncSingle(state);
        }
        InvalidateRect(window, nullptr, TRUE);
      }
      return index;
    }
    case LB_DELETESTRING: {
      if (!list.valid(wParam)) return LB_ERR;
      int index = static_cast<int>(wParam);
      list.items.erase(list.items.begin() + index);
      // Deleting the selected item leaves nothing selected, and deleting one above it moves the
      // index: current 3 becomes 2 when item 1 goes. The flags need no update, since they move
      // along with their items.
      if (state.current == index)
        state.current = -1;
      else if (state.current > index)
        --state.current;
      // Keeps the top row inside the list. If top was 4 and 4 items are left, it becomes 3; for an
      // emptied list it becomes 0.
      if (state.top > 0 && state.top >= list.count()) state.top = std::max(0, list.count() - 1);
      InvalidateRect(window, nullptr, TRUE);
      return list.count();
    }
    case LB_RESETCONTENT:
      list.items.clear();
      state.current = state.caret = -1;
      state.top = 0;
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case LB_GETITEMDATA:
      return list.valid(wParam) ? static_cast<LRESULT>(list.items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!list.valid(wParam)) return LB_ERR;
      list.items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return 0;
    case LB_GETTEXT: return list.copyText(wParam, lParam);
    case LB_GETTEXTLEN:
      // Agrees with what copyText returns, so a buffer sized by this answer plus one byte for the
      // terminator is large enough.
      return list.valid(wParam) ? static_cast<LRESULT>(list.hasStrings ? list.items[wParam].text.size() : sizeof(ULONG_PTR)) : LB_ERR;
    case LB_GETCOUNT: return list.count();
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return list.find(static_cast<intptr_t>(wParam), reinterpret_cast<LPCSTR>(lParam), message == LB_FINDSTRINGEXACT);
    default:
      return std::nullopt;
  }
}

// The item height, the top item and where an item is.
std::optional<LRESULT> listBoxLayout(HWND window, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  ItemList& list = state.list;
  switch (message) {
    case WM_SETFONT:
      // The default handling runs first because the height below is taken from the font the window
      // then has. An owner-drawn list keeps the height its parent gave.
      controlDefault(window, message, wParam, lParam);
      if (!(styleOf(window) & LBS_OWNERDRAWFIXED)) state.itemHeight = metricsOf(fontOf(window)).tmHeight;
      return 0;
    case LB_GETTOPINDEX: return state.top;
    case LB_SETTOPINDEX:
      // Index 0 is accepted even when the list is empty, so going to the top does not fail.
      if (!list.valid(wParam) && wParam != 0) return LB_ERR;
      state.top = static_cast<int>(wParam);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case LB_GETITEMRECT: {
      if (!list.valid(wParam) || lParam == 0) return LB_ERR;
      RECT client;
      GetClientRect(window, &client);
      // Relative to the top row: with top 2 and a height of 15, item 4 lies from 30 to 45 and item
      // 0 at -30, above the visible part.
      int y = (static_cast<int>(wParam) - state.top) * state.itemHeight;
      *reinterpret_cast<RECT*>(lParam) = RECT{0, y, client.right, y + state.itemHeight};
      return 0;
    }
    case LB_SETITEMHEIGHT:
      // Only the low word counts, and heights from 1 to 255 are accepted.
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
      state.itemHeight = LOWORD(lParam);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case LB_GETITEMHEIGHT: return state.itemHeight;
    default:
      return std::nullopt;
  }
}

// The messages that set and read the selection.
std::optional<LRESULT> listBoxSelection(HWND window, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  ItemList& list = state.list;
  const bool many = multiple(window);
  switch (message) {
    case LB_SETSEL: {
      // The selection messages are split by mode: this one and the two that read several
      // selections need a multiple-selection box, while LB_SETCURSEL and LB_SELECTSTRING refuse
      // one.
      if (!many) return LB_ERR;
      auto index = static_cast<intptr_t>(lParam);
      // An index of -1 selects or clears all items at once.
      if (index == -1) {
        for (ListItem& item : list.items) item.selected = wParam != 0;
      } else if (list.valid(static_cast<WPARAM>(index))) {
        list.items[static_cast<size_t>(index)].selected = wParam != 0;
      } else {
        return LB_ERR;
      }
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case LB_SETCURSEL: {
      if (many) return LB_ERR;
      // Any index outside the list clears the selection. The return line below tells a deliberate
      // -1 from a mistaken index.
      state.current = list.valid(wParam) ? static_cast<int>(wParam) : -1;
      syncSingle(state);
      InvalidateRect(window, nullptr, TRUE);
      return state.current < 0 && static_cast<intptr_t>(wParam) != -1 ? LB_ERR : state.current;
    }
    case LB_GETSEL:
      return list.valid(wParam) ? (list.items[wParam].selected ? 1 : 0) : LB_ERR;
    case LB_GETCURSEL:
      return many ? state.caret : state.current;
    case LB_SELECTSTRING: {
      if (many) return LB_ERR;
      int found = list.find(static_cast<intptr_t>(wParam), reinterpret_cast<LPCSTR>(lParam), false);
      // Left before current is touched, so a failed search keeps the old selection.
      if (found < 0) return LB_ERR;
      state.current = found;
      syncSingle(state);
      InvalidateRect(window, nullptr, TRUE);
      return found;
    }
    case LB_GETSELCOUNT: {
      if (!many) return LB_ERR;
      return std::count_if(list.items.begin(), list.items.end(), [](const ListItem& i) { return i.selected; });
    }
    case LB_GETSELITEMS: {
      if (!many) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      // Stops after wParam entries, the room the caller says the array has. A null array only
      // counts, up to the same limit.
      for (int i = 0; i < list.count() && n < static_cast<int>(wParam); ++i)
        if (list.items[static_cast<size_t>(i)].selected) {
          if (out) out[n] = i;
          ++n;
        }
      return n;
    }
    default:
      return std::nullopt;
  }
}

// The mouse, the focus and paint.
std::optional<LRESULT> listBoxInput(HWND window, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  ItemList& list = state.list;
  switch (message) {
    case WM_LBUTTONDOWN: {
      // With top 3 and items of 20 pixels, a click at y 45 gives 3 + 2 = 5. A click below the last
      // item gives an index that is not valid and picks nothing.
      int index = state.top + GET_Y_LPARAM(lParam) / std::max(1, state.itemHeight);
      if (list.valid(static_cast<WPARAM>(index))) listUserSelect(window, index, (wParam & MK_CONTROL) != 0);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (styleOf(window) & LBS_NOTIFY) notifyParent(window, LBN_DBLCLK);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      state.focused = message == WM_SETFOCUS;
      InvalidateRect(window, nullptr, TRUE);
      if (styleOf(window) & LBS_NOTIFY) notifyParent(window, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_PAINT:
      paintListBox(window);
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace

// ---- Combo boxes ----

namespace {

// Used both for painting and for the rectangles of CB_GETCOMBOBOXINFO, so the button reported is
// the one drawn.
constexpr int kArrowWidth = 17;

// The window itself covers only the field; the list is a second window that exists while dropped.
// The flag dropped says that the list is meant to be open, while dropList holds the window and can
// still be null, for instance when it could not be created. Code that uses the window has to test
// the handle, not the flag.
struct ComboBoxState : ControlState {
  ItemList list;
  int current = -1;
  int itemHeight = 13;       // the list's items
  int fieldHeight = 13;      // the selection field's item
  int droppedHeight = 100;   // the height the template gave, with the list
  int droppedWidth = 0;      // the least width of the list (CB_SETDROPPEDWIDTH)
  // Applies to text the user types, in comboUserType. Text set by the program is not cut.
  size_t limit = 30000;
  bool dropped = false;
  bool focused = false;
  HWND dropList = nullptr;   // the dropped list's window, while dropped
  int top = 0;               // the first item the dropped list shows
  int rows = 1;              // the items it has room for
};

// The low two bits of the style hold the type as a number, not as separate flags: 1 is simple, 2
// drop-down and 3 drop-down list. Testing a single bit would mix them up.
UINT comboType(HWND window) { return styleOf(window) & 3; }
bool ownerDrawn(HWND window) { return (styleOf(window) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

// Adds 3 pixels above and 3 below the item. A field height of 13 gives 19, with the item from 3 to
// 16, as paintComboBox draws it.
int closedHeight(const ComboBoxState& state) { return state.fieldHeight + 6; }

// Empty when nothing is selected or the items have no strings. The index is not tested against the
// list here, so whoever changes the items must keep current in range.
std::string displayedText(const ComboBoxState& state) {
  if (state.current < 0 || !state.list.hasStrings) return std::string();
  return state.list.items[static_cast<size_t>(state.current)].text;
}

void redraw(HWND window, ComboBoxState& state);

// The window text follows the selection (and, in an editable combo box,
// what the user typed).
void showSelection(HWND window, ComboBoxState& state) {
  for (size_t i = 0; i < state.list.items.size(); ++i)
    state.list.items[i].selected = static_cast<int>(i) == state.current;
  // A drop-down list follows the selection even to an empty text, while an editable box keeps its
  // text when the selection is cleared. The text goes straight to DefWindowProc, because a
  // WM_SETTEXT sent to the window would reach comboBoxField, which looks the text up and calls
  // this function again.
  if (state.current >= 0 || comboType(window) == CBS_DROPDOWNLIST)
    DefWindowProc(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(displayedText(state).c_str()));
  redraw(window, state);
}

// ---- The dropped list ----
//
// A combo box drops its list as a popup window of its own, owned by the
// combo box, over the dialog and its other controls: below the field, or
// above it when there is not room enough below. The list is as tall as its
// items, at most the height the combo box was made with less the field, in
// whole items, and stays within the top-level window that holds the combo
// box (the screen, for a combo box of its own). A vertical scroll bar shows
// when the items do not all fit, and the list scrolls so that the selected
// item shows.

HWND comboOfList(HWND list) { return reinterpret_cast<HWND>(GetWindowLongPtr(list, GWLP_USERDATA)); }

// The list scrolled so that the selected item shows, as little as it takes.
void revealCurrent(ComboBoxState& state) {
  // With 5 rows, top 0 and current 7, top becomes 7 - 5 + 1 = 3, and the items 3 to 7 show. Needs
  // rows to be up to date.
  if (state.current >= 0) {
    if (state.current < state.top) state.top = state.current;
    if (state.current >= state.top + state.rows) state.top = state.current - state.rows + 1;
  }
  // Leaves no empty rows at the end while there are items to fill them. The inner maximum gives 0
  // when all items fit, since clamp needs an upper bound that is not below the lower one.
  state.top = std::clamp(state.top, 0, std::max(0, state.list.count() - state.rows));
}

// Makes the list or brings its place, size, scroll bar and items up to date.
// The drop list is as wide as the combo box, or as its widest text (with
// the list's frame, its texts' margins and, when it scrolls, its scroll bar)
// when that is wider, or as the width its owner set when that is wider still:
// a drop list cuts none of its items.
int dropListWidth(HWND window, const ComboBoxState& state, bool scrolls) {
  RECT field;
  GetWindowRect(window, &field);
  int width = std::max<int>(field.right - field.left, state.droppedWidth);
  // Items drawn by the owner are not measured, even if they have strings, since only the owner
  // knows how wide it draws them.
  if (!ownerDrawn(window) && state.list.hasStrings) {
    HDC dc = GetDC(window);
    // The extents depend on the selected font, so the control's own goes in before measuring, and
    // the old one goes back before the context is released.
    HGDIOBJ old = SelectObject(dc, fontOf(window));
    int widest = 0;
    for (const ListItem& item : state.list.items) {
      SIZE size{};
      GetTextExtentPoint32(dc, item.text.c_str(), static_cast<int>(item.text.size()), &size);
      widest = std::max<int>(widest, size.cx);
    }
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    const int frame = 2 * GetSystemMetrics(SM_CXBORDER);
    // A widest text of 120 with borders of 1 pixel and a scroll bar of 17 needs 120 + 4 + 2 + 17 =
    // 143.
    width = std::max(width, widest + 4 + frame + (scrolls ? GetSystemMetrics(SM_CXVSCROLL) : 0));
  }
  return width;
}

// Serves both to open the list and to bring it up to date, so it runs again after each change
// while the list is dropped. The order matters: the height decides the rows, and the rows decide
// the scroll position, the need for a scroll bar and so the width.
void placeDropList(HWND window, ComboBoxState& state) {
  RECT field;
  GetWindowRect(window, &field);
  RECT bounds{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND topLevel = window;
  while (HWND parent = GetParent(topLevel)) topLevel = parent;
  if (topLevel != window) GetWindowRect(topLevel, &bounds);
  const int item = std::max(1, state.itemHeight);
  const int frame = 2 * GetSystemMetrics(SM_CYBORDER);
  const int count = state.list.count();
  // All the items, but no more than the template's height allows and at least one. With 10 items
  // of 15, a dropped height of 100, a closed height of 21 and a frame of 2, this is min(150, 79) +
  // 2 = 81.
  int height = std::min(std::max(1, count) * item, std::max(item, state.droppedHeight - closedHeight(state))) + frame;
  const int below = bounds.bottom - field.bottom, above = field.top - bounds.top;
  // Downwards when the list fits there or when there is at least as much room as above. With a
  // height of 81, 60 below and 200 above it opens upwards; with only 40 above it opens downwards
  // and is shortened.
  const bool down = height <= below || below >= above;
  // Cut to the room on the chosen side, but one item always stays, even if it then reaches past
  // the bounds.
  height = std::max(std::min(height, down ? below : above), item + frame);
  // Rounded down to whole rows: a height of 81 gives 79 / 15 = 5 rows, and the height becomes 5 *
  // 15 + 2 = 77.
  state.rows = std::max(1, (height - frame) / item);
  height = state.rows * item + frame;
  revealCurrent(state);
  const int y = down ? field.bottom : field.top - height;
  // A list wider than its box opens leftwards as far as it must to stay in
  // the window that holds the box.
  const int width = std::min<int>(dropListWidth(window, state, count > state.rows),
                                  std::max<int>(field.right - field.left, bounds.right - bounds.left));
  // Moves the list left only as far as it sticks out: with bounds from 0 to 400, a field at 350
  // and a width of 120, x is 280. The left bound wins if both cannot be kept.
  const int x = std::max<int>(bounds.left, std::min<int>(field.left, bounds.right - width));
  if (state.dropList == nullptr) {
    state.dropList = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kDropListClass, "", WS_POPUP | WS_BORDER,
                                    x, y, width, height, nullptr, nullptr, nullptr, nullptr);
    if (state.dropList == nullptr) return;
    // The link by which comboOfList gets from the list back to its combo box. Messages that arrive
    // while the window is still being created are handled by default, since dropList does not hold
    // the handle yet.
    SetWindowLongPtr(state.dropList, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    setWindowOwner(state.dropList, window);
  } else {
    // Moving the list must not activate it, so that the focus stays where it is; SW_SHOWNA below
    // serves the same end.
    SetWindowPos(state.dropList, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // With a range of 0 to count - 1 and a page of rows, the furthest position is count - rows, the
  // same limit revealCurrent keeps: 7 for 12 items in 5 rows.
  SCROLLINFO bar{sizeof bar, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, count - 1),
                 static_cast<UINT>(state.rows), state.top, 0};
  SetScrollInfo(state.dropList, SB_VERT, &bar, TRUE);
  ShowWindow(state.dropList, SW_SHOWNA);
  InvalidateRect(state.dropList, nullptr, TRUE);
}

// The handle is cleared before the window is destroyed, so that messages sent during destruction
// no longer match in dropListProcedure and get default handling. Calling it with no list open does
// nothing.
void closeDropList(ComboBoxState& state) {
  HWND list = state.dropList;
  state.dropList = nullptr;
  if (list != nullptr) DestroyWindow(list);
}

// The combo box repaints, and its list too while it is dropped.
void redraw(HWND window, ComboBoxState& state) {
  InvalidateRect(window, nullptr, TRUE);
  // Placing the list anew also fits its size and scroll bar to items that were added or removed.
  if (state.dropped) placeDropList(window, state);
}

void scrollDropList(ComboBoxState& state, int top) {
  // Any position may be passed in; it is brought into range here. Unlike revealCurrent, this lets
  // the selected item scroll out of sight.
  state.top = std::clamp(top, 0, std::max(0, state.list.count() - state.rows));
  if (state.dropList == nullptr) return;
  SetScrollPos(state.dropList, SB_VERT, state.top, TRUE);
  InvalidateRect(state.dropList, nullptr, TRUE);
}

// Keeps the width and sets the height to that of the field alone. The zeros for the position are
// ignored because of SWP_NOMOVE. An open list follows, since it hangs on the field's edges.
void resizeField(HWND window, ComboBoxState& state) {
  RECT rect;
  GetWindowRect(window, &rect);
  SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left, closedHeight(state),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (state.dropped) placeDropList(window, state);
}

// Both heights start from the font, and an owner may then change each: -1 asks about the field, 0
// about the list's items. As this also runs on WM_SETFONT, a new font replaces heights set by
// CB_SETITEMHEIGHT.
void measureHeights(HWND window, ComboBoxState& state) {
  int height = metricsOf(fontOf(window)).tmHeight;
  state.itemHeight = state.fieldHeight = height;
  if (ownerDrawn(window)) {
    measureOwnerDrawn(window, ODT_COMBOBOX, -1, state.fieldHeight);
    measureOwnerDrawn(window, ODT_COMBOBOX, 0, state.itemHeight);
  }
  resizeField(window, state);
}

void paintComboBox(HWND window) {
  auto* state = stateOf<ComboBoxState>(window);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr || state == nullptr) return;
  RECT client;
  GetClientRect(window, &client);
  bool enabled = IsWindowEnabled(window) != FALSE;
  bool editable = comboType(window) != CBS_DROPDOWNLIST;
  int field = closedHeight(*state);
  RECT fieldRect{0, 0, client.right, field};
  HBRUSH background = controlColors(window, dc, WM_CTLCOLOREDIT);
  COLORREF textColor = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  fillSolid(dc, client, GetSysColor(COLOR_3DFACE));
  if (editable || ownerDrawn(window))
    FillRect(dc, &fieldRect, background);
  else
    fillSolid(dc, fieldRect, enabled ? kButtonFace : RGB(240, 240, 240));
  frameSolid(dc, fieldRect, !enabled ? kDisabledBorder : state->focused ? kDefaultBorder
                            : editable ? kFieldBorder : kButtonBorder);
  RECT arrow{client.right - kArrowWidth, 1, client.right - 1, field - 1};
  drawDropArrow(dc, arrow, enabled ? RGB(96, 96, 96) : kDisabledBorder);
  // The same rectangle as rcItem in CB_GETCOMBOBOXINFO; change both together.
  RECT item{3, 3, client.right - kArrowWidth - 1, field - 3};
  if (ownerDrawn(window)) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_COMBOBOX;
    draw.CtlID = static_cast<UINT>(idOf(window));
    // With nothing selected, -1 becomes the largest UINT and the data below is 0, so the owner has
    // to check the ID before it looks an item up.
    draw.itemID = static_cast<UINT>(state->current);
    draw.itemAction = ODA_DRAWENTIRE;
    // ODS_COMBOBOXEDIT tells the owner that it is drawing the field and not a row of the list.
    draw.itemState = ODS_COMBOBOXEDIT | (state->focused ? ODS_SELECTED | ODS_FOCUS : 0) |
                     (enabled ? 0 : ODS_DISABLED);
    draw.hwndItem = window;
    draw.hDC = dc;
    draw.rcItem = item;
    draw.itemData = state->current >= 0 ? state->list.items[static_cast<size_t>(state->current)].data : 0;
    sendDrawItem(window, draw);
  } else {
    // Draws the window text rather than the selected item's, so that typed text shows too.
    // showSelection keeps the two in step when an item is chosen.
    int length = GetWindowTextLength(window);
    // One character more for the terminator that GetWindowText writes; the resize afterwards takes
    // it off again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowText(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    RECT textRect{item.left + 1, item.top, item.right, item.bottom};
    drawControlText(dc, fontOf(window), text, textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, textColor);
  }
  EndPaint(window, &paint);
}

// The list window holds no items of its own: everything comes from the combo box's state, and the
// colours are asked for in the combo box's name. Only the painting itself is begun and ended on
// the list.
void paintDropList(HWND list) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(list, &paint);
  if (dc == nullptr) return;
  HWND window = comboOfList(list);
  if (auto* state = stateOf<ComboBoxState>(window)) {
    RECT client;
    GetClientRect(list, &client);
    HBRUSH background = controlColors(window, dc, WM_CTLCOLORLISTBOX);
    COLORREF textColor = IsWindowEnabled(window) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    FillRect(dc, &client, background);
    const int item = std::max(1, state->itemHeight);
    const int last = state->top + static_cast<int>(client.bottom) / item + 1;
    if (ownerDrawn(window))
      drawItemsOwnerDrawn(window, dc, state->list, ODT_COMBOBOX, 0, item, 0, client.right, state->top, last,
                          state->current, list);
    else
      drawItemsText(window, dc, state->list, 0, item, 0, client.right, state->top, last, textColor);
  }
  EndPaint(list, &paint);
}

void setDropped(HWND window, ComboBoxState& state, bool dropped) {
  // Asking for the state it is already in does nothing, so the parent gets no repeated
  // notifications.
  if (state.dropped == dropped) return;
  // Sent while dropped is still false and before the list is placed, so a parent can fill the
  // items in its handler and have them counted in the size. CBN_CLOSEUP, in contrast, follows once
  // the list is gone.
  if (dropped) notifyParent(window, CBN_DROPDOWN);
  state.dropped = dropped;
  if (dropped)
    placeDropList(window, state);
  else
    closeDropList(state);
  InvalidateRect(window, nullptr, TRUE);
  if (!dropped) notifyParent(window, CBN_CLOSEUP);
}

}  // namespace

// Plays through a user's choice. On a closed box the list is opened and closed around it, so the
// parent sees CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK and CBN_CLOSEUP in this order. A list that
// was already open stays open, and closing it is left to the caller.
bool comboUserSelect(HWND window, int index) {
  auto* state = stateOf<ComboBoxState>(window);
  if (state == nullptr || !state->list.valid(static_cast<WPARAM>(index))) return false;
  SetFocus(window);
  bool wasDropped = state->dropped;
  setDropped(window, *state, true);
  state->current = index;
  showSelection(window, *state);
  notifyParent(window, CBN_SELCHANGE);
  notifyParent(window, CBN_SELENDOK);
  // The parent's handlers may have destroyed the window, so the window is tested and its state
  // fetched again before either is used.
  if (IsWindow(window) && (state = stateOf<ComboBoxState>(window)) != nullptr && !wasDropped)
    setDropped(window, *state, false);
  return true;
}

// Replaces the whole text of the field, as typing would, cut to the limit: with a limit of 5,
// "abcdefg" becomes "abcde". A drop-down list is refused, as its field cannot be edited.
bool comboUserType(HWND window, const std::string& text) {
  auto* state = stateOf<ComboBoxState>(window);
  if (state == nullptr || comboType(window) == CBS_DROPDOWNLIST) return false;
  SetFocus(window);
  std::string kept = text.substr(0, state->limit);
  DefWindowProc(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kept.c_str()));
  InvalidateRect(window, nullptr, TRUE);
  notifyParent(window, CBN_EDITUPDATE);
  notifyParent(window, CBN_EDITCHANGE);
  return true;
}

namespace {

// The procedure's stages (below).
ControlStage<ComboBoxState> comboBoxItems, comboBoxField, comboBoxDropList, comboBoxInput;

}  // namespace

LRESULT comboBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = stateOf<ComboBoxState>(window);
  switch (message) {
    case WM_NCCREATE: {
      auto* made = new ComboBoxState;
      auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
      DWORD style = create ? static_cast<DWORD>(create->style) : 0;
      made->list.sorted = (style & CBS_SORT) != 0;
      made->list.hasStrings = !(style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (style & CBS_HASSTRINGS);
      // The height given at creation includes the dropped list. It must be kept now, because
      // measureHeights soon shrinks the window to its field. Only the height of the list is worked
      // out from it later.
      made->droppedHeight = create ? create->cy : 100;
      attachState(window, made);
      LRESULT result = DefWindowProc(window, message, wParam, lParam);
      // The window text of a combo box is its field, empty at the start.
      DefWindowProc(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
      return result;
    }
    case WM_CREATE:
      // Waits until WM_CREATE because it resizes the window and may ask the parent for heights.
      if (state) measureHeights(window, *state);
      return 0;
    default:
      break;
  }
  if (state == nullptr) return controlDefault(window, message, wParam, lParam);
  return answerInStages<ComboBoxState>({comboBoxItems, comboBoxField, comboBoxDropList, comboBoxInput}, window, *state, message, wParam, lParam);
}

namespace {

// The messages that add, remove, find and read the items.
std::optional<LRESULT> comboBoxItems(HWND window, ComboBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  ItemList& list = state.list;
  switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      intptr_t at = message == CB_ADDSTRING ? INTPTR_MIN : static_cast<intptr_t>(wParam);
      int index = list.insert(at, lParam, CB_ERRSPACE);
      // Keeps the same item selected when a new one goes in at or before it. The field's text does
      // not change by this.
      if (index >= 0 && state.current >= index) ++state.current;
      // The code is negative, but a notification code travels in the 16-bit high word of a
      // WM_COMMAND parameter, so only its low 16 bits are passed on.
      if (index == CB_ERRSPACE) notifyParent(window, static_cast<UINT>(CBN_ERRSPACE) & 0xFFFF);
      redraw(window, state);
      return index;
    }
    case CB_DELETESTRING: {
      if (!list.valid(wParam)) return CB_ERR;
      int index = static_cast<int>(wParam);
      list.items.erase(list.items.begin() + index);
      // Losing the selected item empties the field of a drop-down list, while an editable box
      // keeps its text. When a later item was selected, only its index moves.
      if (state.current == index) {
        state.current = -1;
        showSelection(window, state);
      } else if (state.current > index) {
        --state.current;
      }
      redraw(window, state);
      return list.count();
    }
    case CB_RESETCONTENT:
      list.items.clear();
      state.current = -1;
      // Set directly, because showSelection would leave the old text standing in an editable box.
      DefWindowProc(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
      redraw(window, state);
      return CB_OKAY;
    case CB_GETCOUNT: return list.count();
    case CB_GETLBTEXT: return list.copyText(wParam, lParam);
    case CB_GETLBTEXTLEN:
      return list.valid(wParam) ? static_cast<LRESULT>(list.hasStrings ? list.items[wParam].text.size() : sizeof(ULONG_PTR)) : CB_ERR;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return list.find(static_cast<intptr_t>(wParam), reinterpret_cast<LPCSTR>(lParam), message == CB_FINDSTRINGEXACT);
    case CB_GETITEMDATA:
      return list.valid(wParam) ? static_cast<LRESULT>(list.items[wParam].data) : CB_ERR;
    case CB_SETITEMDATA:
      if (!list.valid(wParam)) return CB_ERR;
      list.items[wParam].data = static_cast<ULONG_PTR>(lParam);
      // An owner gets the data with each draw request, so a new value can change how the item
      // looks.
      redraw(window, state);
      return CB_OKAY;
    default:
      return std::nullopt;
  }
}

// The field: its text, the selection it shows and the text typed in it.
std::optional<LRESULT> comboBoxField(HWND window, ComboBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      // An editable box takes any text and leaves the selection alone. A drop-down list can only
      // show one of its items, so there the text must equal an item's, apart from case, and that
      // item gets selected.
      if (comboType(window) != CBS_DROPDOWNLIST) {
        LRESULT result = DefWindowProc(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return result;
      }
      int found = state.list.find(-1, reinterpret_cast<LPCSTR>(lParam), true);
      if (found < 0) return CB_ERR;
      state.current = found;
      showSelection(window, state);
      return TRUE;
    }
    case CB_GETCURSEL: return state.current;
    case CB_SETCURSEL:
      // Silent; an index out of range clears the selection.
      state.current = state.list.valid(wParam) ? static_cast<int>(wParam) : -1;
      showSelection(window, state);
      return state.current < 0 ? CB_ERR : state.current;
    case CB_SELECTSTRING: {
      int found = state.list.find(static_cast<intptr_t>(wParam), reinterpret_cast<LPCSTR>(lParam), false);
      if (found < 0) return CB_ERR;  // the selection stays as it was
      state.current = found;
      showSelection(window, state);
      return found;
    }
    case CB_LIMITTEXT:
      // Zero lifts the limit as far as matters, instead of forbidding all text.
      state.limit = wParam == 0 ? 0x7FFFFFFE : static_cast<size_t>(wParam);
      return TRUE;
    case CB_GETEDITSEL: return 0;
    case CB_SETEDITSEL: return comboType(window) == CBS_DROPDOWNLIST ? CB_ERR : TRUE;
    default:
      return std::nullopt;
  }
}

// The heights, the dropped list and where the parts are.
std::optional<LRESULT> comboBoxDropList(HWND window, ComboBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      controlDefault(window, message, wParam, lParam);
      measureHeights(window, state);
      return 0;
    case CB_SETITEMHEIGHT:
      // An index of -1 means the field; any other index sets the one height that all the list's
      // items share.
      if (static_cast<intptr_t>(wParam) == -1)
        state.fieldHeight = static_cast<int>(lParam);
      else
        state.itemHeight = static_cast<int>(lParam);
      resizeField(window, state);
      return CB_OKAY;
    case CB_GETITEMHEIGHT:
      return static_cast<intptr_t>(wParam) == -1 ? state.fieldHeight : state.itemHeight;
    case CB_SHOWDROPDOWN:
      setDropped(window, state, wParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE: return state.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      if (lParam == 0) return CB_ERR;
      RECT rect;
      GetWindowRect(window, &rect);
      // Gives the field and the list as if dropped downwards, whether the list is open or not, and
      // never less than the field.
      rect.bottom = rect.top + std::max(state.droppedHeight, closedHeight(state));
      *reinterpret_cast<RECT*>(lParam) = rect;
      return CB_OKAY;
    }
    case CB_GETDROPPEDWIDTH: return std::max<int>(state.droppedWidth, 0);
    case CB_SETDROPPEDWIDTH:
      state.droppedWidth = std::max(0, static_cast<int>(wParam));
      return state.droppedWidth;
    case CB_GETCOMBOBOXINFO: {
      auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
      // The caller fills in cbSize beforehand; any other size is refused before a field is
      // written.
      if (info == nullptr || info->cbSize != sizeof(COMBOBOXINFO)) return FALSE;
      RECT client;
      GetClientRect(window, &client);
      const int field = closedHeight(state);
      // The closed text starts one pixel into the item (see paintComboBox).
      info->rcItem = RECT{3, 3, client.right - kArrowWidth - 1, field - 3};
      info->rcButton = RECT{client.right - kArrowWidth, 1, client.right - 1, field - 1};
      info->stateButton = 0;
      info->hwndCombo = window;
      info->hwndItem = nullptr;
      // Null while the list is closed.
      info->hwndList = state.dropList;
      return TRUE;
    }
    default:
      return std::nullopt;
  }
}

// The mouse, the focus, paint and the end.
std::optional<LRESULT> comboBoxInput(HWND window, ComboBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      SetFocus(window);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      state.focused = message == WM_SETFOCUS;
      InvalidateRect(window, nullptr, TRUE);
      notifyParent(window, message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
      return 0;
    case WM_PAINT:
      paintComboBox(window);
      return 0;
    case WM_DESTROY:
      // The list is a separate popup, so it is closed here explicitly, while the state that holds
      // its handle is still at hand and before the default handling runs.
      closeDropList(state);
      return controlDefault(window, message, wParam, lParam);
    default:
      return std::nullopt;
  }
}

}  // namespace

LRESULT dropListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = comboOfList(list);
  auto* state = stateOf<ComboBoxState>(window);
  // Lets only the list that the combo box currently holds go on. While the window is being created
  // or destroyed the handles differ, and the message gets default handling.
  if (state == nullptr || state->dropList != list) return DefWindowProc(list, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      paintDropList(list);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, since paintDropList fills the whole client area itself;
      // erasing first would only flicker.
      return 1;
    case WM_VSCROLL: {
      // The cases below may step out of range, to -1 or to the number of items: scrollDropList
      // brings the result back, so SB_BOTTOM ends at the last full page.
      int top = state->top;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= state->rows; break;
        case SB_PAGEDOWN: top += state->rows; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = static_cast<short>(HIWORD(wParam)); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = state->list.count(); break;
        default: break;
      }
      scrollDropList(*state, top);
      return 0;
    }
    case WM_MOUSEWHEEL:
      // One notch of 120 scrolls three rows, and turning away from the user gives a positive delta
      // and moves up. Multiplying before dividing keeps smaller steps: 60 gives 180 / 120 = 1 row.
      scrollDropList(*state, state->top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
      return 0;
    case WM_LBUTTONDOWN: {
      // A click on an item picks it and closes the list.
      int index = state->top + GET_Y_LPARAM(lParam) / std::max(1, state->itemHeight);
      // The list was open during the choice, so comboUserSelect leaves it open and it is closed
      // here. The window is tested first because a notification may have destroyed it. A click
      // below the last item picks nothing and leaves the list open.
      if (comboUserSelect(window, index) && IsWindow(window)) SendMessage(window, CB_SHOWDROPDOWN, FALSE, 0);
      return 0;
    }
    default:
      return DefWindowProc(list, message, wParam, lParam);
  }
}

// Works for either kind of control by trying both states. Items already beyond a lower capacity
// stay; only further additions fail with the ERRSPACE code.
void setListCapacity(HWND control, size_t capacity) {
  if (auto* combo = stateOf<ComboBoxState>(control)) combo->list.capacity = capacity;
  if (auto* box = stateOf<ListBoxState>(control)) box->list.capacity = capacity;
}

}  // namespace platform
