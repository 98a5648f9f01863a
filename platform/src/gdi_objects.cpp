/*
 * Keeps the handle table for drawing objects and builds the stock pens, brushes and fonts on
 * demand. Objects enter through add, are found by handle, and leave through remove once no DC
 * holds them selected. The selection counts link these steps: select moves them from the old
 * object to the new one, and releaseSelections takes them off when a DC goes. One mutex guards
 * both the map and the counts, and it is not recursive, so code already holding it must not call a
 * method that locks it.
 */
#include "gdi_objects.h"

#include <cstring>

namespace platform {

CGdiTable& CGdiTable::instance() {
  // Never destroyed: handles may still be used while the process exits.
  static CGdiTable* table = new CGdiTable;
  return *table;
}

// The handle is written into the object before the lock is released, so another thread that finds
// the object sees its handle already set.
HGDIOBJ CGdiTable::add(std::shared_ptr<CGdiObject> object) {
  std::lock_guard<std::mutex> guard(mutex_);
  uintptr_t id = next_++;
  object->handle = reinterpret_cast<HGDIOBJ>(id);
  objects_.emplace(id, std::move(object));
  return reinterpret_cast<HGDIOBJ>(id);
}

std::shared_ptr<CGdiObject> CGdiTable::find(HGDIOBJ handle) const {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = objects_.find(reinterpret_cast<uintptr_t>(handle));
  return it == objects_.end() ? nullptr : it->second;
}

namespace {

template <class T>
HGDIOBJ swapIn(std::shared_ptr<T>& slot, const std::shared_ptr<CGdiObject>& object) {
  HGDIOBJ previous = slot ? slot->handle : nullptr;
  if (slot) --slot->selections;
  slot = std::static_pointer_cast<T>(object);
  ++slot->selections;
  return previous;
}

}  // namespace

HGDIOBJ CGdiTable::select(CDCObject& dc, const std::shared_ptr<CGdiObject>& object) {
  std::lock_guard<std::mutex> guard(mutex_);
  switch (object->kind) {
    case GdiKind::Pen:
      return swapIn(dc.state.pen, object);
    case GdiKind::Brush:
      return swapIn(dc.state.brush, object);
    case GdiKind::Font:
      return swapIn(dc.state.font, object);
    case GdiKind::Bitmap: {
      if (!dc.memory) return nullptr;
      // This test has to come before the one below: a bitmap already in this DC has a count above
      // zero and would otherwise be refused.
      if (dc.bitmap == object) return object->handle;
      // A bitmap lives in one DC at a time.
      if (object->selections > 0) return nullptr;
      HGDIOBJ previous = swapIn(dc.bitmap, object);
      // The DC draws through its surface pointer, so it must follow the newly selected bitmap.
      dc.surface = dc.bitmap->surface;
      return previous;
    }
    default:
      return nullptr;
  }
}

bool CGdiTable::remove(HGDIOBJ handle) {
  std::shared_ptr<CGdiObject> doomed;  // destroyed after the lock is let go
  {
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = objects_.find(reinterpret_cast<uintptr_t>(handle));
    if (it == objects_.end()) return false;
    // Stock objects report success but stay in the table, so their handles keep working.
    if (it->second->stock) return true;
    if (it->second->selections > 0) return false;
    doomed = std::move(it->second);
    objects_.erase(it);
  }
  return true;
}

// Takes no lock itself; the caller must already hold the table's lock, as releaseSelections does.
void CGdiTable::adjustSelections(const DcState& state, int delta) {
  if (state.pen) state.pen->selections += delta;
  if (state.brush) state.brush->selections += delta;
  if (state.font) state.font->selections += delta;
}

void CGdiTable::releaseSelections(CDCObject& dc) {
  std::lock_guard<std::mutex> guard(mutex_);
  adjustSelections(dc.state, -1);
  // Saved states hold selections of their own: a pen in the current state and in two saved ones is
  // counted down three times. The bitmap belongs to the DC rather than to a state, so it is
  // counted down once.
  for (const DcState& saved : dc.saved) adjustSelections(saved, -1);
  if (dc.bitmap) --dc.bitmap->selections;
}

size_t CGdiTable::liveObjects() const {
  std::lock_guard<std::mutex> guard(mutex_);
  size_t count = 0;
  for (const auto& entry : objects_)
    if (!entry.second->stock && entry.second->kind != GdiKind::DC) ++count;
  return count;
}

size_t CGdiTable::liveDCs() const {
  std::lock_guard<std::mutex> guard(mutex_);
  size_t count = 0;
  for (const auto& entry : objects_)
    if (entry.second->kind == GdiKind::DC) ++count;
  return count;
}

namespace {

std::shared_ptr<CGdiObject> makePen(int style, COLORREF color) {
  auto pen = std::make_shared<CPenObject>();
  pen->style = style;
  pen->color = color;
  return pen;
}

std::shared_ptr<CGdiObject> makeBrush(UINT style, COLORREF color) {
  auto brush = std::make_shared<CBrushObject>();
  brush->style = style;
  brush->color = color;
  return brush;
}

std::shared_ptr<CGdiObject> makeFont(LONG height, LONG weight, BYTE pitch, const char* face) {
  auto font = std::make_shared<CFontObject>();
  font->description.lfHeight = height;
  font->description.lfWeight = weight;
  font->description.lfPitchAndFamily = pitch;
  // Copying one character less than the array holds keeps the last byte zero, since the
  // description starts out zeroed, so a long name stays terminated.
  std::strncpy(font->description.lfFaceName, face, LF_FACESIZE - 1);
  return font;
}

std::shared_ptr<CGdiObject> makeStock(int index) {
  switch (index) {
    case WHITE_BRUSH: return makeBrush(BS_SOLID, 0xFFFFFF);
    case LTGRAY_BRUSH: return makeBrush(BS_SOLID, 0xC0C0C0);
    case GRAY_BRUSH: return makeBrush(BS_SOLID, 0x808080);
    case DKGRAY_BRUSH: return makeBrush(BS_SOLID, 0x404040);
    case BLACK_BRUSH: return makeBrush(BS_SOLID, 0x000000);
    case NULL_BRUSH: return makeBrush(BS_NULL, 0);
    case WHITE_PEN: return makePen(PS_SOLID, 0xFFFFFF);
    case BLACK_PEN: return makePen(PS_SOLID, 0x000000);
    case NULL_PEN: return makePen(PS_NULL, 0);
    // The system font is a bold proportional face with a 16-pixel cell; the
    // fixed ones use a monospaced face.
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return makeFont(16, FW_BOLD, VARIABLE_PITCH, "System");
    case ANSI_VAR_FONT: return makeFont(-11, FW_NORMAL, VARIABLE_PITCH, "MS Sans Serif");
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return makeFont(-13, FW_NORMAL, FIXED_PITCH, "Courier New");
    case DEFAULT_GUI_FONT: return makeFont(-11, FW_NORMAL, VARIABLE_PITCH, "MS Shell Dlg");
    default: return nullptr;
  }
}

}  // namespace

std::shared_ptr<CGdiObject> stockObject(int index) {
  static std::mutex mutex;
  static std::shared_ptr<CGdiObject>* stocks = new std::shared_ptr<CGdiObject>[DEFAULT_GUI_FONT + 1];
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  std::lock_guard<std::mutex> guard(mutex);
  if (!stocks[index]) {
    auto object = makeStock(index);
    if (!object) return nullptr;
    // The flag is set before the object enters the table, so remove can never see it as an
    // ordinary object. This function's mutex is taken before the table's, and that order must be
    // kept.
    object->stock = true;
    CGdiTable::instance().add(object);
    stocks[index] = object;
  }
  return stocks[index];
}

}  // namespace platform
