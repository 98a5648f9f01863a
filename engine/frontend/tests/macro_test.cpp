#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/define_parser.h"
#include "frontend/macro_expander.h"
#include "frontend/token_store.h"
#include "frontend/token_type.h"
#include "frontend/unit_text.h"
#include "platform/engine_error.h"

namespace {

// The spelling of one token, "|" for a line end.
std::string spell(const SToken& token) {
  if (token.type == ENDLINE) return "|";
  TokenVector one;
  one.push_back(token);
  return tokenText(one, 0);
}

std::string spellAll(const TokenVector& tokens, size_t first = 0) {
  std::string out;
  for (size_t i = first; i < tokens.size(); ++i) out += (out.empty() ? "" : " ") + spell(tokens[i]);
  return out;
}

// Scans the source and runs the macro side of the preprocessor over it:
// #define and #undef lines, and replacement of names in code. Answers the
// tokens after the last directive line, without the final line end, or "!"
// and the text of what ended the pass.
struct Pass {
  MacroTable macros;
  SMacroEffect effect;
  std::string console;

  std::string run(const std::string& source) {
    TokenVector tokens;
    scanText(source, tokens);
    CMacroExpander expander(tokens, macros);
    TokenVector out;
    size_t codeStart = 0;
    std::string result;
    testing::internal::CaptureStdout();
    try {
      for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
        int type = tokens[i].type;
        bool directive = type == SHARP && i + 1 < static_cast<int>(tokens.size()) &&
                         (tokens[i + 1].type == WORD_DEFINE || tokens[i + 1].type == WORD_UNDEF);
        if (directive) {
          const int end = defineDirective(tokens, macros, &effect, i);
          out.insert(out.end(), tokens.begin() + i, tokens.begin() + end + 1);
          i = end;
          codeStart = out.size();
        } else if (int last = type == IDENTIFIER || isKeyword(type) ? expander.replaceMacro(i, out) : -1;
                   last >= 0) {
          i = last;
        } else {
          out.push_back(tokens[i]);
        }
      }
      if (!out.empty() && out.back().type == ENDLINE) out.pop_back();
      result = spellAll(out, codeStart);
    } catch (const CEngineError& error) {
      result = "!" + error.message();
    } catch (const std::out_of_range&) {
      result = "!range";
    }
    console = testing::internal::GetCapturedStdout();
    return result;
  }

  std::string body(const std::string& name) const {
    const MacroTable::Entry* found = macros.find(name);
    return found == nullptr ? "<none>" : spellAll(found->second->body);
  }
};

TEST(MacroReplacement, Table) {
  const struct {
    const char* source;
    const char* code;
  } cases[] = {
      // object-like
      {"#define A 1\nx = A;", "x = 1 ;"},
      {"#define E\na E b", "a b"},
      {"#define A 1 + \\\n 2\nA", "1 + 2"},
      // what an expansion inserts is looked at again, for macros defined
      // before or after the one expanded
      {"#define B 2\n#define A B\nA", "2"},
      {"#define A B\n#define B 2\nA", "2"},
      {"#define A B C\n#define B [\n#define C ]\nA", "[ ]"},
      // each use sees the macros as they stand there
      {"#define A B\nA\n#define B 2\nA", "2"},
      {"#define K const int\nK x;\n#define const\nK y;", "int y ;"},
      // a function-like name an expansion ends with takes its arguments
      // from the code after it
      {"#define A B\n#define B(x) [x]\nA(1) A", "[ 1 ] B"},
      {"#define T(...) <__VA_ARGS__ AUX\n#define AUX(...) > __VA_ARGS__\nT(class X)(int y) z", "< class X > int y z"},
      // a macro may be named by a keyword
      {"#define template(...) template<__VA_ARGS__>\ntemplate(class T) struct S;", "template < class T > struct S ;"},
      {"#define int long\n#define const\nconst int x;", "long x ;"},
      // function-like
      {"#define F(a,b) a+b\nF(1,(2,3))", "1 + ( 2 , 3 )"},
      {"#define F(a,b) a+b\nF(1,[2,3])", "1 + [ 2"},  // only parentheses nest
      {"#define F(a) [a]\nF F (x)", "F [ x ]"},
      {"#define F(a) [a]\nF(1\n+2)", "[ 1 | + 2 ]"},  // line ends stay in arguments
      {"#define F() x\nF() F", "x F"},               // no parameters
      {"#define F (a)\nF(1) F", "F"},
      {"#define F(a,) x\nF(1)", "( a , ) x ( 1 )"},  // no parameter list
      // nested
      {"#define SQ(x) ((x)*(x))\n#define TWICE(y) SQ(y)+SQ(y)\nTWICE(3)",
       "( ( 3 ) * ( 3 ) ) + ( ( 3 ) * ( 3 ) )"},
      // arguments are expanded before they go in, so a call may hold a call
      // of the same macro
      {"#define ID(x) x\n#define ONE 1\nID(ONE) ONE", "1 1"},
      {"#define M(a,b) (a+b)\nM(M(1,2),3)", "( ( 1 + 2 ) + 3 )"},
      {"#define J(a,b) a##b b\n#define ONE 1\nJ(x,ONE)", "xONE 1"},
      {"#define G(a) <a>\n#define H(b) G(b b)\nH(z)", "< z z >"},
      // an argument is looked at whole: a call in it may open its list on
      // a later line, a function-like name without one goes in as a name,
      // and a name of a macro being expanded stays
      {"#define ID(x) x\n#define F(a) [a]\nID(F\n(1)) ID(F) ID(F z)", "[ 1 ] F F z"},
      {"#define APPLY(m, v) m(v)\n#define F(a) [a]\nAPPLY(F, 2)", "[ 2 ]"},
      {"#define A F(A)\n#define F(x) x\nA", "A"},
      // a call in an expansion that lacks arguments stays as written
      {"#define G(a,b) a+b\n#define F(x) G(x) x\nF(1)", "G ( 1 ) 1"},
      {"#define G(a,b) a+b\n#define ID(x) x\nID(G\n(1)) z", "G | ( 1 ) z"},
      // empty arguments keep their place
      {"#define F(a,b) [a|b]\nF(,x)", "[ | x ]"},
      {"#define F(a,b) [a|b]\nF(x,)", "[ x | ]"},
      {"#define F(a,b) [a|b]\nF(,)", "[ | ]"},
      {"#define G(a) <a>\nG()", "< >"},
      // `#` before a parameter makes a string of the argument
      {"#define S(x) #x\nS(a + b) S(f(x)) S(unsigned int) S()", "\"a+b\" \"f(x)\" \"unsigned int\" \"\""},
      {"#define S(x) #x\nS(a\n+b)", "\"a+b\""},
      {"#define S(x) #x\nS(\"a\\n\" 'b')", "\"\\\"a\\\\n\\\"'b'\""},
      {"#define S(x) #x\n#define N S(k)\n#define X(y) S(y) S(y+1)\nN X(z)", "\"k\" \"z\" \"z+1\""},
      {"#define F(a) #b a\n#define H # x\nF(1) H", "# b 1 # x"},  // no parameter after it
      // variadic: the last parameter takes the rest of the arguments
      {"#define LOG(fmt, ...) printf(fmt, __VA_ARGS__)\nLOG(\"a\", 1, (2, 3)); next;",
       "printf ( \"a\" , 1 , ( 2 , 3 ) ) ; next ;"},
      {"#define V(...) [__VA_ARGS__]\nV() V(a) V(a,\nb)", "[ ] [ a ] [ a , | b ]"},
      {"#define E(args...) g(args)\nE(1, 2) E()", "g ( 1 , 2 ) g ( )"},
      {"#define S(...) #__VA_ARGS__\nS(a, b)", "\"a,b\""},
      // the rest may be left out; `, ## rest` and __VA_OPT__ follow whether it is empty
      {"#define L(f, ...) p(f, ##__VA_ARGS__)\nL(x) L(x,) L(x, y, z)", "p ( x ) p ( x ) p ( x , y , z )"},
      {"#define L(f, a...) p(f, ## a)\nL(x) L(x, y)", "p ( x ) p ( x , y )"},
      {"#define O(f, ...) p(f __VA_OPT__(, (__VA_ARGS__)) )\nO(x) O(x, y, z) O(x,\n)",
       "p ( x ) p ( x , ( y , z ) ) p ( x )"},
      {"#define O(...) __VA_OPT__(a __VA_OPT__ b\nO() O(1)", ""},  // unclosed: nothing
      {"#define O(x, ...) [x __VA_OPT__(+ 1 + 2) = #x]\nO(a) O(a, b)", "[ a = \"a\" ] [ a + 1 + 2 = \"a\" ]"},
      {"#define N(a, ...) a __VA_ARGS__\nN()", ""},
      // a call that passes the rest on is made where the macro is used,
      // when its number of arguments is known
      {"#define G(a, b) a+b\n#define F(...) G(__VA_ARGS__)\nF(1, 2)", "1 + 2"},
      {"#define G(a, b) a+b\n#define F(x, ...) G(x, 0) __VA_ARGS__\nF(1, 2)", "1 + 0 2"},
      // a call an expansion makes splits its arguments alike, wherever they
      // lie: in the expansion, in the code after it, or in both
      {"#define L(f, ...) p(f, ##__VA_ARGS__)\n#define C L(x)\n#define D L(x, y, (z, w))\nC D", "p ( x ) p ( x , y , ( z , w ) )"},
      {"#define V(a, ...) [a|__VA_ARGS__]\n#define C V\nC(1, 2, (3, 4)) C(1)", "[ 1 | 2 , ( 3 , 4 ) ] [ 1 | ]"},
      {"#define V(a, ...) [a|__VA_ARGS__]\n#define C V((1, 2),\nC 3, 4) z", "[ ( 1 , 2 ) | 3 , 4 ] z"},
      // `...` elsewhere makes no parameter list
      {"#define F(..., a) x\nF", "( ... , a ) x"},
      {"#define F(, ...) x\nF", "( , ... ) x"},
      // recursion cannot loop
      {"#define A A\nA", "A"},
      {"#define A B\n#define B A\nA B", "A B"},
      {"#define F(x) F(x)\nF(1)", "F ( 1 )"},
      {"#define F(x) G(x)\n#define G(x) F(x)\nF(1) G(2)", "F ( 1 ) G ( 2 )"},
      {"#define F(x) x F\nF(F)(1)", "F F ( 1 )"},
      // in code a call's argument list may start on a later line, also
      // for a name that ends an expansion
      {"#define F(a) [a]\nF\n\n(1) z F\nz", "[ 1 ] z F | z"},
      {"#define A(x) B\n#define B(y) int y;\nA(1)\n(v)\nint canary;", "int v ; | int canary ;"},
      {"#define ID(x) x\n#define F(a) [a]\nID(F\n)\n(1) ID(F)\n;\n(2)", "[ 1 ] F | ; | ( 2 )"},
      // #undef
      {"#define X 1\n#undef X\nX", "X"},
      // a directive that names nothing leaves the next line as it is
      {"#define\nX", "X"},
      {"#undef\nX", "X"},
      // failures end the pass
      {"#define F(a,b) a+b\nF(1)", "!range"},
      {"#define F(a) a\nF(1", "!#define get content parameter Error - End"},
  };
  for (const auto& c : cases) {
    Pass pass;
    EXPECT_EQ(pass.run(c.source), c.code) << c.source;
    EXPECT_EQ(pass.console, "") << c.source;
  }
}

TEST(MacroReplacement, ChainsFarDeeperThanUsualKeepWhichMacrosAreActive) {
  // Each macro names the next, so all of a chain stay active while the last
  // is replaced: 40 are more than are looked for one by one.
  std::string loop = "#define M0 M40\n";
  std::string back = "#define M0 0\n";
  std::string commas;
  for (int n = 1; n <= 40; ++n) {
    loop += "#define M" + std::to_string(n) + " M" + std::to_string(n - 1) + "\n";
    back += "#define M" + std::to_string(n) + " M" + std::to_string(n - 1) + " ,\n";
    commas += " ,";
  }
  Pass pass;
  EXPECT_EQ(pass.run(loop + "M40 M17"), "M40 M17");
  // Once a chain's replacement is read the macros are free again: the
  // second use is replaced as the first was.
  EXPECT_EQ(Pass().run(back + "#define W M40 M40\nW"), "0" + commas + " 0" + commas);
}

TEST(MacroReplacement, PastingJoinsTokens) {
  const struct {
    const char* source;
    const char* code;
  } cases[] = {
      // the two tokens beside `##` become the one their spellings make
      {"#define CAT(a, b) a ## b\nCAT(x, y) CAT(x, 1) CAT(+, =) CAT(<, <)", "xy x1 += <<"},
      {"#define NAME(s, n) s##_##n##_Test\nclass NAME(Suite, Name) {};", "class Suite_Name_Test { } ;"},
      {"#define J(a, b) [a ## b]\nJ(p q, r s)", "[ p qr s ]"},  // only the tokens beside it
      {"#define O x ## y ## 2\nO", "xy2"},                     // object-like: joined when defined
      // an empty argument leaves the other side as it is
      {"#define CAT(a, b) a ## b\nCAT(, y) CAT(x, ) CAT(,)", "y x"},
      {"#define T(a, b, c) t ## a ## b ## c\nT(,,) T(1,,3) T(,,\n)", "t t13 t"},
      {"#define P(a, b) a ## b z\nP(, ) P(x,)", "z x z"},
      // spellings that make no one token stay two tokens
      {"#define CAT(a, b) a ## b\nCAT(1, x.y) CAT(\"s\", t) CAT(., +)", "1 x . y \"s\" t . +"},
      // the same join made again gives the same tokens
      {"#define CAT(a, b) a ## b\nCAT(x, 1) CAT(., +) CAT(+, =) CAT(x, 1) CAT(., +) CAT(+, =)", "x1 . + += x1 . + +="},
      // an argument beside `##` goes in as written, and a call through
      // another macro gives it expanded, as compilers do
      {"#define V 3\n#define CAT(a, b) a ## b\nCAT(v, V)", "vV"},
      {"#define V 3\n#define CAT_(a, b) a ## b\n#define CAT(a, b) CAT_(a, b)\nCAT(v, V)", "v3"},
      {"#define E\n#define V 3\n#define CAT_(a, b) a ## b\n#define CAT(a, b) CAT_(a, b)\n"
       "#define TAG CAT(abi, E)\n#define VER CAT_(_v, V)\n#define NS namespace CAT(TAG, VER) {\nNS }",
       "namespace abi_vV { }"},
      {"#define E\n#define M 3\n#define N 11\n#define VER_(x, y) _v ## x ## _ ## y\n#define VER(x, y) VER_(x, y)\n"
       "#define CAT_(a, b) a ## b\n#define CAT(a, b) CAT_(a, b)\n#define TAGS CAT(json_abi, E)\n"
       "#define NS inline namespace CAT(TAGS, VER(M, N)) {\nNS }",
       "inline namespace json_abi_v3_11 { }"},
      // a name a join made is replaced when it names a macro
      {"#define ab 7\n#define CAT(a, b) a ## b\nCAT(a, b) CAT(a, c)", "7 ac"},
      {"#define CAT(a, b) a ## b\nCAT(C, AT)(1, 2)", "CAT ( 1 , 2 )"},
      // a parameter used several times away from `##` goes in expanded at
      // each use, and as written beside it
      {"#define ONE 1\n#define P(a, b) a a ## b a b\nP(ONE, ONE)", "1 ONEONE 1 1"},
      {"#define ONE 1\n#define F(x) <x>\n#define P(a, b) F(a) b ## a F(a)\nP(ONE, y) P(, y) P(F(ONE), )",
       "< 1 > yONE < 1 > < > y < > < < 1 > > < 1 > < < 1 > >"},
      // `#` and `##` together
      {"#define S(a, b) #a ## b\nS(x, y)", "\"x\" y"},
      // `##` at either end joins nothing
      {"#define L(a) ## a\n#define R(a) a ##\nL(x) R(y)", "## x y ##"},
  };
  for (const auto& c : cases) {
    Pass pass;
    EXPECT_EQ(pass.run(c.source), c.code) << c.source;
    EXPECT_EQ(pass.console, "") << c.source;
  }
}

TEST(MacroReplacement, WhatDefinitionsStore) {
  const struct {
    const char* source;
    const char* name;
    bool functionLike;
    size_t parameters;
    const char* body;
  } cases[] = {
      {"#define F(a,) x\n", "F", false, 0, "( a , ) x"},
      {"#define F(a b) x\n", "F", false, 0, "( a b ) x"},
      {"#define F(a, b) a\n", "F", true, 2, "a"},
      {"#define F (a)\n", "F", true, 1, ""},
      {"#define F() x\n", "F", true, 0, "x"},
      {"#define L(fmt, ...) x\n", "L", true, 2, "x"},
      {"#define L(...) x\n", "L", true, 1, "x"},
      {"#define L(a, b...) x\n", "L", true, 2, "x"},
      {"#define X\n", "X", false, 0, ""},
      {"#define 12 x\n", "12", false, 0, "x"},  // a name that is no identifier: its spelling
      {"#define X 1", "X", false, 0, "<none>"},  // the vector ends before the line end
  };
  for (const auto& c : cases) {
    Pass pass;
    pass.run(c.source);
    EXPECT_EQ(pass.body(c.name), c.body) << c.source;
    if (pass.macros.count(c.name) == 0) continue;
    EXPECT_EQ(pass.macros.at(c.name)->functionLike, c.functionLike) << c.source;
    EXPECT_EQ(pass.macros.at(c.name)->parameters.size(), c.parameters) << c.source;
  }
}

TEST(MacroReplacement, InsertedTokensTakeTheLinesOfTheirUse) {
  TokenVector tokens;
  scanText("#define A x y\n\n#define F(a) a z\nA\nF(w\n)\n#define G(a, b) g a h b k\nG(\n1,\n2) F(3)\nF\n(u) q\n#define R(x) F\nR(1)\n(v) r", tokens);
  MacroTable macros;
  CMacroExpander expander(tokens, macros);
  TokenVector out;
  for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
    if (tokens[i].type == SHARP) {
      const int end = defineDirective(tokens, macros, nullptr, i);
      out.insert(out.end(), tokens.begin() + i, tokens.begin() + end + 1);
      i = end;
    } else if (int last = tokens[i].type == IDENTIFIER ? expander.replaceMacro(i, out) : -1; last >= 0) {
      i = last;
    } else {
      out.push_back(tokens[i]);
    }
  }
  std::string lines;
  for (const SToken& token : out)
    if (token.type == IDENTIFIER && token.line >= 1) lines += std::string(token.text()) + std::to_string(token.line) + " ";
  // The body's tokens take the name's line, or that of the argument before
  // them; the arguments keep theirs.
  EXPECT_EQ(lines, "A1 x1 y1 F3 a3 a3 z3 x4 y4 w5 z6 G7 a7 b7 g7 a7 h7 b7 k7 g8 h9 k10 z10 u12 z12 q12 R13 x13 F13 v15 z15 r15 ");
}

TEST(MacroReplacement, FailedDefinitionsWriteTheirLine) {
  const struct {
    const char* source;
    const char* console;
  } cases[] = {
      {"#define", "#define Analysis - (Cannot Complete Analysis)\n"},
  };
  for (const auto& c : cases) {
    Pass pass;
    pass.run(c.source);
    EXPECT_EQ(pass.console, c.console) << c.source;
    EXPECT_EQ(pass.macros.count("H"), 0u);
  }
}

// An included file notes what it did, made up per name: a name defined
// where it was not joins only where it is not; one redefined or taken out
// is redefined or taken out as it stands; a line cut off does nothing.
TEST(MacroReplacement, IncludedFileNotesWhatItDid) {
  Pass pass;
  SMacroDefinition old;
  old.name = "OLD";
  pass.macros.define("OLD", std::make_shared<const SMacroDefinition>(old));
  pass.run("#define A 1\n#define B 2\n#undef A\n#define OLD 3\n#undef C\n#define C 4\n#define H 1");
  EXPECT_EQ(pass.macros.count("A"), 0u);
  EXPECT_EQ(pass.macros.count("H"), 0u);
  ASSERT_EQ(pass.effect.steps.size(), 1u);
  const SMacroRun& run = *pass.effect.steps[0];
  EXPECT_EQ(run.defaults.size(), 1u);
  EXPECT_EQ(run.defaults.count("B"), 1u);
  std::vector<std::string> forced;
  for (const auto& [name, definition] : run.forced) forced.push_back(name + (definition != nullptr ? "=" : " out"));
  EXPECT_EQ(forced, (std::vector<std::string>{"A out", "OLD=", "C="}));
}

// The source's lines defined and the rest expanded within the budget,
// spelled with blanks between tokens.
// The source's tokens with their macros replaced, the #define lines left out.
TokenVector expandAll(const std::string& source, CExpansionBudget* budget = nullptr) {
  TokenVector tokens;
  scanText(source, tokens);
  MacroTable macros;
  CMacroExpander expander(tokens, macros, budget);
  TokenVector out;
  for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
    if (tokens[i].type == SHARP) {
      i = defineDirective(tokens, macros, nullptr, i);
    } else if (int last = tokens[i].type == IDENTIFIER ? expander.replaceMacro(i, out) : -1; last >= 0) {
      i = last;
    } else {
      out.push_back(tokens[i]);
    }
  }
  return out;
}

std::string expandWithin(const std::string& source, CExpansionBudget& budget) {
  return spellAll(expandAll(source, &budget));
}

TEST(MacroReplacement, DoublingExpansionsAreBounded) {
  // X40 names X39 twice, and so on down to X0: 2^40 tokens once rescanned.
  // The budget stops it, and the name stays as written; so does a
  // redefinition that names itself.
  std::string source = "#define X0 a\n";
  for (int i = 1; i <= 40; ++i)
    source += "#define X" + std::to_string(i) + " X" + std::to_string(i - 1) + " X" + std::to_string(i - 1) + "\n";
  for (int i = 0; i < 40; ++i) source += "#define Y Y Y\n";
  source += "X3 X40 Y";
  CExpansionBudget budget(100000);
  EXPECT_EQ(expandWithin(source, budget), "a a a a a a a a X40 Y");
  EXPECT_TRUE(budget.spent());
}

TEST(MacroReplacement, EachUseOfAnArgumentSpendsTheBudget) {
  // P: ONE costs one token each time P's `a` goes in; the join and the four
  // tokens of the result cost the rest. Q(x) costs 5 tokens and its P(x)
  // 4; Q(x y z), of the same shape, 9 and 8. A budget that allows one use
  // less leaves the name as written.
  const struct {
    const char* source;
    size_t given;
    const char* expanded;
  } cases[] = {
      {"#define ONE 1\n#define P(a) a a a x ## y\nP(ONE)", 7, "1 1 1 xy"},
      {"#define ONE 1\n#define P(a) a a a x ## y\nP(ONE)", 6, "P ( ONE )"},
      {"#define P(a) [a a]\n#define Q(a) P(a) a\nQ(x) Q(x y z)", 26, "[ x x ] x [ x y z x y z ] x y z"},
      {"#define P(a) [a a]\n#define Q(a) P(a) a\nQ(x) Q(x y z)", 25, "[ x x ] x Q ( x y z )"},
  };
  for (const auto& c : cases) {
    CMacroExpander::forgetRemembered();
    CExpansionBudget budget(c.given);
    EXPECT_EQ(expandWithin(c.source, budget), c.expanded) << c.given;
    const bool whole = c.given == 7 || c.given == 26;
    EXPECT_EQ(budget.spent(), !whole) << c.given;
    if (whole) {
      EXPECT_EQ(budget.left(), 0u) << c.given;
    }
  }
}

TEST(MacroReplacement, AnArgumentExpandedAgainSpendsWhatItDidFirst) {
  // G's body calls F twice with the same argument, in the same place: each
  // THREE costs three tokens, each F three more, and G's body eight. A
  // budget one short of the whole leaves G as written, whether it runs
  // out at the second THREE or at the second F.
  const std::string source = "#define THREE 1 2 3\n#define F(x) x\n#define G F(THREE) F(THREE)\nG";
  const struct {
    size_t given;
    const char* expanded;
  } cases[] = {{20, "1 2 3 1 2 3"}, {19, "G"}, {17, "G"}, {16, "G"}};
  for (const auto& c : cases) {
    CExpansionBudget budget(c.given);
    EXPECT_EQ(expandWithin(source, budget), c.expanded) << c.given;
    EXPECT_EQ(budget.spent(), c.given < 20) << c.given;
    if (c.given == 20) {
      EXPECT_EQ(budget.left(), 0u);
    }
  }
}

TEST(MacroReplacement, ForgottenRunsAreMadeAnewAlike) {
  // A run one table's expansion remembered serves another table with the
  // same names; forgotten, it is made anew, to the same tokens at the same
  // cost. Forgetting with nothing remembered does nothing.
  const std::string source = "#define THREE 1 2 3\n#define F(x) x\n#define G F(THREE) F(THREE)\nG";
  CMacroExpander::forgetRemembered();
  for (int round = 0; round < 4; ++round) {
    if (round == 2) CMacroExpander::forgetRemembered();
    CExpansionBudget budget(20);
    EXPECT_EQ(expandWithin(source, budget), "1 2 3 1 2 3") << round;
    EXPECT_EQ(budget.left(), 0u) << round;
  }
}

TEST(MacroReplacement, AnArgumentExpandedAgainFollowsTheTableAndTheLines) {
  // G calls F twice with the same argument: the same call on the next line
  // keeps its own line, and the first call made again once ONE names
  // something else follows the table.
  TokenVector tokens;
  scanText("#define ONE 1\n#define F(x) x\n#define G F(ONE) F(ONE)\nG\nG\n#undef ONE\n#define ONE 2\n", tokens);
  MacroTable macros;
  CMacroExpander expander(tokens, macros);
  TokenVector out;
  std::vector<int> uses;
  for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
    if (tokens[i].type == SHARP) {
      i = defineDirective(tokens, macros, nullptr, i);
    } else if (tokens[i].type == IDENTIFIER) {
      uses.push_back(i);
      ASSERT_EQ(expander.replaceMacro(i, out), i);
    }
  }
  ASSERT_EQ(uses.size(), 2u);
  ASSERT_EQ(expander.replaceMacro(uses[0], out), uses[0]);
  EXPECT_EQ(spellAll(out), "1 1 1 1 2 2");
  ASSERT_EQ(out.size(), 6u);
  const int lines[] = {4, 4, 5, 5, 4, 4};
  for (size_t k = 0; k < out.size(); ++k) EXPECT_EQ(out[k].line, lines[k]) << k;
}

TEST(MacroReplacement, AnArgumentExpandedAgainFollowsEveryNameItsExpansionAskedAbout) {
  // Each step runs on the table the steps before left; the same arguments
  // come back after the definitions of names their expansion looked at: B
  // only inside F's argument, C when it named nothing.
  const struct {
    const char* source;
    const char* expanded;
  } steps[] = {
      {"#define F(x) x\n#define K(x) F(x)\n#define A B\n#define B 1\nK(F(A)) K(F(A) C)", "1 1 C"},
      {"#undef B\n#define B 2\nK(F(A) C)", "2 C"},
      {"#define C K(9)\nK(F(A) C)", "2 9"},  // K is active when K's body is rescanned
      {"#define D 4\nK(F(A) C)", "2 9"},
  };
  Pass pass;
  for (const auto& step : steps) EXPECT_EQ(pass.run(step.source), step.expanded) << step.source;
  // Another table with the same names answers for itself.
  Pass other;
  EXPECT_EQ(other.run("#define F(x) x\n#define K(x) F(x)\n#define A B\n#define B 5\nK(F(A) C)"), "5 C");
}

TEST(MacroReplacement, AnArgumentExpandedAgainFollowsWhichOfItsMacrosAreActive) {
  // ID's argument T is met inside R, where the R it names stays, and
  // inside ID alone, where R expands: the same words, made alternately
  // under each. S is met inside ID and inside R alike, where neither
  // matters to it.
  const struct {
    const char* source;
    const char* expanded;
  } cases[] = {
      {"#define ID(x) x\n#define R ID(T)\n#define T R\nID(T) R ID(T) R", "ID ( T ) R ID ( T ) R"},
      {"#define ID(x) x\n#define R ID(T)\n#define T R\nR ID(T) R ID(T)", "R ID ( T ) R ID ( T )"},
      {"#define ID(x) x\n#define S 7\n#define R ID(S) ID(R)\nID(S) R ID(S)", "7 7 R 7"},
  };
  for (const auto& c : cases) {
    Pass pass;
    EXPECT_EQ(pass.run(c.source), c.expanded) << c.source;
  }
}

TEST(MacroReplacement, AnArgumentExpandedAgainFollowsTheBoundOnNesting) {
  // Arguments nested past the bound go in as written, where ID is active
  // when they are rescanned: the same words ID(ID(ID(1))) make 1 near the
  // top and leave an ID standing at the bound, whichever comes first.
  const std::string shallow = "ID(ID(ID(1)))";
  std::string deep = shallow;
  for (int k = 0; k < 63; ++k) deep = "ID(" + deep + ")";
  const std::string define = "#define ID(x) x\n";
  Pass alone;
  const std::string deepAlone = alone.run(define + deep);
  ASSERT_NE(deepAlone.find("ID"), std::string::npos);
  Pass shallowFirst;
  EXPECT_EQ(shallowFirst.run(define + shallow + "\n" + deep), "1 | " + deepAlone);
  Pass deepFirst;
  EXPECT_EQ(deepFirst.run(define + deep + "\n" + shallow), deepAlone + " | 1");
}

TEST(MacroReplacement, AnArgumentOverSeveralLinesExpandedAgainKeepsEachLine) {
  // The same words on other lines, on one line and twice over two: each
  // token keeps the line it stands on.
  TokenVector tokens;
  scanText("#define ONE 1\n#define F(x) x\n#define K(x) F(x) F(x)\nK(ONE ONE)\nK(ONE\nONE)\nK(ONE\nONE)\n", tokens);
  MacroTable macros;
  CMacroExpander expander(tokens, macros);
  TokenVector out;
  for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
    if (tokens[i].type == SHARP) {
      i = defineDirective(tokens, macros, nullptr, i);
    } else if (tokens[i].type == IDENTIFIER) {
      const int last = expander.replaceMacro(i, out);
      ASSERT_GE(last, i);
      i = last;
    }
  }
  std::string lines;
  for (const SToken& token : out)
    if (token.type != ENDLINE) lines += std::to_string(token.line) + " ";
  EXPECT_EQ(lines, "4 4 4 4 5 6 5 6 7 8 7 8 ");
}

TEST(MacroReplacement, CallsOfOneShapeExpandAsEachWouldAlone) {
  // A call whose arguments name no macro is expanded once for its shape
  // and filled in for the next: what each call gives must not depend on
  // the calls before it.
  const struct {
    const char* source;
    const char* code;
  } cases[] = {
      {"#define S(x) [#x x]\nS(a) S(b + c) S(\"q\")", "[ \"a\" a ] [ \"b+c\" b + c ] [ \"\\\"q\\\"\" \"q\" ]"},
      {"#define N(a, b) a##_##b##_T\nN(x, y) N(p, q2)", "x_y_T p_q2_T"},
      // a join that makes a macro's name, or joins what is no name
      {"#define ab 7\n#define J(a, b) a ## b\nJ(x, y) J(a, b) J(x, y)", "xy 7 xy"},
      {"#define J(a, b) a ## b\nJ(x, 1) J(1, e5) J(y, 2) J(1, x)", "x1 1e5 y2 1 x"},
      {"#define S(a, b) #a ## b\nS(x, y) S(p, q)", "\"x\" y \"p\" q"},
      // a string of more than the argument
      {"#define S(x) #x\n#define T(y) S(y + 1)\nT(a) T(b c)", "\"a+1\" \"b c+1\""},
      // the table as it stands at each call
      {"#define G <\n#define F(x) G x\nF(1)\n#undef G\n#define G >\nF(2)", "> 2"},
      {"#define ONE 1\n#define F(x) [x]\nF(y) F(ONE)", "[ y ] [ 1 ]"},
      // what follows the call, an argument in parentheses, or commas in
      // the rest of a variadic call, may make a call of the expansion
      {"#define A(x) x B\n#define B(y) [y]\nA(3) z A(1)(2)", "3 B z 1 [ 2 ]"},
      {"#define C(a) G a\n#define G(x) <x>\nC(1) C((2))", "G 1 < 2 >"},
      {"#define V(...) G(__VA_ARGS__)\n#define G(x, y) [x|y]\nV(a) V(a, b)", "G ( a ) [ a | b ]"},
      // calls an expansion makes, where no macro they name is active and
      // nothing after them changes them
      {"#define E\n#define T(a, b) [a b]\n#define TEN(x) T(x, 0) T(x, 1)\nT(z, 9) TEN(p E) TEN(q E)",
       "[ z 9 ] [ p 0 ] [ p 1 ] [ q 0 ] [ q 1 ]"},
      {"#define N(x) M(x)\n#define M(x) <N(x)>\n#define E\nM(a) N(b E)", "< M ( a ) > < N ( b ) >"},
      {"#define A(x) x B\n#define B(y) [y]\n#define E\n#define W(p) A(p)(2) A(p)\nA(0) W(1 E)", "0 B 1 [ 2 ] 1 B"},
  };
  for (const auto& c : cases) {
    CMacroExpander::forgetRemembered();
    Pass pass;
    EXPECT_EQ(pass.run(c.source), c.code) << c.source;
  }

  // A join that makes a keyword makes the keyword; each call's tokens take
  // its own line.
  TokenVector out = expandAll("#define J(a, b) a ## b\n#define F(a) <a z>\nJ(x, y) J(in, t)\nF(x)\n\nF(y w)");
  std::erase_if(out, [](const SToken& token) { return token.type == ENDLINE; });
  std::string made;
  for (const SToken& token : out) made += spell(token) + std::to_string(token.line) + " ";
  EXPECT_EQ(made, "xy3 int3 <4 x4 z4 >4 <6 y6 w6 z6 >6 ");
  ASSERT_EQ(out.size(), 11u);
  EXPECT_EQ(out[0].type, static_cast<uint32_t>(IDENTIFIER));
  EXPECT_EQ(out[1].type, static_cast<uint32_t>(WORD_INT));
}

// The condition list of the first #if line, after `zeroUnknownIdentifiers`.
std::string condition(const std::string& source) {
  TokenVector tokens;
  scanText(source, tokens);
  MacroTable macros;
  CMacroExpander expander(tokens, macros);
  for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
    if (tokens[i].type == SHARP && tokens.at(i + 1).type == WORD_IF) {
      ConditionList list;
      try {
        int end = expander.collectCondition(i + 2, list);
        if (tokens[end].type != ENDLINE) return "no line end";
      } catch (const CEngineError& error) {
        return "!" + error.message();
      }
      CMacroExpander::zeroUnknownIdentifiers(list);
      std::string out;
      for (const SToken* token : list) out += (out.empty() ? "" : " ") + spell(*token);
      return out;
    }
    if (tokens[i].type == SHARP) i = defineDirective(tokens, macros, nullptr, i);
  }
  return "no #if";
}

TEST(MacroConditions, Table) {
  const struct {
    const char* source;
    const char* list;
  } cases[] = {
      {"#define X\n#if defined(X) && Y\n", "1 && 0"},
      {"#if defined __int64 && 1\n", "0 && 1"},
      {"#define X\n#if defined X\n", "1"},
      {"#define X\n#undef X\n#if defined X\n", "0"},
      {"#define V 2\n#if V > 1\n", "2 > 1"},
      {"#define F(a) a+1\n#if F(2) > F\n", "2 + 1 > 0"},
      {"#define E\n#if E\n", ""},
      // names in an expansion are looked at again, as compilers do
      {"#define A B\n#define B 2\n#if A > 1\n", "2 > 1"},
      {"#define A B + C\n#define B C\n#define C 3\n#if A\n", "3 + 3"},
      {"#define F(x) x + G\n#define G 4\n#define K 5\n#if F(K)\n", "5 + 4"},
      {"#define A B\n#define B A\n#if A\n", "0"},  // never inside itself
      {"#define A A + 1\n#if A\n", "0 + 1"},
      // function-like macros met in the rescan are called, # and ## apply,
      // and a name a paste makes is looked up again
      {"#define ONE(x) x\n#define TWO(x) ONE(x)\n#if TWO(1) == TWO(2)\n", "1 == 2"},
      {"#define CAT(a, b) a ## b\n#define IMPL_fallback 1\n#if CAT(IMPL_, fallback)\n", "1"},
      {"#define CAT(a, b) a ## b\n#define IMPL_fast 1\n#if CAT(IMPL_, slow)\n", "0"},
      {"#define CAT(a, b) a ## b\n#define XCAT(a, b) CAT(a, b)\n#define V 2\n#define ver_2 7\n#if XCAT(ver_, V) > 6\n",
       "7 > 6"},
      {"#define S(x) #x\n#if S(a)\n", "\"a\""},
      {"#define F(x) (x + G(x))\n#define G(y) y * 2\n#if F(3)\n", "( 3 + 3 * 2 )"},
      // `defined` in a macro's body is answered after the expansion, its
      // operand as written
      {"#define X 5\n#define HAS_X defined(X)\n#if HAS_X && HAS_Y\n", "1 && 0"},
      {"#define X 5\n#define HAS(n) defined(n) || defined X\n#if HAS(Y)\n", "0 || 1"},
      {"#define F(x) x\n#if F(1\n", "!#define get content parameter Error - End"},
      {"#if defined(1)\n", "0"},
      {"#if defined(a b) + 1\n", "0 ) + 1"},
      // `defined` never reaches into the next line
      {"#if defined\nx\n", "0"},
      {"#if defined (\nx\n", "0"},
      {"#if defined ( x\ny\n", "0"},
      {"#if 1", "!#if #elif no condition"},
  };
  for (const auto& c : cases) EXPECT_EQ(condition(c.source), c.list) << c.source;
}

TEST(MacroTable, TheFilterKnowsEveryNameAddedBeforeOrAfterItIsMade) {
  const auto definition = std::make_shared<const SMacroDefinition>();
  MacroTable table;
  EXPECT_FALSE(table.mayDefine("A"));
  table.define("A", definition);
  ASSERT_TRUE(table.mayDefine("A"));  // the filter is made here
  table.define("LONG_NAME_THAT_DIFFERS_ONLY_IN_THE_MIDDLE_1", definition);
  table.define("B", definition);
  for (const char* name : {"A", "B", "LONG_NAME_THAT_DIFFERS_ONLY_IN_THE_MIDDLE_1"}) EXPECT_TRUE(table.mayDefine(name)) << name;
  // A copy makes its own filter; a name taken out may still pass it, and
  // the table then answers.
  MacroTable copy = table;
  copy.erase("A");
  EXPECT_TRUE(copy.mayDefine("B"));
  EXPECT_EQ(copy.count("A"), 0u);
  // Names no macro has mostly stop at the filter.
  int passed = 0;
  for (int i = 0; i < 1000; ++i) passed += table.mayDefine(("name" + std::to_string(i)).c_str());
  EXPECT_LT(passed, 10);
  // Released after a pass, it is made again from the table.
  table.releaseFilter();
  table.define("C", definition);
  for (const char* name : {"A", "B", "C"}) EXPECT_TRUE(table.mayDefine(name)) << name;
}

TEST(MacroTable, HeadersOfThousandsOfNamesGrowTheIndexWithoutLosingOne) {
  // Headers larger than the index holds at first, overlapping by half:
  // the index grows ahead of each, and every name still answers with the
  // definition of the first table that held it.
  auto macro = [](int value) {
    auto made = std::make_shared<SMacroDefinition>();
    made->body.emplace_back(1, INTEGERNUMBER, std::to_string(value).c_str());
    return std::shared_ptr<const SMacroDefinition>(std::move(made));
  };
  const int kNames = 3000;
  MacroTable first;
  MacroTable second;
  for (int i = 0; i < kNames; ++i) {
    first.define("N" + std::to_string(i), macro(1));
    second.define("N" + std::to_string(i + kNames / 2), macro(2));
  }
  MacroTable table;
  table.define("N7", macro(0));
  table.takeOver(first);
  table.takeOver(second);
  auto valueOf = [&](int i) {
    const MacroTable::Entry* entry = table.find("N" + std::to_string(i));
    return entry == nullptr ? std::string("-") : spellAll(entry->second->body);
  };
  for (const bool released : {false, true}) {
    if (released) table.releaseFilter();
    for (int i = 0; i < kNames + kNames / 2; ++i) {
      const char* expected = i == 7 ? "0" : i < kNames ? "1" : "2";
      ASSERT_EQ(valueOf(i), expected) << i << (released ? " kept" : " in use");
    }
    EXPECT_EQ(valueOf(kNames * 2), "-");
    EXPECT_EQ(table.size(), static_cast<size_t>(kNames + kNames / 2));
  }
}

TEST(MacroTable, LayersAnswerAsAFlatTableWould) {
  // Random runs of definitions, removals and headers taken over (one by
  // one or a run at once), against a flat table where a header's macros
  // join only under names not defined: the table in use (indexed) and the
  // table kept after its pass (walking its layers) answer alike, and keep
  // answering once the headers are gone.
  const std::vector<std::string> names = {"A", "B", "C", "D", "E"};
  auto macro = [](const std::string& name, int value) {
    auto made = std::make_shared<SMacroDefinition>();
    made->name = name;
    made->body.emplace_back(1, INTEGERNUMBER, std::to_string(value).c_str());
    return std::shared_ptr<const SMacroDefinition>(std::move(made));
  };
  auto valueOf = [](const SMacroDefinition* macro) { return macro == nullptr ? std::string("-") : spellAll(macro->body); };
  std::mt19937 random(7);
  for (int run = 0; run < 200; ++run) {
    auto headers = std::make_unique<std::vector<MacroTable>>(4);
    for (size_t h = 0; h < headers->size(); ++h)
      for (const std::string& name : names)
        if (random() % 2 != 0) (*headers)[h].define(name, macro(name, static_cast<int>(100 * (h + 1))));
    MacroTable table;
    std::map<std::string, const SMacroDefinition*> flat;
    std::string steps;
    auto agree = [&](const char* when) {
      size_t size = 0;
      table.forEach([&](const MacroTable::Entry& entry) {
        ++size;
        EXPECT_EQ(flat.count(entry.first), 1u) << when << steps << ' ' << entry.first;
      });
      EXPECT_EQ(size, flat.size()) << when << steps;
      for (const std::string& name : names) {
        const auto found = flat.find(name);
        const MacroTable::Entry* entry = table.find(name);
        EXPECT_EQ(valueOf(entry != nullptr ? entry->second.get() : nullptr),
                  valueOf(found != flat.end() ? found->second : nullptr))
            << when << steps << ' ' << name;
        if (found != flat.end()) {
          EXPECT_TRUE(table.mayDefine(name.c_str())) << when << steps << ' ' << name;
        }
      }
    };
    std::vector<std::shared_ptr<const SMacroDefinition>> made;
    for (int step = 0; step < 12; ++step) {
      const std::string& name = names[random() % names.size()];
      switch (random() % 3) {
        case 0: {
          made.push_back(macro(name, step));
          table.define(name, made.back());
          flat[name] = made.back().get();
          steps += " define " + name;
          break;
        }
        case 1:
          table.erase(name);
          flat.erase(name);
          steps += " undef " + name;
          break;
        default: {
          // One header, or a run of up to a dozen (some again) taken at once.
          const size_t count = random() % 2 != 0 ? 1 : 1 + random() % 12;
          std::vector<const MacroTable*> run;
          for (size_t taken = 0; taken < count; ++taken) {
            const size_t h = random() % headers->size();
            run.push_back(&(*headers)[h]);
            (*headers)[h].forEach([&](const MacroTable::Entry& entry) { flat.try_emplace(entry.first, entry.second.get()); });
            steps += " take " + std::to_string(h);
          }
          if (count == 1) table.takeOver(*run.front());
          else table.takeOverAll(run);
          break;
        }
      }
      agree(" in use:");
    }
    table.releaseFilter();
    headers.reset();
    agree(" kept:");
  }
}

}  // namespace
