// Units decided by their leading keyword: asm, linkage, namespaces, enums,
// template heads, access labels, namespace aliases, using directives and
// catch handlers; and the enumerator lists of enum bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "parser/detail_records.h"
#include "unit_snippet.h"

namespace {

using parser_test::UnitSnippet;

// The context is a token type such as DECLARATION or INCLASS and indexes the name table directly,
// with no range check, so pass only values that have an entry there.
const char* contextName(int context) { return kTokenNames[context]; }

// One row per snippet and the context it is parsed in. The last field has three states: null
// expects no detail record, "" expects a record whose text is empty (an unnamed namespace or
// enum), and other text must match exactly.
struct TextCase {
  int context;
  const char* code;
  bool parses;
  int kind;
  const char* text;  // the text detail; null when the unit has no detail
};

TEST(DeclarationRules, KeywordUnitsWithTextDetails) {
  const TextCase cases[] = {
      {DECLARATION, "__asm {}", true, UNIT_ASM, nullptr},
      {DECLARATION, "_asm {}", true, UNIT_ASM, nullptr},
      {INCLASS, "__asm {}", true, UNIT_ASM, nullptr},
      {DECLARATION, "asm ( \"mov ax, 1\" ) ;", true, UNIT_ASM, "mov ax, 1"},
      {INSTRUCT, "asm ( \"nop\" ) ;", true, UNIT_ASM, "nop"},
      {DECLARATION, "asm ( nop ) ;", false, UNIT_UNKNOWN, nullptr},
      {DECLARATION, "__asm ;", false, UNIT_UNKNOWN, nullptr},
      {DECLARATION, "extern \"C\" {}", true, UNIT_EXTERN, "C"},
      {DECLARATION, "namespace N {}", true, UNIT_NAMESPACE, "N"},
      {DECLARATION, "namespace {}", true, UNIT_NAMESPACE, ""},  // present, empty
      {DECLARATION, "namespace N ;", false, UNIT_UNKNOWN, nullptr},
      {DECLARATION, "enum E {}", true, UNIT_ENUM, "E"},
      {DECLARATION, "typedef enum {}", true, UNIT_ENUM, ""},
      {DECLARATION, "typedef enum Tag {}", true, UNIT_ENUM, "Tag"},
      {INCLASS, "enum {}", true, UNIT_ENUM, ""},
      {INSTRUCT, "enum Mode {}", true, UNIT_ENUM, "Mode"},
      {DECLARATION, "enum E ;", false, UNIT_UNKNOWN, nullptr},
      // There is no linkage specification and no namespace in a class body.
      {INCLASS, "extern \"C\" {}", false, UNIT_UNKNOWN, nullptr},
      {INCLASS, "namespace N {}", false, UNIT_UNKNOWN, nullptr},
  };
  for (const TextCase& c : cases) {
    UnitSnippet snippet(c.code);
    SCOPED_TRACE(std::string(c.code) + " in " + contextName(c.context));
    EXPECT_EQ(snippet.parse(c.context), c.parses);
    EXPECT_EQ(snippet.unit().kind, c.kind);
    // The flag is derived from the kind column instead of having its own: a row with UNIT_UNKNOWN
    // also demands that the unit stays undecided, and a row with another kind that it is decided.
    EXPECT_EQ(snippet.unit().kindDecided, c.kind != UNIT_UNKNOWN);
    // Fetched before the branch, so detailText() is also called on units that hold no detail; the
    // pointer is dereferenced only after the null check below.
    const std::string* text = snippet.unit().detailText();
    if (c.text == nullptr) {
      // Tests the detail pointer and not the text, so a record of any type left on the unit fails
      // the row.
      EXPECT_EQ(snippet.unit().detail, nullptr);
    } else {
      // ASSERT, not EXPECT: a null here has to end the test before the next line dereferences it.
      // The rows after it are then not run.
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(*text, c.text);
    }
  }
}

TEST(DeclarationRules, AccessLabels) {
  const std::pair<const char*, int> cases[] = {
      {"public :", UNIT_PUBLIC},
      {"protected :", UNIT_PROTECTED},
      {"private :", UNIT_PRIVATE},
  };
  for (const auto& [code, kind] : cases) {
    // An access label must be accepted in class and struct bodies alike, with the same kind and
    // without a detail record.
    for (int context : {INCLASS, INSTRUCT}) {
      UnitSnippet snippet(code);
      EXPECT_TRUE(snippet.parse(context)) << code;
      EXPECT_EQ(snippet.unit().kind, kind) << code;
      EXPECT_TRUE(snippet.unit().kindDecided) << code;
      EXPECT_EQ(snippet.unit().detail, nullptr) << code;
    }
  }
  // The keyword alone does not decide the unit: without its colon the parse fails and the kind
  // stays open.
  UnitSnippet missingColon("public");
  EXPECT_FALSE(missingColon.parse(INCLASS));
  EXPECT_FALSE(missingColon.unit().kindDecided);
}

TEST(DeclarationRules, LinkageDeclarationIsSplitIntoTheUnitsOnlyChild) {
  // What one declaration with a linkage prefix is divided into: the tokens that stay with the
  // parent, those handed to the child, and which of the two has the body.
  struct Case {
    const char* code;
    const char* parentText;
    const char* childText;
    bool childHasBody;
  };
  const Case cases[] = {
      {"extern \"C\" void f ( ) ;", "extern \"C\"", "void f ( ) ;", false},
      {"extern \"C\" int main ( ) {}", "extern \"C\"", "int main ( )", true},
      {"extern \"C++\" struct S {}", "extern \"C++\"", "struct S", true},
  };
  for (const Case& c : cases) {
    UnitSnippet snippet(c.code);
    SCOPED_TRACE(c.code);
    EXPECT_TRUE(snippet.parse(DECLARATION));
    CSourceUnit& unit = snippet.unit();
    EXPECT_EQ(unit.kind, UNIT_EXTERN);
    EXPECT_EQ(snippet.text(unit.tokens), c.parentText);
    // Cuts the linkage name out of the expected parent text. The 8 skips extern, the space and the
    // opening quote; the 9 is those eight characters plus the closing quote. For extern "C" the
    // size is 10, so one character is left, C; for extern "C++" it is 12, which leaves three.
    EXPECT_EQ(*unit.detailText(), std::string(c.parentText).substr(8, std::string(c.parentText).size() - 9));
    // A body in the snippet goes with the declaration it belongs to. For extern "C" int main ( )
    // {} the parent ends up without one and the child has it.
    EXPECT_FALSE(unit.hasBody);
    ASSERT_EQ(unit.children.size(), 1u);
    const CSourceUnit& child = unit.children[0];
    EXPECT_EQ(snippet.text(child.tokens), c.childText);
    EXPECT_EQ(child.hasBody, c.childHasBody);
    // The split only hands tokens over. This parse does not decide the child's kind, even where
    // the child starts with a keyword such as struct.
    EXPECT_FALSE(child.kindDecided);
    // The child's first token has to be set to match its own list, not left at the extern that
    // starts the parent.
    EXPECT_EQ(child.firstToken, child.tokens.front());
  }
}

TEST(DeclarationRules, LinkageBlockKeepsItsChildren) {
  UnitSnippet snippet("extern \"C\" {}");
  // Two children are put in place before the parse, to tell the block form from the single
  // declaration: with braces after the linkage string, the parse must neither replace them nor add
  // one of its own.
  snippet.unit().children.emplace_back(&snippet.tokens());
  snippet.unit().children.emplace_back(&snippet.tokens());
  EXPECT_TRUE(snippet.parse(DECLARATION));
  EXPECT_EQ(snippet.unit().kind, UNIT_EXTERN);
  EXPECT_EQ(snippet.unit().children.size(), 2u);
  EXPECT_TRUE(snippet.unit().hasBody);
  // The two tokens are extern and the string. The braces are not in the list; hasBody stands for
  // them.
  EXPECT_EQ(snippet.unit().tokens.size(), 2u);
}

TEST(DeclarationRules, EnumeratorListsAreCheckedNotRecorded) {
  const std::pair<const char*, bool> cases[] = {
      {"RED , GREEN = 2 , BLUE", true},
      {"A = 1 << 4 , B = A | 2 , C = sizeof ( int ) * 2", true},
      {"ONLY", true},
      {"", true},                  // an empty body
      {"RED , GREEN ,", false},     // a trailing comma
      {"RED GREEN", false},         // anything but =, a comma or the end
      {"A = ( 1", false},
      {"= 1", false},
  };
  for (const auto& [code, parses] : cases) {
    UnitSnippet snippet(code);
    EXPECT_EQ(snippet.parse(INENUM), parses) << code;
    // These three expectations are the same for good and bad lists: a successful parse of an enum
    // body leaves the unit as undecided as a failed one, so the return value is the sole result.
    EXPECT_EQ(snippet.unit().kind, UNIT_UNKNOWN) << code;
    EXPECT_FALSE(snippet.unit().kindDecided) << code;
    EXPECT_EQ(snippet.unit().detail, nullptr) << code;
  }
}

// Shared by the alias and directive test and by the using-declaration test. Scopes run from the
// outside in and leave out the last name, and isRelative is false when the name starts with ::. So
// :: boost :: filesystem gives the scope boost, the name filesystem and false.
struct QualifiedCase {
  const char* code;
  int kind;
  const char* alias;  // for namespace aliases
  std::vector<std::string> scopes;
  const char* name;
  bool isRelative;
};

TEST(DeclarationRules, NamespaceAliasesAndUsingDirectives) {
  const QualifiedCase cases[] = {
      {"namespace fs = :: boost :: filesystem ;", UNIT_NAMESPACE_ALIAS, "fs", {"boost"}, "filesystem", false},
      {"namespace A = B ;", UNIT_NAMESPACE_ALIAS, "A", {}, "B", true},
      {"namespace X = P :: Q :: R ;", UNIT_NAMESPACE_ALIAS, "X", {"P", "Q"}, "R", true},
      {"using namespace std ;", UNIT_USING_NAMESPACE, nullptr, {}, "std", true},
      {"using namespace :: N ;", UNIT_USING_NAMESPACE, nullptr, {}, "N", false},
      {"using namespace A :: B :: C ;", UNIT_USING_NAMESPACE, nullptr, {"A", "B"}, "C", true},
  };
  for (const QualifiedCase& c : cases) {
    UnitSnippet snippet(c.code);
    SCOPED_TRACE(c.code);
    EXPECT_TRUE(snippet.parse(DECLARATION));
    EXPECT_EQ(snippet.unit().kind, c.kind);
    EXPECT_TRUE(snippet.unit().kindDecided);
    // Points into the detail record of the snippet's unit, so that both record types share the
    // checks at the end. It must not be used beyond this iteration, when the snippet goes.
    const SQualifiedName* name = nullptr;
    if (c.kind == UNIT_NAMESPACE_ALIAS) {
      const auto* alias = snippet.unit().detailAs<SNamespaceAlias>();
      ASSERT_NE(alias, nullptr);
      EXPECT_EQ(alias->alias, c.alias);
      name = &alias->target;
    } else {
      // Rows of a kind other than the alias are read as directives here; a row of a third kind
      // needs its own branch, or this lookup fails.
      const auto* directive = snippet.unit().detailAs<SUsingDirective>();
      ASSERT_NE(directive, nullptr);
      name = &directive->name;
    }
    EXPECT_EQ(name->scopes, c.scopes);
    EXPECT_EQ(name->name, c.name);
    EXPECT_EQ(name->isRelative, c.isRelative);
  }
}

TEST(DeclarationRules, MalformedAliasesAndDirectives) {
  const std::pair<int, const char*> cases[] = {
      {DECLARATION, "using namespace std"},      // no SEMI: the unit stays undecided
      {DECLARATION, "namespace A = B :: C , D ;"},
      {DECLARATION, "using namespace A :: B , C ;"},
      {DECLARATION, "namespace A = ;"},
      {INCLASS, "using namespace N ;"},          // a class body has no using-directive
  };
  for (const auto& [context, code] : cases) {
    UnitSnippet snippet(code);
    EXPECT_FALSE(snippet.parse(context)) << code;
  }
  // The name's own rule fails and skips to the SEMI; the alias is still
  // decided, with the name as far as it got.
  UnitSnippet recovered("namespace A = 3 ;");
  // The return value and kindDecided are separate answers: this parse reports an error and still
  // leaves a decided unit with a record. Callers can't take false to mean that nothing was
  // recognised.
  EXPECT_FALSE(recovered.parse(DECLARATION));
  EXPECT_EQ(recovered.unit().kind, UNIT_NAMESPACE_ALIAS);
  ASSERT_NE(recovered.unit().detailAs<SNamespaceAlias>(), nullptr);
  // The 3 is not a name, so the target is still empty when the rule gives up.
  EXPECT_EQ(recovered.unit().detailAs<SNamespaceAlias>()->target.name, "");
  UnitSnippet undecided("using namespace std");
  // The result is not checked because the table above already has this snippet as failing; what
  // matters here is the state left behind, with neither a kind nor a record.
  undecided.parse(DECLARATION);
  EXPECT_FALSE(undecided.unit().kindDecided);
  EXPECT_EQ(undecided.unit().detail, nullptr);
}

TEST(DeclarationRules, HandlersRecordTheirParameterTokens) {
  struct Case {
    int context;
    const char* code;
    bool parses;
    const char* parameter;  // null: the unit stays undecided
  };
  const Case cases[] = {
      {DECLARATION, "catch ( int e ) {}", true, "int e"},
      {DECLARATION, "catch ( ... ) {}", true, "..."},
      {INCLASS, "catch ( const char * msg ) {}", true, "const char * msg"},
      {DECLARATION, "catch ( unsigned long ) {}", true, "unsigned long"},
      {DECLARATION, "catch ( int & ( e ) [ 2 ] ) {}", true, "int & ( e ) [ 2 ]"},
      {DECLARATION, "catch ( std :: exception & e ) {}", false, nullptr},  // not a built-in type
      {DECLARATION, "catch ( ) {}", false, nullptr},
      {DECLARATION, "catch ( int e ) ;", false, nullptr},  // no body
  };
  for (const Case& c : cases) {
    // The 5 puts filler ahead of the snippet, so that a token's file index differs from its
    // position in the unit. Without it, a record that stored positions would pass the last check,
    // where the parameter must start at the unit's third token, after catch and the parenthesis.
    UnitSnippet snippet(c.code, 5);
    SCOPED_TRACE(c.code);
    EXPECT_EQ(snippet.parse(c.context), c.parses);
    const UnitTokenList* parameter = snippet.unit().detailTokens();
    // In this table a null parameter goes with a failing parse, and such a handler must leave
    // neither a kind nor a token list, even when the parameter itself was well formed, as in catch
    // ( int e ) ;.
    if (c.parameter == nullptr) {
      EXPECT_FALSE(snippet.unit().kindDecided);
      EXPECT_EQ(parameter, nullptr);
      continue;
    }
    EXPECT_EQ(snippet.unit().kind, UNIT_CATCH);
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(snippet.text(*parameter), c.parameter);
    // File indices, not positions: the filler comes first.
    EXPECT_EQ(parameter->front(), snippet.unit().tokens[2]);
  }
}

TEST(DeclarationRules, TemplateHeadDecidesAndSplitsOffTheDeclaration) {
  // The expected division of a template: the parameters without their outer angle brackets, and
  // the declaration after them as the child. An empty parameter text, as for template < >, still
  // requires a head record.
  struct Case {
    int context;
    const char* code;
    bool parses;
    bool exported;
    const char* parameters;
    const char* childText;
    bool childHasBody;
  };
  const Case cases[] = {
      {DECLARATION, "template < class T > class Stack {}", true, false, "class T", "class Stack", true},
      {DECLARATION, "export template < typename T > void f ( T ) ;", true, true, "typename T", "void f ( T ) ;",
       false},
      {DECLARATION, "template < > class Stack < bool > {}", true, false, "", "class Stack < bool >", true},
      {INCLASS, "template < class U > void g ( U ) ;", true, false, "class U", "void g ( U ) ;", false},
      {DECLARATION, "template < int N = ( 3 > 2 ) > class X ;", true, false, "int N = ( 3 > 2 )", "class X ;", false},
      {DECLARATION, "template < class ... Ts , class T = V < W < int >> > struct P {}", true, false,
       "class ... Ts , class T = V < W < int >>", "struct P", true},
      {DECLARATION, "template < class T , class = void , template < class > class C = Vec > struct P {}", true,
       false, "class T , class = void , template < class > class C = Vec", "struct P", true},
      // The parameters are passed over to the > that closes them, unchecked.
      {DECLARATION, "template < int 3 , class U > class X ;", true, false, "int 3 , class U", "class X ;", false},
  };
  for (const Case& c : cases) {
    UnitSnippet snippet(c.code);
    SCOPED_TRACE(c.code);
    EXPECT_EQ(snippet.parse(c.context), c.parses);
    CSourceUnit& unit = snippet.unit();
    EXPECT_EQ(unit.kind, UNIT_TEMPLATE);
    EXPECT_TRUE(unit.kindDecided);
    const auto* head = unit.detailAs<STemplateHead>();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->isExported, c.exported);
    EXPECT_EQ(snippet.text(head->parameterTokens), c.parameters);
    // Unit tokens are indices into the snippet's tokens, hence the double lookup. The parent's
    // list must end with the > that closes the head. In template < int N = ( 3 > 2 ) > class X ;
    // that is the second >, since the first stands in parentheses; in V < W < int >> > the >>
    // closes the two inner lists and the lone > the head.
    EXPECT_EQ(snippet.tokens()[unit.tokens.back()].type, GT);
    // As with linkage, the body belongs to the declaration split off, so the parent reports none
    // even when the snippet has braces.
    EXPECT_FALSE(unit.hasBody);
    ASSERT_EQ(unit.children.size(), 1u);
    EXPECT_EQ(snippet.text(unit.children[0].tokens), c.childText);
    EXPECT_EQ(unit.children[0].hasBody, c.childHasBody);
  }
}

TEST(DeclarationRules, TemplateHeadWithoutItsCloseStaysUndecided) {
  const char* codes[] = {"template < class T", "template class X ;", "template < class T ; > class X ;"};
  for (const char* code : codes) {
    UnitSnippet snippet(code);
    EXPECT_FALSE(snippet.parse(DECLARATION)) << code;
    // Only the first two snippets have no > at all, so for them the head can't close and the unit
    // must be undecided and childless. The third has one after a stray semicolon; for it the test
    // asks no more than a failed parse.
    if (std::string(code).find('>') == std::string::npos) {
      EXPECT_FALSE(snippet.unit().kindDecided) << code;
      EXPECT_TRUE(snippet.unit().children.empty()) << code;
    }
  }
}

// A base as text: access, "virtual" and the qualified name.
std::string baseText(const SBaseSpecifier& base) {
  // Values other than 1 and 2 print as private, which is also how a base written without an access
  // keyword reads in the tables, in a struct as in a class. The order of words is fixed here:
  // virtual protected B comes out as protected virtual B.
  std::string text = base.access == 1 ? "public " : base.access == 2 ? "protected " : "private ";
  if (base.isVirtual) text += "virtual ";
  if (!base.name.isRelative) text += "::";
  // The parentheses make both appends go to text; += groups from the right, so without them the ::
  // would be appended to the scope view. Each scope brings its own trailing ::, as in A::B::C for
  // the scopes A and B.
  for (std::string_view scope : base.name.scopes) (text += scope) += "::";
  return text + base.name.name.str();
}

TEST(DeclarationRules, ClassHeads) {
  // The parses and kind columns are independent: a class with a bad base fails to parse and is
  // still expected to have its kind, its name and the remaining bases. UNIT_UNKNOWN rows are
  // checked only for the absence of a decision and a record, so their other columns are unused.
  struct Case {
    int context;
    const char* code;
    bool parses;
    int kind;
    const char* name;
    std::vector<std::string> scopes;
    std::vector<std::string> bases;
  };
  const Case cases[] = {
      {DECLARATION, "struct S ;", true, UNIT_STRUCT, "S", {}, {}},
      {DECLARATION, "class A {}", true, UNIT_CLASS, "A", {}, {}},
      {INCLASS, "union U {}", true, UNIT_UNION, "U", {}, {}},
      {INSTRUCT, "struct {}", true, UNIT_STRUCT, "", {}, {}},
      {DECLARATION, "typedef struct {}", true, UNIT_STRUCT, "", {}, {}},
      {DECLARATION, "typedef struct Tag {}", true, UNIT_STRUCT, "Tag", {}, {}},
      {DECLARATION, "class Outer :: Inner {}", true, UNIT_CLASS, "Inner", {"Outer"}, {}},
      {DECLARATION, "class D : public B1 , virtual B2 {}", true, UNIT_CLASS, "D", {},
       {"public B1", "private virtual B2"}},
      {DECLARATION, "class D : public virtual B1 , :: N :: B2 , T < int > {}", true, UNIT_CLASS, "D", {},
       {"public virtual B1", "private ::N::B2", "private T<int>"}},
      {DECLARATION, "struct D : virtual protected B , A :: B :: C ;", true, UNIT_STRUCT, "D", {},
       {"protected virtual B", "private A::B::C"}},
      {DECLARATION, "class : public B {}", true, UNIT_CLASS, "", {}, {"public B"}},
      // A base that fails is skipped up to the next comma or the brace: the
      // class is still decided, with the other bases.
      {DECLARATION, "class D : public 3 {}", false, UNIT_CLASS, "D", {}, {}},
      {DECLARATION, "class D : B , public 3 , C {}", false, UNIT_CLASS, "D", {}, {"private B", "private C"}},
      // A nameless class whose base clause fails at its end is not.
      {DECLARATION, "class : public 3 ;", false, UNIT_UNKNOWN, "", {}, {}},
      // A specialisation names its class, whatever its arguments hold.
      {DECLARATION, "class A < int > {}", true, UNIT_CLASS, "A", {}, {}},
      {DECLARATION, "struct Action < R ( A ... ) > : Base < R > {}", true, UNIT_STRUCT, "Action", {},
       {"private Base<R>"}},
      {INCLASS, "class N :: Hash < Pair < T , ( 1 > 2 ) > > ;", true, UNIT_CLASS, "Hash", {"N"}, {}},
      {DECLARATION, "union V < A < B >> {}", true, UNIT_UNION, "V", {}, {}},
      // A base reached through a template-id is the name after it, with
      // the class template among its scopes.
      {DECLARATION, "class D : public N :: Base < D < T > > :: type , A < T > :: template R < int > :: X {}", true,
       UNIT_CLASS, "D", {}, {"public N::Base::type", "private A::R::X"}},
      // An argument list that does not close, or a variable of class type,
      // is left to the second try.
      {DECLARATION, "class A < int {}", false, UNIT_UNKNOWN, "", {}, {}},
      {DECLARATION, "class A < int > > {}", false, UNIT_UNKNOWN, "", {}, {}},
      {DECLARATION, "class A a ;", false, UNIT_UNKNOWN, "", {}, {}},
  };
  for (const Case& c : cases) {
    UnitSnippet snippet(c.code);
    SCOPED_TRACE(std::string(c.code) + " in " + contextName(c.context));
    EXPECT_EQ(snippet.parse(c.context), c.parses);
    EXPECT_EQ(snippet.unit().kind, c.kind);
    const auto* head = snippet.unit().detailAs<SClassHead>();
    if (c.kind == UNIT_UNKNOWN) {
      EXPECT_FALSE(snippet.unit().kindDecided);
      EXPECT_EQ(head, nullptr);
      continue;
    }
    EXPECT_TRUE(snippet.unit().kindDecided);
    ASSERT_NE(head, nullptr);
    // The class's own name loses its template arguments: class A < int > is recorded as A. A base
    // keeps them when they end its name, closed up as T<int>, but loses them inside its scopes, as
    // in N::Base::type.
    EXPECT_EQ(head->name.name, c.name);
    EXPECT_EQ(head->name.scopes, c.scopes);
    EXPECT_TRUE(head->name.isRelative);
    std::vector<std::string> bases;
    // Turning each base into text lets one comparison cover access, virtual, scopes, name, number
    // and order. A base that failed must leave no entry, not an empty one: B , public 3 , C gives
    // two.
    for (const SBaseSpecifier& base : head->bases) bases.push_back(baseText(base));
    EXPECT_EQ(bases, c.bases);
  }
}

TEST(DeclarationRules, UsingDeclarations) {
  const QualifiedCase cases[] = {
      {"using N :: f ;", UNIT_USING, nullptr, {"N"}, "f", true},
      {"using :: f ;", UNIT_USING, nullptr, {}, "f", false},
      {"using :: A :: B :: f ;", UNIT_USING, nullptr, {"A", "B"}, "f", false},
      {"using Base :: operator = ;", UNIT_USING, nullptr, {"Base"}, "=", true},
      {"using Base :: ~ Base ;", UNIT_USING, nullptr, {"Base"}, "~Base", true},
      {"using typename T :: type ;", UNIT_USING, nullptr, {"T"}, "type", true},
      {"using typename :: N :: type ;", UNIT_USING, nullptr, {"N"}, "type", false},
  };
  for (const QualifiedCase& c : cases) {
    // A using-declaration is valid in a class body as well as at namespace level, unlike the
    // using-directive, which the failing rows below refuse in a class.
    for (int context : {DECLARATION, INCLASS}) {
      UnitSnippet snippet(c.code);
      SCOPED_TRACE(std::string(c.code) + " in " + contextName(context));
      EXPECT_TRUE(snippet.parse(context));
      EXPECT_EQ(snippet.unit().kind, c.kind);
      const auto* declaration = snippet.unit().detailAs<SUsingDeclaration>();
      ASSERT_NE(declaration, nullptr);
      EXPECT_EQ(declaration->name.scopes, c.scopes);
      // The name is stored in a normal form: operator = is recorded as = alone, ~ Base is joined
      // to ~Base, and a leading typename appears in neither the name nor the scopes.
      EXPECT_EQ(declaration->name.name, c.name);
      EXPECT_EQ(declaration->name.isRelative, c.isRelative);
    }
  }
  const std::pair<int, const char*> failing[] = {
      {DECLARATION, "using f ;"},          // no qualifier
      {DECLARATION, "using typename T ;"},  // the typename form needs one
      {INCLASS, "using namespace N ;"},
  };
  for (const auto& [context, code] : failing) {
    UnitSnippet snippet(code);
    EXPECT_FALSE(snippet.parse(context)) << code;
    // Without a qualifier there is no recovery that keeps the kind, as there is for a malformed
    // alias: the unit must remain undecided.
    EXPECT_FALSE(snippet.unit().kindDecided) << code;
  }
}

}  // namespace
