// The shape painter every diagram, bar background and page draws through.
//
// A painter is made for one paint (or one drawing object) over one device
// context and dropped afterwards: it reads the DC's clip box and colour depth
// once, at construction. Every primitive makes the pens, brushes and buffers
// it needs, puts the DC's previous pen and brush back and deletes its own
// before it returns; a hollow shape leaves the stock null brush selected.
// Only the brushes of the shaded fills' bands, never selected into the DC,
// are kept from call to call (boxes of one colour share their bands' colours)
// and deleted when the painter and its copies are dropped.
//
// Boxes are given as left, top, width, height in the DC's logical
// coordinates. Every box primitive draws nothing when its box lies wholly
// outside the clip box (a box that only touches the clip box's edge is drawn).
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi.h"

// The gradient shading of shapes and boxes, as stored in style and theme
// files. Modes 1 and 3 shade rows top to bottom, 2 and 4 columns left to right;
// 1 and 2 darken in 30 steps, 3 and up brighten in 20.
enum ShadingMode {
  kShadingNone = 0,
  kShadingDownDarken = 1,
  kShadingRightDarken = 2,
  kShadingDownBrighten = 3,
  kShadingRightBrighten = 4,
};

// The texts the style dialogs offer for the modes, indexed by mode.
extern const char* const kShadingModeNames[5];

// The colour whose red, green and blue are each the mean of the two colours'
// (rounded down); the high byte is 0.
COLORREF blendColors(COLORREF a, COLORREF b);

// The contrast of two colours as a ratio of their relative luminances, from
// 1 (the same) to 21 (black on white).
double contrastRatio(COLORREF a, COLORREF b);

// A colour drawn on a background that the theme chose: the colour itself
// when its contrast with the background is at least the floor, else the
// colour mixed with white (on a dark background) or black (on a light one)
// just far enough to reach the target. Fixed ink colours thus stay as they
// are on light themes and turn light on dark ones.
COLORREF readableOn(COLORREF ink, COLORREF background, double floor, double target);

// The colour a shaded shape is drawn in before the gradient is laid over it.
constexpr COLORREF kShadingMaskColor = 0x010000;

class CPainter {
 public:
  CPainter(HDC dc, int shadingMode, COLORREF background);

  HDC dc() const { return dc_; }
  int shadingMode() const { return shadingMode_; }
  int bitsPerPixel() const { return bitsPerPixel_; }
  const RECT& clipBox() const { return clipBox_; }
  COLORREF background() const { return background_; }

  // True when shapes get their gradient: a mode above 0 on 16 bits per pixel
  // or more.
  bool shading() const;
  // True when the box lies wholly outside the clip box.
  bool culled(int left, int top, int width, int height) const;

  // A line with the pen the DC holds now.
  void drawLine(int x1, int y1, int x2, int y2);
  // A line with a pen of its own (PS_SOLID, PS_DOT, ...).
  void drawStyledLine(int x1, int y1, int x2, int y2, COLORREF color, int width, int penStyle);
  // An arrow head with the DC's pen and brush: direction 0 up, 1 down, 2 left,
  // anything else right; s is half its size.
  void drawArrowHead(int tipX, int tipY, int direction, int s, bool filled);

  void drawFrame(int left, int top, int width, int height, COLORREF color, int penWidth);
  // Corner 0 uses half the width by half the height as the corner ellipse.
  void drawRoundFrame(int left, int top, int width, int height, COLORREF color, int penWidth,
                      int corner);
  void fillGradient(int left, int top, int width, int height, COLORREF color);
  void drawBox(int left, int top, int width, int height, COLORREF fill, COLORREF border,
               bool dotted);
  void drawRoundBox(int left, int top, int width, int height, COLORREF fill, COLORREF border,
                    int corner);
  void drawEllipse(int left, int top, int width, int height, COLORREF fill, COLORREF border);
  // A right triangle over the lower-left (rightHalf false) or lower-right half
  // of the box, shaded over the given background colour.
  void drawTriangle(int left, int top, int width, int height, COLORREF fill, COLORREF border,
                    COLORREF background, bool rightHalf);
  // A hexagon with its side corners on the box's middle row: its top and
  // bottom run from a quarter to three quarters of the box's width, so each
  // slanted side spans a quarter of the width over half the height.
  void drawHexagon(int left, int top, int width, int height, COLORREF fill, COLORREF border);
  // How far a row of text of that height, centred in the hexagon of the box,
  // stays from each side for the slant of the sides (0 for a box too low to
  // slant).
  static int hexagonTextInset(int boxWidth, int boxHeight, int textHeight);
  // Its outline is the mask colour when flat and absent when shaded.
  void drawDiamond(int left, int top, int width, int height, COLORREF color);
  void drawDomeMarker(int left, int top, int width, int height, COLORREF color1,
                      COLORREF color2, bool lowerHalf);
  void drawCircleMarker(int left, int top, int width, int height, COLORREF penColor,
                        COLORREF fillColor, bool inner);

  // Lays the gradient of the colour over the mask-coloured shape in the box
  // (white around it), with the painter's background colour, or the given one,
  // around the shape.
  void shadeShape(int left, int top, int width, int height, COLORREF color);
  void shadeShapeOver(int left, int top, int width, int height, COLORREF color,
                      COLORREF background);

 private:
  enum class Shape { kRoundBox, kEllipse, kTriangle, kHexagon, kDiamond };
  struct ShapeSpec {
    Shape shape;
    int left, top, width, height;
    int corner;                  // the round box's corner ellipse
    std::vector<POINT> points;   // the polygon shapes' corners, closed
  };
  void drawShadedShape(const ShapeSpec& spec, COLORREF fill, COLORREF border,
                       COLORREF shadeBackground);
  // The shape filled with the DC's pen and brush, or only its outline.
  void drawShape(const ShapeSpec& spec, bool outlineOnly);
  void drawHollow(COLORREF color, int penWidth, int penStyle, int left, int top, int right,
                  int bottom, int cornerWidth, int cornerHeight);

  // The kept brush of a band's colour, made on first use.
  HBRUSH bandBrush(COLORREF color);
  struct SBandBrushes;

  HDC dc_;
  std::shared_ptr<SBandBrushes> bandBrushes_;
  // The width of the pen of a flat fill and of a box border.
  static constexpr int kPenWidth = 1;
  int bitsPerPixel_ = 0;
  int shadingMode_;
  RECT clipBox_{0, 0, 0, 0};
  COLORREF background_;
};
