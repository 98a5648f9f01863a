// The function views' checks beyond the flow chart: each finds the fault
// planted in sound data, and a sound file passes whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "view_check.h"

namespace {

// One fault to a line, for the message of a failed expectation; no faults give an empty string.
std::string joined(const std::vector<std::string>& faults) {
  std::string out;
  for (const std::string& fault : faults) out += fault + "\n";
  return out;
}

// Each case gives a text's own rectangle, then the shape it belongs to, then its words. A planted
// fault breaks one rule alone, so the single fault asked for below shows that no other check fires
// along with it.
TEST(ViewCheck, FindsTextsOutOfTheirShapesAndOverEachOther) {
  using Text = CNSDDiagram::SPaintedText;
  // The sound pair fits in these 100 by 40 pixels with rows 5 to 18 and 20 to 33 apart. The
  // planted long statement reaches x 130, 30 pixels past the right edge. The blank text has the
  // very rectangle of "a ;", so it would count as an overlap if blanks were not passed over.
  const RECT block{0, 0, 100, 40};
  struct Case {
    const char* what;
    std::vector<Text> texts;
    const char* fault;  // null: sound
  } cases[] = {
      {"two lines of one block", {{{5, 5, 60, 18}, block, "a ;"}, {{5, 20, 60, 33}, block, "b ;"}}, nullptr},
      {"a blank text is no text", {{{5, 5, 60, 18}, block, "a ;"}, {{5, 5, 60, 18}, block, " "}}, nullptr},
      {"past the right edge", {{{50, 5, 130, 18}, block, "a long statement ;"}}, "runs out of its shape"},
      {"an else label over the statement before it",
       {{{5, 5, 60, 18}, block, "x = 1 ;"}, {{10, 10, 30, 23}, RECT{0, 0, 100, 60}, "No"}},
       "is over the text"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> faults = findNsdTextFaults(c.texts);
    if (c.fault == nullptr) {
      EXPECT_TRUE(faults.empty()) << c.what << "\n" << joined(faults);
    } else {
      // An assertion rather than an expectation, since faults[0] is read next and an empty list
      // has none. A wrong count therefore ends the whole test at that case.
      ASSERT_EQ(faults.size(), 1u) << c.what << "\n" << joined(faults);
      EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.what << ": " << faults[0];
    }
  }
}

// Here every text stays inside its shape; what counts is the text's own width and how far right it
// begins or ends. The line from 5 to 530 is 525 wide and fails against 480 although its block has
// room for 600.
TEST(ViewCheck, FindsTextsWiderThanTheStyleAndCaptionsOutOfView) {
  using Text = CNSDDiagram::SPaintedText;
  const RECT narrow{0, 0, 600, 40};
  // Wide enough that a caption of ordinary width can still be out of sight: 1400 to 1600 is only
  // 200 wide but lies beyond the first 1000 pixels. The same words at 5 to 200 pass, and so does
  // "No" at 2000.
  const RECT wide{0, 0, 3000, 40};
  struct Case {
    const char* what;
    std::vector<Text> texts;
    const char* fault;  // null: sound
  } cases[] = {
      {"a caption within the width", {{{5, 5, 400, 18}, narrow, "a ;"}}, nullptr},
      {"a line past the width", {{{5, 5, 530, 18}, narrow, "a very long call ( ... ) ;"}}, "past the style's 480"},
      {"a caption centred in a block wider than a view", {{{1400, 5, 1600, 18}, wide, "while ( x )"}},
       "outside the 1000 px"},
      {"a caption at the left of a wide block", {{{5, 5, 200, 18}, wide, "while ( x )"}}, nullptr},
      {"the no label marks its column, wherever it starts", {{{2000, 25, 2020, 38}, wide, "No"}}, nullptr},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> faults = findNsdWidthFaults(c.texts, 480);
    if (c.fault == nullptr) {
      EXPECT_TRUE(faults.empty()) << c.what << "\n" << joined(faults);
    } else {
      ASSERT_EQ(faults.size(), 1u) << c.what << "\n" << joined(faults);
      EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.what << ": " << faults[0];
    }
  }
}

// The untouched chart has to pass first; otherwise the single fault found later could not be put
// down to the changed cell.
TEST(ViewCheck, FindsAFlowChartCellWiderThanItsRatioAllows) {
  flow_test::CChartFixture fixture("a; if (c) b;", 4, true);
  EXPECT_TRUE(findFlowWidthFaults(*fixture.chart).empty());
  // A text measured past the ratio's width, as every cell's was before
  // statements were cut.
  fixture.find("b")->textWidth = fixture.chart->ratioStyle->TextWidth + 40;
  const std::vector<std::string> faults = findFlowWidthFaults(*fixture.chart);
  ASSERT_EQ(faults.size(), 1u) << joined(faults);
  EXPECT_NE(faults[0].find("past the ratio's 320"), std::string::npos) << faults[0];
}

// Each entry holds a name, the first and last line, the lines its cells open, and a number that is
// 0 unless cells open another file. Sharing a border line is sound: f ends on 5 and g begins
// there. Beginning at 5 when the one before ends on 8 is not.
TEST(ViewCheck, FindsLineRangesTheCaretCannotTrust) {
  struct Case {
    const char* what;
    std::vector<SFunctionLines> functions;
    const char* fault;  // null: sound
  } cases[] = {
      {"two functions, one ending on the line the next begins",
       {{"f", 1, 5, {2, 3, 5}, 0}, {"g", 5, 9, {6}, 0}}, nullptr},
      {"a range that runs backwards (its end came from a macro above)", {{"f", 75, 4, {}, 0}},
       "is not one of the file's"},
      {"a range past the file's end", {{"f", 10, 30, {}, 0}}, "is not one of the file's"},
      {"a range inside the one before", {{"f", 1, 8, {}, 0}, {"g", 5, 9, {}, 0}}, "begins inside the function"},
      {"a cell on a line outside its function", {{"f", 3, 6, {4, 2}, 0}}, "a cell opens line 2"},
      {"a cell in another file", {{"f", 3, 6, {4}, 1}}, "open another file"},
  };
  for (const Case& c : cases) {
    // The 20 is the file's length in lines, so the range 10 to 30 runs past it. The range 75 to 4
    // is both backwards and past the end, yet must give one fault, not two.
    const std::vector<std::string> faults = findLineFaults(c.functions, 20);
    if (c.fault == nullptr) {
      EXPECT_TRUE(faults.empty()) << c.what << "\n" << joined(faults);
    } else {
      ASSERT_EQ(faults.size(), 1u) << c.what << "\n" << joined(faults);
      EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.what << ": " << faults[0];
    }
  }
}

TEST(ViewCheck, ASoundFileHasNoFaultAndAMissingOneIsOne) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "plotra_view_check_sound.cpp";
  {
    // The block around the stream closes it, which writes the buffered text to disk before the
    // check opens the file.
    std::ofstream out(file);
    out << "int f(int a)\n{\n  if (a > 0) {\n    a = 1;\n  } else {\n    a = 2;\n  }\n"
           "  switch (a) {\n  default: break;\n  case 1: a = 3; break;\n  }\n  return a;\n}\n"
           "void g() { for (int i = 0; i < 3; ++i) f(i); }\n"
           // A statement too short for a quarter of its text at ratio 4, and
           // a return whose braced value holds what looks like statements.
           "void h(int a) { a; }\n"
           "V k(int a) { return V{a, 2}; }\n"
           // An if without the mark whose condition's second line shares
           // its row with "Yes", placed far in by a wide Yes branch.
           "void m(struct objfile *objfile)\n{\n"
           "  if (dwarf2_has_info (objfile))\n    dwarf2_initialize_objfile (objfile);\n"
           "  else if (!objfile->has_partial_symbols ()\n"
           "           && objfile->separate_debug_objfile == NULL\n"
           "           && objfile->separate_debug_objfile_backlink == NULL)\n"
           "    if (!debugfile.empty ())\n"
           "      { gdb_bfd_ref_ptr debug_bfd (symfile_bfd_open (debugfile.c_str ())); }\n"
           "    else if (build_id != nullptr)\n      {\n"
           "        scoped_fd fd (debuginfod_debuginfo_query (build_id->data, &symfile_path));\n"
           "        if (fd.get () >= 0)\n          if (debug_bfd == nullptr)\n"
           "            warning (_(\"File \\\"%s\\\" from debuginfod cannot be opened as bfd\"), filename);\n"
           "          else if (build_id_verify (debug_bfd.get (), build_id->size, build_id->data))\n"
           "            add ();\n      }\n}\n";
  }
  std::vector<std::string> faults;
  int functions = 0;
  // The counter starts at 0 and is compared below with the five bodies written above, f, g, h, k
  // and m. Without that comparison, a run that found no functions would pass as a sound one.
  EXPECT_EQ(checkFunctionViews(file.string(), [&](const std::string& f) { faults.push_back(f); }, &functions), 0)
      << joined(faults);
  EXPECT_EQ(functions, 5);
  std::filesystem::remove(file);
  // The file is gone by now, and that has to come back as one fault rather than as a clean result.
  // The counter is left out, as this call may do.
  EXPECT_EQ(checkFunctionViews(file.string(), [&](const std::string& f) { faults.push_back(f); }), 1);
}

}  // namespace
