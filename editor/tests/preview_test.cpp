// The flow and Nassi-Shneiderman previews over sample sources of the test's
// own install folder: which function they draw, when they lay out again,
// what a paint shows while busy or inside another paint, the hover of the
// flow preview and the title block of the NSD preview.
#include "editor/editor_globals.h"
#include "editor/flow_preview_view.h"
#include "editor/nsd_preview_view.h"
#include "editor_fixture.h"
#include "frontend/source_unit.h"
#include "functionviews/flow_chart.h"
#include "functionviews/nsd_holder.h"
#include "platform/surface.h"

namespace {

constexpr COLORREF kBackground = 0x405060;  // no shape of the default styles has it

// A top-level window holding one preview, as a page holds it.
class PreviewTest : public editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    host_.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 420, 700}, nullptr, 0);
    // Both styles get the test's own background before a view exists, so a pixel of another colour
    // means that something was drawn.
    flowStyle_.BackGroundColor = kBackground;
    nsdStyle_.BackGroundColor = kBackground;
  }
  void TearDown() override {
    host_.DestroyWindow();  // the views go with their windows
    EditorTest::TearDown();
  }
  template <class View, class Style>
  View* make(Style& style) {
    // Never deleted here: the view goes when its window is destroyed, either by the test or with
    // the host.
    auto* view = new View;
    view->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 410, 690}, &host_, View::kViewId, nullptr);
    // The sample is read at this point, so a test that wants another source must put the file in
    // place before calling make().
    view->analyseSample();
    // The view keeps the address, so later changes to the fixture's style reach it, but a new
    // layout has to be asked for through relayout.
    view->style = &style;
    return view;
  }
  // Forces a full paint and returns the window's live surface. The next paint changes what the
  // reference shows, so a caller that wants to compare two states must copy the first.
  static const platform::CSurface& paint(CWnd* view) {
    view->Invalidate(TRUE);
    view->UpdateWindow();
    return *platform::windowSurface(view->m_hWnd);
  }
  static bool onlyBackground(const platform::CSurface& surface) {
    for (int y = 0; y < surface.height(); ++y)
      for (int x = 0; x < surface.width(); ++x)
        if (surface.pixel(x, y) != kBackground) return false;
    return true;
  }

  CWnd host_;
  SFlowStyle flowStyle_;
  SNSDStyle nsdStyle_;
};

TEST_F(PreviewTest, WithoutAFunctionToDrawOnlyTheBackgroundOfTheStyleIsPainted) {
  const std::pair<const char*, const char*> samples[] = {
      {"missing", nullptr},
      {"a declaration first", "int declared(int value);\nint later(int v) { return v; }\n"},
  };
  for (const auto& [what, source] : samples) {
    // Removed in every round, so that "missing" really has no file and the second sample does not
    // meet an old one.
    platform::removeFile(install_.win("flowpreview.dat"));
    if (source != nullptr) install_.write("flowpreview.dat", source);
    CFlowPreviewView* view = make<CFlowPreviewView>(flowStyle_);
    // In the second sample a definition follows the declaration, yet no function is chosen: the
    // view does not search on past the declaration.
    EXPECT_EQ(view->function(), nullptr) << what;
    EXPECT_TRUE(onlyBackground(paint(view))) << what;
    flowStyle_.BackGroundColor = 0x00FF00;
    view->relayout = true;
    EXPECT_EQ(paint(view).pixel(5, 5), 0x00FF00u) << what;
    flowStyle_.BackGroundColor = kBackground;
    // Takes this round's view away before the next one is made at the same place in the host.
    view->DestroyWindow();
  }
}

TEST_F(PreviewTest, TheFlowPreviewLaysOutOnlyWhenAskedAndAtTheRatioItIsGiven) {
  CFlowPreviewView* view = make<CFlowPreviewView>(flowStyle_);
  ASSERT_NE(view->function(), nullptr);
  EXPECT_EQ(functionName(*view->function()), "countWords");
  paint(view);
  // Kept only to compare addresses: the same pointer after another paint means that the chart was
  // not built again.
  const CFlowChart* first = view->chart();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ratioStyle, &flowStyle_.Ratio1x);
  EXPECT_FALSE(view->relayout);
  paint(view);
  EXPECT_EQ(view->chart(), first);  // a paint without a change only paints

  // The cell belongs to the current chart, so it is used only before the next layout is requested.
  const SFlowCell& cell = view->chart()->body.children.front();
  POINT inside{cell.x + cell.width / 2, cell.y + cell.height / 2};
  EXPECT_NE(paint(view).pixel(inside.x, inside.y), kBackground);

  // Busy, or inside another paint of a flow preview: the background alone.
  view->busy = true;
  EXPECT_TRUE(onlyBackground(paint(view)));
  view->busy = false;
  // Holding the lock stands for a paint in progress. It must be released again, or the paints
  // below would show only the background.
  ASSERT_TRUE(flowPreviewLock.tryLock());
  EXPECT_TRUE(onlyBackground(paint(view)));
  flowPreviewLock.release();

  // A copy of the size at 1x, taken before the ratio changes, to show that the content grows at
  // 16x.
  SIZE small = view->contentSize();
  view->zoomRatio = 16;
  view->relayout = true;
  paint(view);
  EXPECT_EQ(view->chart()->ratioStyle, &flowStyle_.Ratio16x);
  EXPECT_EQ(view->chart()->body.children.front().width, flowStyle_.Ratio16x.XSize);
  EXPECT_GT(view->contentSize().cx, small.cx);
  editor_test::keepPicture(host_.m_hWnd, "flow_preview_x16.png");
}

TEST_F(PreviewTest, TheMouseOverAShapeShowsItsDetailsBox) {
  CFlowPreviewView* view = make<CFlowPreviewView>(flowStyle_);
  // Set before the first paint, which lays out without being asked, so relayout need not be set.
  view->zoomRatio = 4;
  paint(view);
  const SFlowCell& cell = view->chart()->body.children.front();
  // Copied by value, because the surface that paint() returns is the one the hovered paint will
  // draw on.
  platform::CSurface plain = paint(view);
  // Two pixels inside the shape's upper left corner, which is enough for the chart to find the
  // cell.
  SendMessage(view->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(cell.x + 2, cell.y + 2));
  EXPECT_EQ(view->chart()->hoveredCell(), &cell);
  const platform::CSurface& hovered = paint(view);
  // The box stands right of the shape.
  int changed = 0;
  // Compares one pixel row, five below the shape's top, starting ten pixels to its right. More
  // than 20 changed pixels are taken as the box.
  for (int x = cell.x + cell.width + 10; x < hovered.width(); ++x)
    if (hovered.pixel(x, cell.y + 5) != plain.pixel(x, cell.y + 5)) ++changed;
  EXPECT_GT(changed, 20);
  editor_test::keepPicture(host_.m_hWnd, "flow_preview_hover.png");

  // A point outside the shapes ends the hover, and the next paint must remove the box again. Every
  // seventh pixel of the same row is compared for that.
  SendMessage(view->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
  EXPECT_EQ(view->chart()->hoveredCell(), nullptr);
  const platform::CSurface& off = paint(view);
  for (int x = 0; x < off.width(); x += 7) EXPECT_EQ(off.pixel(x, cell.y + 5), plain.pixel(x, cell.y + 5)) << x;
}

TEST_F(PreviewTest, TheNSDPreviewDrawsAtRatio16WithTheFunctionsNameInItsTitle) {
  CNSDPreviewView* view = make<CNSDPreviewView>(nsdStyle_);
  ASSERT_NE(view->function(), nullptr);
  paint(view);
  ASSERT_NE(view->holder(), nullptr);
  // No ratio was set on this view; 16 is what it uses by itself.
  EXPECT_EQ(view->holder()->zoomRatio, 16);
  EXPECT_EQ(view->holder()->diagram->title(), "");
  SIZE without = view->contentSize();
  editor_test::keepPicture(host_.m_hWnd, "nsd_preview.png");

  nsdStyle_.ShowTitle = true;
  view->relayout = true;
  paint(view);
  // The title block adds height to the content, so a larger cy shows that room was made for it.
  EXPECT_GT(view->contentSize().cy, without.cy);
  EXPECT_EQ(view->holder()->diagram->title(), "Nassi-Shneiderman Diagrams - readRecords");
  editor_test::keepPicture(host_.m_hWnd, "nsd_preview_title.png");

  view->busy = true;
  EXPECT_TRUE(onlyBackground(paint(view)));
  view->busy = false;
  // The NSD preview has a lock of its own, separate from that of the flow preview, with the same
  // effect on a paint.
  ASSERT_TRUE(nsdPreviewLock.tryLock());
  EXPECT_TRUE(onlyBackground(paint(view)));
  nsdPreviewLock.release();
}

}  // namespace
