// The relation graph's painting: the inheritance and reference lines first,
// then the nodes over their ends, each with its title band, its section
// bands, texts and roll markers.
#include <algorithm>
#include <memory>
#include <optional>

#include "analysis/class_record.h"
#include "frontend/unit_kind.h"
#include "host/font_set.h"
#include "host/gdi_scope.h"
#include "host/painter.h"
#include "macroviews/box_colors.h"
#include "macroviews/macro_theme.h"
#include "macroviews/relation_graph.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kOutline = RGB(128, 128, 128);
constexpr COLORREF kParameterColor = RGB(0, 0, 255);
constexpr COLORREF kTypeColor = RGB(255, 0, 0);
constexpr int kNodeCorner = 17;
// The fixed colours of lines, markers and member texts stay as they are where
// they read on the theme's background, and turn lighter on a dark one: lines
// and markers at a contrast of 3, texts at 4.5.
constexpr double kGraphicContrast = 3.0;
constexpr double kTextContrast = 4.5;
constexpr int kBandCorner = 14;
constexpr int kArrowHalfSize = 6;

void drawText(HDC dc, int x, int y, const std::string& text) {
  TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

class CRelationPainter {
 public:
  CRelationPainter(HDC dc, CFontSet& fonts, CMacroTheme& theme, int spacing)
      : dc_(dc),
        fonts_(fonts),
        theme_(theme),
        spacing_(spacing),
        colors_(std::make_unique<CBoxColors>(dc, theme)),
        painter_(std::make_unique<CPainter>(dc, kShadingNone, kWhite)) {}
  ~CRelationPainter() {
    // The colour context puts the DC's pen and brush back.
    painter_.reset();
    colors_.reset();
  }
  CRelationPainter(const CRelationPainter&) = delete;
  CRelationPainter& operator=(const CRelationPainter&) = delete;

  // A link's line: the arrow head under the node it leaves, the line, and
  // for a reference the diamond over the node it ends at.
  void drawRoute(const SRelationRoute& route);
  // Whether anything of the line can fall in the area.
  static bool routeMeets(const SRelationRoute& route, const RECT& area);
  void paintNode(const SRelationNodeModel& model);

 private:
  // The font and colour set of a node's title: those of its first unit's
  // kind, the defaults for an element without units.
  int titleKind(const CClassRecord& element) const;
  void paintSectionBand(const SRelationBlock& block, int innerWidth, COLORREF color, bool square);
  void paintTexts(const SRelationNodeModel& model);
  void paintMarkers(const SRelationNodeModel& model);
  COLORREF graphic(COLORREF color, COLORREF under) const {
    return readableOn(color, under, kGraphicContrast, kGraphicContrast);
  }
  COLORREF text(COLORREF color) const {
    return readableOn(color, theme_.BackGroundColor, kGraphicContrast, kTextContrast);
  }

  HDC dc_;
  CFontSet& fonts_;
  CMacroTheme& theme_;
  int spacing_;
  std::unique_ptr<CBoxColors> colors_;
  std::unique_ptr<CPainter> painter_;
};

COLORREF linkColor(int type) {
  switch (type) {
    case 1:
      return RGB(0, 130, 0);
    case 2:
      return RGB(0, 0, 200);
    case 3:
      return RGB(200, 0, 0);
    default:
      return kBlack;
  }
}

void CRelationPainter::drawRoute(const SRelationRoute& route) {
  const std::vector<POINT>& points = route.points;
  if (points.size() < 2) return;
  const COLORREF color = graphic(linkColor(route.type), theme_.BackGroundColor);
  {
    host_drawing::CScopedSelect pen = host_drawing::scopedPen(dc_, PS_SOLID, 2, color);
    host_drawing::CScopedSelect brush = host_drawing::scopedBrush(dc_, color);
    painter_->drawArrowHead(points[0].x, points[0].y, 0, kArrowHalfSize, true);
    std::optional<host_drawing::CScopedSelect> dottedPen;
    if (route.dotted) dottedPen.emplace(dc_, CreatePen(PS_DOT, 1, color), true);
    // The line starts under the arrow head.
    POINT last{points[0].x, points[0].y + kArrowHalfSize};
    for (size_t i = 1; i < points.size(); ++i) {
      painter_->drawLine(last.x, last.y, points[i].x, points[i].y);
      last = points[i];
    }
  }
  if (route.diamond)
    painter_->drawDiamond(points.back().x - 5, points.back().y - 10, 10, 10, graphic(kBlack, theme_.BackGroundColor));
}

bool CRelationPainter::routeMeets(const SRelationRoute& route, const RECT& area) {
  // The arrow head, the lines (two pixels wide) and the diamond all lie
  // within a few pixels of the box through the route's points.
  constexpr int kMargin = kArrowHalfSize + 4;
  if (route.points.empty()) return false;
  long left = route.points[0].x, right = left, top = route.points[0].y, bottom = top;
  for (const POINT& p : route.points) {
    left = std::min(left, static_cast<long>(p.x));
    right = std::max(right, static_cast<long>(p.x));
    top = std::min(top, static_cast<long>(p.y));
    bottom = std::max(bottom, static_cast<long>(p.y));
  }
  return left - kMargin <= area.right && right + kMargin >= area.left && top - kMargin <= area.bottom &&
         bottom + kMargin >= area.top;
}

int CRelationPainter::titleKind(const CClassRecord& element) const {
  return element.firstUnit() != nullptr ? unitKindGroup(element.kind) : 0;
}

void CRelationPainter::paintSectionBand(const SRelationBlock& block, int innerWidth, COLORREF color, bool square) {
  if (square) {
    painter_->fillGradient(block.x, block.y, innerWidth, block.height, color);
    return;
  }
  // The last band of a node, closed: its lower corners follow the node's.
  painter_->fillGradient(block.x, block.y, innerWidth, block.height / 2, color);
  painter_->drawRoundBox(block.x, block.y, innerWidth, block.height, color, color, kBandCorner);
}

void CRelationPainter::paintNode(const SRelationNodeModel& model) {
  if (model.element == nullptr) return;
  const CClassRecord& element = *model.element;
  const int s = spacing_;
  const int inner = model.title.width;
  colors_->prepare(element);
  const COLORREF titleColor = colors_->background(element);
  painter_->drawRoundBox(model.x + s / 2, model.y + s / 2, model.width - s, model.height - s, theme_.BackGroundColor,
                         kOutline, kNodeCorner);
  const SRelationBlock& title = model.title;
  painter_->drawRoundBox(title.x, title.y, inner, title.height, titleColor, titleColor, kBandCorner);
  if (title.open && model.anySectionLines())
    painter_->fillGradient(title.x, title.y + title.height / 2, inner, title.height - title.height / 2, titleColor);
  if (title.open) {
    const bool hasAttributes = !model.attributes.empty();
    const bool hasMethods = !model.methods.empty();
    const bool hasEtc = !model.nested.empty();
    if (hasAttributes)
      paintSectionBand(model.attributeBlock, inner, theme_.getColor(UNIT_VARIABLE).Background,
                       model.attributeBlock.open || hasMethods || hasEtc);
    if (hasMethods)
      paintSectionBand(model.methodBlock, inner, theme_.getColor(UNIT_FUNCTION).Background,
                       model.methodBlock.open || hasEtc);
    if (hasEtc)
      paintSectionBand(model.etcBlock, inner, theme_.getColor(UNIT_ENUM).Background, model.etcBlock.open);
  }
  painter_->drawRoundFrame(model.x + s / 2, model.y + s / 2, model.width - s, model.height - s, kOutline, 1,
                           kNodeCorner);
  paintTexts(model);
  paintMarkers(model);
  if (title.open && model.etcBlock.open)
    for (const SRelationNodeModel& nested : model.nested) paintNode(nested);
}

void CRelationPainter::paintTexts(const SRelationNodeModel& model) {
  const CClassRecord& element = *model.element;
  const SRelationBlock& title = model.title;
  SetBkMode(dc_, TRANSPARENT);
  const int kind = titleKind(element);
  CFontSpec& titleFont = kind != 0 ? fonts_.fontFor(kind) : fonts_.defaultFont;
  titleFont.select();
  SetTextColor(dc_, theme_.getColor(kind).Text);
  drawText(dc_, title.x + title.markerSize + 1, title.y + 1, model.shownName());
  titleFont.unselect();
  if (title.open) {
    auto sectionTitle = [&](const SRelationBlock& block, int sectionKind, const char* text) {
      CFontSpec& font = fonts_.fontFor(sectionKind);
      font.select();
      SetTextColor(dc_, theme_.getColor(sectionKind).Text);
      drawText(dc_, block.x + block.markerSize + 1, block.y + 1, text);
      font.unselect();
    };
    if (!model.attributes.empty()) sectionTitle(model.attributeBlock, UNIT_VARIABLE, "Attributes");
    if (!model.methods.empty()) sectionTitle(model.methodBlock, UNIT_FUNCTION, "Methods");
    if (!model.nested.empty()) sectionTitle(model.etcBlock, UNIT_ENUM, "Etc.");

    const SRelationBlock& attributes = model.attributeBlock;
    if (!model.attributes.empty() && attributes.open) {
      CFontSpec& font = fonts_.fontFor(UNIT_VARIABLE);
      font.select();
      SetTextColor(dc_, text(kBlack));
      int y = attributes.y + attributes.height;
      for (const SRelationAttribute& line : model.attributes) {
        drawText(dc_, attributes.x + attributes.markerSize + 1, y, line.text);
        y += line.height;
      }
      font.unselect();
    }
    const SRelationBlock& methods = model.methodBlock;
    if (!model.methods.empty() && methods.open) {
      CFontSpec& font = fonts_.fontFor(UNIT_FUNCTION);
      font.select();
      const int x = methods.x + methods.markerSize + 1;
      int y = methods.y + methods.height;
      for (const SRelationMethod& line : model.methods) {
        SetTextColor(dc_, text(kBlack));
        drawText(dc_, x, y, line.text);
        const bool parameters = model.showParameters || line.parameterText.size() == 3;
        SetTextColor(dc_, text(kParameterColor));
        drawText(dc_, x + line.width, y, parameters ? line.parameterText : " (..)");
        const bool types = model.showTypes || line.typeText.empty();
        SetTextColor(dc_, text(kTypeColor));
        drawText(dc_, x + line.width + line.parameterWidth + 1, y, types ? line.typeText : " : ..");
        y += line.height;
      }
      font.unselect();
    }
  }
  SetBkMode(dc_, OPAQUE);
}

void CRelationPainter::paintMarkers(const SRelationNodeModel& model) {
  const SRelationBlock& title = model.title;
  if (title.markerSize > 0) {
    const COLORREF ink = graphic(kBlack, colors_->background(*model.element));
    painter_->drawCircleMarker(title.x + 3, title.y + 3, title.markerSize - 3, title.markerSize - 3, ink, ink,
                               !title.open);
  }
  if (!title.open) return;
  auto marker = [&](const SRelationBlock& block, int kind) {
    const COLORREF ink = graphic(kBlack, theme_.getColor(kind).Background);
    painter_->drawCircleMarker(block.x + 2, block.y + 2, block.markerSize - 2, block.markerSize - 2, ink, ink,
                               !block.open);
  };
  if (!model.attributes.empty()) marker(model.attributeBlock, UNIT_VARIABLE);
  if (!model.methods.empty()) {
    const SRelationBlock& methods = model.methodBlock;
    const int m = methods.markerSize;
    marker(methods, UNIT_FUNCTION);
    const COLORREF ink = graphic(kBlack, theme_.getColor(UNIT_FUNCTION).Background);
    painter_->drawCircleMarker(methods.x + methods.width - 2 * m, methods.y + 2, m - 2, m - 2, ink, ink,
                               !model.showParameters);
    painter_->drawCircleMarker(methods.x + methods.width - m, methods.y + 2, m - 2, m - 2, ink, ink,
                               !model.showTypes);
  }
  if (!model.nested.empty()) marker(model.etcBlock, UNIT_ENUM);
}

}  // namespace

void CMacroRelationGraph::paint(HDC dc, int x, int y, int width, int height) {
  if (nodes_.empty() || theme_ == nullptr || fonts_ == nullptr) return;
  visible_ = {x, y, x + width, y + height};
  // A paint of part of the window (a band of its picture, the part a
  // scroll uncovered) draws only what meets that part.
  RECT clip;
  if (GetClipBox(dc, &clip) != ERROR) {
    visible_.left = std::max(visible_.left, clip.left);
    visible_.top = std::max(visible_.top, clip.top);
    visible_.right = std::min(visible_.right, clip.right);
    visible_.bottom = std::min(visible_.bottom, clip.bottom);
  }
  CRelationPainter painter(dc, *fonts_, *theme_, spacing_);
  fonts_->setDC(dc);
  // Lines and nodes outside the window are passed over before anything of
  // them is made or measured.
  for (const SRelationRoute& route : routes_) {
    if (!(route.diamond ? showReference() : showInheritance())) continue;
    if (CRelationPainter::routeMeets(route, visible_)) painter.drawRoute(route);
  }
  for (const SRelationNode& node : nodes_) {
    // A node's texts, bands and nested nodes lie inside it.
    const SRelationNodeModel& model = node.model;
    if (model.y <= visible_.bottom && model.y + model.height >= visible_.top && model.x - 2 <= visible_.right &&
        model.x + model.width + 2 >= visible_.left)
      painter.paintNode(model);
  }
}
