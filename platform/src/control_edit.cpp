// Edits (single-line and multi-line text fields) and progress bars.
#include <algorithm>
#include <cctype>

#include "controls.h"

namespace platform {

namespace {

// Edits keep their text in the window itself and attach just the selection, limit and focus to it,
// so each change reads the text, alters it and stores it back. Typed characters, simulated typing
// and EM_REPLACESEL share one replacement routine that applies the style rules and the limit and
// then notifies the parent. WM_SETTEXT takes a separate path that stores the text as given.
// Progress bars are independent of this: they hold a range, position and step, and position
// changes pass through one clamping function.
constexpr size_t kDefaultEditLimit = 30000;

struct EditState : ControlState {
  size_t selStart = 0;
  size_t selEnd = 0;
  size_t limit = kDefaultEditLimit;
  bool focused = false;
};

std::string textOf(HWND window) {
  int length = GetWindowTextLength(window);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowText(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

// Stores the text without the notifications that WM_SETTEXT sends.
void storeText(HWND window, const std::string& text) {
  // Calls the default procedure directly. Sending WM_SETTEXT would reach editProcedure, which sets
  // the selection to 0 and reports the change a second time.
  DefWindowProc(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void changed(HWND window) {
  InvalidateRect(window, nullptr, TRUE);
  notifyParent(window, EN_UPDATE);
  notifyParent(window, EN_CHANGE);
}

std::string cased(DWORD style, std::string text) {
  if (style & ES_UPPERCASE)
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (style & ES_LOWERCASE)
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool allDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Replaces the selection by text as typing does: refused characters beep,
// the limit cuts (EN_MAXTEXT), then the change is reported.
bool replaceSelection(HWND window, EditState& state, std::string text, bool user) {
  // With user set, read-only and digits-only fields refuse the text and stay unchanged. Without it
  // both checks are skipped, but the first-line rule, the casing and the limit still apply. An
  // empty text passes the digit check.
  DWORD style = styleOf(window);
  if (user && (style & ES_READONLY)) {
    MessageBeep(0);
    return false;
  }
  if (user && (style & ES_NUMBER) && !allDigits(text)) {
    MessageBeep(0);
    return false;
  }
  // A single-line field keeps the first line of what it is given.
  if (!(style & ES_MULTILINE)) text = text.substr(0, text.find_first_of("\r\n"));
  text = cased(style, text);
  std::string current = textOf(window);
  // The ends may be stored in either order and may lie beyond the text, so they are sorted and
  // clamped before use.
  size_t start = std::min({state.selStart, state.selEnd, current.size()});
  size_t end = std::min(std::max(state.selStart, state.selEnd), current.size());
  // Room is the limit less what stays after the selection is removed: limit 10, text 8 and
  // selection 2 leave 6, so 4 characters fit. The comparison comes first because the unsigned
  // subtraction would wrap when the text is already over the limit.
  size_t room = state.limit > current.size() - (end - start) ? state.limit - (current.size() - (end - start)) : 0;
  bool cut = text.size() > room;
  if (cut) text.resize(room);
  current.replace(start, end - start, text);
  storeText(window, current);
  // The caret goes behind the inserted text before the parent is notified, so its handler sees the
  // new text and position together.
  state.selStart = state.selEnd = start + text.size();
  changed(window);
  if (cut) notifyParent(window, EN_MAXTEXT);
  return true;
}

void paintEdit(HWND window) {
  auto* state = stateOf<EditState>(window);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr || state == nullptr) return;
  RECT client;
  GetClientRect(window, &client);
  DWORD style = styleOf(window);
  bool enabled = IsWindowEnabled(window) != FALSE;
  bool readOnly = (style & ES_READONLY) != 0;
  // Disabled and read-only fields ask the parent for colours as a static does, and so take on the
  // look of plain text.
  HBRUSH background = controlColors(window, dc, enabled && !readOnly ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
  COLORREF textColor = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  FillRect(dc, &client, background);
  bool bordered = (style & WS_BORDER) || (GetWindowLongPtr(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  if (bordered)
    frameSolid(dc, client, !enabled ? kDisabledBorder : state->focused ? kDefaultBorder : kFieldBorder);
  int inset = bordered ? 3 : 1;
  RECT text{client.left + inset, client.top + (bordered ? 2 : 0), client.right - inset, client.bottom - (bordered ? 1 : 0)};
  std::string shown = textOf(window);
  if (style & ES_PASSWORD) shown.assign(shown.size(), '*');
  UINT format = DT_NOPREFIX | DT_EXPANDTABS;
  if (style & ES_MULTILINE)
    format |= DT_WORDBREAK;
  else
    format |= DT_SINGLELINE;
  if (style & ES_CENTER) format |= DT_CENTER;
  if (style & ES_RIGHT) format |= DT_RIGHT;
  // Keeps long text from being drawn over the border.
  IntersectClipRect(dc, text.left, text.top, text.right, text.bottom);
  drawControlText(dc, fontOf(window), shown, text, format, textColor);
  EndPaint(window, &paint);
}

}  // namespace

bool editUserType(HWND window, const std::string& text) {
  auto* state = stateOf<EditState>(window);
  if (state == nullptr) return false;
  // The focus moves first, because the EN_SETFOCUS handler may change the text. Then the whole
  // text is selected, so typing replaces it instead of adding to it. The result is false when the
  // field refuses the text.
  SetFocus(window);
  state->selStart = 0;
  state->selEnd = textOf(window).size();
  return replaceSelection(window, *state, text, true);
}

LRESULT editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = stateOf<EditState>(window);
  switch (message) {
    case WM_NCCREATE:
      attachState(window, new EditState);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_SETTEXT: {
      // An edit reports every change of its text, also one made by code.
      LRESULT result = DefWindowProc(window, message, wParam, lParam);
      // Code-set text skips the limit, the casing and the digit check; the selection returns to
      // the start before the parent hears of it.
      if (state) state->selStart = state->selEnd = 0;
      changed(window);
      return result;
    }
    case WM_CHAR: {
      if (!state) return 0;
      if (wParam == VK_BACK) {
        if (styleOf(window) & ES_READONLY) return 0;
        // Without a selection, Backspace first selects the character before the caret: a caret at
        // 3 becomes the selection 2 to 3, which is then replaced by nothing. At position 0 nothing
        // happens.
        if (state->selStart == state->selEnd && state->selStart > 0) --state->selStart;
        if (state->selStart != state->selEnd) replaceSelection(window, *state, "", false);
        return 0;
      }
      // Control characters other than Tab are dropped without a beep.
      if (wParam < 0x20 && wParam != '\t') return 0;
      replaceSelection(window, *state, std::string(1, static_cast<char>(wParam)), true);
      return 0;
    }
    case EM_GETSEL: {
      if (!state) return 0;
      auto start = static_cast<DWORD>(std::min(state->selStart, state->selEnd));
      auto end = static_cast<DWORD>(std::max(state->selStart, state->selEnd));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
      // The return value packs both ends into 16 bits each; the pointers, either of which may be
      // null, receive the full values.
      return MAKELRESULT(start, end);
    }
    case EM_SETSEL: {
      if (!state) return 0;
      size_t length = textOf(window).size();
      // A negative index means the end of the text, so 0 and -1 select everything. In a text of 5
      // characters, 1 and 99 become 1 and 5. A start of -1 is handled apart and puts the caret at
      // the end.
      auto clampIndex = [length](intptr_t v) { return v < 0 ? length : std::min<size_t>(static_cast<size_t>(v), length); };
      auto start = static_cast<intptr_t>(wParam), end = static_cast<intptr_t>(lParam);
      if (start == -1) {
        state->selStart = state->selEnd = length;
      } else {
        state->selStart = clampIndex(start);
        state->selEnd = clampIndex(end);
      }
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case EM_REPLACESEL:
      if (state) replaceSelection(window, *state, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", false);
      return 0;
    case EM_LIMITTEXT:
      // Zero lifts the limit to a very large value. Text already in the field is not shortened;
      // the limit acts at the next replacement.
      if (state) state->limit = wParam == 0 ? 0x7FFFFFFE : static_cast<size_t>(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return state ? static_cast<LRESULT>(state->limit) : 0;
    case EM_SETREADONLY: {
      DWORD style = styleOf(window);
      style = wParam ? style | ES_READONLY : style & ~static_cast<DWORD>(ES_READONLY);
      SetWindowLongPtr(window, GWL_STYLE, static_cast<LONG_PTR>(style));
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (state) {
        state->focused = message == WM_SETFOCUS;
        InvalidateRect(window, nullptr, TRUE);
        notifyParent(window, message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
      }
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      return 0;
    case WM_PAINT:
      paintEdit(window);
      return 0;
    default:
      return controlDefault(window, message, wParam, lParam);
  }
}

// ---- Progress bars ----

namespace {

struct ProgressState : ControlState {
  int low = 0;
  int high = 100;
  int position = 0;
  int step = 10;
};

struct PBRANGE {
  int iLow;
  int iHigh;
};

void paintProgress(HWND window) {
  auto* state = stateOf<ProgressState>(window);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr || state == nullptr) return;
  RECT client;
  GetClientRect(window, &client);
  fillSolid(dc, client, RGB(230, 230, 230));
  frameSolid(dc, client, RGB(188, 188, 188));
  long span = static_cast<long>(state->high) - state->low;
  if (span > 0) {
    long inner = client.right - client.left - 2;
    // Multiplies before dividing to keep the fraction: with 200 pixels inside the frame, position
    // 25 of 0 to 100 fills 50. An empty or reversed range draws no bar.
    long filled = inner * (static_cast<long>(state->position) - state->low) / span;
    fillSolid(dc, RECT{client.left + 1, client.top + 1, client.left + 1 + filled, client.bottom - 1},
              RGB(6, 176, 37));
  }
  EndPaint(window, &paint);
}

int setPosition(HWND window, ProgressState& state, long position) {
  int old = state.position;
  // std::clamp requires its bounds in order, so a range whose high end is below its low end pins
  // the position to the low end.
  state.position = static_cast<int>(std::clamp<long>(position, state.low, std::max(state.low, state.high)));
  if (old != state.position) InvalidateRect(window, nullptr, FALSE);
  return old;
}

}  // namespace

LRESULT progressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = stateOf<ProgressState>(window);
  switch (message) {
    case WM_NCCREATE:
      attachState(window, new ProgressState);
      return DefWindowProc(window, message, wParam, lParam);
    // Handled before the null check below, and the state must not be used after this.
    case WM_NCDESTROY:
      freeState(window);
      return 0;
    default:
      break;
  }
  if (state == nullptr) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      LRESULT old = MAKELRESULT(state->low, state->high);
      if (message == PBM_SETRANGE) {
        // The cast to short keeps the sign, so this form of the message can set negative limits as
        // well.
        state->low = static_cast<short>(LOWORD(lParam));
        state->high = static_cast<short>(HIWORD(lParam));
      } else {
        state->low = static_cast<int>(wParam);
        state->high = static_cast<int>(lParam);
      }
      // Brings the position inside the new range. The repaint that follows is still needed,
      // because the same position fills a different share of the bar once the range changes.
      setPosition(window, *state, state->position);
      InvalidateRect(window, nullptr, FALSE);
      return old;
    }
    case PBM_SETPOS: return setPosition(window, *state, static_cast<int>(wParam));
    case PBM_DELTAPOS: return setPosition(window, *state, static_cast<long>(state->position) + static_cast<int>(wParam));
    case PBM_SETSTEP: {
      int old = state->step;
      state->step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      long next = static_cast<long>(state->position) + state->step;
      // Stepping past the high end wraps round and carries the excess: at 95 of 0 to 100, a step
      // of 10 gives 105 and so 5. Landing exactly on the high end stays there.
      if (next > state->high) next = state->low + (next - state->high);
      return setPosition(window, *state, next);
    }
    case PBM_GETRANGE:
      if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{state->low, state->high};
      return wParam ? state->low : state->high;
    case PBM_GETPOS: return state->position;
    // Reports the background as erased, since painting covers the whole client area; erasing first
    // would make the bar flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
      paintProgress(window);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace platform
