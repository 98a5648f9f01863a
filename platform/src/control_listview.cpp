// List views in report style: columns with titles and widths, rows of column
// texts with a selection state and item data. Every change of a row's state
// is reported with LVN_ITEMCHANGED, also one made by code, as list views do.
#include <algorithm>
#include <cstring>
#include <optional>

#include "controls.h"

namespace platform {

namespace {

struct Column {
  std::string text;
  int width = 60;
  int format = LVCFMT_LEFT;
};

// texts starts with one empty string and later only grows, so texts[0] exists for every row. It
// can still be shorter than the list of columns, and readers take a missing text as empty.
struct Row {
  std::vector<std::string> texts{std::string()};
  UINT state = 0;
  LPARAM data = 0;
};

// top is the index of the first painted row. Painting and mouse hits both count from it, and
// painting casts it to size_t, so it must not be negative. focused only chooses the colours of
// selected rows.
struct ListViewState : ControlState {
  std::vector<Column> columns;
  std::vector<Row> rows;
  DWORD exStyle = 0;
  int top = 0;
  bool focused = false;
};

bool validRow(const ListViewState& state, WPARAM index) {
  return static_cast<intptr_t>(index) >= 0 && static_cast<size_t>(index) < state.rows.size();
}

// SendMessage returns only after the parent has handled the notification, so info can live on the
// stack. The parent may send messages back to the list meanwhile, so callers cannot assume that
// the rows are unchanged afterwards.
void notify(HWND window, UINT code, int item, UINT oldState, UINT newState, UINT changed) {
  HWND parent = GetParent(window);
  if (parent == nullptr) return;
  NMLISTVIEW info{};
  info.hdr.hwndFrom = window;
  info.hdr.idFrom = static_cast<UINT_PTR>(idOf(window));
  info.hdr.code = code;
  info.iItem = item;
  info.uOldState = oldState;
  info.uNewState = newState;
  info.uChanged = changed;
  SendMessage(parent, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

// Sets the masked state bits of one row and reports the change.
void setRowState(HWND window, ListViewState& state, size_t index, UINT value, UINT mask) {
  // Callers loop over the rows with a notification in between, in which the parent may delete
  // rows, so the index is tested on each call.
  if (index >= state.rows.size()) return;
  UINT old = state.rows[index].state;
  // Bits outside the mask are kept. With selected (2) and focused (1) both set, old is 3; value 0
  // with mask 2 gives 1, so only the selection goes.
  UINT next = (old & ~mask) | (value & mask);
  if (next == old) return;
  // Stored before the parent is told, so that a handler asking for the row's state gets the new
  // one.
  state.rows[index].state = next;
  InvalidateRect(window, nullptr, TRUE);
  notify(window, LVN_ITEMCHANGED, static_cast<int>(index), old, next, LVIF_STATE);
}

// Setting the selection in a single-selection list, or the focus in any list, first takes that bit
// from the other rows. With row 2 selected, selecting row 4 reports row 2 losing the bit, then row
// 4 gaining it. Clearing a bit leaves the other rows alone. Index -1 applies the change to every
// row.
void setState(HWND window, ListViewState& state, WPARAM index, UINT value, UINT mask) {
  bool single = (styleOf(window) & LVS_SINGLESEL) != 0;
  if (static_cast<intptr_t>(index) == -1) {
    for (size_t i = 0; i < state.rows.size(); ++i) setRowState(window, state, i, value, mask);
    return;
  }
  if (!validRow(state, index)) return;
  // One selected and one focused row at most where that is the rule.
  for (size_t i = 0; i < state.rows.size(); ++i) {
    if (i == index) continue;
    UINT drop = 0;
    if ((mask & value & LVIS_SELECTED) && single) drop |= LVIS_SELECTED;
    if (mask & value & LVIS_FOCUSED) drop |= LVIS_FOCUSED;
    if (drop) setRowState(window, state, i, 0, drop);
  }
  setRowState(window, state, index, value, mask);
}

// capacity counts the terminating zero: "Hello" with a capacity of 4 copies "Hel" plus the zero
// and returns 3, the number of characters copied and not the full length.
LRESULT copyOut(const std::string& text, LPSTR buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(capacity) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

// Painting and the mouse handler share these two heights, so that a click lands on the row seen
// there. A font height of 13 gives rows of 17 and a header of 21 pixels.
int rowHeight(HWND window) { return metricsOf(fontOf(window)).tmHeight + 4; }
int headerHeight(HWND window) { return metricsOf(fontOf(window)).tmHeight + 8; }

// Fills the whole client area first, since controlDefault answers WM_ERASEBKGND without erasing
// anything. Header, rows and border follow, each drawn over what came before.
void paintListView(HWND window) {
  auto* state = stateOf<ListViewState>(window);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr || state == nullptr) return;
  RECT client;
  GetClientRect(window, &client);
  bool enabled = IsWindowEnabled(window) != FALSE;
  fillSolid(dc, client, GetSysColor(COLOR_WINDOW));
  HFONT font = fontOf(window);
  int header = headerHeight(window);
  int rowH = rowHeight(window);
  int x = 1;
  bool report = (styleOf(window) & LVS_TYPEMASK) == LVS_REPORT;
  if (report) {
    for (const Column& column : state->columns) {
      RECT cell{x, 1, x + column.width, 1 + header};
      fillSolid(dc, cell, GetSysColor(COLOR_WINDOW));
      fillSolid(dc, RECT{cell.right - 1, cell.top + 2, cell.right, cell.bottom - 2}, RGB(229, 229, 229));
      RECT text{cell.left + 6, cell.top, cell.right - 6, cell.bottom};
      drawControlText(dc, font, column.text, text,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS, GetSysColor(COLOR_WINDOWTEXT));
      x += column.width;
    }
    fillSolid(dc, RECT{1, header, client.right - 1, header + 1}, RGB(229, 229, 229));
  }
  // In report style the first row begins at header + 1, below the separating line; listViewInput
  // subtracts the same amount from the mouse position.
  int top = report ? header + 1 : 1;
  bool fullRow = (state->exStyle & LVS_EX_FULLROWSELECT) != 0;
  int total = 0;
  for (const Column& column : state->columns) total += column.width;
  if (state->columns.empty()) total = client.right - 2;
  IntersectClipRect(dc, 1, top, client.right - 1, client.bottom - 1);
  for (size_t i = static_cast<size_t>(state->top); i < state->rows.size(); ++i) {
    int y = top + static_cast<int>(i - static_cast<size_t>(state->top)) * rowH;
    // Rows below the bottom edge are skipped, so the cost depends on the window's height and not
    // on the number of rows.
    if (y >= client.bottom) break;
    const Row& row = state->rows[i];
    bool selected = (row.state & LVIS_SELECTED) != 0;
    int cx = 1;
    size_t columns = std::max<size_t>(1, state->columns.size());
    for (size_t c = 0; c < columns; ++c) {
      int width = state->columns.empty() ? total : state->columns[c].width;
      RECT cell{cx, y, cx + width, y + rowH};
      COLORREF color = enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
      if (selected && (fullRow || c == 0)) {
        fillSolid(dc, cell, state->focused ? GetSysColor(COLOR_HIGHLIGHT) : RGB(204, 232, 255));
        if (state->focused) color = GetSysColor(COLOR_HIGHLIGHTTEXT);
      }
      std::string text = c < row.texts.size() ? row.texts[c] : std::string();
      RECT textRect{cell.left + 6, cell.top, cell.right - 6, cell.bottom};
      int format = state->columns.empty() ? LVCFMT_LEFT : state->columns[c].format;
      UINT align = format == LVCFMT_RIGHT ? DT_RIGHT : format == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
      drawControlText(dc, font, text, textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | align, color);
      if (state->exStyle & LVS_EX_GRIDLINES) frameSolid(dc, cell, RGB(240, 240, 240));
      cx += width;
    }
  }
  // The border lies on the outermost pixels, which the clip above excludes, so the clip must go
  // before the frame is drawn.
  SelectClipRgn(dc, nullptr);
  frameSolid(dc, client, enabled ? RGB(130, 135, 144) : kDisabledBorder);
  EndPaint(window, &paint);
}

}  // namespace

// Carries out a click on a row, for the mouse as well as for userSelect and userToggle. With rows
// 1 and 3 selected and the focus on 3, a plain click on 1 reports row 3 losing the selection, row
// 3 losing the focus, row 1 gaining the focus, then NM_CLICK. Row 1 was selected already, so that
// is not reported. A row out of range returns false before anything changes.
bool listViewUserSelect(HWND window, int index, bool toggle, bool twice) {
  auto* state = stateOf<ListViewState>(window);
  if (state == nullptr || !validRow(*state, static_cast<WPARAM>(index))) return false;
  SetFocus(window);
  bool single = (styleOf(window) & LVS_SINGLESEL) != 0;
  // A toggle touches only the clicked row's selection. In a single-selection list it counts as a
  // plain click, which clears the other rows.
  if (toggle && !single) {
    UINT now = state->rows[static_cast<size_t>(index)].state & LVIS_SELECTED;
    setRowState(window, *state, static_cast<size_t>(index), now ? 0 : LVIS_SELECTED, LVIS_SELECTED);
  } else {
    for (size_t i = 0; i < state->rows.size(); ++i)
      if (static_cast<int>(i) != index) setRowState(window, *state, i, 0, LVIS_SELECTED);
    setRowState(window, *state, static_cast<size_t>(index), LVIS_SELECTED, LVIS_SELECTED);
  }
  // The focus goes through setState rather than setRowState because setState also takes it from
  // the row that had it.
  setState(window, *state, static_cast<WPARAM>(index), LVIS_FOCUSED, LVIS_FOCUSED);
  notify(window, NM_CLICK, index, 0, 0, 0);
  if (twice) notify(window, NM_DBLCLK, index, 0, 0, 0);
  return true;
}

// A valid row gives exactly one text per column, padded with empty strings or cut, and one text
// when there are no columns. An empty vector therefore means that there is no such row or no
// state.
std::vector<std::string> listViewRow(HWND window, int index) {
  auto* state = stateOf<ListViewState>(window);
  if (state == nullptr || !validRow(*state, static_cast<WPARAM>(index))) return {};
  std::vector<std::string> out = state->rows[static_cast<size_t>(index)].texts;
  out.resize(std::max<size_t>(1, state->columns.size()));
  return out;
}

namespace {

// The procedure's stages (below).
ControlStage<ListViewState> listViewColumns, listViewRows, listViewStates, listViewInput;

}  // namespace

// state is null until WM_NCCREATE attaches one and again after freeState; messages in those spans
// go to controlDefault, which copes with null. A stage returns nullopt for a message it does not
// know, and no two stages take the same message.
LRESULT listViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = stateOf<ListViewState>(window);
  switch (message) {
    case WM_NCCREATE:
      attachState(window, new ListViewState);
      return DefWindowProc(window, message, wParam, lParam);
    default:
      break;
  }
  if (state == nullptr) return controlDefault(window, message, wParam, lParam);
  return answerInStages<ListViewState>({listViewColumns, listViewRows, listViewStates, listViewInput}, window, *state, message, wParam, lParam);
}

namespace {

// The messages that add, change, read and remove the columns.
std::optional<LRESULT> listViewColumns(HWND window, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* column = reinterpret_cast<LVCOLUMN*>(lParam);
  switch (message) {
    case LVM_INSERTCOLUMN: {
      if (column == nullptr) return -1;
      Column made;
      if (column->mask & LVCF_TEXT) made.text = column->pszText ? column->pszText : "";
      if (column->mask & LVCF_WIDTH) made.width = column->cx;
      // The low two bits hold the alignment (left 0, right 1, center 2). Other flags are dropped
      // because painting compares the value with these constants.
      if (column->mask & LVCF_FMT) made.format = column->fmt & 3;
      // An index past the end appends: with 3 columns, 10 becomes 3, and the caller gets 3 back.
      size_t at = std::min(static_cast<size_t>(wParam), state.columns.size());
      state.columns.insert(state.columns.begin() + static_cast<long>(at), made);
      InvalidateRect(window, nullptr, TRUE);
      return static_cast<LRESULT>(at);
    }
    case LVM_DELETECOLUMN:
      if (wParam >= state.columns.size()) return FALSE;
      state.columns.erase(state.columns.begin() + static_cast<long>(wParam));
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case LVM_GETCOLUMN:
      if (column == nullptr || wParam >= state.columns.size()) return FALSE;
      if (column->mask & LVCF_TEXT) copyOut(state.columns[wParam].text, column->pszText, column->cchTextMax);
      if (column->mask & LVCF_WIDTH) column->cx = state.columns[wParam].width;
      if (column->mask & LVCF_FMT) column->fmt = state.columns[wParam].format;
      return TRUE;
    case LVM_SETCOLUMN:
      if (column == nullptr || wParam >= state.columns.size()) return FALSE;
      if (column->mask & LVCF_TEXT) state.columns[wParam].text = column->pszText ? column->pszText : "";
      if (column->mask & LVCF_WIDTH) state.columns[wParam].width = column->cx;
      if (column->mask & LVCF_FMT) state.columns[wParam].format = column->fmt & 3;
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case LVM_GETCOLUMNWIDTH:
      return wParam < state.columns.size() ? state.columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
      if (wParam >= state.columns.size()) return FALSE;
      state.columns[wParam].width = static_cast<short>(LOWORD(lParam));
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    default:
      return std::nullopt;
  }
}

// The messages that add, change, read and remove the rows.
std::optional<LRESULT> listViewRows(HWND window, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<LVITEM*>(lParam);
  switch (message) {
    case LVM_INSERTITEM: {
      if (item == nullptr || item->iSubItem != 0) return -1;
      Row row;
      if (item->mask & LVIF_TEXT) row.texts[0] = item->pszText ? item->pszText : "";
      if (item->mask & LVIF_PARAM) row.data = item->lParam;
      if (item->mask & LVIF_STATE) row.state = item->state & item->stateMask;
      // iItem is limited at both ends: in a list of 5 rows, -2 inserts at 0 and 99 at 5. The
      // returned index is where the row really went.
      size_t at = std::min(static_cast<size_t>(std::max(item->iItem, 0)), state.rows.size());
      state.rows.insert(state.rows.begin() + static_cast<long>(at), row);
      InvalidateRect(window, nullptr, TRUE);
      return static_cast<LRESULT>(at);
    }
    case LVM_SETITEM:
    case LVM_SETITEMTEXT: {
      if (item == nullptr) return FALSE;
      // LVM_SETITEMTEXT carries the row in wParam, LVM_SETITEM in the structure. A negative iItem
      // stays negative when validRow reads it as signed, and is refused.
      WPARAM index = message == LVM_SETITEMTEXT ? wParam : static_cast<WPARAM>(item->iItem);
      if (!validRow(state, index) || item->iSubItem < 0) return FALSE;
      Row& row = state.rows[index];
      if (message == LVM_SETITEMTEXT || (item->mask & LVIF_TEXT)) {
        auto sub = static_cast<size_t>(item->iSubItem);
        // Grows the row on demand: setting sub-item 3 of a row with one text makes four, with
        // empty strings between.
        if (row.texts.size() <= sub) row.texts.resize(sub + 1);
        row.texts[sub] = item->pszText ? item->pszText : "";
      }
      if (message == LVM_SETITEM && (item->mask & LVIF_PARAM)) row.data = item->lParam;
      InvalidateRect(window, nullptr, TRUE);
      // Comes last because its notification can make the parent insert or delete rows, after which
      // the reference row may no longer be valid.
      if (message == LVM_SETITEM && (item->mask & LVIF_STATE)) setState(window, state, index, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEM:
    case LVM_GETITEMTEXT: {
      if (item == nullptr) return message == LVM_GETITEM ? FALSE : 0;
      WPARAM index = message == LVM_GETITEMTEXT ? wParam : static_cast<WPARAM>(item->iItem);
      if (!validRow(state, index) || item->iSubItem < 0) return message == LVM_GETITEM ? FALSE : 0;
      const Row& row = state.rows[index];
      auto sub = static_cast<size_t>(item->iSubItem);
      std::string text = sub < row.texts.size() ? row.texts[sub] : std::string();
      if (message == LVM_GETITEMTEXT) return copyOut(text, item->pszText, item->cchTextMax);
      if (item->mask & LVIF_TEXT) copyOut(text, item->pszText, item->cchTextMax);
      if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
      if (item->mask & LVIF_PARAM) item->lParam = row.data;
      return TRUE;
    }
    case LVM_DELETEITEM:
      if (!validRow(state, wParam)) return FALSE;
      // Later rows move down by one index, so a caller deleting several rows by number should go
      // from the last to the first.
      state.rows.erase(state.rows.begin() + static_cast<long>(wParam));
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case LVM_DELETEALLITEMS:
      state.rows.clear();
      state.top = 0;
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(state.rows.size());
    default:
      return std::nullopt;
  }
}

// The rows' states (selected, focused) and the extended style.
std::optional<LRESULT> listViewStates(HWND window, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<LVITEM*>(lParam);
  switch (message) {
    // The search starts after wParam, so -1 begins at row 0, and passing each result back walks
    // through all matches. A row must have every requested flag; if neither flag is requested, the
    // next row matches whatever its state.
    case LVM_GETNEXTITEM: {
      auto start = static_cast<intptr_t>(wParam);
      UINT flags = static_cast<UINT>(lParam) & (LVNI_SELECTED | LVNI_FOCUSED);
      for (size_t i = start < 0 ? 0 : static_cast<size_t>(start) + 1; i < state.rows.size(); ++i)
        if ((state.rows[i].state & flags) == flags) return static_cast<LRESULT>(i);
      return -1;
    }
    case LVM_SETITEMSTATE:
      if (item == nullptr) return FALSE;
      if (static_cast<intptr_t>(wParam) != -1 && !validRow(state, wParam)) return FALSE;
      setState(window, state, wParam, item->state, item->stateMask);
      return TRUE;
    case LVM_GETITEMSTATE:
      return validRow(state, wParam) ? static_cast<LRESULT>(state.rows[wParam].state & static_cast<UINT>(lParam)) : 0;
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(state.rows.begin(), state.rows.end(),
                           [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = state.exStyle;
      // A mask of 0 stands for all bits. With old 0x01, mask 0x20 and value 0x20 give 0x21, while
      // mask 0 and value 0x20 give 0x20.
      DWORD mask = wParam == 0 ? 0xFFFFFFFFu : static_cast<DWORD>(wParam);
      state.exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
      InvalidateRect(window, nullptr, TRUE);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return state.exStyle;
    default:
      return std::nullopt;
  }
}

// The mouse, the focus and paint.
std::optional<LRESULT> listViewInput(HWND window, ListViewState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // With a header of 21 and rows of 17 pixels, a click at 60 leaves 38, and 38 / 17 gives 2,
      // so row top + 2 is hit. The test for y >= 0 is needed because division rounds toward zero:
      // -5 / 17 would count as row 0.
      int y = GET_Y_LPARAM(lParam) - headerHeight(window) - 1;
      if (y >= 0) {
        int index = state.top + y / rowHeight(window);
        if (validRow(state, static_cast<WPARAM>(index)))
          listViewUserSelect(window, index, (wParam & MK_CONTROL) != 0, message == WM_LBUTTONDBLCLK);
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      state.focused = message == WM_SETFOCUS;
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      paintListView(window);
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace

}  // namespace platform
