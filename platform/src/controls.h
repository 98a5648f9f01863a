// What the standard controls share: their state behind the window's extra
// bytes, notifications to the parent, fonts, colours and the few shapes they
// are painted with, and the entry points of the user's actions.
//
// Controls belong to the thread that made them and are used on it only.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace platform {

// Forgets the modal scripts, the hook and the recorded runs.
void clearModalState();

// Registers the dialog class and the standard control classes once.
void ensureSystemClasses();

// The state of one control; each class derives its own.
struct ControlState {
  virtual ~ControlState() = default;
  HFONT font = nullptr;  // WM_SETFONT; null means the GUI font
};

// The state kept in the window's extra bytes (made at WM_NCCREATE, freed at
// WM_NCDESTROY by the class procedures).
ControlState* controlState(HWND window);
template <class State>
State* stateOf(HWND window) {
  return dynamic_cast<State*>(controlState(window));
}
void attachState(HWND window, ControlState* state);
void freeState(HWND window);

// What the standard controls answer alike, in place of DefWindowProc: the
// state goes at WM_NCDESTROY, WM_SETFONT keeps the font (repainting when
// lParam asks), WM_GETFONT gives it, a change of enabling repaints, and the
// background is never erased apart from the control's own paint.
LRESULT controlDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A control whose procedure handles its messages in stages, each a switch
// over the messages of one concern (its items, its selection, the mouse):
// the first stage that answers a message gives the answer, else the
// default does.
template <class State>
using ControlStage = std::optional<LRESULT>(HWND, State&, UINT, WPARAM, LPARAM);
template <class State>
LRESULT answerInStages(std::initializer_list<ControlStage<State>*> stages, HWND window, State& state, UINT message,
                       WPARAM wParam, LPARAM lParam) {
  for (ControlStage<State>* stage : stages)
    if (std::optional<LRESULT> answer = stage(window, state, message, wParam, lParam)) return *answer;
  return controlDefault(window, message, wParam, lParam);
}

// The window's style word and its control id.
DWORD styleOf(HWND window);
int idOf(HWND window);

// WM_COMMAND to the parent: (id, code) and the control's handle.
void notifyParent(HWND window, UINT code);

// The font to draw with: the control's, else the GUI font.
HFONT fontOf(HWND window);
TEXTMETRIC metricsOf(HFONT font);

// Asks the parent for the colours of a control (WM_CTLCOLOR...): sets the
// DC's text and background colours and gives the background brush. A parent
// that answers nothing leaves the defaults: window text on the window colour
// for edits and lists, on the dialog face for the others.
HBRUSH controlColors(HWND window, HDC dc, UINT message);

// Sends WM_DRAWITEM to the parent with the control's font and the window
// colours selected in the DC, as the system does, and puts the DC back. The
// item is clipped to its columns within the client area of the window the DC
// draws on: the control's own, or the list it dropped (drawnIn).
void sendDrawItem(HWND window, DRAWITEMSTRUCT& item, HWND drawnIn = nullptr);

// Shapes.
void fillSolid(HDC dc, const RECT& rect, COLORREF color);
void frameSolid(HDC dc, const RECT& rect, COLORREF color);
// A drop-down arrow (a small filled triangle pointing down) centred in rect.
void drawDropArrow(HDC dc, const RECT& rect, COLORREF color);
// A scroll bar filling the area: an arrow button at each end, the track
// between them and the thumb at the position within the range (sized by the
// page when there is one); without a range to scroll, or disabled, the
// arrows are grey and there is no thumb.
void drawScrollBar(HDC dc, const RECT& area, bool vertical, int minimum, int maximum, UINT page,
                   int position, bool enabled);
// Text in a rectangle with the DC's colours, transparent.
void drawControlText(HDC dc, HFONT font, const std::string& text, RECT rect, UINT format,
                     COLORREF color);

// Shared colours of the controls' flat look.
constexpr COLORREF kButtonFace = RGB(225, 225, 225);
constexpr COLORREF kButtonBorder = RGB(173, 173, 173);
constexpr COLORREF kDefaultBorder = RGB(0, 120, 215);
constexpr COLORREF kFieldBorder = RGB(122, 122, 122);
constexpr COLORREF kDisabledBorder = RGB(204, 204, 204);
constexpr COLORREF kGroupLine = RGB(220, 220, 220);

// The user's actions on one control (see CDialogUser); false when the
// control cannot take it.
bool userClick(HWND control, bool twice);
bool userSelect(HWND control, int index);
bool userToggle(HWND control, int index);
bool userType(HWND control, const std::string& text);
bool userRightClick(HWND control, int x, int y);
// Reading for scripts.
int controlSelection(HWND control);
std::vector<int> controlSelections(HWND control);
std::vector<std::string> controlItems(HWND control);
std::vector<std::string> listViewRow(HWND control, int index);

// The class names, lower-case, to tell controls apart.
std::string classNameOf(HWND window);

// Every control class's procedure.
LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT progressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT listBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT comboBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The list a combo box drops: a popup window of its own (kDropListClass).
LRESULT dropListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
constexpr LPCSTR kDropListClass = "ComboLBox";
LRESULT listViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Button and list details the user actions reach.
bool buttonUserClick(HWND window);
bool listUserSelect(HWND window, int index, bool toggle);
bool comboUserSelect(HWND window, int index);
bool comboUserType(HWND window, const std::string& text);
bool editUserType(HWND window, const std::string& text);
bool listViewUserSelect(HWND window, int index, bool toggle, bool twice);
bool staticUserClick(HWND window, bool twice);

}  // namespace platform
