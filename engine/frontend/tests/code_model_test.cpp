// The code model: elements merged by name and parameter types across units
// and files, nameless and typedef'd scopes, placeholder scopes, the view
// filter, template and shown flags, file numbers, and the class relations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "analysis/class_relation_index.h"
#include "analysis/model_dump.h"
#include "analysis/statement_analyzer.h"
#include "frontend/analysis_context.h"
#include "frontend/include_registry.h"
#include "frontend/unit_kind.h"
#include "model_fixture.h"

namespace {

using model_test::analysedFile;
using model_test::describeModel;
using model_test::findElement;

using model_test::Model;

// The model as the dump writes it.
std::string modelText(const Model& model) {
  std::ostringstream text;
  writeModelText(*model.manager.root, text);
  return text.str();
}

TEST(CodeModel, HeaderDeclarationAndSourceDefinitionMeetInOneElement) {
  Model model;
  CProjectFile& source = model.add("Z:\\p\\a.cpp", "\nvoid A::f() { }\n");
  model.include(source, "Z:\\p\\a.h", "class A {\npublic:\n  void f();\n  static int count;\n};\n");
  EXPECT_EQ(model.build(), "4 A\n12 A::count\n18 A::f\n");

  const CClassRecord& f = model.at("A::f");
  ASSERT_EQ(f.declarations.size(), 1u);
  ASSERT_EQ(f.definitions.size(), 1u);
  // The paths come from the units' files.
  EXPECT_EQ(f.declarationFile(0), "Z:\\p\\a.h");
  EXPECT_EQ(f.definitionFile(0), "Z:\\p\\a.cpp");
  EXPECT_EQ(model_test::elementLine(f), 3);
  EXPECT_EQ(f.definitions.front()->tokenAt(0).line, 2);
  EXPECT_EQ(f.parent, &model.at("A"));
  EXPECT_EQ(model.at("A").parent, model.manager.root.get());

  // Numbers are given to lower-cased paths in the order files are met, for
  // declarations and definitions alike.
  const int source_number = model.context.fileNumber("z:\\p\\a.cpp");
  const int header_number = model.context.fileNumber("z:\\p\\a.h");
  EXPECT_EQ(source_number, 0);
  EXPECT_EQ(header_number, 1);
  EXPECT_EQ(f.fileNumbers(model.context), (CFileNumberSet{0, 1}));
  EXPECT_EQ(model.at("A").fileNumbers(model.context), CFileNumberSet{1});

  // Shown: an element with a unit from a shown file, whatever its kind.
  EXPECT_TRUE(f.shown);
  EXPECT_FALSE(model.at("A").shown);
  EXPECT_FALSE(model.at("A::count").shown);
  EXPECT_EQ(model.manager.functionIndex.count({"f", 0}), 1u);
}

// The model as text places an element where it is defined (a class after
// its forward declarations, a function's body), else where it is first
// declared.
TEST(CodeModel, TheModelTextPlacesElementsAtTheirDefinitions) {
  Model model;
  CProjectFile& source = model.add("Z:\\p\\a.cpp", "\nvoid A::f() { }\n");
  model.include(source, "Z:\\p\\a.h", "class A;\nclass B;\nclass A {\npublic:\n  void f();\n  void g();\n};\n");
  model.build();
  EXPECT_EQ(modelText(model),
            "class\tA\t/p/a.h\t3\n"
            "function\tA::f\t/p/a.cpp\t2\n"
            "function\tA::g\t/p/a.h\t6\n"
            "class\tB\t/p/a.h\t2\n");
}

// Each kind of element has its name in the model text: a scope the analysis
// never saw declared is a placeholder, and the model's own kinds (a
// template head) add no element.
TEST(CodeModel, TheModelTextNamesEachKindOfElement) {
  Model model;
  model.add("Z:\\k.cpp",
            "namespace N {\nclass C { };\nstruct S { int m; };\nunion U { };\nenum E { ONE };\n}\n"
            "template <class T> void t(T);\nint v;\nvoid P::g() { }\n");
  model.build();
  EXPECT_EQ(modelText(model),
            "namespace\tN\t/k.cpp\t1\n"
            "class\tN::C\t/k.cpp\t2\n"
            "enum\tN::E\t/k.cpp\t5\n"
            "struct\tN::S\t/k.cpp\t3\n"
            "variable\tN::S::m\t/k.cpp\t3\n"
            "union\tN::U\t/k.cpp\t4\n"
            "placeholder\tP\t\t0\n"
            "function\tP::g\t/k.cpp\t9\n"
            "function\tt\t/k.cpp\t7\n"
            "variable\tv\t/k.cpp\t8\n");
}

TEST(CodeModel, OverloadsAreElementsOfTheirOwn) {
  Model model;
  model.add("Z:\\o.cpp",
            "void f(int a);\nvoid f(double a);\nvoid f(int b) { }\nvoid g();\nvoid g(void);\n"
            "void h(Point p);\nvoid h(Size s);\nvoid k(int a, int b);\n"
            "void m(void) { }\nvoid m();\nvoid n(void) { }\n");
  model.build();
  EXPECT_EQ(model.count("f"), 2);
  EXPECT_EQ(model.count("g"), 1);
  EXPECT_EQ(model.count("h"), 2);  // named types differ by their text
  // f(int) holds the declaration and the definition whatever the parameter
  // names; g() and g(void) are one element.
  CClassRecord key("f", UNIT_FUNCTION);
  key.signature = signatureKey({{SToken(0, WORD_INT, nullptr)}});
  const auto found = model.manager.root->children->find(key);
  ASSERT_NE(found, model.manager.root->children->end());
  EXPECT_EQ((*found)->declarations.size(), 1u);
  EXPECT_EQ((*found)->definitions.size(), 1u);
  EXPECT_EQ(model.at("g").declarations.size(), 2u);
  EXPECT_EQ(model.manager.functionIndex.count({"k", 2}), 1u);
  EXPECT_EQ(model.manager.functionIndex.count({"f", 1}), 2u);
  // The index counts the parameters of the first declaration, else of the
  // first definition: m(void) { } and m() are one element, filed under 0.
  EXPECT_EQ(model.manager.functionIndex.count({"m", 0}), 1u);
  EXPECT_EQ(model.manager.functionIndex.count({"m", 1}), 0u);
  EXPECT_EQ(model.manager.functionIndex.count({"n", 1}), 1u);
  // The whole index in order of name, then count.
  std::string keys;
  for (const auto& [key, function] : model.manager.functionIndex) {
    keys += std::string(key.first) + std::to_string(key.second) + ' ';
    EXPECT_EQ(function->name, key.first);
  }
  EXPECT_EQ(keys, "f1 f1 g0 h1 h1 k2 m0 n1 ");
}

TEST(CodeModel, NamelessScopesAreNamedByTypedefOrCounted) {
  Model model;
  model.add("Z:\\n.cpp",
            "typedef struct { int a; } Point;\n"
            "struct { int b; } s;\n"
            "union { int c; };\n"
            "namespace { int d; }\n"
            "typedef enum { RED } Colour;\n"
            "enum { ONE };\n"
            "struct { int e; } t;\n");
  // The typedef'd struct takes no number; the unit after it (Point ;) adds
  // no variable, while the variables s and t declared after a nameless
  // struct's body are variables of the file.
  const std::string expected =
      "7 Colour\n7 Nameless Enum1\n"
      "8 Nameless Namespace1\n12 Nameless Namespace1::d\n"
      "5 Nameless Struct1\n12 Nameless Struct1::b\n"
      "5 Nameless Struct2\n12 Nameless Struct2::e\n"
      "6 Nameless Union1\n12 Nameless Union1::c\n"
      "5 Point\n12 Point::a\n12 s\n12 t\n";
  EXPECT_EQ(model.build(), expected);
  // Every rebuild counts afresh.
  EXPECT_EQ(model.build(), expected);
}

TEST(CodeModel, ScopesMergedIntoATypedefOfTheirNameTakeTheScopesKind) {
  // C code names its structs by typedef before or after their bodies.
  Model model;
  model.add("Z:\\c.c",
            "typedef struct Node Node;\nstruct Node { int v; Node* next; };\n"
            "struct Tree { int n; };\ntypedef struct Tree Tree;\n"
            "typedef union Cell Cell;\nunion Cell { int i; };\n"
            "typedef enum Colour Colour;\nenum Colour { RED };\n"
            "int plain;\n");
  EXPECT_EQ(model.build(), "6 Cell\n12 Cell::i\n7 Colour\n5 Node\n12 Node::next\n12 Node::v\n"
                           "5 Tree\n12 Tree::n\n12 plain\n");
  const CClassRecord& node = model.at("Node");
  EXPECT_EQ(node.declarations.size(), 1u);  // the typedef
  EXPECT_EQ(node.definitions.size(), 1u);   // the body
  // As a struct it takes part in the class relations.
  EXPECT_EQ(node.pointerUsers(), CSortedSet<CClassRecord*>{const_cast<CClassRecord*>(&node)});
}

TEST(CodeModel, LinkageSpecificationsDeclareAtFileScope) {
  const std::string code =
      "extern \"C\" {\nint f(void);\nstruct S { int a; };\n}\n"
      "extern \"C\" int g();\nextern \"C++\" void h() { }\n";
  struct Case {
    int filter;
    const char* model;
  } cases[] = {
      {UNIT_ALL, "5 S\n12 S::a\n18 f\n18 g\n18 h\n"},
      {UNIT_GLOBAL_FUNCTION, "18 f\n18 g\n18 h\n"},
      {UNIT_STRUCT, "5 S\n12 S::a\n"},
  };
  for (const auto& c : cases) {
    Model model;
    model.add("Z:\\l.cpp", code);
    EXPECT_EQ(model.build(c.filter), c.model) << c.filter;
  }
}

// A namespace head with more than the name before its brace (a call of a
// macro the analysis does not know, attributes, inline, A::B) keeps its body;
// a head that is none of these loses it as before, and so does the rest of
// its line.
TEST(CodeModel, NamespaceHeadsWithMoreThanTheirName) {
  const std::string body = "\n{\nclass A { int x; };\nint f(int a) { return a; }\n}\nint g();\n";
  const std::string inStd = "18 g\n8 std\n4 std::A\n12 std::A::x\n18 std::f\n";
  struct Case {
    const char* head;
    std::string model;
  } cases[] = {
      {"namespace std", inStd},
      {"namespace std _GLIBCXX_VISIBILITY(default)", inStd},
      {"namespace std __attribute__((__visibility__(\"default\")))", inStd},
      {"namespace std [[gnu::visibility(\"default\")]]", inStd},
      {"namespace std [[deprecated]] M(a, (b)) [[x]][[y]]", inStd},
      {"inline namespace std", inStd},
      {"inline namespace std _GLIBCXX_VISIBILITY(default)", inStd},
      {"namespace outer::std", "18 g\n8 outer\n8 outer::std\n4 outer::std::A\n12 outer::std::A::x\n18 outer::std::f\n"},
      {"namespace a::b::std M(x)", "8 a\n8 a::b\n8 a::b::std\n4 a::b::std::A\n12 a::b::std::A::x\n18 a::b::std::f\n18 g\n"},
      // Not a namespace head: the unit stays undecided and its body unread.
      {"namespace std M(x) y", "18 g\n"},
      {"namespace std M", "18 g\n"},
      {"namespace std [[a] b]", "18 g\n"},
      {"namespace std [x]", "18 g\n"},
      {"namespace std::", "18 g\n"},
      {"inline std", "18 g\n"},
  };
  for (const auto& c : cases) {
    Model model;
    model.add("Z:\\ns.cpp", std::string(c.head) + body);
    EXPECT_EQ(model.build(), c.model) << c.head;
  }
  // The nested namespaces of A::B each hold the body's definition.
  Model model;
  model.add("Z:\\ns.cpp", "namespace a::b {\nint f() { return 0; }\n}\n");
  model.build();
  EXPECT_EQ(model.at("a").definitions.size(), 1u);
  EXPECT_EQ(model.at("a::b").definitions.size(), 1u);
  EXPECT_EQ(model.at("a::b::f").parent, &model.at("a::b"));
  EXPECT_EQ(model_test::elementLine(model.at("a::b::f")), 2);

  // A chain of names that would nest deeper than the analysis walks is no
  // namespace head.
  std::string chain = "namespace n";
  for (int i = 1; i < CStatementAnalyzer::kMaxDepth; ++i) chain += "::n";
  Model deep;
  deep.add("Z:\\ns.cpp", chain + body);
  EXPECT_EQ(deep.build(), "18 g\n");
}

TEST(CodeModel, ClassTemplateSpecialisationsAreTheirClasses) {
  Model model;
  model.add("Z:\\s.cpp",
            "template<class R, class... A> class Action<R(A...)> { int m; void g(); };\n"
            "template<> struct Traits<int, 2> : Base { static int size(); };\n"
            "template<class T> class Action<T*>;\n"
            "namespace N { template<class T> struct Hash<Pair<T, T> > { }; }\n");
  // No element of a template argument (R) and no function.
  EXPECT_EQ(model.build(), "4 Action\n18 Action::g\n12 Action::m\n8 N\n5 N::Hash\n5 Traits\n18 Traits::size\n");
  EXPECT_TRUE(model.at("Action").isTemplate);
  EXPECT_EQ(model.at("Action").definitions.size(), 1u);
  EXPECT_EQ(model.at("Action").declarations.size(), 1u);
}

TEST(CodeModel, DeclarationsOfManyDeclaratorsGiveEveryVariable) {
  std::string code = "int v0";
  for (int i = 1; i < 1000; ++i) code += ", v" + std::to_string(i);
  code += ";\nint after;\n";
  Model model;
  model.add("Z:\\v.cpp", code);
  model.build();
  EXPECT_EQ(model.manager.root->children->size(), 1001u);
  EXPECT_EQ(model.at("v999").kind, UNIT_VARIABLE);
  EXPECT_EQ(model.at("after").kind, UNIT_VARIABLE);
}

TEST(CodeModel, QualifiedFunctionsFindOrMakeTheirScopes) {
  Model model;
  model.add("Z:\\q.cpp",
            "void B::g() { }\nclass B { public: void g(); };\n"
            "void C::D::h() { }\n"
            "namespace N { void E::k(); }\n");
  EXPECT_EQ(model.build(), "4 B\n18 B::g\n55 C\n55 C::D\n18 C::D::h\n8 N\n55 N::E\n18 N::E::k\n");
  EXPECT_EQ(model.at("B::g").declarations.size(), 1u);
  EXPECT_EQ(model.at("B::g").definitions.size(), 1u);
  EXPECT_EQ(model.at("B").definitions.size(), 1u);

  // A name with more scopes than any written code is left out.
  Model deep;
  std::string name;
  for (size_t i = 0; i < 5000; ++i) name += "S::";
  deep.add("Z:\\d.cpp", "void " + name + "f();\nvoid T::f();\n");
  EXPECT_EQ(deep.build(), "55 T\n18 T::f\n");
}

TEST(CodeModel, TheFilterChoosesTopLevelUnits) {
  const std::string code =
      "namespace N { class A { int m; }; }\nclass B { int n; };\nstruct S { };\nunion U { };\n"
      "int v;\nenum E { X };\nvoid f() { }\ntemplate <class T> class H { };\n";
  struct Case {
    int filter;
    const char* model;
  } cases[] = {
      {UNIT_ALL, "4 B\n12 B::n\n7 E\n4 H\n8 N\n4 N::A\n12 N::A::m\n5 S\n6 U\n18 f\n12 v\n"},
      // A class filter finds classes inside namespaces (the namespace holds
      // only what passes) and after template heads.
      {UNIT_CLASS, "4 B\n12 B::n\n4 H\n8 N\n4 N::A\n12 N::A::m\n"},
      {UNIT_STRUCT, "8 N\n5 S\n"},
      {UNIT_NAMESPACE, "8 N\n4 N::A\n12 N::A::m\n"},
      {UNIT_GLOBAL_VARIABLE, "7 E\n12 v\n"},
      {UNIT_GLOBAL_FUNCTION, "18 f\n"},
      {UNIT_CLASS_STRUCT_UNION, "4 B\n12 B::n\n4 H\n8 N\n4 N::A\n12 N::A::m\n5 S\n6 U\n"},
      {UNIT_ENUM, ""},
  };
  for (const auto& c : cases) {
    Model model;
    model.add("Z:\\f.cpp", code);
    EXPECT_EQ(model.build(c.filter), c.model) << c.filter;
  }
}

TEST(CodeModel, TemplateFlagFollowsTheLatestUnit) {
  Model model;
  model.add("Z:\\t.cpp",
            "template <class T> class H { };\nclass K { };\n"
            "template <class T> void f(T t);\nvoid g();\n");
  model.build();
  EXPECT_TRUE(model.at("H").isTemplate);
  EXPECT_FALSE(model.at("K").isTemplate);
  EXPECT_TRUE(model.at("f").isTemplate);
  EXPECT_FALSE(model.at("g").isTemplate);
}

TEST(CodeModel, MemberVariablesLinkTheClassesOfTheirTypes) {
  Model model;
  model.add("Z:\\r.cpp",
            "class B { };\nenum E { X };\n"
            "class A { B b; B* pb; E e; enum E e2; int n; };\n"
            "class O { class I { const B* m; }; };\n"
            "namespace N { struct C { B c; }; }\n"
            "B global;\n");
  model.build();
  const CClassRecord& b = model.at("B");
  const CClassRecord* a = &model.at("A");
  const CClassRecord* inner = &model.at("O::I");
  const CClassRecord* c = &model.at("N::C");
  EXPECT_EQ(b.valueUsers(), (CSortedSet<CClassRecord*>{const_cast<CClassRecord*>(a), const_cast<CClassRecord*>(c)}));
  EXPECT_EQ(b.pointerUsers(),
            (CSortedSet<CClassRecord*>{const_cast<CClassRecord*>(a), const_cast<CClassRecord*>(inner)}));
  for (const char* other : {"A", "O", "O::I", "N::C"}) {
    EXPECT_TRUE(model.at(other).valueUsers().empty()) << other;
    EXPECT_TRUE(model.at(other).pointerUsers().empty()) << other;
  }
  // A rebuild links afresh rather than adding to the old sets.
  model.build();
  EXPECT_EQ(model.at("B").valueUsers().size(), 2u);
}

TEST(CodeModel, MemberTypesAreFoundThroughLongChainsAndCirclesEnd) {
  // A name reached through forty bases, a name behind using-directives that
  // lead round in a circle, and a name nothing declares.
  std::string code = "class C39 { public: class Leaf { }; };\n";
  for (int n = 38; n >= 0; --n)
    code += "class C" + std::to_string(n) + " : public C" + std::to_string(n + 1) + " { };\n";
  code += "class D : public C0 { Leaf* leaf; };\n"
          "class Loop : public Loop { Missing m; };\n"
          "namespace P { using namespace Q; }\n"
          "namespace Q { using namespace P; class Found { }; }\n"
          "namespace P { class Holder { Found f; Nothing* n; }; }\n";
  Model model;
  model.add("Z:\\chain.cpp", code);
  model.build();
  const auto* d = const_cast<CClassRecord*>(&model.at("D"));
  const auto* holder = const_cast<CClassRecord*>(&model.at("P::Holder"));
  EXPECT_EQ(model.at("C39::Leaf").pointerUsers(), CSortedSet<CClassRecord*>{const_cast<CClassRecord*>(d)});
  EXPECT_EQ(model.at("Q::Found").valueUsers(), CSortedSet<CClassRecord*>{const_cast<CClassRecord*>(holder)});
  EXPECT_TRUE(model.at("Loop").valueUsers().empty());
}

TEST(CodeModel, EachLookupIsMadeOnceAPassWhateverTheFilesRepeat) {
  // Every file says "using namespace lib;" at its top and declares classes
  // whose members name classes of lib: the looks for a name in a scope grow
  // with the files, not with their square.
  auto searches = [](int files) {
    Model model;
    model.add("Z:\\lib.h", "namespace lib { class Item { }; class Store { Item* first; }; }\n");
    for (int n = 0; n < files; ++n) {
      const std::string i = std::to_string(n);
      model.add("Z:\\f" + i + ".cpp",
                "using namespace lib;\nclass User" + i + " { Item item; Store* store; Unknown" + i + " u; };\n");
    }
    model.build();
    EXPECT_EQ(model.at("lib::Item").valueUsers().size(), static_cast<size_t>(files));
    FileUnits units;
    for (const auto& file : model.manager.projectFiles) units.push_back(&file->units);
    CClassRelationIndex index(*model.manager.root, nullptr, &units);
    index.rebuild();
    return index.searches();
  };
  const size_t few = searches(10);
  const size_t many = searches(80);
  EXPECT_LE(many, few * 8 + 8) << few << " searches for 10 files, " << many << " for 80";
}

TEST(CodeModel, AStoppedLinkingEndsAndTheNextRebuildLinksAfresh) {
  Model model;
  model.add("Z:\\s.cpp", "class B { };\nclass A { B b; };\n");
  model.context.progress = 40;
  model.context.stop = true;
  model.build();
  EXPECT_TRUE(model.at("B").valueUsers().empty());
  EXPECT_EQ(model.context.progress.load(), 40);
  model.context.stop = false;
  model.build();
  EXPECT_EQ(model.at("B").valueUsers().size(), 1u);
  EXPECT_EQ(model.context.progress.load(), 100);
}

TEST(CodeModel, TheFunctionIndexFollowsEachRebuild) {
  // Read after one model, the index answers for the next one: made from
  // it, not kept from the one before.
  Model model;
  model.add("Z:\\a.cpp", "void f(int a);\n");
  model.build();
  ASSERT_EQ(model.manager.functionIndex.size(), 1u);
  model.add("Z:\\b.cpp", "void g();\nvoid f(int b) { }\n");
  model.build();
  std::string keys;
  for (const auto& [key, function] : model.manager.functionIndex) {
    keys += std::string(key.first) + std::to_string(key.second) + ' ';
    EXPECT_EQ(function, findElement(*model.manager.root, std::string(key.first))) << key.first;
  }
  EXPECT_EQ(keys, "f1 g0 ");
  EXPECT_EQ(model.at("f").definitions.size(), 1u);
}

TEST(CodeModel, ElementOrderAndCopies) {
  auto element = [](const char* name, std::vector<std::vector<SToken>> signature) {
    CClassRecord record(name, UNIT_FUNCTION);
    record.signature = signatureKey(signature);
    return record;
  };
  const SToken intToken(0, WORD_INT, nullptr), charToken(0, WORD_CHAR, nullptr), star(0, STAR, nullptr);
  const SToken point(0, IDENTIFIER, "Point"), size(0, IDENTIFIER, "Size");
  struct Case {
    CClassRecord less, more;
  } cases[] = {
      {element("a", {}), element("b", {})},
      {element("B", {}), element("a", {})},  // byte order
      {element("f", {}), element("f", {{intToken}})},
      {element("f", {{intToken}}), element("f", {{intToken, star}})},
      {element("f", {{charToken}}), element("f", {{intToken}})},  // by code
      {element("f", {{point}}), element("f", {{size}})},           // names by text
      {element("f", {{intToken}, {charToken}}), element("f", {{intToken}, {intToken}})},
      // A name that begins another sorts first, whatever follows it.
      {element("f", {{SToken(0, IDENTIFIER, "Po"), intToken}}), element("f", {{point, charToken}})},
      // Counts from 0xFF00 on are written longer and still sort by value.
      {element("f", {std::vector<SToken>(0xFEFF, intToken)}), element("f", {std::vector<SToken>(0xFF00, charToken)})},
      {element("f", {std::vector<SToken>(0xFF00, intToken)}), element("f", {std::vector<SToken>(0x10000, charToken)})},
      // Counts whose bytes are 0 or 1, which the key writes escaped.
      {element("f", {std::vector<SToken>(0xFF, charToken)}), element("f", {std::vector<SToken>(0x100, intToken)})},
      {element("f", {std::vector<SToken>(0x100, intToken)}), element("f", {std::vector<SToken>(0x101, intToken)})},
      {element("f", {std::vector<SToken>(0x101, intToken)}), element("f", {std::vector<SToken>(0x102, intToken)})},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.less < c.more) << c.less.name << " " << c.more.name;
    EXPECT_FALSE(c.more < c.less) << c.less.name << " " << c.more.name;
  }
  // The kind takes no part; numbers are not told apart by their value.
  CClassRecord klass("A", UNIT_CLASS);
  CClassRecord function("A", UNIT_FUNCTION);
  EXPECT_FALSE(klass < function || function < klass);
  const SToken one(0, INTEGERNUMBER, "1"), two(0, INTEGERNUMBER, "2");
  EXPECT_FALSE(element("f", {{one}}) < element("f", {{two}}) || element("f", {{two}}) < element("f", {{one}}));

  // A copy is deep and starts with no users.
  CClassRecord scope("S", UNIT_CLASS);
  scope.children = std::make_unique<ClassRecordSet>();
  scope.children->insert(std::make_unique<CClassRecord>("m", UNIT_VARIABLE));
  scope.editUsers().byValue.insert(&klass);
  CClassRecord copy(scope);
  ASSERT_NE(copy.children, nullptr);
  EXPECT_NE(copy.children.get(), scope.children.get());
  EXPECT_EQ((*copy.children->begin())->name, "m");
  EXPECT_TRUE(copy.valueUsers().empty());

}

}  // namespace

TEST(CodeModel, ElementSetsKeepTheirValuesSortedAndUnique) {
  // The values live in the set itself until they outgrow it, then in a
  // buffer; copies and moves keep them either way.
  CSortedSet<int> numbers;
  for (int value : {5, 1, 5, 3, 9, 1, 7, 0}) numbers.insert(value);
  EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.end()), (std::vector<int>{0, 1, 3, 5, 7, 9}));
  EXPECT_EQ(numbers.count(7), 1u);
  EXPECT_EQ(numbers.count(4), 0u);
  EXPECT_FALSE(numbers.insert(3).second);

  CSortedSet<int> small{2};
  CSortedSet<int> copies[] = {numbers, small};
  CSortedSet<int> moved = std::move(copies[0]);
  EXPECT_EQ(moved, numbers);
  EXPECT_TRUE(copies[0].empty());
  copies[0] = small;
  EXPECT_EQ(copies[0], small);
  small = moved;
  EXPECT_EQ(small, numbers);
  moved.clear();
  EXPECT_TRUE(moved.empty());
  moved.insert(4);
  EXPECT_EQ(std::vector<int>(moved.begin(), moved.end()), std::vector<int>{4});

  // An element's file numbers: one number stands in the set's own word, more
  // go to a block that grows; copies and moves keep them either way.
  for (const std::vector<int>& numbers : std::vector<std::vector<int>>{{}, {4}, {4, 0}, {9, 4, 0, 7, 4, 2, 0, 11}}) {
    CFileNumberSet set;
    for (int number : numbers) set.insert(number);
    std::vector<int> expected(numbers);
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(std::vector<int>(set.begin(), set.end()), expected);
    EXPECT_EQ(set.count(4), numbers.empty() ? 0u : 1u);
    EXPECT_EQ(set.count(3), 0u);
    if (!numbers.empty()) {
      EXPECT_FALSE(set.insert(numbers.front()));
    }
    CFileNumberSet copy(set);
    EXPECT_EQ(copy, set);
    CFileNumberSet moved(std::move(copy));
    EXPECT_EQ(moved, set);
    EXPECT_TRUE(copy.empty());
    copy = CFileNumberSet{1, 2, 3};
    copy = moved;
    EXPECT_EQ(copy, set);
    moved = CFileNumberSet{5};
    EXPECT_EQ(std::vector<int>(moved.begin(), moved.end()), std::vector<int>{5});
  }
}

TEST(CodeModel, ScopesFindTheirElementsInAnyOrderAndReadInOrder) {
  // Elements come in out of order, as a large file's functions do (f10
  // before f2), with overloads and repeats; lookups while the scope is being
  // filled find each by name and signature, and the scope reads in order.
  const std::string oneInt = signatureKey({{SToken(0, WORD_INT, nullptr)}});
  CElementSet scope;
  std::vector<std::pair<std::string, CClassRecord*>> added;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 1000; ++i) {
      const std::string name = "f" + std::to_string((i * 7919) % 1000);
      for (const std::string& signature : {std::string(), oneInt}) {
        auto element = std::make_unique<CClassRecord>(name, UNIT_FUNCTION);
        element->signature = signature;
        const auto [found, isNew] = scope.insert(std::move(element));
        EXPECT_EQ(isNew, round == 0) << name;
        ASSERT_EQ(scope.lookup({name, signature}), found) << name;
        if (round == 0) added.emplace_back(name + signature, found);
      }
    }
  }
  EXPECT_EQ(scope.lookup({"f1000", {}}), nullptr);
  EXPECT_EQ(scope.lookup({"f1", "x"}), nullptr);
  ASSERT_EQ(scope.size(), 2000u);
  std::sort(added.begin(), added.end());
  std::vector<std::pair<std::string, CClassRecord*>> read;
  for (const auto& element : scope) read.emplace_back(element->name + std::string(element->signature), element.get());
  EXPECT_EQ(read, added);  // in order, and no element moved

  // Ordered, the scope is still found by key, and takes more in any order.
  CClassRecord key("f500", UNIT_FUNCTION);
  key.signature = oneInt;
  ASSERT_NE(scope.find(key), scope.end());
  EXPECT_EQ((*scope.find(key))->name, "f500");
  EXPECT_EQ(scope.find(SElementKey{"g", {}}), scope.end());
  for (const char* name : {"zz", "a", "f500"}) scope.insert(std::make_unique<CClassRecord>(name, UNIT_VARIABLE));
  EXPECT_EQ(scope.size(), 2002u);
  EXPECT_EQ((*scope.begin())->name, "a");
  EXPECT_EQ((*std::prev(scope.end()))->name, "zz");
  EXPECT_TRUE(std::is_sorted(scope.begin(), scope.end(), [](const auto& a, const auto& b) { return *a < *b; }));
}

TEST(CodeModel, ElementNamesShareOneTextPerName) {
  // Names of any length, also those too short for the token text pool's
  // tokens, read back whole and NUL-terminated; equal names are one text.
  for (const char* text : {"f", "abc", "counter", "Nameless Struct12"}) {
    const CClassRecord a(std::string(text), UNIT_VARIABLE);
    const CClassRecord b(text, UNIT_FUNCTION);
    EXPECT_EQ(a.name, text);
    EXPECT_EQ(a.name.c_str(), b.name.c_str()) << text;
    EXPECT_EQ(std::strlen(a.name.c_str()), a.name.size()) << text;
    EXPECT_TRUE(a.name == b.name) << text;
  }
  CElementName name;
  EXPECT_TRUE(name.empty());
  EXPECT_STREQ(name.c_str(), "");
  name = std::string_view("count", 3);  // a part of a longer text
  EXPECT_EQ(name.str(), "cou");
  EXPECT_FALSE(name == CElementName("count"));
  EXPECT_TRUE(CElementName("B") < CElementName("a"));  // byte order
}

TEST(CodeModel, SignatureKeysAreSharedTextsThatGiveTheirBytesBack) {
  const SToken intToken(0, WORD_INT, nullptr), name(0, IDENTIFIER, "Po");
  const std::string key = signatureKey({{intToken}, {name}});
  EXPECT_EQ(key.find('\0'), std::string::npos);
  const auto code = [](const SToken& token) {
    const auto flipped = static_cast<uint16_t>(token.type ^ 0x8000u);
    return std::string{static_cast<char>(flipped >> 8), static_cast<char>(flipped & 0xFF)};
  };
  using namespace std::string_literals;
  EXPECT_EQ(signatureBytes(key), "\0\2"s + "\0\1"s + code(intToken) + "\0\1"s + code(name) + "Po\0"s);
  // A name's bytes come back whole wherever it holds a byte the key escapes.
  for (const std::string text : {"\1", "\1ab", "ab\1", "a\1\1b", "long_name_with\1in_it"}) {
    const SToken word(0, IDENTIFIER, text.c_str());
    const std::string wordKey = signatureKey({{word}});
    EXPECT_EQ(wordKey.find('\0'), std::string::npos) << text;
    EXPECT_EQ(signatureBytes(wordKey), "\0\1"s + "\0\1"s + code(word) + text + '\0') << text;
  }

  CClassRecord a("f", UNIT_FUNCTION), b("g", UNIT_FUNCTION);
  a.signature = key;
  b.signature = signatureKey({{intToken}, {name}});
  EXPECT_EQ(a.signature.c_str(), b.signature.c_str());  // one text for both
  EXPECT_EQ(std::string_view(a.signature), key);
  EXPECT_THROW(a.signature = std::string_view("a\0b", 3), std::invalid_argument);
}

TEST(CodeModel, ElementListsKeepTheirValuesPastTheFirst) {
  // The first value lives in the list itself, the rest in a block.
  TokenVector tokens;
  const CSourceUnit unitA(&tokens), unitB(&tokens), unitC(&tokens), unitD(&tokens);
  const CSourceUnit* const a = &unitA;
  const CSourceUnit* const b = &unitB;
  EXPECT_EQ(unitA.filePath(), "");  // no file's store holds the tokens
  UnitPointerList lists[4];
  for (size_t count = 0; count < 4; ++count)
    for (size_t i = 0; i < count + (count == 3 ? 5 : 0); ++i) lists[count].push_back(i % 2 == 0 ? a : b);
  for (const UnitPointerList& list : lists) {
    UnitPointerList copy(list);
    EXPECT_EQ(copy, list);
    UnitPointerList moved(std::move(copy));
    EXPECT_EQ(moved, list);
    EXPECT_TRUE(copy.empty());
    UnitPointerList assigned{&unitC};
    assigned = moved;
    EXPECT_EQ(assigned, list);
    assigned = UnitPointerList{&unitC, &unitD};
    EXPECT_EQ(assigned, (UnitPointerList{&unitC, &unitD}));
    if (!list.empty()) {
      EXPECT_EQ(moved.front(), a);
    }
  }
  EXPECT_EQ(lists[3].size(), 8u);
  EXPECT_EQ(lists[3][7], b);
  lists[3].push_back(lists[3].front());  // a value of the list itself, as the list grows
  EXPECT_EQ(lists[3].back(), a);

  // A value the list's own word cannot tell from no value (null) goes to a
  // block from the first; cleared, the list takes values again.
  UnitPointerList unnamed;
  unnamed.push_back(nullptr);
  EXPECT_EQ(unnamed.size(), 1u);
  EXPECT_EQ(unnamed.front(), nullptr);
  unnamed.push_back(a);
  EXPECT_EQ(unnamed, (UnitPointerList{nullptr, a}));
  UnitPointerList taken(std::move(unnamed));
  EXPECT_EQ(taken.size(), 2u);
  taken.clear();
  EXPECT_TRUE(taken.empty());
  taken.push_back(a);
  EXPECT_EQ(taken, UnitPointerList{a});

  CClassRecord f("f", UNIT_FUNCTION);
  f.signature = signatureKey({{SToken(0, WORD_INT, nullptr)}});
  f.definitions = lists[2];
  const CClassRecord copy(f);
  EXPECT_EQ(copy.definitions, lists[2]);
  EXPECT_EQ(std::string_view(copy.signature), std::string_view(f.signature));
  EXPECT_FALSE(copy.signature.empty());
  EXPECT_TRUE(CClassRecord("g", UNIT_FUNCTION).signature.empty());
}
