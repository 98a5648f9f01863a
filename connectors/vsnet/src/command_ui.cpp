// The add-in's menu "&Zentrik" and toolbar "Corvexa Tool": built from Office
// command-bar controls at connection, each control with its own Click
// subscription, and kept in step with the engine.
#include <array>

#include "frontend/element_kinds.h"
#include "host/plotra_api.h"
#include "host/view_names.h"
#include "platform/product.h"
#include "vsnet/connect.h"

namespace {

using EAction = Connect::EAction;

// The lookup key of the IDE's main menu bar among its command bars; findOrAddPopup fails the
// connection when no bar answers to it.
constexpr char kMenuBar[] = "MenuBar";
constexpr char kPopupCaption[] = "&Zentrik";
// Both the name shown and the key by which findOrAddToolbar and removeToolbar look the bar up, so
// the two must keep using the same constant.
constexpr char kToolbarName[] = "Corvexa Tool";
// The button face that marks the current choice in a submenu. The mark functions give the other
// entries face 0, so a submenu shows at most one mark.
constexpr int kMarkFace = 990;
// The 1-based place on the menu bar before which the popup is inserted.
constexpr int kPopupBefore = 15;

// The kind decides which properties makeControl sets. Separators and popups also get no Click
// subscription.
enum class EKind { kButton, kSeparator, kPopup, kDropDown };

// One row of the tables below. The caption is what the user sees and also the key by which
// makeControl finds an existing control, so captions within one list must differ. A faceId of 0
// leaves a new button's face unset, and width is read for drop-downs alone.
struct SSpec {
  EKind kind;
  const char* caption;
  const char* text;  // description (buttons) or tooltip (popups, drop-downs), and the tag
  int faceId;
  EAction action;
  // Handed to onClick with the action. kViewType and kElement rows carry the item chosen, while
  // toolbar rows use the field for toolOfContent.
  int value;
  int width;
};

// The menu, in order; a control's position is its index + 1.
const SSpec kMenu[] = {
    {EKind::kButton, "&Start Corvexa", "Start Corvexa", 186, EAction::kStart, 0, 0},
    {EKind::kButton, "&Pause Corvexa", "Pause Corvexa", 189, EAction::kPause, 0, 0},
    {EKind::kButton, "S&top Corvexa", "Stop Corvexa", 228, EAction::kStop, 0, 0},
    {EKind::kSeparator, "MenuSep1", "", 0, EAction::kNone, 0, 0},
    {EKind::kButton, "&Roll All", "Roll All", 1632, EAction::kRollAll, 0, 0},
    {EKind::kButton, "&Unroll All", "Unroll All", 1631, EAction::kUnrollAll, 0, 0},
    {EKind::kSeparator, "MenuSep2", "", 0, EAction::kNone, 0, 0},
    {EKind::kPopup, "&View Type", "View Type", 0, EAction::kNone, 0, 0},
    {EKind::kPopup, "&Default Drawing", "Default Drawing", 0, EAction::kNone, 0, 0},
    {EKind::kPopup, "Drawing &Elements", "Drawing Elements", 0, EAction::kNone, 0, 0},
    {EKind::kSeparator, "MenuSep3", "", 0, EAction::kNone, 0, 0},
    {EKind::kButton, "Show/Hide Corvexa &Window", "Show/Hide Corvexa Window", 69, EAction::kShowHide, 0, 0},
    {EKind::kSeparator, "MenuSep4", "", 0, EAction::kNone, 0, 0},
    {EKind::kButton, "Corvexa &Options...", "Corvexa Options...", 586, EAction::kOptions, 0, 0},
};
// Indexes into kMenu, counted from 0 and including separators: row 7 is "&View Type". A row
// inserted above them moves all three. Rows 0 to 2 must likewise stay Start, Pause and Stop,
// because startStop addresses them by number.
constexpr int kViewTypePopup = 7;
constexpr int kDefaultDrawingPopup = 8;
constexpr int kElementsPopup = 9;

// markViewType uses the view type itself as an index into the controls made from this table, and
// buildCommandUi hands them to the engine by position. The rows must therefore follow the
// numbering of the view types.
const SSpec kViewTypes[] = {
    {EKind::kButton, "&Active File", "Active File View", kMarkFace, EAction::kViewType, ACTIVE_FILE, 0},
    {EKind::kButton, "Macro &File", "Macro File View", 0, EAction::kViewType, MACRO_FILE, 0},
    {EKind::kButton, "Macro &Project", "Macro Project View", 0, EAction::kViewType, MACRO_PROJECT, 0},
    {EKind::kButton, "Function Flo&w", "Function Flow View", 0, EAction::kViewType, FUNCTION_FLOW, 0},
    {EKind::kButton, "Function N&SD", "Function NSD View", 0, EAction::kViewType, FUNCTION_NSD, 0},
    {EKind::kButton, "Magic &Builder", "Dodir Ivarezu", 0, EAction::kViewType, DODIR_IVAREZU, 0},
    {EKind::kButton, "Macro &Relation", "Macro Relation", 0, EAction::kViewType, MACRO_RELATION, 0},
};

// Row 0 is Roll and row 1 Unroll. markDefaultRoll relies on this order, and the toolbar's
// drop-down lists its items the same way.
const SSpec kRolls[] = {
    {EKind::kButton, "&Roll", "Roll Contents", kMarkFace, EAction::kDefaultRoll, 0, 0},
    {EKind::kButton, "&Unroll", "Unroll Contents", 0, EAction::kDefaultUnroll, 0, 0},
};

// The element filter's items in its order, the first marked.
constexpr std::array<SSpec, kElementFilterCount> kElements = [] {
  // Built at compile time from the shared filter list, so the submenu follows that list. Each
  // row's value is its filter index, the number setDrawingContents receives. buildCommandUi reads
  // entries 0 to 7, so the list needs at least eight items.
  std::array<SSpec, kElementFilterCount> specs{};
  for (size_t i = 0; i < kElementFilterCount; ++i)
    specs[i] = {EKind::kButton, kElementFilter[i]->filterMenu, kElementFilter[i]->filterCommand, i == 0 ? kMarkFace : 0,
                EAction::kElement, static_cast<int>(i), 0};
  return specs;
}();

// The toolbar, in order; value is the control's toolbar-content index.
const SSpec kToolbar[] = {
    {EKind::kButton, "Start Corvexa", "Start Corvexa", 186, EAction::kStart, 0, 0},
    {EKind::kButton, "Pause Corvexa", "Pause Corvexa", 189, EAction::kPause, 1, 0},
    {EKind::kButton, "Stop Corvexa", "Stop Corvexa", 228, EAction::kStop, 2, 0},
    {EKind::kSeparator, "ToolSep1", "", 0, EAction::kNone, -1, 0},
    {EKind::kButton, "Roll", "Roll Contents", 1632, EAction::kRollAll, 3, 0},
    {EKind::kButton, "Unroll", "Unroll Contents", 1631, EAction::kUnrollAll, 4, 0},
    {EKind::kSeparator, "ToolSep2", "", 0, EAction::kNone, -1, 0},
    {EKind::kDropDown, "View Type", "VT", 0, EAction::kViewTypeDropDown, 5, 85},
    {EKind::kSeparator, "ToolSep3", "", 0, EAction::kNone, -1, 0},
    {EKind::kDropDown, "Default Drawing", "DD", 0, EAction::kRollDropDown, 6, 45},
    {EKind::kSeparator, "ToolSep4", "", 0, EAction::kNone, -1, 0},
    {EKind::kDropDown, "Drawing Elements", "DE", 0, EAction::kElementDropDown, 7, 110},
    {EKind::kSeparator, "ToolSep5", "", 0, EAction::kNone, -1, 0},
    {EKind::kButton, "Show/Hide Corvexa &Window", "Show/Hide Corvexa Window", 69, EAction::kShowHide, 8, 0},
    {EKind::kButton, "Corvexa Options...", "Corvexa Options...", 586, EAction::kOptions, 9, 0},
};
// Row indexes into kToolbar, separators included, and not the toolbar-content indexes in the value
// field. The view-type drop-down, for example, is row 7 but content 5.
constexpr int kToolStart = 0;
constexpr int kViewTypeDropDown = 7;
constexpr int kRollDropDown = 9;
constexpr int kElementDropDown = 11;
// Content indexes run from 0 to 9, one for each row that is not a separator. A new toolbar command
// needs the next free value and a higher count here, or applyToolbarContents will not reach it.
constexpr int kToolbarContents = 10;

// The items of a drop-down, in the order of the numbers they stand for.
std::vector<const char*> itemsOf(EAction action) {
  // An action other than the first two yields the element filter's captions, so this is meant for
  // drop-down actions only. The position of a caption is the item number that itemOf later returns
  // for it.
  std::vector<const char*> items;
  if (action == EAction::kViewTypeDropDown)
    for (const SViewTypeName& type : kViewTypeNames) items.push_back(type.caption);
  else if (action == EAction::kRollDropDown)
    items = {"Roll", "Unroll"};
  else
    for (const SElementKind* item : kElementFilter) items.push_back(item->filterCaption);
  return items;
}

// The Click subscription of one control.
class CClickSink : public CDispEventSink<CClickSink> {
 public:
  CClickSink(Connect* owner, EAction action, int value) : owner_(owner), action_(action), value_(value) {}
  // The two flags that could mark the click as handled or cancel the default are left as they
  // arrive. The control is passed on because a drop-down's choice has to be read from it at click
  // time.
  void click(IDispatch* control, VARIANT_BOOL*, VARIANT_BOOL*) { owner_->onClick(action_, value_, control); }
  PLOTRA_EVENT_TABLE(CClickSink, PLOTRA_DISPATCH_MEMBER(DISPID_Click, CClickSink, click))

 private:
  // A bare pointer: the sinks live in SCommandUi::clicks, which Connect clears in
  // teardownCommandUi, also from its destructor, so the owner outlives them.
  Connect* owner_;
  EAction action_;
  int value_;
};

// Faces exist on buttons only; a control without the button interface is left unchanged.
void setFace(CommandBarControl* control, int face) {
  CComQIPtr<CommandBarButton> button(control);
  if (button) button->put_FaceId(face);
}

// The null test lets callers pass slots that stayed empty, such as the toolbar's when no toolbar
// could be made.
void setEnabled(CommandBarControl* control, bool enabled) {
  if (control != nullptr) control->put_Enabled(enabled ? VARIANT_TRUE : VARIANT_FALSE);
}

// An item of -1 becomes ListIndex 0 and clears the selection. With a width of 85 the control goes
// to 86 and back to 85, so it ends at the size it should have.
void selectAndNudge(CommandBarControl* control, int item, int width) {
  CComQIPtr<CommandBarComboBox> combo(control);
  if (!combo) return;
  combo->put_ListIndex(listIndexOfItem(item));
  // The IDE redraws a drop-down's text only when its width changes.
  combo->put_Width(width + 1);
  combo->put_Width(width);
}

// The item a drop-down shows, -1 for none.
int itemOf(IDispatch* control) {
  CComQIPtr<CommandBarComboBox> combo(control);
  // Stays 0 when the control is no combo box or the call fails, and itemOfListIndex(0) turns that
  // into -1, the answer for none.
  int index = 0;
  if (combo) combo->get_ListIndex(&index);
  return itemOfListIndex(index);
}

// A control of the list by the rule of its kind: one with the same caption
// is reused (and enabled); otherwise it is added at its position.
CComPtr<CommandBarControl> makeControl(CommandBarControls* list, const SSpec& spec, int position) {
  CComPtr<CommandBarControl> control;
  if (list == nullptr) return control;
  // A reused control returns before the setup below, so its face, tag and drop-down items stay as
  // found. The marks and selections are brought up to date afterwards by syncCommandUi.
  if (SUCCEEDED(list->get_Item(CComVariant(spec.caption), &control)) && control) {
    control->put_Enabled(VARIANT_TRUE);
    return control;
  }
  control.Release();
  // A separator is made as a button too; the switch below turns it into a group line.
  const long type = spec.kind == EKind::kPopup ? msoControlPopup : spec.kind == EKind::kDropDown ? msoControlDropdown : msoControlButton;
  // The arguments are type, id, parameter, the position to insert before, and the temporary flag.
  // Being temporary, the control is dropped by the IDE when it closes. Callers create a list from
  // front to back, so each position follows the controls already placed. On failure an empty
  // pointer is returned and the slot stays empty.
  if (list->Add(CComVariant(type), CComVariant::missing(), CComVariant::missing(), CComVariant(static_cast<long>(position)),
                CComVariant(true), &control) != S_OK ||
      !control) {
    control.Release();
    return control;
  }
  const CComBSTR caption(spec.caption);
  const CComBSTR text(spec.text);
  switch (spec.kind) {
    case EKind::kButton:
      control->put_Visible(VARIANT_TRUE);
      control->put_Enabled(VARIANT_TRUE);
      control->put_Caption(caption);
      control->put_DescriptionText(text);
      control->put_Tag(text);
      // Face 0 in a table means an unmarked entry or one without an icon, so there is nothing to
      // set on a new button.
      if (spec.faceId != 0) setFace(control, spec.faceId);
      break;
    case EKind::kSeparator:
      // An invisible button that starts a group draws the separator.
      control->put_BeginGroup(VARIANT_TRUE);
      control->put_Visible(VARIANT_FALSE);
      control->put_Caption(caption);
      break;
    case EKind::kPopup:
      control->put_Enabled(VARIANT_TRUE);
      control->put_Visible(VARIANT_TRUE);
      control->put_Caption(caption);
      control->put_TooltipText(text);
      control->put_Tag(text);
      break;
    case EKind::kDropDown: {
      control->put_Visible(VARIANT_TRUE);
      control->put_Enabled(VARIANT_TRUE);
      control->put_Caption(caption);
      control->put_TooltipText(text);
      control->put_Tag(text);
      CComQIPtr<CommandBarComboBox> combo(control);
      const std::vector<const char*> items = itemsOf(spec.action);
      int count = 0;
      // Fills the list only when it holds fewer items than expected, so a drop-down that already
      // has them does not get them twice. Items go in at 1-based places: item 0 at 1, item 1 at 2.
      if (combo && SUCCEEDED(combo->get_ListCount(&count)) && count < static_cast<int>(items.size())) {
        combo->put_Width(spec.width);
        for (size_t i = 0; i < items.size(); ++i)
          combo->AddItem(CComBSTR(items[i]), CComVariant(static_cast<long>(listIndexOfItem(static_cast<int>(i)))));
        // Starts on the first item; syncCommandUi then replaces the choice with the engine's.
        combo->put_ListIndex(listIndexOfItem(0));
      }
      break;
    }
  }
  return control;
}

// Gives an empty pointer when the control is no popup. makeControl accepts that and returns empty
// controls, so a submenu that could not be made leaves its slots empty without ending the setup.
CComPtr<CommandBarControls> controlsOf(CommandBarControl* popup) {
  CComPtr<CommandBarControls> controls;
  CComQIPtr<CommandBarPopup> typed(popup);
  if (typed) typed->get_Controls(&controls);
  return controls;
}

}  // namespace

// The references that keep the command-bar controls alive. Each array runs parallel to its table,
// so menu[i] was made from kMenu[i], and a slot is empty when its control could not be made. The
// engine holds some of these controls as bare pointers, so this object may go only after
// releaseAll has made the engine forget them.
struct Connect::SCommandUi {
  CComPtr<CommandBarControl> popup;
  CComPtr<CommandBar> toolbar;
  std::array<CComPtr<CommandBarControl>, std::size(kMenu)> menu;
  std::array<CComPtr<CommandBarControl>, std::size(kViewTypes)> viewTypes;
  std::array<CComPtr<CommandBarControl>, std::size(kRolls)> rolls;
  std::array<CComPtr<CommandBarControl>, std::size(kElements)> elements;
  std::array<CComPtr<CommandBarControl>, std::size(kToolbar)> tool;
  // Held by pointer so that a sink keeps its address while the vector grows; the event source
  // refers to that address until the subscription ends.
  std::vector<std::unique_ptr<CClickSink>> clicks;

  // The popup on the menu bar, found or added.
  HRESULT findOrAddPopup(CommandBars* bars);
  // The toolbar, reused at the top when the IDE still has it, else added;
  // none when it cannot be made.
  void findOrAddToolbar(CommandBars* bars, Commands* commands);
  // The controls of the popup, its submenus and the toolbar.
  void makeControls();
  // One Click subscription per command.
  void subscribeClicks(Connect& connect);

  // Numbers the six run controls: 0 to 2 are Start, Pause and Stop in the menu, 3 to 5 the same on
  // the toolbar. For i = 4 the result is tool[0 + 4 - 3], the toolbar's Pause. The command is thus
  // i % 3, which showRunState uses.
  CommandBarControl* startStop(int i) const { return i < 3 ? menu[static_cast<size_t>(i)] : tool[static_cast<size_t>(kToolStart + i - 3)]; }
  // The toolbar control of a toolbar-content index.
  CommandBarControl* toolOfContent(int index) const {
    // Searches by value because separators shift the rows: content 5 is found at row 7. The result
    // is null for an unknown index and also for a control that was not made.
    for (size_t i = 0; i < std::size(kToolbar); ++i)
      if (kToolbar[i].kind != EKind::kSeparator && kToolbar[i].value == index) return tool[i];
    return nullptr;
  }
};

// SCommandUi is a complete type only in this file, so its deletion has to be compiled here.
void Connect::destroyCommandUi(SCommandUi* ui) { delete ui; }

HRESULT Connect::SCommandUi::findOrAddPopup(CommandBars* bars) {
  CComPtr<CommandBar> menuBar;
  HRESULT result = bars->get_Item(CComVariant(kMenuBar), &menuBar);
  if (FAILED(result)) return result;
  if (!menuBar) return E_FAIL;
  CComPtr<CommandBarControls> menuControls;
  result = menuBar->get_Controls(&menuControls);
  if (FAILED(result)) return result;
  if (!menuControls) return E_FAIL;
  // A failed lookup is no error here; it means that the popup has to be added.
  if (FAILED(menuControls->get_Item(CComVariant(kPopupCaption), &popup)) || !popup) {
    popup.Release();
    // Id 1 asks for a blank custom control. Unlike the controls inside it, the popup is added as
    // not temporary, so it can still be on the menu bar at a later connection, where the lookup
    // above finds it.
    result = menuControls->Add(CComVariant(static_cast<long>(msoControlPopup)), CComVariant(1L), CComVariant::missing(),
                               CComVariant(static_cast<long>(kPopupBefore)), CComVariant(false), &popup);
    if (FAILED(result)) return result;
    if (!popup) return E_FAIL;
    // The caption has to be exactly the lookup key, or the next connection would add a second
    // popup.
    popup->put_Caption(CComBSTR(kPopupCaption));
    popup->put_Visible(VARIANT_TRUE);
  }
  return S_OK;
}

void Connect::SCommandUi::findOrAddToolbar(CommandBars* bars, Commands* commands) {
  if (SUCCEEDED(bars->get_Item(CComVariant(kToolbarName), &toolbar)) && toolbar) {
    // Only a first placement: restoreToolbarState later moves the bar to the position the engine
    // has stored.
    toolbar->put_Position(msoBarTop);
  } else {
    toolbar.Release();
    CComPtr<IDispatch> made;
    // AddCommandBar hands back a plain IDispatch, so the bar counts as made only when it also
    // gives its CommandBar interface.
    if (SUCCEEDED(commands->AddCommandBar(CComBSTR(kToolbarName), vsCommandBarTypeToolbar, nullptr, 0, &made)) && made &&
        SUCCEEDED(made->QueryInterface(uuidof<CommandBar>(), reinterpret_cast<void**>(&toolbar))) && toolbar) {
      toolbar->put_Enabled(VARIANT_TRUE);
      toolbar->put_Visible(VARIANT_TRUE);
    } else {
      // Leaves the pointer empty, which is how the later steps tell that there is no toolbar and
      // pass it over.
      toolbar.Release();
    }
  }
}

void Connect::SCommandUi::makeControls() {
  CComPtr<CommandBarControls> popupControls = controlsOf(popup);
  // The top level comes first, because the submenus below are filled through the popups stored in
  // menu[7] to menu[9]. Position i + 1 turns the table index into the command bar's count from 1.
  for (size_t i = 0; i < std::size(kMenu); ++i) menu[i] = makeControl(popupControls, kMenu[i], static_cast<int>(i + 1));
  auto fill = [](CommandBarControl* parent, const SSpec* specs, size_t count, CComPtr<CommandBarControl>* out) {
    CComPtr<CommandBarControls> list = controlsOf(parent);
    for (size_t i = 0; i < count; ++i) out[i] = makeControl(list, specs[i], static_cast<int>(i + 1));
  };
  fill(menu[kViewTypePopup], kViewTypes, std::size(kViewTypes), viewTypes.data());
  fill(menu[kDefaultDrawingPopup], kRolls, std::size(kRolls), rolls.data());
  fill(menu[kElementsPopup], kElements.data(), kElements.size(), elements.data());
  // Without a toolbar the tool slots stay empty, and the menu works alone.
  if (toolbar) {
    CComPtr<CommandBarControls> toolControls;
    toolbar->get_Controls(&toolControls);
    for (size_t i = 0; i < std::size(kToolbar); ++i) tool[i] = makeControl(toolControls, kToolbar[i], static_cast<int>(i + 1));
    // Bars the user from customizing the toolbar, once its controls are in place.
    // applyToolbarContents lifts this for its own changes and sets it again.
    toolbar->put_Protection(msoBarNoCustomize);
  }
}

void Connect::SCommandUi::subscribeClicks(Connect& connect) {
  auto subscribe = [&connect, this](CommandBarControl* control, const SSpec& spec) {
    // Empty slots are passed over, and separators and popups carry no action to run.
    if (control == nullptr || spec.kind == EKind::kSeparator || spec.kind == EKind::kPopup) return;
    CComPtr<IDispatch> events;
    // A control whose events cannot be had stays visible but does nothing when clicked; the rest
    // are still subscribed.
    if (FAILED(connect.events_->get_CommandBarEvents(control, &events)) || !events) return;
    auto sink = std::make_unique<CClickSink>(&connect, spec.action, spec.value);
    // Kept only when the subscription was made; otherwise the sink is destroyed at the end of this
    // call.
    if (SUCCEEDED(sink->advise(events, DIID__CommandBarControlEvents))) clicks.push_back(std::move(sink));
  };
  for (size_t i = 0; i < std::size(kMenu); ++i) subscribe(menu[i], kMenu[i]);
  for (size_t i = 0; i < std::size(kViewTypes); ++i) subscribe(viewTypes[i], kViewTypes[i]);
  for (size_t i = 0; i < std::size(kRolls); ++i) subscribe(rolls[i], kRolls[i]);
  for (size_t i = 0; i < std::size(kElements); ++i) subscribe(elements[i], kElements[i]);
  for (size_t i = 0; i < std::size(kToolbar); ++i) subscribe(tool[i], kToolbar[i]);
}

// Called at the end of OnConnection and dependent on the pointers it has set: commandBars_,
// commands_, events_ and control_. The engine's state is copied into the controls before the
// clicks are subscribed, so no click reaches onClick while the display is still being set up.
HRESULT Connect::buildCommandUi() {
  // Stored at once and not at the end, because the mark, select and apply methods called below
  // return without effect while ui_ is empty.
  ui_.reset(new SCommandUi());
  SCommandUi& ui = *ui_;
  // The popup on the menu bar; the only step whose failure ends the connection.
  if (const HRESULT result = ui.findOrAddPopup(commandBars_); FAILED(result)) return result;
  ui.findOrAddToolbar(commandBars_, commands_);
  ui.makeControls();
  syncCommandUi();
  applyToolbarContents();
  ui.subscribeClicks(*this);

  // The control keeps what it updates when the diagram's own bars change
  // the engine.
  control_->setSelfWindow(toolWindow_);
  // The order is that of the interface: Start, Pause and Stop of the menu, then of the toolbar.
  // Slots that stayed empty are passed as null. The references remain in ui_, and releaseAll must
  // withdraw these pointers before it drops them.
  control_->setStartStopUI(ui.startStop(0), ui.startStop(1), ui.startStop(2), ui.startStop(3), ui.startStop(4),
                           ui.startStop(5));
  control_->setViewTypeControl(ui.tool[kViewTypeDropDown], ui.viewTypes[0], ui.viewTypes[1], ui.viewTypes[2],
                               ui.viewTypes[3], ui.viewTypes[4], ui.viewTypes[5], ui.viewTypes[6]);
  control_->setElementControl(ui.tool[kElementDropDown], ui.elements[0], ui.elements[1], ui.elements[2],
                              ui.elements[3], ui.elements[4], ui.elements[5], ui.elements[6], ui.elements[7]);

  // Comes after the bar is filled and replaces the top position given to a reused bar with the
  // stored position and visibility.
  if (ui.toolbar) restoreToolbarState();
  return S_OK;
}

// Copies the engine's view type, default roll, element filter and run state into the menu marks,
// the drop-downs and the enabled buttons. The values set before each query stand when it gives no
// answer: item 0 for the first lists, and running for the state.
void Connect::syncCommandUi() {
  long type = 0;
  control_->getViewType(&type);
  markViewType(static_cast<int>(type));
  selectViewTypeDropDown(static_cast<int>(type));
  const bool roll = control_->isDefaultRoll() == S_OK;
  selectDefaultRollDropDown(roll);
  markDefaultRoll(roll);
  unsigned long elements = 0;
  control_->getDrawingContents(&elements);
  markElements(static_cast<int>(elements));
  selectElementDropDown(static_cast<int>(elements));
  unsigned long state = RUN_RUNNING;
  control_->getCorvexaState(&state);
  // Any state other than stopped or paused is shown as running, so showRunState receives one of
  // three known values.
  showRunState(state == RUN_STOPPED ? RUN_STOPPED : state == RUN_PAUSED ? RUN_PAUSED : RUN_RUNNING);
}

// Enables in menu and toolbar the commands that runCommandsIn allows in this state. Controls 0 and
// 3 are both Start, so i % 3 picks the same flag for each pair.
void Connect::showRunState(int runState) {
  if (!ui_) return;
  const SRunCommands commands = runCommandsIn(runState);
  const bool enabled[3] = {commands.start, commands.pause, commands.stop};
  for (int i = 0; i < 6; ++i) setEnabled(ui_->startStop(i), enabled[i % 3]);
  // Takes a document title set earlier off the window, since nothing is being drawn for it any
  // more.
  if (runState == RUN_STOPPED) setCaption(kProductName);
}

void Connect::markViewType(int type) {
  if (!ui_) return;
  // Clears all marks first, so an out-of-range type leaves the submenu unmarked and does not keep
  // the old mark.
  for (auto& entry : ui_->viewTypes) setFace(entry, 0);
  if (type >= 0 && type < static_cast<int>(ui_->viewTypes.size())) setFace(ui_->viewTypes[static_cast<size_t>(type)], kMarkFace);
}

void Connect::markDefaultRoll(bool roll) {
  if (!ui_) return;
  // Sets both faces each time, so exactly one entry carries the mark.
  setFace(ui_->rolls[0], roll ? kMarkFace : 0);
  setFace(ui_->rolls[1], roll ? 0 : kMarkFace);
}

void Connect::markElements(int index) {
  if (!ui_) return;
  for (auto& entry : ui_->elements) setFace(entry, 0);
  // The index is the element filter's, the same number as the row in kElements; one outside the
  // table leaves no entry marked.
  if (index >= 0 && index < static_cast<int>(ui_->elements.size())) setFace(ui_->elements[static_cast<size_t>(index)], kMarkFace);
}

void Connect::selectViewTypeDropDown(int type) {
  // The width repeats the one in the kToolbar row. selectAndNudge leaves the control at this
  // width, so the two must change together; the same goes for 45 and 110 below.
  if (ui_) selectAndNudge(ui_->tool[kViewTypeDropDown], type, 85);
}

void Connect::selectDefaultRollDropDown(bool roll) {
  // The list holds Roll as item 0 and Unroll as item 1, so false selects ListIndex 2.
  if (ui_) selectAndNudge(ui_->tool[kRollDropDown], roll ? 0 : 1, 45);
}

void Connect::selectElementDropDown(int index) {
  if (ui_) selectAndNudge(ui_->tool[kElementDropDown], index, 110);
}

void Connect::applyToolbarContents() {
  if (!ui_ || !ui_->toolbar) return;
  // Protection is taken off while the controls change and put back below, so that it does not
  // stand in the way of the updates.
  ui_->toolbar->put_Protection(msoBarNoProtection);
  for (int i = 0; i < kToolbarContents; ++i)
    if (CommandBarControl* control = ui_->toolOfContent(i))
      control->put_Visible(control_->getToolbarState(i) == S_OK ? VARIANT_TRUE : VARIANT_FALSE);
  ui_->toolbar->put_Protection(msoBarNoCustomize);
}

// Hands the bar's place and visibility to the engine, from which restoreToolbarState reads them at
// the next connection. It has to run while the bar exists and is not yet hidden, and while
// control_ is still set.
void Connect::saveToolbarState() {
  if (!ui_ || !ui_->toolbar || !control_) return;
  long position = 0;
  ui_->toolbar->get_Position(&position);
  control_->setToolbarPosition(static_cast<unsigned long>(position));
  VARIANT_BOOL visible = VARIANT_FALSE;
  ui_->toolbar->get_Visible(&visible);
  control_->setToolbarShow(visible);
}

void Connect::restoreToolbarState() {
  if (!ui_ || !ui_->toolbar) return;
  unsigned long position = 0;
  control_->getToolbarPosition(&position);
  ui_->toolbar->put_Position(static_cast<long>(position));
  ui_->toolbar->put_Visible(control_->isToolbarShow() == S_OK ? VARIANT_TRUE : VARIANT_FALSE);
}

void Connect::toggleToolWindow() {
  if (!toolWindow_) return;
  VARIANT_BOOL visible = VARIANT_FALSE;
  // If the query fails, the flag stays false and the window is shown.
  toolWindow_->get_Visible(&visible);
  toolWindow_->put_Visible(visible == VARIANT_TRUE ? VARIANT_FALSE : VARIANT_TRUE);
}

// Tells the engine which document is in front after a start, since no activation event comes for a
// window that is already active. It uses control_ unchecked; onClick has tested it before calling.
void Connect::reportActiveWindowDocument() {
  if (!dte_) return;
  CComPtr<Window> window;
  if (FAILED(dte_->get_ActiveWindow(&window)) || !window) return;
  CComPtr<Document> document;
  if (FAILED(window->get_Document(&document)) || !document) return;
  CComBSTR name = fullNameOf(document);
  control_->fileActive(&name.m_str);
}

// Greys out controls that may outlast the connection, because without their sinks a click on them
// would do nothing. makeControl enables a control again when it reuses it.
void Connect::disableAllControls() {
  if (!ui_) return;
  for (auto& control : ui_->menu) setEnabled(control, false);
  for (auto& control : ui_->viewTypes) setEnabled(control, false);
  for (auto& control : ui_->rolls) setEnabled(control, false);
  for (auto& control : ui_->elements) setEnabled(control, false);
  for (auto& control : ui_->tool) setEnabled(control, false);
}

// Looks the bar up afresh through dte_ and by name, so it does not depend on the references in
// ui_. It must run before releaseAll drops dte_.
void Connect::removeToolbar() {
  if (!dte_) return;
  CComPtr<Commands> commands;
  CComPtr<IDispatch> barsObject;
  if (FAILED(dte_->get_Commands(&commands)) || !commands || FAILED(dte_->get_CommandBars(&barsObject)) || !barsObject)
    return;
  CComQIPtr<CommandBars> bars(barsObject);
  CComPtr<CommandBar> toolbar;
  if (bars && SUCCEEDED(bars->get_Item(CComVariant(kToolbarName), &toolbar)) && toolbar) commands->RemoveCommandBar(toolbar);
}

// Runs before releaseAll, since it needs both control_ and dte_. After a disconnection ui_ is
// empty, so the destructor's second call returns at once.
void Connect::teardownCommandUi() {
  if (!ui_) return;
  // Must precede the next line, or the bar would be stored as hidden and stay hidden at the next
  // connection.
  saveToolbarState();
  if (ui_->toolbar) ui_->toolbar->put_Visible(VARIANT_FALSE);
  ui_->clicks.clear();  // each sink ends its subscription as it goes
  disableAllControls();
  removeToolbar();
}

// Carries out a command on the engine, then brings the other displays of the same setting into
// line: a submenu choice also moves the toolbar's drop-down, and a drop-down choice also moves the
// submenu's mark. The value matters for view types and elements, the control for the drop-downs.
void Connect::onClick(EAction action, int value, IDispatch* control) {
  if (!control_) return;
  switch (action) {
    case EAction::kStart:
      control_->startCorvexa();
      showRunState(RUN_RUNNING);
      control_->setActiveTitle(nullptr);
      // The engine is started before it is told the document in front.
      reportActiveWindowDocument();
      break;
    case EAction::kPause:
      control_->pauseCorvexa();
      showRunState(RUN_PAUSED);
      break;
    case EAction::kStop:
      control_->stopCorvexa();
      showRunState(RUN_STOPPED);
      break;
    case EAction::kRollAll:
      control_->rollAll();
      break;
    case EAction::kUnrollAll:
      control_->unrollAll();
      break;
    case EAction::kViewType:
      control_->setViewType(value);
      markViewType(value);
      selectViewTypeDropDown(value);
      break;
    case EAction::kDefaultRoll:
      control_->defaultRoll();
      markDefaultRoll(true);
      selectDefaultRollDropDown(true);
      break;
    case EAction::kDefaultUnroll:
      control_->defaultUnroll();
      markDefaultRoll(false);
      selectDefaultRollDropDown(false);
      break;
    case EAction::kElement:
      selectElementDropDown(value);
      markElements(value);
      control_->setDrawingContents(static_cast<unsigned long>(value));
      break;
    case EAction::kShowHide:
      toggleToolWindow();
      break;
    case EAction::kOptions:
      // S_OK is the answer on which the visible toolbar contents are read again, as the dialog can
      // change them.
      if (control_->runOptions() == S_OK) applyToolbarContents();
      break;
    case EAction::kViewTypeDropDown: {
      const int type = itemOf(control);
      // With -1 the drop-down shows no item, and the engine keeps its view type.
      if (type >= 0) {
        control_->setViewType(type);
        markViewType(type);
        selectViewTypeDropDown(type);
      }
      break;
    }
    case EAction::kRollDropDown:
      // Item 0 is Roll, as itemsOf lists it. Only the submenu's mark needs changing, since the
      // drop-down already shows the choice.
      if (itemOf(control) == 0) {
        control_->defaultRoll();
        markDefaultRoll(true);
      } else {
        control_->defaultUnroll();
        markDefaultRoll(false);
      }
      break;
    case EAction::kElementDropDown: {
      const int index = itemOf(control);
      if (index >= 0) {
        control_->setDrawingContents(static_cast<unsigned long>(index));
        markElements(index);
      }
      break;
    }
    case EAction::kNone:
      break;
  }
}
