/*
 * Ties a face list, a bold box and a size list to one font. A pick rebuilds the font from the
 * changed control and the font's other two current values, inside the caller's edit function; show
 * carries the font's values back to the controls. exchange must bind the controls before they are
 * used.
 */
#include "macroviews/font_controls.h"

#include "host/font_spec.h"

namespace {
constexpr int kSmallestSize = 6;
constexpr int kLargestSize = 32;
}  // namespace

// The font is asked for at each pick, so the caller may switch which one is edited. The handlers
// keep this object's address, so it must outlive them.
void CFontControls::connect(CWnd& owner, const SIds& ids, std::function<CFontSpec&()> font, EditFrame edit) {
  owner.onCommand(ids.name, CBN_SELENDOK, [this, font, edit] {
    edit([this, &font] {
      int selected = names.GetCurSel();
      if (selected < 0) return;
      CFontSpec& spec = font();
      spec.create(names.GetLBText(selected), spec.pointSize(), spec.bold());
    });
  });
  owner.onCommand(ids.bold, BN_CLICKED, [this, font, edit] {
    edit([this, &font] {
      CFontSpec& spec = font();
      spec.create(spec.faceName(), spec.pointSize(), bold.GetCheck() == BST_CHECKED);
    });
  });
  owner.onCommand(ids.size, CBN_SELENDOK, [this, font, edit] {
    edit([this, &font] {
      int selected = sizes.GetCurSel();
      if (selected < 0) return;
      CFontSpec& spec = font();
      // Row 0 is size 6, so row 4 gives 10; addSizes must add the sizes in this order.
      spec.create(spec.faceName(), selected + kSmallestSize, spec.bold());
    });
  });
}

void CFontControls::exchange(CDataExchange* exchange, const SIds& ids) {
  DDX_Control(exchange, ids.name, names);
  DDX_Control(exchange, ids.bold, bold);
  DDX_Control(exchange, ids.size, sizes);
}

void CFontControls::addSizes(HWND owner, int sizeId) {
  for (int size = kSmallestSize; size <= kLargestSize; ++size)
    SendDlgItemMessage(owner, sizeId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(size).c_str()));
}

void CFontControls::addFaces(const std::set<std::string>& faces) {
  for (const std::string& face : faces) names.AddString(face.c_str());
}

void CFontControls::show(const CFontSpec& font) {
  names.SetCurSel(names.FindString(-1, font.faceName().c_str()));
  bold.SetCheck(font.bold() ? BST_CHECKED : BST_UNCHECKED);
  // A size outside 6 to 32 leaves no row selected.
  sizes.SetCurSel(font.pointSize() - kSmallestSize);
}

void CFontControls::enable(bool enable) {
  names.EnableWindow(enable);
  bold.EnableWindow(enable);
  sizes.EnableWindow(enable);
}
