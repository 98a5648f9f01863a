// The Nassi-Shneiderman layout: captions and their sizes at the three zoom
// ratios, if chains, loops, switches and try blocks measured, widened and
// placed, the title block, the captions fitted at ratio 4, and the shape of
// whole diagrams (every block inside its parent, no two statement blocks on
// one another, every column filled to its bottom).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "frontend/unit_kind.h"
#include "nsd_fixture.h"

namespace {

using flow_test::inFunction;
using nsd_test::CNSDFixture;
using nsd_test::describe;
using nsd_test::kOriginX;
using nsd_test::kOriginY;

// The default metrics: text margins 2 and 2, statement distance 1, loop
// width 30, try/catch frame 20 by 10, start 5 and 5.
constexpr int kMargins = 2 * 2 + 2;
constexpr int kLeft = 5 + kOriginX;
constexpr int kTop = 5 + kOriginY;

TEST(NSDLayoutTest, StatementBlocksTakeTheirCaptionsByZoomRatio) {
  struct Case {
    const char* body;
    int ratio;
    std::vector<std::string> captions;
    int textChars;   // the widest caption, in characters
    int widthChars;  // the block: the widest caption it was sized by
    int lines;       // caption lines it was sized by
  } cases[] = {
      {"a;", 16, {"a;"}, 2, 2, 1},
      {"a; b; return;", 16, {"a;", "b;", "return;"}, 7, 7, 3},
      // A quarter of the first text and ".." size the block ("..", "  :");
      // the whole text is then cut to the block's final width: the longest
      // prefix that leaves room for "..".
      {"a; b; return;", 4, {"a;", "  :"}, 2, 3, 2},
      {"alpha = beta + gamma;", 4, {"alpha.."}, 7, 7, 1},
      // A text too short for a quarter: ".." alone sized the block, and no
      // character fits beside it.
      {"a;", 4, {".."}, 2, 2, 1},
      {"a; b; return;", 1, {" "}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    CNSDFixture nsd(inFunction(c.body), c.ratio);
    const int cw = nsd.advance(), ch = nsd.lineHeight();
    SCOPED_TRACE(std::string(c.body) + " at " + std::to_string(c.ratio) + "\n" + describe(nsd.root()));
    ASSERT_EQ(nsd.root().children.size(), 1u);
    const SNSDBlock& block = nsd.at({0});
    EXPECT_EQ(block.kind, UNIT_EXPRESSION_STATEMENT);
    EXPECT_EQ(block.captions, c.captions);
    EXPECT_EQ(block.textWidth, c.textChars * cw + kMargins);
    EXPECT_EQ(block.textHeight, c.lines * ch + (c.lines - 1) + kMargins);
    // Alone in the diagram, the block is the whole column, at the start
    // point past the origin; the content reaches the far margin.
    EXPECT_EQ(block.x, kLeft);
    EXPECT_EQ(block.y, kTop);
    EXPECT_EQ(block.width, c.widthChars * cw + kMargins);
    EXPECT_EQ(block.height, block.textHeight);
    EXPECT_EQ(nsd.diagram().contentWidth(), kLeft + block.width + 5);
    EXPECT_EQ(nsd.diagram().contentHeight(), kTop + block.height + 5);
  }
}

TEST(NSDLayoutTest, AnIfChainHoldsTheRestOfTheChainInItsNoColumn) {
  CNSDFixture nsd(inFunction("if (c) a; else if (d) bb; else ccc;\nz;"));
  const int cw = nsd.advance(), ch = nsd.lineHeight();
  SCOPED_TRACE(describe(nsd.root()));
  ASSERT_EQ(nsd.root().children.size(), 4u);
  const SNSDBlock& ifBlock = nsd.at({0});
  const SNSDBlock& elseIf = nsd.at({1});
  const SNSDBlock& elseBlock = nsd.at({2});
  const SNSDBlock& after = nsd.at({3});
  EXPECT_EQ(ifBlock.kind, UNIT_IF);
  EXPECT_EQ(elseIf.kind, UNIT_ELSE_IF);
  EXPECT_EQ(elseBlock.kind, UNIT_ELSE);
  EXPECT_EQ(elseIf.captions, std::vector<std::string>{"d"});  // the whole condition of an else-if

  // Sizes from the last element back: the labels "Yes" and "No" in the
  // fixed face, each header a caption line and a label row high.
  const int yes = 3 * cw, no = 2 * cw, rowHeight = ch;
  // Each branch has room for its label beside the V and two pixels either
  // side of it.
  const int yesMin = yes + rowHeight + 4, noMin = no + rowHeight + 7;
  const int headerWidth = std::max((cw + kMargins) * 15 / 10, yes + no + 2 * rowHeight);
  const int header = ch + kMargins + rowHeight;
  EXPECT_EQ(ifBlock.textWidth, headerWidth);
  EXPECT_EQ(ifBlock.textHeight, header);
  const int elseWidth = std::max(noMin, 4 * cw + kMargins);
  const int elseIfInner = std::max(3 * cw + kMargins, yesMin);
  const int elseIfWidth = std::max(headerWidth + 2, std::max(noMin, elseWidth) + elseIfInner);
  const int ifInner = std::max(2 * cw + kMargins, yesMin);
  const int ifWidth = std::max(headerWidth + 2, std::max(noMin, elseIfWidth) + ifInner);
  EXPECT_EQ(ifBlock.width, ifWidth);
  // The column is as wide as the chain; the statement below fills it.
  EXPECT_EQ(after.width, ifWidth);
  // The yes columns are one pixel wider than their contents; each split is
  // scaled to the width its element is finally given, the else takes the
  // rest.
  EXPECT_EQ(ifBlock.split, ifInner + 1);
  EXPECT_EQ(elseIf.width, ifWidth - ifBlock.split);
  EXPECT_EQ(elseIf.split, elseIf.width * (elseIfInner + 1) / elseIfWidth);
  EXPECT_EQ(elseBlock.width, elseIf.width - elseIf.split);
  // Heights: the else-if hangs below the if's header, the else below both.
  const int statement = ch + kMargins;
  EXPECT_EQ(ifBlock.height, header + header + statement);
  EXPECT_EQ(elseIf.height, ifBlock.height - header);
  EXPECT_EQ(elseBlock.height, elseIf.height - header);
  // Positions: each element of the chain right of the split before it.
  EXPECT_EQ(ifBlock.x, kLeft);
  EXPECT_EQ(ifBlock.y, kTop);
  EXPECT_EQ(elseIf.x, kLeft + ifBlock.split);
  EXPECT_EQ(elseIf.y, kTop + header);
  EXPECT_EQ(elseBlock.x, elseIf.x + elseIf.split);
  EXPECT_EQ(elseBlock.y, elseIf.y + header);
  EXPECT_EQ(nsd.at({0, 0}).y, kTop + header);               // a, in the yes column
  EXPECT_EQ(nsd.at({0, 0}).height, ifBlock.height - header);  // down to the chain's bottom
  EXPECT_EQ(after.y, kTop + ifBlock.height);
}

TEST(NSDLayoutTest, AnElseIsPlacedOnlyInTheNoColumnOfItsIf) {
  // A compile-time if is an if; an else or else if that follows no if
  // (code the analysis could not read) gives its statements its place or
  // stands as an if, so that no block lands on another.
  struct Case {
    const char* body;
    std::vector<int> kinds;  // the root's blocks
    const char* condition;   // the first if's caption
  } cases[] = {
      {"if constexpr (N > 4) { x; } else { y; }\nz;", {UNIT_IF, UNIT_ELSE, 49}, "N > 4"},
      {"x; else { y; w; }\nz;", {49, 49, 49}, nullptr},
      {"x; else if (c) y; else w;\nz;", {49, UNIT_IF, UNIT_ELSE, 49}, "c"},
  };
  for (const Case& c : cases) {
    CNSDFixture nsd(inFunction(c.body));
    SCOPED_TRACE(c.body + ("\n" + describe(nsd.root())));
    std::vector<int> kinds;
    for (const SNSDBlock& b : nsd.root().children) kinds.push_back(b.kind);
    EXPECT_EQ(kinds, c.kinds);
    const SNSDBlock* above = nullptr;
    for (const SNSDBlock& b : nsd.root().children) {
      if (b.kind == UNIT_IF && c.condition != nullptr) {
        EXPECT_EQ(b.captions.front(), c.condition);
      }
      if (b.kind == UNIT_ELSE) {
        // Right of the split of its if, below its header.
        ASSERT_NE(above, nullptr);
        EXPECT_EQ(b.x, above->x + above->split);
        EXPECT_EQ(b.y, above->y + above->textHeight);
        continue;
      }
      if (above != nullptr) {
        EXPECT_EQ(b.y, above->y + above->height);
      }
      above = &b;
    }
  }
}

TEST(NSDLayoutTest, LoopsFrameTheirBodies) {
  CNSDFixture nsd(inFunction("while (w) { }\ndo { x; } while (c);\nfor (i = 0; i < n; i++) y;"));
  const int cw = nsd.advance(), ch = nsd.lineHeight();
  SCOPED_TRACE(describe(nsd.root()));
  ASSERT_EQ(nsd.root().children.size(), 3u);
  const SNSDBlock& whileBlock = nsd.at({0});
  const SNSDBlock& doBlock = nsd.at({1});
  const SNSDBlock& forBlock = nsd.at({2});
  // An empty loop still has a body, one loop width wide and one caption
  // high; a caption is never lower than the loop width.
  EXPECT_EQ(whileBlock.captions, std::vector<std::string>{"While: w"});
  EXPECT_EQ(whileBlock.textHeight, std::max(ch + kMargins, 30));
  EXPECT_EQ(whileBlock.innerWidth, nsd.root().children[0].width - 30);
  EXPECT_EQ(whileBlock.innerHeight, whileBlock.textHeight);
  EXPECT_EQ(whileBlock.height, 2 * whileBlock.textHeight);
  // The do-while: the condition of its while at the bottom, the body on top.
  EXPECT_EQ(doBlock.units.size(), 2u);
  EXPECT_EQ(doBlock.captions, std::vector<std::string>{"Do-While: c"});
  EXPECT_EQ(doBlock.y, whileBlock.y + whileBlock.height);
  EXPECT_EQ(nsd.at({1, 0}).x, kLeft + 30);
  EXPECT_EQ(nsd.at({1, 0}).y, doBlock.y);
  EXPECT_EQ(doBlock.height, nsd.at({1, 0}).height + doBlock.textHeight);
  // The for: its header between the parentheses, the body right of the bar
  // and below the caption.
  EXPECT_EQ(forBlock.captions, std::vector<std::string>{"For: i = 0; i < n; i++"});
  EXPECT_EQ(forBlock.textWidth, 22 * cw + kMargins);
  EXPECT_EQ(nsd.at({2, 0}).x, kLeft + 30);
  EXPECT_EQ(nsd.at({2, 0}).y, forBlock.y + forBlock.textHeight);
  EXPECT_EQ(nsd.at({2, 0}).width, forBlock.width - 30);
  // The widest loop sets the column.
  EXPECT_EQ(forBlock.width, forBlock.textWidth);
  EXPECT_EQ(whileBlock.width, forBlock.width);
}

TEST(NSDLayoutTest, CasesShareTheSwitchWidthByTheirMeasuredWidths) {
  // Alone, the switch keeps its cases' measured widths; below a wider
  // statement they share its width in proportion, the last taking what
  // rounding leaves.
  const std::string cases = "switch (v) { case 1: a; break; case 22: bbbbbbb; break; default: cccccccccccccc; }";
  CNSDFixture alone(inFunction(cases));
  CNSDFixture wide(inFunction("a_long_statement_that_is_wider_than_the_switch_below_it = 1;\n" + cases));
  SCOPED_TRACE(describe(wide.root()));
  const SNSDBlock& narrow = alone.at({0});
  const SNSDBlock& widened = wide.at({1});
  ASSERT_EQ(narrow.children.size(), 3u);
  ASSERT_EQ(widened.children.size(), 3u);
  int measured = 0;
  for (const SNSDBlock& c : narrow.children) measured += c.width;
  EXPECT_EQ(measured, narrow.width);
  const int total = widened.width;
  EXPECT_GT(total, measured);
  int given = 0;
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(widened.children[i].width, total * narrow.children[i].width / measured) << i;
    given += widened.children[i].width;
  }
  EXPECT_EQ(widened.children[2].width, total - given);
  // Side by side under the switch's header, each as tall as the tallest
  // caption over the tallest body.
  int x = widened.x;
  for (const SNSDBlock& c : widened.children) {
    EXPECT_EQ(c.x, x);
    EXPECT_EQ(c.y, widened.y + widened.textHeight);
    EXPECT_EQ(c.height, widened.height - widened.textHeight);
    x += c.width;
  }
  EXPECT_EQ(widened.children[2].kind, UNIT_DEFAULT);
  EXPECT_EQ(widened.children[0].captions, std::vector<std::string>{"1"});
}

TEST(NSDLayoutTest, CutCaseLabelsKeepWhatSetsThemApart) {
  // Labels that begin alike are cut where they part from one another; a
  // label that fits whole, or whose cut would be no shorter, stays whole.
  struct Case {
    const char* labels;  // the case labels, ";" after each
    int ratio;
    int textWidth;  // in characters; 0 keeps the style's
    std::vector<std::string> captions;
  } cases[] = {
      {"Channel::Kind::Audio; Channel::Kind::Video; Channel::Kind::Subtitle;", 4, 0,
       {"..Audio", "..Video", "..Subti.."}},
      {"ERROR_FILE_NOT_FOUND; ERROR_PATH_NOT_FOUND; ERROR_ACCESS_DENIED;", 4, 0,
       {"..FILE_..", "..PATH_..", "..ACCE.."}},
      {"kAudioIn; kAudioOut;", 4, 0, {"..In", "..Out"}},
      {"Kind::A; Kind::AB;", 4, 0, {"..A", "..AB"}},
      {"1; 2; 'x';", 4, 0, {"1", "2", "'x'"}},
      {"SOME_VERY_LONG_NAME;", 4, 0, {"SOME.."}},
      {"Channel::Kind::Audio; Channel::Kind::Video;", 16, 0, {"Channel::Kind::Audio", "Channel::Kind::Video"}},
      {"Channel::Kind::Audio; Channel::Kind::Video;", 16, 12, {"..Audio", "..Video"}},
      {"Channel::Kind::Audio; Channel::Kind::Video;", 1, 0, {" ", " "}},
  };
  for (const Case& c : cases) {
    std::string body = "switch (v) {";
    std::string labels = c.labels;
    for (size_t end; (end = labels.find(';')) != std::string::npos; labels.erase(0, end + 1))
      body += " case " + labels.substr(0, end) + ": x; break;";
    body += " }";
    CNSDFixture plain(inFunction(body), c.ratio);
    CNSDFixture fixed(inFunction(body), c.ratio, [&c, &plain](SNSDStyle& s) {
      if (c.textWidth > 0) s.TextWidth = c.textWidth * plain.advance();
    });
    SCOPED_TRACE(body + " at " + std::to_string(c.ratio) + "\n" + describe(fixed.root()));
    std::vector<std::string> captions;
    for (const SNSDBlock& head : fixed.at({0}).children) captions.push_back(head.captions.at(0));
    EXPECT_EQ(captions, c.captions);
  }
  // In a switch that a wider block stretches, the heads show their labels
  // whole where they fit.
  CNSDFixture wide(inFunction("a_statement_wide_enough_to_stretch_the_switch_below_it(" + std::string(200, 'x') + ");\n"
                              "switch (e) { case ERROR_FILE_NOT_FOUND: x; case ERROR_PATH_NOT_FOUND: y; }"),
                   4);
  SCOPED_TRACE(describe(wide.root()));
  const SNSDBlock& sw = wide.at({1});
  ASSERT_EQ(sw.children.size(), 2u);
  EXPECT_EQ(sw.children[0].captions.at(0), "ERROR_FILE_NOT_FOUND");
  EXPECT_EQ(sw.children[1].captions.at(0), "ERROR_PATH_NOT_FOUND");
  for (const SNSDBlock& head : sw.children) {
    const std::string& caption = head.captions.at(0);
    // The head's slant keeps a line's height of its width.
    EXPECT_LE(static_cast<int>(caption.size()) * wide.advance() + kMargins + wide.lineHeight() + kMargins, head.width)
        << caption;
  }
}

TEST(NSDLayoutTest, ACaseLabelDeeperThanItsSwitchIsAStatementBox) {
  // A resumable function jumps back into a loop of its switch: the label
  // has no column there. It is a box of its own, as a goto label is, with
  // the statement it labels below it.
  struct Case {
    const char* body;
    std::initializer_list<size_t> column;  // the path of the loop
  } cases[] = {
      {"switch (s) { case 1: for (;;) { x; default: y; } }", {0, 0, 0}},
      {"while (c) { x; case 2: y; }", {0}},
  };
  for (const Case& c : cases) {
    CNSDFixture nsd(inFunction(c.body));
    SCOPED_TRACE(c.body + ("\n" + describe(nsd.root())));
    const SNSDBlock& loop = nsd.at(c.column);
    ASSERT_EQ(loop.children.size(), 3u);
    const SNSDBlock& label = loop.children[1];
    EXPECT_EQ(label.kind, UNIT_EXPRESSION_STATEMENT);
    ASSERT_EQ(label.captions.size(), 1u);
    EXPECT_EQ(label.captions.front().substr(label.captions.front().size() - 1), ":");
    EXPECT_EQ(loop.children[2].captions, std::vector<std::string>{"y;"});
    // One below the other, each as wide as the loop's body.
    for (size_t i = 1; i < 3; ++i) {
      EXPECT_EQ(loop.children[i].y, loop.children[i - 1].y + loop.children[i - 1].height) << i;
      EXPECT_EQ(loop.children[i].x, loop.children[0].x) << i;
      EXPECT_EQ(loop.children[i].width, loop.innerWidth) << i;
    }
  }
}

TEST(NSDLayoutTest, TryAndCatchFrameTheirBodies) {
  CNSDFixture nsd(inFunction("try { a; } catch (E& e) { b; }"));
  SCOPED_TRACE(describe(nsd.root()));
  const SNSDBlock& tryBlock = nsd.at({0});
  const SNSDBlock& catchBlock = nsd.at({1});
  EXPECT_EQ(tryBlock.kind, UNIT_TRY);
  EXPECT_EQ(catchBlock.captions, std::vector<std::string>{"Catch: E & e"});
  for (const SNSDBlock* frame : {&tryBlock, &catchBlock}) {
    const SNSDBlock& body = frame->children.at(0);
    EXPECT_EQ(body.x, frame->x + 10);
    EXPECT_EQ(body.y, frame->y + frame->textHeight);
    EXPECT_EQ(body.width, frame->width - 20);
    EXPECT_EQ(frame->height, frame->textHeight + body.height + 10);
  }
  EXPECT_EQ(catchBlock.y, tryBlock.y + tryBlock.height);
}

TEST(NSDLayoutTest, TheTitleBlockMovesTheDiagramDown) {
  const std::string code = inFunction("x;");
  CNSDFixture plain(code);
  CNSDFixture titled(code, 16, [](SNSDStyle& s) { s.ShowTitle = true; });
  EXPECT_EQ(plain.diagram().titleHeight(), 0);
  EXPECT_EQ(plain.diagram().title(), "");
  const int cw = titled.advance(), ch = titled.lineHeight();
  EXPECT_EQ(titled.diagram().title(), "Nassi-Shneiderman Diagrams - f");
  EXPECT_EQ(titled.diagram().titleWidth(), 30 * cw + 8);
  EXPECT_EQ(titled.diagram().titleHeight(), ch + 2 + 4);
  EXPECT_EQ(titled.at({0}).y, plain.at({0}).y + titled.diagram().titleHeight());
  // The title is wider than the one statement: it sets the content width.
  EXPECT_EQ(titled.diagram().contentWidth(), titled.diagram().titleWidth() + 10 + kOriginX);
  EXPECT_EQ(titled.diagram().contentHeight(), plain.diagram().contentHeight() + titled.diagram().titleHeight());
}

TEST(NSDLayoutTest, AtRatioFourCaptionsAreCutToTheirBlocks) {
  // In a narrow yes column, the statement's whole text no longer fits: it is
  // cut character by character and ends in "..", within the block.
  CNSDFixture nsd(inFunction("if (a) x = first_value + second_value;\n"
                             "else y = a_much_longer_statement + that_makes_the_header_wide;"),
                  4);
  SCOPED_TRACE(describe(nsd.root()));
  const SNSDBlock& statement = nsd.at({0, 0});
  ASSERT_EQ(statement.captions.size(), 1u);
  const std::string& caption = statement.captions.front();
  const std::string whole = "x = first_value + second_value;";
  ASSERT_GE(caption.size(), 3u);
  EXPECT_EQ(caption.substr(caption.size() - 2), "..");
  EXPECT_EQ(whole.compare(0, caption.size() - 2, caption, 0, caption.size() - 2), 0) << caption;
  const int cw = nsd.advance();
  // The longest prefix that leaves room for "..".
  const int room = statement.width - kMargins;
  const int kept = static_cast<int>(caption.size()) - 2;
  EXPECT_LE(kept * cw, room - 2 * cw);
  EXPECT_GT((kept + 1) * cw, room - 2 * cw);
  EXPECT_EQ(statement.textWidth, (kept + 2) * cw + kMargins);
  // The header's condition had room enough: it shows whole.
  EXPECT_EQ(nsd.at({0}).captions, std::vector<std::string>{"a"});
}

TEST(NSDLayoutTest, WithoutTheSimpleIfTheConditionIsBrokenAtFourFifths) {
  CNSDFixture nsd(inFunction("if (abcde == fghij) x;"), 16, [](SNSDStyle& s) { s.MarkSimpleIf = false; });
  // "abcde == fghij" is 14 characters: the break falls after 11.
  EXPECT_EQ(nsd.at({0}).captions, (std::vector<std::string>{"abcde == fg", "hij"}));
  CNSDFixture quarter(inFunction("if (abcde == fghij) x;"), 4, [](SNSDStyle& s) { s.MarkSimpleIf = false; });
  EXPECT_EQ(quarter.at({0}).captions, std::vector<std::string>{"ab.."});
}

// Every placed block lies inside its parent's area; statement blocks never
// lie on one another; each column is filled to its bottom.
void expectSoundShape(CNSDFixture& nsd, const std::string& where) {
  SCOPED_TRACE(where + "\n" + describe(nsd.root()));
  std::vector<const SNSDBlock*> leaves;
  bool sound = true;
  auto inside = [](const SNSDBlock& inner, const SNSDBlock& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
  };
  std::function<void(const SNSDBlock&)> walk = [&](const SNSDBlock& block) {
    for (const SNSDBlock& child : block.children) {
      if (child.kind == 0) continue;
      if (child.width < 0 || child.height < 0) sound = false;
      if (block.kind != NSD_ROOT && !inside(child, block)) {
        ADD_FAILURE() << "block " << child.kind << " at " << child.x << "," << child.y << " leaves its parent "
                      << block.kind << " at " << block.x << "," << block.y;
      }
      if (child.kind == UNIT_EXPRESSION_STATEMENT) leaves.push_back(&child);
      walk(child);
    }
  };
  walk(nsd.root());
  EXPECT_TRUE(sound);
  for (size_t i = 0; i < leaves.size(); ++i)
    for (size_t j = i + 1; j < leaves.size(); ++j) {
      const SNSDBlock& a = *leaves[i];
      const SNSDBlock& b = *leaves[j];
      const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
      EXPECT_TRUE(apart) << "statements at " << a.x << "," << a.y << " and " << b.x << "," << b.y << " overlap";
    }
  // The top-level column ends where the content's bottom margin begins.
  int bottom = 0, right = 0;
  for (const SNSDBlock& child : nsd.root().children) {
    if (child.kind == 0) continue;
    bottom = std::max(bottom, child.y + child.height);
    right = std::max(right, child.x + child.width);
  }
  const int startX = std::clamp(nsd.style().StartX, 0, 4096), startY = std::clamp(nsd.style().StartY, 0, 4096);
  if (!nsd.root().children.empty()) {
    EXPECT_EQ(bottom + startY, nsd.diagram().contentHeight());
    EXPECT_LE(right + startX, nsd.diagram().contentWidth());
  }
}

std::string readSample(const std::string& name) {
  const std::string path = std::string(PLOTRA_SOURCE_DIR) + "/samples/Warehouse/src/" + name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(NSDLayoutTest, WholeDiagramsKeepTheirShapeAtEveryRatio) {
  const std::string tricky = R"(
void deep(int a) {
  if (a > 0) { while (a < 10) { for (int i = 0; i < a; ++i) { if (i % 2) { do { a++; if (a == 7) break; }
  while (a < 5); } else { switch (i) { case 1: a--; break; default: a += 2; } } } } }
  else if (a < -100) { } else { ; }
}
void empty(int a) { if (a) { } while (a) { } for (;;) { } do { } while (a); switch (a) { case 1: case 2: break; default: ; } }
int cases(int c) {
  switch (c) { case 0: return 10; case 4: case 5: return 7; case 7: { int x = c; return x; } case 8: goto end;
  case 10: if (c) return 1; else return 2; case 11: while (c > 0) c--; break; default: break; }
end:
  return c;
}
void nested(int a) { if (a) if (a > 1) x; else y; else if (b) { try { throw (a); } catch (...) { z; } } }
void leading(int v) { switch (v) { first(); case 1: one(); } }
)";
  struct Source {
    std::string code;
    std::vector<std::string> functions;
  } sources[] = {
      {tricky, {"deep", "empty", "cases", "nested", "leading"}},
      {readSample("commands.cpp"), {"parseCommand", "runCommand", "runScript"}},
      {readSample("inventory.cpp"), {""}},
  };
  for (const Source& source : sources)
    for (const std::string& function : source.functions)
      for (int ratio : {1, 4, 16})
        for (bool simpleIf : {true, false}) {
          CNSDFixture nsd(source.code, ratio, [&](SNSDStyle& s) { s.MarkSimpleIf = simpleIf; }, function);
          expectSoundShape(nsd, function + " at " + std::to_string(ratio) + (simpleIf ? "" : " without simple if"));
        }
}

TEST(NSDLayoutTest, AHandEditedStyleOfNothingOrTooMuchLaysOutWithoutFailing) {
  const std::string code = inFunction("if (a) b; else c;\nswitch (d) { case 1: e; default: f; }\nwhile (g) h;");
  // Every metric 0: frames and margins of nothing.
  CNSDFixture nothing(code, 16, [](SNSDStyle& s) {
    for (int* metric : {&s.StartX, &s.StartY, &s.LoopWidth, &s.TryCatchWidth, &s.TryCatchHeight, &s.StatementDistance,
                        &s.TextMarginWidth, &s.TextMarginHeight, &s.TitleMarginWidth, &s.TitleMarginHeight})
      *metric = 0;
  });
  expectSoundShape(nothing, "metrics of 0");
  // Metrics past any sense are held to a bound, so nothing overflows.
  CNSDFixture huge(code, 16, [](SNSDStyle& s) {
    for (int* metric : {&s.StartX, &s.LoopWidth, &s.TextMarginWidth, &s.StatementDistance}) *metric = 2147483647;
    s.TextMarginHeight = -2147483647;
  });
  EXPECT_GT(huge.diagram().contentWidth(), 0);
  EXPECT_LT(huge.diagram().contentWidth(), 100000);
}

}  // namespace
