// The Office command bars of the IDE: menus and toolbars made of controls,
// and the Click event of a control (through Events.CommandBarEvents of
// envdte.h). Indices are 1-based, as Office counts.
#pragma once

#include "platform/com.h"

struct CommandBar;
struct CommandBarControl;

// MsoControlType
enum { msoControlButton = 1, msoControlEdit = 2, msoControlDropdown = 3, msoControlComboBox = 4, msoControlPopup = 10 };
// MsoBarPosition
enum { msoBarLeft = 0, msoBarTop = 1, msoBarRight = 2, msoBarBottom = 3, msoBarFloating = 4, msoBarPopup = 5 };
// MsoBarProtection
enum { msoBarNoProtection = 0, msoBarNoCustomize = 1 };

struct CommandBarControls : public IDispatch {
  PLOTRA_INTERFACE(CommandBarControls, IDispatch, "77c6c3a4-2e8a-4100-9fb2-d644aabec827");
  STDMETHOD(get_Count)(int* count) = 0;
  // By 1-based index, or by caption (the text with its '&'); fails when
  // there is none.
  STDMETHOD(get_Item)(VARIANT Index, CommandBarControl** control) = 0;
  // Adds a control of the type before the 1-based position (after the last
  // when Before is missing or past the end); a temporary control goes when
  // the IDE closes.
  STDMETHOD(Add)(VARIANT Type, VARIANT Id, VARIANT Parameter, VARIANT Before, VARIANT Temporary,
                 CommandBarControl** control) = 0;
};

struct CommandBarControl : public IDispatch {
  PLOTRA_INTERFACE(CommandBarControl, IDispatch, "8d4577ea-6580-45fe-b303-e5bab2599be1");
  STDMETHOD(get_Type)(long* type) = 0;
  STDMETHOD(get_Caption)(BSTR* caption) = 0;
  STDMETHOD(put_Caption)(BSTR caption) = 0;
  STDMETHOD(get_DescriptionText)(BSTR* text) = 0;
  STDMETHOD(put_DescriptionText)(BSTR text) = 0;
  STDMETHOD(get_TooltipText)(BSTR* text) = 0;
  STDMETHOD(put_TooltipText)(BSTR text) = 0;
  STDMETHOD(get_Tag)(BSTR* tag) = 0;
  STDMETHOD(put_Tag)(BSTR tag) = 0;
  STDMETHOD(get_Visible)(VARIANT_BOOL* visible) = 0;
  STDMETHOD(put_Visible)(VARIANT_BOOL visible) = 0;
  STDMETHOD(get_Enabled)(VARIANT_BOOL* enabled) = 0;
  STDMETHOD(put_Enabled)(VARIANT_BOOL enabled) = 0;
  STDMETHOD(get_BeginGroup)(VARIANT_BOOL* begin) = 0;
  STDMETHOD(put_BeginGroup)(VARIANT_BOOL begin) = 0;
};

struct CommandBarButton : public CommandBarControl {
  PLOTRA_INTERFACE(CommandBarButton, CommandBarControl, "6faea5a4-d552-48b7-98e2-afb9c095af57");
  STDMETHOD(get_FaceId)(int* face) = 0;
  STDMETHOD(put_FaceId)(int face) = 0;
};

struct CommandBarPopup : public CommandBarControl {
  PLOTRA_INTERFACE(CommandBarPopup, CommandBarControl, "24f3e948-28d8-4c3f-ba58-38b393ec9714");
  STDMETHOD(get_Controls)(CommandBarControls** controls) = 0;
};

struct CommandBarComboBox : public CommandBarControl {
  PLOTRA_INTERFACE(CommandBarComboBox, CommandBarControl, "75443c7e-4dc2-4940-a5de-1ef5b4c5ef89");
  // Adds an entry before the 1-based index (last when missing).
  STDMETHOD(AddItem)(BSTR Text, VARIANT Index) = 0;
  STDMETHOD(get_ListCount)(int* count) = 0;
  STDMETHOD(get_List)(int Index, BSTR* text) = 0;
  // 1-based; 0 when nothing is chosen. Writing it chooses without a Click.
  STDMETHOD(get_ListIndex)(int* index) = 0;
  STDMETHOD(put_ListIndex)(int index) = 0;
  STDMETHOD(get_Width)(int* width) = 0;
  STDMETHOD(put_Width)(int width) = 0;
};

struct CommandBar : public IDispatch {
  PLOTRA_INTERFACE(CommandBar, IDispatch, "3489f957-bf0b-4912-b520-f1ddc3f5a8eb");
  STDMETHOD(get_Name)(BSTR* name) = 0;
  STDMETHOD(get_Controls)(CommandBarControls** controls) = 0;
  STDMETHOD(get_Position)(long* position) = 0;
  STDMETHOD(put_Position)(long position) = 0;
  STDMETHOD(get_Visible)(VARIANT_BOOL* visible) = 0;
  STDMETHOD(put_Visible)(VARIANT_BOOL visible) = 0;
  STDMETHOD(get_Enabled)(VARIANT_BOOL* enabled) = 0;
  STDMETHOD(put_Enabled)(VARIANT_BOOL enabled) = 0;
  STDMETHOD(get_Protection)(long* protection) = 0;
  STDMETHOD(put_Protection)(long protection) = 0;
};

struct CommandBars : public IDispatch {
  PLOTRA_INTERFACE(CommandBars, IDispatch, "88aadb3c-38da-46b9-bf92-15e20f41bdb0");
  STDMETHOD(get_Count)(int* count) = 0;
  // By name or 1-based index; fails when there is none.
  STDMETHOD(get_Item)(VARIANT Index, CommandBar** bar) = 0;
};

// Click(IDispatch* CommandBarControl, VARIANT_BOOL* Handled, VARIANT_BOOL*
// CancelDefault), dispatch id 1.
inline constexpr GUID DIID__CommandBarControlEvents = platform::guid("f1783413-10a9-41db-95f3-35d0945787a2");
enum { DISPID_Click = 1 };
