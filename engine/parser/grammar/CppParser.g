// The C/C++ declaration grammar. The build turns it into CppParser with the
// ANTLR 2 tool (k = 2); the generated code is never kept in the sources.
//
// The parser sees one source unit at a time: a context token that says where
// the unit stands, the unit's own tokens, LC RC when the unit has a brace body
// (the body's units are parsed on their own), then EOF. A token's line is its
// position in the unit, its column its index in the file's token vector.
// Rules that say where something ends return a position plus one; rules that
// say which token matched return a file index; every list kept in a record
// holds file indices.
//
// The decisions (lookahead sets, the order of guessed alternatives, the
// follow sets used to recover) are what the tool computes from this text, so
// the alternatives, sub-rules and guesses stand exactly in the order the
// parser has to try them. Actions run only while nothing is being guessed.
//
// What the actions and predicates call besides the rules (the in-place reads
// of the unit, the rule guard, the records, the token tests that answer as
// guesses would, the failures taken without the exception) is the parser's
// base, CCppParserSupport in parser/cpp_parser_support.h; the grammar keeps
// its rules, their actions, and the names of the tool's token sets that the
// base and the actions recover to.

header "pre_include_hpp" {
#include <string>
#include <utility>
#include <vector>

#include "parser/cpp_parser_support.h"
}

options {
    language = "Cpp";
}

class CppParser extends Parser("plotra::parser::CCppParserSupport<CppParser>");
options {
    k = 2;
    importVocab = Cpp;
    buildAST = false;
    defaultErrorHandler = true;
}

{
public:
    // The sets the rules' handlers recover to, as the tool made them, and
    // the sets of tokens that may stand second where an alternative begins
    // (variableDeclaration's in functionOrVariableDeclaration, and the
    // others named below). The tool
    // numbers its sets in the order it makes them, so an edit to the grammar
    // can move these: the build checks that each still holds the tokens
    // written before it, and the tests compare every quick failure with the
    // handler's way of taking it.
    // tokens: LC RP SEMI COLON ASSIGN WORD_TRY
    static const plotra::parser::CTokenSet& parametersAndQualifiersFollow() { return _tokenSet_86; }
    // tokens: RP COMMA
    static const plotra::parser::CTokenSet& parameterListEntryFollow() { return _tokenSet_87; }
    // tokens: RP ASSIGN COMMA
    static const plotra::parser::CTokenSet& parameterDeclarationFollow() { return _tokenSet_66; }
    // tokens: LB LP RP NEGATE ASSIGN COMMA IDENTIFIER WORD_OPERATOR
    static const plotra::parser::CTokenSet& declarationSpecifiersFollow() { return _tokenSet_37; }
    // tokens: LP NEGATE IDENTIFIER WORD_OPERATOR WORD_TEMPLATE
    static const plotra::parser::CTokenSet& nestedNameSpecifierFollow() { return _tokenSet_32; }
    // tokens: SEMI ASSIGN COMMA
    static const plotra::parser::CTokenSet& variableDeclaratorFollow() { return _tokenSet_40; }
    // tokens: GT COMMA
    static const plotra::parser::CTokenSet& typeParameterFollow() { return _tokenSet_26; }
    // tokens: SEMI ASSIGN COMMA
    static const plotra::parser::CTokenSet& optionalInitializerFollow() { return _tokenSet_40; }
    // tokens: SEMI ASSIGN COMMA
    static const plotra::parser::CTokenSet& furtherDeclaratorFollow() { return _tokenSet_40; }
    // tokens: SEMI ASSIGN
    static const plotra::parser::CTokenSet& declaratorListEndFollow() { return _tokenSet_79; }
    // tokens: LB LP SEMI COLON STAR AND ASSIGN COMMA IDENTIFIER ANDAND WORD__CDECL
    // tokens: WORD___CDECL WORD__FASTCALL WORD___FASTCALL WORD__STDCALL
    // tokens: WORD___STDCALL
    static const plotra::parser::CTokenSet& variableDeclarationSecondTokens() { return _tokenSet_77; }
    // tokens: LC COLON IDENTIFIER WORD_CLASS WORD_STRUCT WORD_UNION
    static const plotra::parser::CTokenSet& classDeclarationSecondTokens() { return _tokenSet_1; }
    // tokens: EOF LC LP STAR AND IDENTIFIER ANDAND WORD__CDECL WORD___CDECL
    // tokens: WORD__FASTCALL WORD___FASTCALL WORD__STDCALL WORD___STDCALL
    static const plotra::parser::CTokenSet& optionalInitializerSecondTokens() { return _tokenSet_80; }
    // What may stand second where a further declarator's name begins
    // (after its pointers).
    // tokens: LB LP SEMI COLON STAR AND ASSIGN COMMA IDENTIFIER ANDAND WORD__CDECL
    // tokens: WORD___CDECL WORD__FASTCALL WORD___FASTCALL WORD__STDCALL
    // tokens: WORD___STDCALL
    static const plotra::parser::CTokenSet& furtherDeclaratorSecondTokens() { return _tokenSet_77; }
    // What may stand after a * that ptrOperatorTokens takes alone, the
    // lookahead of that alternative, which namedTypeFollows asks as the
    // guess it stands in for does.
    // tokens: EOF LB RB LP RP SEMI COLON QUESTION DOT PLUS MINUS STAR DIV MOD XOR
    // tokens: AND OR NEGATE ASSIGN LT_ GT COMMA IDENTIFIER DOTSTAR ARROW ARROWSTAR
    // tokens: ICR DECR LS RS LE GE EQ NE ANDAND OROR WORD_OPERATOR WORD__CDECL
    // tokens: WORD___CDECL WORD__FASTCALL WORD___FASTCALL WORD__STDCALL
    // tokens: WORD___STDCALL
    static const plotra::parser::CTokenSet& plainPointerSecondTokens() { return _tokenSet_38; }
    // relationalExpression's decision after its first operand: a
    // comparison goes on with one of the first set, then one of the
    // second; the expression ends before one of the third (its follow
    // set), then one of the fourth.
    // tokens: LT_ GT LE GE
    static const plotra::parser::CTokenSet& relationalOperatorTokens() { return _tokenSet_91; }
    // tokens: LP PLUS MINUS STAR AND NEGATE NOT STRINGS CHARS INTEGERNUMBER FLOATNUMBER
    // tokens: HEXNUMBER OCTALNUMBER IDENTIFIER CLCL ICR DECR WORD_BOOL WORD_CHAR WORD_CONST_CAST
    // tokens: WORD_DELETE WORD_DOUBLE WORD_DYNAMIC_CAST WORD_FALSE WORD_FLOAT WORD_INT
    // tokens: WORD_LONG WORD_NEW WORD_OPERATOR WORD_REINTERPRET_CAST WORD_SHORT WORD_SIGNED
    // tokens: WORD_SIZEOF WORD_STATIC_CAST WORD_THIS WORD_TRUE WORD_TYPEID WORD_TYPENAME
    // tokens: WORD_UNSIGNED WORD_VOID WORD_WCHAR_T WORD__INT8 WORD___INT8 WORD__INT16
    // tokens: WORD___INT16 WORD__INT32 WORD___INT32 WORD__INT64 WORD___INT64 WORD__W64
    // tokens: WORD___W64
    static const plotra::parser::CTokenSet& relationalOperandSecondTokens() { return _tokenSet_21; }
    // What may begin a type-id: castExpression's decision asks its guess
    // of one only after ( and one of these.
    // tokens: IDENTIFIER WORD_BOOL WORD_CHAR WORD_CONST WORD_DOUBLE WORD_FLOAT WORD_INT
    // tokens: WORD_LONG WORD_SHORT WORD_SIGNED WORD_UNSIGNED WORD_VOID WORD_VOLATILE
    // tokens: WORD_WCHAR_T WORD__INT8 WORD___INT8 WORD__INT16 WORD___INT16 WORD__INT32
    // tokens: WORD___INT32 WORD__INT64 WORD___INT64 WORD__W64 WORD___W64
    static const plotra::parser::CTokenSet& typeIdFirstTokens() { return _tokenSet_23; }
    // tokens: EOF RB RP SEMI COLON QUESTION XOR AND OR ASSIGN GT COMMA EQ NE ANDAND
    // tokens: OROR
    static const plotra::parser::CTokenSet& relationalExpressionFollow() { return _tokenSet_92; }
    // tokens: EOF LC LB RB LP RP SEMI COLON QUESTION DOT PLUS MINUS STAR DIV MOD XOR
    // tokens: AND OR NEGATE NOT ASSIGN LT_ GT COMMA STRINGS CHARS INTEGERNUMBER FLOATNUMBER
    // tokens: HEXNUMBER OCTALNUMBER IDENTIFIER DOTSTAR CLCL ARROW ARROWSTAR ICR DECR
    // tokens: LS RS LE GE EQ NE ANDAND OROR ELLIPSIS WORD_AUTO WORD_BOOL WORD_CHAR
    // tokens: WORD_CLASS WORD_CONST WORD_CONST_CAST WORD_DELETE WORD_DOUBLE WORD_DYNAMIC_CAST
    // tokens: WORD_ENUM WORD_EXPLICIT WORD_EXTERN WORD_FALSE WORD_FLOAT WORD_FRIEND
    // tokens: WORD_INLINE WORD_INT WORD_LONG WORD_MUTABLE WORD_NEW WORD_OPERATOR WORD_REGISTER
    // tokens: WORD_REINTERPRET_CAST WORD_SHORT WORD_SIGNED WORD_SIZEOF WORD_STATIC
    // tokens: WORD_STATIC_CAST WORD_STRUCT WORD_TEMPLATE WORD_THIS WORD_THROW WORD_TRUE
    // tokens: WORD_TRY WORD_TYPEDEF WORD_TYPEID WORD_TYPENAME WORD_UNION WORD_UNSIGNED
    // tokens: WORD_VIRTUAL WORD_VOID WORD_VOLATILE WORD_WCHAR_T WORD__DECLSPEC WORD___DECLSPEC
    // tokens: WORD__CDECL WORD___CDECL WORD__FASTCALL WORD___FASTCALL WORD__STDCALL
    // tokens: WORD___STDCALL WORD__INLINE WORD___INLINE WORD__FORCEINLINE WORD___FORCEINLINE
    // tokens: WORD__INT8 WORD___INT8 WORD__INT16 WORD___INT16 WORD__INT32 WORD___INT32
    // tokens: WORD__INT64 WORD___INT64 WORD__W64 WORD___W64
    static const plotra::parser::CTokenSet& relationalEndSecondTokens() { return _tokenSet_48; }
}

// ---------------------------------------------------------------------------
// Entry

// The context token chooses the grammar's entry; nothing is matched after the
// called rule. Syntax errors never leave: the rules report and recover, and a
// unit whose parse was given up is reported here.
startRule
    : DECLARATION declaration
    | DECLARATION2 declaration2
    | ( INCLASS | INSTRUCT ) memberDeclaration
    | INENUM enumeratorUnit
    ;
    exception
    catch [antlr::RecognitionException& ex] {
        reportError(ex);
        consume();
        consumeUntil(antlr::Token::EOF_TYPE);
    }
    catch [antlr::ANTLRException& ex] {
        reportError(ex.getMessage());
    }

// ---------------------------------------------------------------------------
// Asm, linkage, namespace and enum

asmDefinition
    : WORD_ASM LP s:STRINGS RP SEMI
        { decide(UNIT_ASM, s->getText()); }
    | ( WORD__ASM | WORD___ASM ) LC RC
        { decide(UNIT_ASM); }
    ;

// A linkage block keeps its declarations as children already; the single
// declaration after the string is split off into the unit's only child.
linkageSpecification
    : { tokensFollow({WORD_EXTERN, STRINGS, LC}) }? WORD_EXTERN block:STRINGS LC RC
        { decide(UNIT_EXTERN, block->getText()); }
    | WORD_EXTERN single:STRINGS
        {
            decide(UNIT_EXTERN, single->getText());
            splitOffChild(positionAfter(single));
        }
    ;

namespaceDefinition
    : WORD_NAMESPACE id:IDENTIFIER LC RC
        { decide(UNIT_NAMESPACE, id->getText()); }
    | WORD_NAMESPACE LC RC
        { decide(UNIT_NAMESPACE, std::string()); }
    ;

// enum class and enum struct are scoped enums; an underlying type (: int)
// is passed over. A declaration without the body (enum class E : int;)
// declares the enum too, which a plain enum does only with its type.
enumSpecifier
{ std::string name; bool scoped = false; bool typed = false; }
    : ( WORD_TYPEDEF )? WORD_ENUM ( ( WORD_CLASS | WORD_STRUCT ) { scoped = true; } )?
      ( id:IDENTIFIER { name = id->getText(); } )?
      ( COLON { skipToBodyOrEnd() }? { typed = true; } )?
      ( LC RC
      | { scoped || typed }? SEMI
      )
        { decide(UNIT_ENUM, name); }
    ;

enumeratorDefinition
    : IDENTIFIER ( ASSIGN constantExpression )?
    ;

// ---------------------------------------------------------------------------
// Specifier keywords

classKey returns [int kind = UNIT_CLASS]
    : WORD_CLASS { kind = UNIT_CLASS; }
    | WORD_STRUCT { kind = UNIT_STRUCT; }
    | WORD_UNION { kind = UNIT_UNION; }
    ;

// The key's own position: the start of an elaborated type's tokens.
classKeyPosition returns [int position = 0]
    : c:WORD_CLASS { position = positionOf(c); }
    | s:WORD_STRUCT { position = positionOf(s); }
    | u:WORD_UNION { position = positionOf(u); }
    ;

accessSpecifier returns [int level = 0]
    : WORD_PRIVATE { level = 3; }
    | WORD_PROTECTED { level = 2; }
    | WORD_PUBLIC { level = 1; }
    ;

cvQualifier returns [int index = 0]
{ antlr::RefToken t = LT(1); }
    : ( WORD_CONST | WORD_VOLATILE ) { index = indexOf(t); }
    ;

cvQualifierEnd returns [int position = 0]
{ antlr::RefToken t = LT(1); }
    : ( WORD_CONST | WORD_VOLATILE ) { position = positionAfter(t); }
    ;

functionSpecifier returns [int index = 0]
{ antlr::RefToken t = LT(1); }
    : ( WORD_INLINE | WORD__INLINE | WORD___INLINE | WORD__FORCEINLINE | WORD___FORCEINLINE
      | WORD_VIRTUAL | WORD_EXPLICIT )
        { index = indexOf(t); }
    ;

functionSpecifierEnd returns [int position = 0]
{ antlr::RefToken t = LT(1); }
    : ( WORD_INLINE | WORD__INLINE | WORD___INLINE | WORD__FORCEINLINE | WORD___FORCEINLINE
      | WORD_VIRTUAL | WORD_EXPLICIT )
        { position = positionAfter(t); }
    ;

storageClassSpecifier returns [int index = 0]
{ antlr::RefToken t = LT(1); }
    : ( WORD_AUTO | WORD_REGISTER | WORD_STATIC | WORD_EXTERN | WORD_MUTABLE )
        { index = indexOf(t); }
    ;

storageClassSpecifierEnd returns [int position = 0]
{ antlr::RefToken t = LT(1); }
    : ( WORD_AUTO | WORD_REGISTER | WORD_STATIC | WORD_EXTERN | WORD_MUTABLE )
        { position = positionAfter(t); }
    ;

// One built-in type keyword; unsigned long int is three calls.
simpleTypeSpecifier returns [int index = 0]
{ antlr::RefToken t = LT(1); }
    : ( WORD_CHAR | WORD_WCHAR_T | WORD_BOOL | WORD_SHORT | WORD_INT | WORD_LONG | WORD_SIGNED
      | WORD_UNSIGNED | WORD_FLOAT | WORD_DOUBLE | WORD_VOID | WORD__INT8 | WORD___INT8
      | WORD__INT16 | WORD___INT16 | WORD__INT32 | WORD___INT32 | WORD__INT64 | WORD___INT64
      | WORD__W64 | WORD___W64 )
        { index = indexOf(t); }
    ;

simpleTypeSpecifierEnd returns [int position = 0]
{ antlr::RefToken t = LT(1); }
    : ( WORD_CHAR | WORD_WCHAR_T | WORD_BOOL | WORD_SHORT | WORD_INT | WORD_LONG | WORD_SIGNED
      | WORD_UNSIGNED | WORD_FLOAT | WORD_DOUBLE | WORD_VOID | WORD__INT8 | WORD___INT8
      | WORD__INT16 | WORD___INT16 | WORD__INT32 | WORD___INT32 | WORD__INT64 | WORD___INT64
      | WORD__W64 | WORD___W64 )
        { position = positionAfter(t); }
    ;

// property( get = name, put = name ); the caller matches the parenthesis.
declspecPropertyArguments
    : IDENTIFIER ASSIGN IDENTIFIER ( COMMA IDENTIFIER ASSIGN IDENTIFIER )?
    ;

// ---------------------------------------------------------------------------
// Pointer operators, array bounds, operator names

// Where the rest of the declarator starts. There is no C::* form; && is an
// rvalue or forwarding reference.
ptrOperator returns [int position = 0]
    : a:AND { position = positionAfter(a); }
    | aa:ANDAND { position = positionAfter(aa); }
    | c1:WORD__CDECL { position = positionAfter(c1); }
    | c2:WORD___CDECL { position = positionAfter(c2); }
    | f1:WORD__FASTCALL { position = positionAfter(f1); }
    | f2:WORD___FASTCALL { position = positionAfter(f2); }
    | s1:WORD__STDCALL { position = positionAfter(s1); }
    | s2:WORD___STDCALL { position = positionAfter(s2); }
    | { tokensFollow({STAR, WORD_CONST, WORD_VOLATILE}) }? STAR WORD_CONST cv:WORD_VOLATILE
        { position = positionAfter(cv); }
    | { tokensFollow({STAR, WORD_VOLATILE, WORD_CONST}) }? STAR WORD_VOLATILE vc:WORD_CONST
        { position = positionAfter(vc); }
    | ( STAR WORD_CONST ) => STAR c:WORD_CONST { position = positionAfter(c); }
    | ( STAR WORD_VOLATILE ) => STAR v:WORD_VOLATILE { position = positionAfter(v); }
    | s:STAR { position = positionAfter(s); }
    ;

arrayDeclaratorSuffix [UnitTokenList& bounds]
    : lb:LB ( constantExpression )? rb:RB
        { copySpan(positionOf(lb), positionOf(rb), bounds); }
    ;

overloadableOperator returns [std::string text]
    : PLUS { text = "+"; }
    | MINUS { text = "-"; }
    | STAR { text = "*"; }
    | DIV { text = "/"; }
    | MOD { text = "%"; }
    | XOR { text = "^"; }
    | AND { text = "&"; }
    | OR { text = "|"; }
    | NEGATE { text = "~"; }
    | NOT { text = "!"; }
    | ASSIGN { text = "="; }
    | LT_ { text = "<"; }
    | GT { text = ">"; }
    | PLUSASSIGN { text = "+="; }
    | MINUSASSIGN { text = "-="; }
    | MULTASSIGN { text = "*="; }
    | DIVASSIGN { text = "/="; }
    | MODASSIGN { text = "%="; }
    | ERASSIGN { text = "^="; }
    | ANDASSIGN { text = "&="; }
    | ORASSIGN { text = "|="; }
    | LS { text = "<<"; }
    | RS { text = ">>"; }
    | RSASSIGN { text = ">>="; }
    | LSASSIGN { text = "<<="; }
    | EQ { text = "=="; }
    | NE { text = "!="; }
    | ( LE GT ) => LE GT { text = "<=>"; }
    | LE { text = "<="; }
    | GE { text = ">="; }
    | ANDAND { text = "&&"; }
    | OROR { text = "||"; }
    | ICR { text = "++"; }
    | DECR { text = "--"; }
    | COMMA { text = ","; }
    | ARROWSTAR { text = "->*"; }
    | ARROW { text = "->"; }
    | LP RP { text = "()"; }
    | LB RB { text = "[]"; }
    | ( WORD_NEW LB ) => WORD_NEW LB RB { text = "new []"; }
    | WORD_NEW { text = "new"; }
    | ( WORD_DELETE LB ) => WORD_DELETE LB RB { text = "delete []"; }
    | WORD_DELETE { text = "delete"; }
    ;

directNewDeclarator
    : LB expression RB ( LB constantExpression RB )*
    ;

// ---------------------------------------------------------------------------
// Expression helpers and template parameter lists

constantExpression
    : conditionalExpression
    ;

expressionList
    : assignmentExpression ( COMMA assignmentExpression )*
    ;

throwExpression
    : WORD_THROW
    | WORD_THROW assignmentExpression
    ;

deleteExpression
    : ( WORD_DELETE LB ) => WORD_DELETE LB RB castExpression
    | WORD_DELETE castExpression
    | ( CLCL WORD_DELETE LB ) => CLCL WORD_DELETE LB RB castExpression
    | CLCL WORD_DELETE castExpression
    ;

templateParameterList
    : templateParameter ( COMMA templateParameter )*
    ;

templateParameter
    : typeParameterOrDeclaration
    ;

// ---------------------------------------------------------------------------
// Decl specifiers and type specifiers

typeSpecifier returns [int index = 0]
    : index=simpleTypeSpecifier
    | index=cvQualifier
    ;

typeSpecifierEnd returns [int position = 0]
    : position=simpleTypeSpecifierEnd
    | position=cvQualifierEnd
    ;

typeSpecifierItem [UnitTokenList& indices]
{ int index = 0; }
    : index=typeSpecifier { indices.push_back(index); }
    ;

typeSpecifierSeq returns [UnitTokenList indices]
    : ( typeSpecifierItem[indices] )+
    ;

// Exactly one modifier stands between the parentheses of __declspec.
declSpecifier returns [int position = 0]
    : position=typeSpecifierEnd
    | position=storageClassSpecifierEnd
    | position=functionSpecifierEnd
    | f:WORD_FRIEND { position = positionAfter(f); }
    | ( WORD__DECLSPEC | WORD___DECLSPEC ) LP extendedDeclModifier r:RP
        { position = positionAfter(r); }
    ;

extendedDeclModifier
    : IDENTIFIER ( LP ( STRINGS | INTEGERNUMBER | declspecPropertyArguments ) RP )?
    ;

declSpecifierSeq returns [int position = 0]
    : ( position=declSpecifier )+
    ;

// ---------------------------------------------------------------------------
// Qualified names

// The names of the IDENTIFIER CLCL pairs, outermost first; A::B::C leaves C.
// Another pair after the first is told by the third and fourth tokens, as a
// guess over IDENTIFIER CLCL IDENTIFIER CLCL would tell it, without the
// guess's exception on the last name (std::string). Both alternatives begin
// with IDENTIFIER CLCL; anything else fails without the exception.
nestedNameSpecifier returns [std::vector<std::string> names]
{
    if (inputState->guessing == 0 && quickFailures_ && (LA(1) != IDENTIFIER || LA(2) != CLCL)) {
        failToFollow(nestedNameSpecifierFollow());
        return names;
    }
}
    : { tokensFollow({IDENTIFIER, CLCL, IDENTIFIER, CLCL}) }? outer:IDENTIFIER CLCL names=nestedNameSpecifier
        { names.insert(names.begin(), outer->getText()); }
    | last:IDENTIFIER CLCL
        { names.push_back(last->getText()); }
    ;

nestedNameQualifiers [UnitTokenList& indices]
    : ( id:IDENTIFIER c:CLCL
        {
            indices.push_back(indexOf(id));
            indices.push_back(indexOf(c));
        }
      )+
    ;

// Scopes and the global flag; the caller fills the name.
nestedNameSpecifierPrefix returns [SQualifiedName qualified]
{ std::vector<std::string> scopes; }
    : { tokensFollow({CLCL, IDENTIFIER, CLCL}) }? CLCL scopes=nestedNameSpecifier
        {
            qualified.isRelative = false;
            qualified.scopes = scopes;
        }
    | scopes=nestedNameSpecifier { qualified.scopes = scopes; }
    | CLCL { qualified.isRelative = false; }
    ;

qualifiedNamespaceSpecifier returns [SQualifiedName qualified]
{ std::vector<std::string> scopes; }
    : ( CLCL { qualified.isRelative = false; } )? ( scopes=nestedNameSpecifier )? id:IDENTIFIER
        {
            qualified.scopes = scopes;
            qualified.name = id->getText();
        }
    ;

// ---------------------------------------------------------------------------
// Pointer operators and declarators

declaratorPrefix returns [int position = 0]
    : ( position=cvQualifierEnd )? ( position=ptrOperator )*
    ;

// The file indices of every token of one pointer operator, qualifiers
// included, so that a caller can add them to a type's tokens.
ptrOperatorTokens returns [UnitTokenList indices]
{ antlr::RefToken first = LT(1); }
    : AND { indices.push_back(indexOf(first)); }
    | ANDAND { indices.push_back(indexOf(first)); }
    | ( WORD__STDCALL | WORD___STDCALL ) { indices.push_back(indexOf(first)); }
    | ( WORD__FASTCALL | WORD___FASTCALL ) { indices.push_back(indexOf(first)); }
    | ( WORD__CDECL | WORD___CDECL ) { indices.push_back(indexOf(first)); }
    | { tokensFollow({STAR, WORD_CONST, WORD_VOLATILE}) }? STAR c1:WORD_CONST v1:WORD_VOLATILE
        { indices.insert(indices.end(), { indexOf(first), indexOf(c1), indexOf(v1) }); }
    | { tokensFollow({STAR, WORD_VOLATILE, WORD_CONST}) }? STAR v2:WORD_VOLATILE c2:WORD_CONST
        { indices.insert(indices.end(), { indexOf(first), indexOf(v2), indexOf(c2) }); }
    | ( STAR WORD_CONST ) => STAR c3:WORD_CONST
        { indices.insert(indices.end(), { indexOf(first), indexOf(c3) }); }
    | ( STAR WORD_VOLATILE ) => STAR v4:WORD_VOLATILE
        { indices.insert(indices.end(), { indexOf(first), indexOf(v4) }); }
    | STAR { indices.push_back(indexOf(first)); }
    ;

appendPtrOperatorTokens [UnitTokenList& indices]
{ UnitTokenList operatorTokens; }
    : operatorTokens=ptrOperatorTokens
        { indices.insert(indices.end(), operatorTokens.begin(), operatorTokens.end()); }
    ;

// The parenthesised form keeps the pointer with the type and the name bare;
// a pointer to a function passes over its parameters. A direct initialiser
// a(5) is passed over as = 5 would be.
// A name followed by what none of the forms goes on with (int a b, as an
// unexpanded macro leaves it) fails without the exception.
variableDeclarator [SDeclaration& declaration]
{
    UnitTokenList pointers; std::vector<std::string> scopes;
    if (inputState->guessing == 0 && quickFailures_ && LA(1) != LP &&
        (LA(1) != IDENTIFIER ||
         (LA(2) != LB && LA(2) != COLON && LA(2) != LP && !variableDeclaratorFollow().member(LA(2))))) {
        failToFollow(variableDeclaratorFollow());
        return;
    }
}
    : plain:IDENTIFIER ( arrayDeclaratorSuffix[declaration.declaratorTokens] )*
        { declaration.name.name = plain->getText(); }
    | field:IDENTIFIER COLON constantExpression
        { declaration.name.name = field->getText(); }
    | direct:IDENTIFIER LP { skipToClosingParenthesis() }?
        { declaration.name.name = direct->getText(); }
    | LP ( appendPtrOperatorTokens[pointers] )* ( scopes=nestedNameSpecifier )? inner:IDENTIFIER
      ( arrayDeclaratorSuffix[declaration.declaratorTokens] )* RP
      ( arrayDeclaratorSuffix[declaration.declaratorTokens] )*
      ( LP { skipToClosingParenthesis() }? )?
        {
            declaration.name.name = inner->getText();
            declaration.name.scopes.append(scopes);
            declaration.typeTokens.insert(declaration.typeTokens.end(), pointers.begin(), pointers.end());
        }
    ;

templateParamDeclarator
    : IDENTIFIER ( LB ( constantExpression )? RB )*
    | LP ( ptrOperatorTokens )* ( nestedNameSpecifier )? IDENTIFIER ( LB ( constantExpression )? RB )*
      RP ( LB ( constantExpression )? RB )*
    ;

handlerDirectDeclarator
    : ( nestedNameSpecifier )? IDENTIFIER ( LB ( constantExpression )? RB )*
    | LP ( ptrOperatorTokens )* ( nestedNameSpecifier )? IDENTIFIER ( LB ( constantExpression )? RB )*
      RP ( LB ( constantExpression )? RB )*
    ;

handlerDeclarator
    : ( ptrOperatorTokens )* handlerDirectDeclarator
    ;

// ---------------------------------------------------------------------------
// Conversion and new-expression type-ids

// The type's text as written, a blank only between two words: unsigned
// long, const char*, ns::Buffer*, const ns::Buffer&, ::ns::Buffer, T const&.
conversionTypeId returns [std::string text]
{ UnitTokenList indices; int cv = 0; }
    : ( cvQualifier ( CLCL | IDENTIFIER ) ) => cv=cvQualifier { indices.push_back(cv); }
      ( cl:CLCL { indices.push_back(indexOf(cl)); } )? ( nestedNameQualifiers[indices] )?
      conversionTypeName[indices] conversionDeclarator[indices]
        { text = joinWords(indices); }
    | ( typeSpecifierSeq ptrOperatorTokens ) => indices=typeSpecifierSeq
      ( appendPtrOperatorTokens[indices] )+
        { text = joinWords(indices); }
    | indices=typeSpecifierSeq
        { text = joinWords(indices); }
    | gl:CLCL { indices.push_back(indexOf(gl)); } ( nestedNameQualifiers[indices] )? conversionTypeName[indices]
      ( cv=cvQualifier { indices.push_back(cv); } )? conversionDeclarator[indices]
        { text = joinWords(indices); }
    | ( classKey | WORD_ENUM )? ( nestedNameQualifiers[indices] )? conversionTypeName[indices]
      ( cv=cvQualifier { indices.push_back(cv); } )? conversionDeclarator[indices]
        { text = joinWords(indices); }
    ;

// The named type of a conversion: a name or a template-id (operator
// Matcher<T>, operator Action<R(Args...)>).
conversionTypeName [UnitTokenList& indices]
{ UnitTokenList templateTokens; }
    : ( IDENTIFIER LT_ ) => templateTokens=templateId
        { indices.insert(indices.end(), templateTokens.begin(), templateTokens.end()); }
    | id:IDENTIFIER { indices.push_back(indexOf(id)); }
    ;

// At most two pointer operators after a named conversion type.
conversionDeclarator [UnitTokenList& indices]
    : ( ptrOperatorTokens ptrOperatorTokens ) =>
        appendPtrOperatorTokens[indices] appendPtrOperatorTokens[indices]
    | ( ptrOperatorTokens ) => appendPtrOperatorTokens[indices]
    |
    ;

newTypeId
    : typeSpecifierSeq ( ptrOperatorTokens )* ( directNewDeclarator )?
    | classTypeId ( directNewDeclarator )?
    ;

// The type of a named cast: built-in keywords, a class name, or both
// (const Foo *), with their pointers.
castTypeId
    : typeSpecifierSeq ( classTypeId | ( options { greedy = true; } : ptrOperatorTokens )* )
    | classTypeId
    ;

// A type named by a class name or a template-id, with its pointers.
classTypeId
    : ( CLCL )? ( nestedNameSpecifier )? ( ( IDENTIFIER LT_ ) => templateId | IDENTIFIER )
      ( options { greedy = true; } : ptrOperatorTokens )*
    ;

// ---------------------------------------------------------------------------
// Template heads and template arguments

// The head decides the unit; the declaration after GT, or after the
// requires clause that follows it, becomes its only child.
// The parameters are passed over to the > that closes them, as template
// arguments are: packs, defaults of any form and template template
// parameters alike.
templateDeclaration
{ bool exported = false; int after = 0; }
    : ( WORD_EXPORT { exported = true; } )? WORD_TEMPLATE lt:LT_ { (after = passTemplateArguments()) != 0 }?
        {
            STemplateHead head;
            head.isExported = exported;
            copySpan(positionAfter(lt), after - 2, head.parameterTokens);
            decide(UNIT_TEMPLATE, std::move(head));
            splitOffChild(requiresClauseEnd(after));
        }
    ;

templateArgument
    : templateTypeArgument
    ;

// A template argument is always a type here; Array<int, 16> is an error.
templateTypeArgument
    : typeSpecifierSeq ( ptrOperatorTokens )* ( IDENTIFIER )?
    | templateArgumentTypeName ( ptrOperatorTokens )*
    ;

templateArgumentTypeName
    : ( CLCL )? ( nestedNameSpecifier )? ( IDENTIFIER | templateId )
    | templateArgElaboratedType
    ;

templateArgElaboratedType
    : classKey ( CLCL )? ( nestedNameSpecifier )? IDENTIFIER
    | WORD_ENUM ( CLCL )? ( nestedNameSpecifier )? IDENTIFIER
    | WORD_TYPENAME ( CLCL )? ( nestedNameSpecifier )? IDENTIFIER ( LT_ templateArgumentList GT )?
    ;

// ---------------------------------------------------------------------------
// Access labels, enumerators, namespace aliases, using directives, handlers

accessLabel
{ int level = 0; }
    : level=accessSpecifier COLON
        { decide(level == 1 ? UNIT_PUBLIC : level == 2 ? UNIT_PROTECTED : UNIT_PRIVATE); }
    ;

// The enumerators of an enum body are checked, never recorded.
enumeratorUnit
    : ( enumeratorList )?
    ;

enumeratorList
    : enumeratorDefinition ( COMMA enumeratorDefinition )*
    ;

namespaceAliasDefinition
{ SQualifiedName target; }
    : WORD_NAMESPACE id:IDENTIFIER ASSIGN target=qualifiedNamespaceSpecifier SEMI
        {
            SNamespaceAlias alias;
            alias.alias = id->getText();
            alias.target = target;
            decide(UNIT_NAMESPACE_ALIAS, std::move(alias));
        }
    ;

usingDirective
{ SQualifiedName name; }
    : WORD_USING WORD_NAMESPACE name=qualifiedNamespaceSpecifier SEMI
        { decide(UNIT_USING_NAMESPACE, SUsingDirective(name)); }
    ;

// Only built-in types or ... may stand in a handler at declaration level.
handler
    : WORD_CATCH lp:LP ( typeSpecifierSeq ( handlerDeclarator )? | ELLIPSIS ) rp:RP LC RC
        {
            UnitTokenList parameter;
            copySpan(positionAfter(lp), positionOf(rp) - 1, parameter);
            decide(UNIT_CATCH, std::move(parameter));
        }
    ;

// ---------------------------------------------------------------------------
// Declaration entry rules, class specifiers, using declarations

declaration
{
    if (inputState->guessing == 0 && quickFailures_ &&
        (!beginsKeywordDeclaration(LA(1), false) || typedefOfNoKeywordDeclaration())) {
        failToEndOfUnit();
        return;
    }
}
    : asmDefinition
    | handler
    | templateDeclaration
    | linkageSpecification
    | { tokensFollow({WORD_NAMESPACE, IDENTIFIER, ASSIGN}) }? namespaceAliasDefinition
    | usingDeclaration
    | usingDirective
    | namespaceDefinition
    | ( ( WORD_TYPEDEF )? classKey ) => classDeclaration
    | ( WORD_ENUM | WORD_TYPEDEF WORD_ENUM ) => enumSpecifier
    ;

memberDeclaration
{
    if (inputState->guessing == 0 && quickFailures_ &&
        (!beginsKeywordDeclaration(LA(1), true) || typedefOfNoKeywordDeclaration())) {
        failToEndOfUnit();
        return;
    }
}
    : asmDefinition
    | handler
    | templateDeclaration
    | accessLabel
    | usingDeclaration
    | ( ( WORD_TYPEDEF )? classKey ) => classDeclaration
    | ( WORD_ENUM | WORD_TYPEDEF WORD_ENUM ) => enumSpecifier
    ;

classDeclaration
    : ( WORD_TYPEDEF )? classSpecifier
    ;

// The braces are the ones the stream adds for the unit's body; the body's
// members are units of their own. A specialisation's head names its class,
// and a nested class defined outside its outer one (class A<T>::B) is B
// with the scopes before it.
// A head the lookahead does not take (a variable class A a;) is left to the
// second try.
classSpecifier
{ int kind = UNIT_CLASS; std::vector<SBaseSpecifier> bases; std::vector<std::string> scopes; std::string name; }
    : kind=classKey ( baseClause[bases] )? LC RC
        {
            SClassHead head;
            head.bases = std::move(bases);
            decide(kind, std::move(head));
        }
    | kind=classKey
        {
            // A name followed by what no class head goes on with (a macro)
            // fails at what follows it without the exception; the rule
            // ends the unit.
            const int next = LA(2);
            if (quickFailures_ && LA(1) == IDENTIFIER && next != CLCL && next != LC && next != SEMI && next != COLON &&
                next != LT_) {
                consume();
                failToEndOfUnit();
                return;
            }
        }
      id:IDENTIFIER { name = id->getText(); } ( specialisationArguments )?
      ( CLCL { nestedClassName(name, scopes) }? )?
      ( baseClause[bases] )? ( LC RC | SEMI )
        {
            SClassHead head;
            head.name.name = name;
            head.name.scopes = std::move(scopes);
            head.bases = std::move(bases);
            decide(kind, std::move(head));
        }
    ;

// A class template's scope, A<T>:: of a member defined outside its class:
// the class A, its arguments passed over whatever they hold.
templateScope returns [std::string name]
    : id:IDENTIFIER LT_ { skipTemplateArguments() }? CLCL
        { name = id->getText(); }
    ;

// A specialisation, class A<int> or class Action<R(A...)>, is the class A:
// its arguments are passed over, whatever they hold. When they do not close,
// the head fails at what follows the <.
specialisationArguments
    : LT_ { skipTemplateArguments(); }
    ;

baseClause [std::vector<SBaseSpecifier>& bases]
    : COLON baseSpecifierList[bases]
    ;

// Bases are private unless written otherwise, for struct heads too.
baseSpecifierList [std::vector<SBaseSpecifier>& bases]
    : baseSpecifier[bases, 3, false] ( COMMA baseSpecifier[bases, 3, false] )*
    ;

// virtual and the access keyword may come in either order. A template-id
// base is named by its tokens joined without blanks (Base<int>). A name
// reached through a template-id (A<T>::type, A<T>::template B<U>) is that
// name, with the class template among its scopes.
baseSpecifier [std::vector<SBaseSpecifier>& bases, int access, bool isVirtual]
{ int level = 0; std::vector<std::string> scopes; UnitTokenList templateTokens; SBaseSpecifier base; }
    : WORD_VIRTUAL baseSpecifier[bases, access, true]
    | level=accessSpecifier baseSpecifier[bases, level, isVirtual]
    | ( CLCL { base.name.isRelative = false; } )? ( scopes=nestedNameSpecifier )?
      ( id:IDENTIFIER { base.name.name = id->getText(); }
      | templateTokens=templateId { base.name.name = joinText(templateTokens); }
        ( CLCL { scopes.emplace_back(base.name.name.view().substr(0, base.name.name.view().find('<'))); } ( WORD_TEMPLATE )?
          ( member:IDENTIFIER { base.name.name = member->getText(); }
          | templateTokens=templateId { base.name.name = joinText(templateTokens); }
          )
        )*
      )
        {
            base.name.scopes = std::move(scopes);
            base.isVirtual = isVirtual;
            base.access = access;
            if (!base.name.name.empty()) bases.push_back(std::move(base));
        }
    ;

usingDeclaration
{ std::vector<std::string> scopes; SQualifiedName prefix; std::string name; bool relative = true; }
    : { tokensFollow({WORD_USING, IDENTIFIER, ASSIGN}) }? WORD_USING alias:IDENTIFIER a:ASSIGN
      { skipToBodyOrEnd() }? s:SEMI
        {
            SDeclaration declaration;
            declaration.name.name = alias->getText();
            copySpan(positionAfter(a), positionOf(s) - 1, declaration.typeTokens);
            decide(UNIT_VARIABLE, std::move(declaration));
        }
    | WORD_USING WORD_TYPENAME ( CLCL { relative = false; } )? scopes=nestedNameSpecifier name=unqualifiedId SEMI
        {
            SUsingDeclaration declaration;
            declaration.name.name = name;
            declaration.name.scopes = std::move(scopes);
            declaration.name.isRelative = relative;
            decide(UNIT_USING, std::move(declaration));
        }
    | WORD_USING prefix=nestedNameSpecifierPrefix name=unqualifiedId SEMI
        {
            SUsingDeclaration declaration;
            declaration.name = prefix;
            declaration.name.name = name;
            decide(UNIT_USING, std::move(declaration));
        }
    ;

// ---------------------------------------------------------------------------
// Declaration specifiers and template-ids

// Where the declarator begins (0 when nothing tells), the tokens that name
// the type, and whether cv qualifiers or pointers followed a named type.
// A type named through a template-id (std::vector<int>::iterator, typename
// A<T>::B) is named by its last name.
// Built-in types leave the type's text to the caller, who copies the
// positions before the result.
declarationSpecifiers [UnitTokenList& typeNameTokens, bool& hasDeclaratorPrefix] returns [int position = 0]
{ UnitTokenList qualifiers; TokenSpan span; int inner = 0; int prefix = 0; int key = 0; }
    : key=classKeyPosition ( CLCL )? { if (templateIdAfterKey()) return position; }
      ( nestedNameSpecifier )? c:IDENTIFIER prefix=declaratorPrefix
        {
            copySpan(key, positionOf(c), typeNameTokens);
            position = declaratorStart(prefix, positionAfter(c), hasDeclaratorPrefix);
        }
    | e:WORD_ENUM ( CLCL )? { if (templateIdAfterKey()) return position; }
      ( nestedNameSpecifier )? en:IDENTIFIER prefix=declaratorPrefix
        {
            // The name is recorded twice: the class-relation index reads
            // the last token and skips enums by the first.
            copySpan(positionOf(e), positionOf(en), typeNameTokens);
            typeNameTokens.push_back(indexOf(en));
            position = declaratorStart(prefix, positionAfter(en), hasDeclaratorPrefix);
        }
    | t:WORD_TYPEDEF inner=declarationSpecifiers[typeNameTokens, hasDeclaratorPrefix]
        { position = inner != 0 ? inner : positionAfter(t); }
    | tn:WORD_TYPENAME { passQualifiedTypeName(span) }? prefix=declaratorPrefix
        {
            copySpan(positionOf(tn), span.second - 1, typeNameTokens);
            typeNameTokens.push_back(span.first);
            position = declaratorStart(prefix, span.second, hasDeclaratorPrefix);
        }
    | ( storageClassSpecifier | functionSpecifier | cvQualifier | WORD_FRIEND ) =>
        ( position=storageClassSpecifierEnd | position=functionSpecifierEnd | position=cvQualifierEnd
        | fr:WORD_FRIEND { position = positionAfter(fr); }
        )
        inner=declarationSpecifiers[typeNameTokens, hasDeclaratorPrefix]
        { if (inner != 0) position = inner; }
    | { tokensFollow({IDENTIFIER, LT_}) && !templateMemberFollows() }? span=templateIdSpan
        { passScopedContinuation(span) }? prefix=declaratorPrefix
        {
            appendTemplateName(typeNameTokens, span);
            position = declaratorStart(prefix, span.second, hasDeclaratorPrefix);
        }
    | { scopedTemplateFollows() }? ( gt:CLCL { qualifiers.push_back(indexOf(gt)); } )?
        nestedNameQualifiers[qualifiers] span=templateIdSpan
        { passScopedContinuation(span) }? prefix=declaratorPrefix
        {
            typeNameTokens = qualifiers;
            appendTemplateName(typeNameTokens, span);
            position = declaratorStart(prefix, span.second, hasDeclaratorPrefix);
        }
    | { namedTypeFollows() }?
        ( CLCL )? n:IDENTIFIER ( position=functionSpecifierEnd )? prefix=declaratorPrefix
        {
            typeNameTokens.push_back(indexOf(n));
            position = declaratorStart(prefix, position != 0 ? position : positionAfter(n), hasDeclaratorPrefix);
        }
    | { scopedTypeFollows() }?
        ( g:CLCL { qualifiers.push_back(indexOf(g)); } )? nestedNameQualifiers[qualifiers] q:IDENTIFIER
        prefix=declaratorPrefix
        {
            typeNameTokens = qualifiers;
            typeNameTokens.push_back(indexOf(q));
            position = declaratorStart(prefix, positionAfter(q), hasDeclaratorPrefix);
        }
    | ( position=declSpecifierSeq )? ( prefix=ptrOperator )*
        { if (prefix != 0) position = prefix; }
    ;

// The name's file index and the position after the closing >.
// The arguments are passed over to the > that closes them, whatever they
// hold (types, values, function types, pack expansions).
templateIdSpan returns [TokenSpan span]
{ int after = 0; }
    : id:IDENTIFIER LT_ { (after = passTemplateArguments()) != 0 }?
        { span = TokenSpan(indexOf(id), after); }
    ;

// The file indices of the whole template-id, name through >.
templateId returns [UnitTokenList indices]
{ int after = 0; }
    : id:IDENTIFIER LT_ { (after = passTemplateArguments()) != 0 }?
        { copySpan(positionOf(id), after - 1, indices); }
    ;

templateArgumentList
    : templateArgument ( COMMA templateArgument )*
    ;

// ---------------------------------------------------------------------------
// Names, type-ids, parameters, member initialisers

// The name as the system shows it: Map<int,Foo>, ~Foo, the operator's
// spelling (new []) or, for a conversion, operator and the type as written
// (operator int, operator const ::ns::T&).
unqualifiedId returns [std::string text]
{ UnitTokenList indices; }
    : ( IDENTIFIER LT_ ) => indices=templateId { text = joinText(indices); }
    | id:IDENTIFIER { text = id->getText(); }
    | { tokensFollow({NEGATE, IDENTIFIER, LT_}) }? NEGATE indices=templateId { text = "~" + joinText(indices); }
    | NEGATE dtor:IDENTIFIER { text = "~" + dtor->getText(); }
    | WORD_OPERATOR
      ( text=overloadableOperator
      | text=conversionTypeId { text = "operator " + text; }
      | STRINGS { text = "\"\""; } ( suffix:IDENTIFIER { text += suffix->getText(); } )?
      )
    ;

typeId
    : typeSpecifierSeq ( ptrOperatorTokens )*
    | templateId
    ;

// One parameter: its specifier text (pointers included) and its name; the
// bounds are checked, not kept. A lone identifier is the type, not a name:
// f(Foo) takes a Foo. What cannot follow the specifiers fails where the
// decision on the name would fail it, without the exception.
parameterDeclaration [SParameter& parameter, int start]
{ UnitTokenList typeNames; bool prefix = false; int position = 0; UnitTokenList specifiers; int nameIndex = 0; }
    : position=declarationSpecifiers[typeNames, prefix]
        {
            if (position > start + 1) copySpan(start + 1, position - 1, specifiers);
            const int next = LA(1);
            if (quickFailures_ && next != IDENTIFIER && next != LB && !parameterDeclarationFollow().member(next)) {
                failToFollow(parameterDeclarationFollow());
                return;
            }
        }
      ( id:IDENTIFIER
        {
            parameter.name = id->getText();
            nameIndex = indexOf(id);
        }
      )?
      ( LB ( constantExpression )? RB )*
        {
            parameter.tokens = specifiers;
            if (!parameter.name.empty() && specifiers.empty()) {
                parameter.name.clear();
                parameter.tokens.push_back(nameIndex);
            }
        }
    ;

templateParameterDeclaration
{ UnitTokenList typeNames; bool prefix = false; }
    : declarationSpecifiers[typeNames, prefix] templateParamDeclarator
    ;

ctorInitializer [UnitTokenList& initializerTokens]
    : COLON memInitializerList
    ;

memInitializerList
    : memInitializer ( COMMA memInitializer )*
    ;

// The arguments are passed over, whatever they hold (new T(...), lambdas,
// casts): nothing of them is recorded. Braces (a_{x}) hold them as
// parentheses do.
memInitializer
    : ( CLCL )? ( nestedNameSpecifier )? ( IDENTIFIER | templateId )
      ( LP { skipToClosingParenthesis() }? | LC { skipToClosingBrace() }? )
    ;

// ---------------------------------------------------------------------------
// Pointer-to-member, cast, unary, new and postfix expressions

pmExpression
    : castExpression ( ( DOTSTAR | ARROWSTAR ) castExpression )*
    ;

// A cast to a named type, (Foo *) p, is told from a parenthesised
// expression by what follows the ): what may begin an operand but not go on
// with an expression (classTypeCastFollows). A cast to a type-id is told by
// guessing the type-id (typeIdCastFollows), which a name without template
// arguments fails at once.
castExpression
    : { typeIdCastFollows() }? LP typeId RP castExpression
    | { classTypeCastFollows() }? LP classTypeId RP castExpression
    | unaryExpression
    ;

// ~ before a name is told from a destructor's name (~Foo) by a guess over
// the name alone: a guess over the whole operand would guess every ~ nested
// in it again, level by level, doubling the work with each. Before anything
// else ~ can only be the operator. new and delete are told by their first
// two tokens, read without a guess: a failed guess costs an exception, and
// every ::name in an expression would start one.
unaryExpression
    : ICR castExpression
    | DECR castExpression
    | ( PLUS | MINUS | STAR | AND | NOT ) castExpression
    | { LA(1) == WORD_NEW || (LA(1) == CLCL && LA(2) == WORD_NEW) }? newExpression
    | { LA(1) == WORD_DELETE || (LA(1) == CLCL && LA(2) == WORD_DELETE) }? deleteExpression
    | { sizeofTypeIdFollows() }? WORD_SIZEOF LP typeId RP
    | { LA(2) != IDENTIFIER }? NEGATE castExpression
    | ( NEGATE primaryExpression ) => NEGATE castExpression
    | WORD_SIZEOF unaryExpression
    | postfixExpression
    ;

newExpression
    : ( CLCL )? WORD_NEW ( LP expressionList RP )? newTypeId ( LP ( expressionList )? RP )?
    | ( CLCL )? WORD_NEW ( LP expressionList RP )? LP typeId RP ( LP ( expressionList )? RP )?
    ;

postfixExpression
    : postfixExpressionHead
      ( LB expression RB
      | LP ( expressionList )? RP
      | ICR
      | DECR
      | ( DOT | ARROW ) ( WORD_TEMPLATE )? ( CLCL )? ( nestedNameSpecifier )? unqualifiedId
      )*
    ;

// A built-in type's functional cast, bool() or unsigned(7), is a value;
// typeid(int) names the type.
postfixExpressionHead
    : primaryExpression
    | simpleTypeSpecifier LP ( expressionList )? RP
    | WORD_TYPENAME ( CLCL )? nestedNameSpecifier ( IDENTIFIER | ( WORD_TEMPLATE )? templateId )
      LP ( expressionList )? RP
    | ( WORD_DYNAMIC_CAST | WORD_STATIC_CAST | WORD_REINTERPRET_CAST | WORD_CONST_CAST )
      LT_ castTypeId GT LP expression RP
    | WORD_TYPEID LP
      ( { LA(2) != LP }? typeSpecifierSeq ( ptrOperatorTokens )*
      | expression
      | typeId
      ) RP
    ;

// ---------------------------------------------------------------------------
// Second-try declarations

// The keywords that begin only keyword-led declarations (the first try's)
// fail without the exception.
declaration2
{
    if (inputState->guessing == 0 && quickFailures_ &&
        (LA(1) == WORD_USING || LA(1) == WORD_NAMESPACE || LA(1) == WORD_TEMPLATE)) {
        failToEndOfUnit();
        return;
    }
}
    : specifiedDeclaration
    | continuedDeclarators
    ;

// The specifier span is every token before the declarator.
specifiedDeclaration
{ UnitTokenList typeNames; bool prefix = false; UnitTokenList specifiers;
  std::vector<std::string> scopes; int position = 0; }
    : position=declarationSpecifiers[typeNames, prefix]
        { if (position > 0) copySpan(0, position - 1, specifiers); }
      functionOrVariableDeclaration[&specifiers, scopes, &typeNames, &prefix]
    ;

// A qualified declarator's scopes come first (A::B::f, A<T>::f of a member
// defined outside its class template, each scope after those before it);
// then a function is
// told from a variable by the start of its declarator alone: a function's
// name, or a parenthesised declarator that is a function's ((name)(...),
// (*f(...))(...)) and not a pointer to one ((*handler)(int)). A name whose
// parentheses hold what no parameter begins with is a variable initialised
// directly (int a(5)).
functionOrVariableDeclaration [UnitTokenList* specifiers, std::vector<std::string> scopes, UnitTokenList* typeNames, bool* prefix]
{
    std::vector<std::string> inner; std::string scope;
    // No declarator follows: the decision fails, without the exception.
    if (inputState->guessing == 0 && quickFailures_ && !declaratorFollows()) {
        failToEndOfUnit();
        return;
    }
}
    : ( nestedNameSpecifier ) => inner=nestedNameSpecifier
        {
            scopes.insert(scopes.end(), inner.begin(), inner.end());
        }
        functionOrVariableDeclaration[specifiers, scopes, typeNames, prefix]
    | { templateScopeFollows() }? scope=templateScope
        { scopes.push_back(scope); }
        functionOrVariableDeclaration[specifiers, scopes, typeNames, prefix]
    | { directInitializerFollows() }? variableDeclaration[specifiers, &scopes, typeNames, prefix]
    | { functionNameFollows() }? functionDeclaration[specifiers, &scopes]
    | { parenthesisedFunctionFollows() }? functionDeclaration[specifiers, &scopes]
    | variableDeclaration[specifiers, &scopes, typeNames, prefix]
    ;

// = { ... } is the unit's brace body: the stream gives its braces alone,
// and a brace initialiser { ... } as = { ... }. So is the body of a lambda
// or a compound literal that ends the initialiser (= [](int x) { ... },
// = (int[]){ 1, 2 }): what stands before it is passed over.
// A parenthesised declarator, int (*Outer::table)[4], keeps its pointers
// behind the specifiers and its scopes behind those written before it.
// What else ends the declarators fails without the exception; the rule ends
// the unit.
variableDeclaration [UnitTokenList* specifiers, std::vector<std::string>* scopes, UnitTokenList* typeNames, bool* prefix]
{ SDeclaration declaration; }
    : variableInitDeclarators[declaration]
        {
            if (quickFailures_ && LA(1) != SEMI && LA(1) != ASSIGN) {
                failToEndOfUnit();
                return;
            }
        }
      ( SEMI | ASSIGN { passInitializerToBody() }? LC RC )
        {
            // A declarator the recovery passed over leaves no name: there is
            // no variable to record.
            if (declaration.name.name.empty()) return;
            prependTo(declaration.typeTokens, *specifiers);
            prependTo(declaration.name.scopes, *scopes);
            declaration.hasDeclaratorPrefix = *prefix;
            declaration.typeNameTokens = *typeNames;
            decide(UNIT_VARIABLE, std::move(declaration));
        }
    ;

variableInitDeclarators [SDeclaration& declaration]
    : initDeclaratorList[declaration]
    ;

// int a, b, c: b and c hang in a's record, in order. The further
// declarators are a loop, not a chain of rules, so that a list of any length
// takes no more rules at once than a list of two.
initDeclaratorList [SDeclaration& declaration]
{ SDeclaration further; }
    : variableDeclarator[declaration] optionalInitializer[declaration]
      ( furtherDeclarator[further]
        {
            if (!further.name.name.empty()) {
                declaration.hasMoreDeclarators = true;
                declaration.moreDeclarators.push_back(std::move(further));
            }
            further = SDeclaration();
        }
      )*
      declaratorListEnd
    ;

// A further declarator's own pointers and scopes go in front of what its
// declarator recorded.
furtherDeclarator [SDeclaration& declaration]
{ UnitTokenList pointers; std::vector<std::string> scopes; }
    : COMMA ( appendPtrOperatorTokens[pointers] )*
        {
            // No declarator begins here (a call's arguments taken for
            // declarators, f(a, 1)): the decision fails, without the exception.
            const bool scoped = LA(1) == IDENTIFIER && LA(2) == CLCL;
            const bool plain = (LA(1) == IDENTIFIER || LA(1) == LP) && furtherDeclaratorSecondTokens().member(LA(2));
            if (quickFailures_ && !scoped && !plain) {
                failToFollow(furtherDeclaratorFollow());
                return;
            }
        }
      ( scopes=nestedNameSpecifier )?
      variableDeclarator[declaration] optionalInitializer[declaration]
        {
            prependTo(declaration.typeTokens, pointers);
            prependTo(declaration.name.scopes, scopes);
        }
    ;

// The declarators end where the declaration goes on with ; or = (a brace
// initialiser). What else follows them fails without the exception.
declaratorListEnd
{
    if (inputState->guessing == 0 && quickFailures_ && !declaratorListEndFollow().member(LA(1))) {
        failToFollow(declaratorListEndFollow());
        return;
    }
}
    :
        {
            if (LA(1) != SEMI && LA(1) != ASSIGN) throw antlr::NoViableAltException(LT(1), getFilename());
        }
    ;

// = { ... } is the unit's brace body, left to variableDeclaration, and so
// is an initialiser that runs into it.
// The alternatives are told by their tokens, as guesses over them would be.
// Every one of them needs ;, = or , first, and after ; or , what may come
// next (int a, const b): anything else fails without the exception.
optionalInitializer [SDeclaration& declaration]
{
    if (initializerRunsIntoBody()) return;
    if (inputState->guessing == 0 && quickFailures_ &&
        (!optionalInitializerFollow().member(LA(1)) ||
         (LA(1) != ASSIGN && !optionalInitializerSecondTokens().member(LA(2))))) {
        failToFollow(optionalInitializerFollow());
        return;
    }
}
    : { tokensFollow({ASSIGN, LC}) }?
    | { tokensFollow({ASSIGN}) }? initializer[declaration]
    |
    ;

// The expression after =, without the = itself. Only its extent is kept:
// the parse of a run of tokens seen before is taken as remembered.
initializer [SDeclaration& declaration]
    : a:ASSIGN { rememberNextExpression(); } assignmentExpression
        { copySpan(positionAfter(a), lastConsumedPosition(), declaration.initializerTokens); }
    ;

// The rest of a declaration list cut off after a brace initialiser
// (int a[] = {1}, b;): checked, not recorded, and not reported. Its end is
// matched here, so that the name's lookahead admits the semicolon that
// always follows it.
continuedDeclarators
{ SDeclaration discarded; }
    : COMMA ( ptrOperatorTokens )* ( nestedNameSpecifier )? initDeclaratorList[discarded] ( SEMI | ASSIGN LC RC )
    ;

// ---------------------------------------------------------------------------
// Function declarators, parameters and bodies

// A body, a function-try-block, a semicolon or the pure specifier ends the
// declaration. Only the literal 0 makes a function pure (= 07 does not).
// The scopes and specifiers written before the declarator replace whatever
// the declarator had inside its parentheses.
// The rule ends every unit it stands in. What a declarator may not end
// with (override, noexcept, = default) fails where the lookahead would fail
// it, with the same report and recovery but without the exception.
functionDeclaration [UnitTokenList* specifiers, std::vector<std::string>* scopes]
{ SFunctionDeclaration function; UnitTokenList initializerTokens; bool isPure = false; }
    : functionDeclarator[function]
        {
            const int next = LA(1);
            if (quickFailures_ && next != COLON && next != WORD_TRY && next != LC && next != SEMI && next != ASSIGN) {
                failToEndOfUnit();
                return;
            }
        }
      ( ctorInitializer[initializerTokens]
        {
            const int next = LA(1);
            if (quickFailures_ && next != WORD_TRY && next != LC && next != SEMI && next != ASSIGN) {
                failToEndOfUnit();
                return;
            }
        }
      )?
      ( ( WORD_TRY )? LC RC
      | SEMI
      | ASSIGN
        {
            if (quickFailures_ && LA(1) != OCTALNUMBER) {
                failMatchToEndOfUnit(OCTALNUMBER);
                return;
            }
        }
        zero:OCTALNUMBER { isPure = isLoneZero(zero); }
      )
        {
            function.name.scopes = *scopes;
            function.isPure = isPure;
            function.typeTokens = *specifiers;
            function.ctorInitializerTokens = initializerTokens;
            decide(UNIT_FUNCTION, std::move(function));
        }
    ;

// f(...), ~X(...), operator=(...), a conversion; or a parenthesised name,
// (*p)(...), (name)(...), (*f(...)), whose pointers and scopes are dropped;
// the parameters of a returned pointer to a function, (*f(int))(char), are
// passed over.
functionDeclarator [SFunctionDeclaration& function]
{ UnitTokenList pointers; std::string name; }
    : name=unqualifiedId parametersAndQualifiers[function]
        { function.name.name = name; }
    | LP ( appendPtrOperatorTokens[pointers] )* ( nestedNameSpecifier )? name=unqualifiedId
        { function.name.name = name; }
      ( parametersAndQualifiers[function] RP ( LP { skipToClosingParenthesis() }? )?
      | RP parametersAndQualifiers[function]
      )
    ;

// What may not follow the parameters (override, noexcept, ->, &&, throw)
// fails where the decision on the cv qualifier would fail it, with the same
// report and recovery but without the exception: such declarations are
// common, and the function is still recorded after the recovery. So does
// what no parameter list begins with: what cannot begin a parameter, and a
// second token ## (a macro's parameters pasted into a name), which the
// list's decision never takes.
parametersAndQualifiers [SFunctionDeclaration& function]
    : lp:LP
        {
            if (quickFailures_ && (LA(2) == SHARPSHARP || cannotBeginParameter(LA(1)))) {
                failToFollow(parametersAndQualifiersFollow());
                return;
            }
        }
      ( parameterDeclarationList[&function.parameters, positionOf(lp)] )? RP
        {
            const int next = LA(1);
            if (quickFailures_ && next != WORD_CONST && next != WORD_VOLATILE &&
                !parametersAndQualifiersFollow().member(next)) {
                failToFollow(parametersAndQualifiersFollow());
                return;
            }
        }
      ( cvQualifier )?
    ;

// Each entry is told where the token before it stands, so that it knows
// where its own tokens begin.
parameterDeclarationList [ParameterList* parameters, int position]
    : parameterListEntry[parameters, position]
      ( c:COMMA parameterListEntry[parameters, positionOf(c)] )*
    ;

// The empty entry of () records nothing; a default value is checked, not
// kept; ... is a parameter holding its own token. A macro's arguments in
// place of parameters fail where the decisions would fail them, without
// the exception.
parameterListEntry [ParameterList* parameters, int position]
{
    SParameter parameter;
    if (inputState->guessing == 0 && quickFailures_ && cannotBeginParameter(LA(1))) {
        failToFollow(parameterListEntryFollow());
        return;
    }
}
    : parameterDeclaration[parameter, position]
        {
            if (quickFailures_ && LA(1) != ASSIGN && !parameterListEntryFollow().member(LA(1))) {
                failToFollow(parameterListEntryFollow());
                return;
            }
        }
      ( ASSIGN assignmentExpression )?
        { if (!parameter.tokens.empty()) parameters->push_back(std::move(parameter)); }
    | e:ELLIPSIS
        {
            parameter.tokens.push_back(indexOf(e));
            parameters->push_back(std::move(parameter));
        }
    ;

// ---------------------------------------------------------------------------
// Template parameters

// A parameter pack (typename... Ts) is no alternative: it fails without the
// exception.
typeParameterOrDeclaration
{
    if (inputState->guessing == 0 && quickFailures_ && LA(2) == ELLIPSIS && LA(1) != WORD_TEMPLATE) {
        failToFollow(typeParameterFollow());
        return;
    }
}
    : ( WORD_CLASS ( GT | COMMA ) ) => WORD_CLASS
    | ( WORD_CLASS ASSIGN ) => WORD_CLASS ASSIGN typeId
    | ( WORD_CLASS IDENTIFIER ( GT | COMMA ) ) => WORD_CLASS IDENTIFIER
    | ( WORD_CLASS IDENTIFIER ASSIGN ) => WORD_CLASS IDENTIFIER ASSIGN typeId
    | ( WORD_TYPENAME ( GT | COMMA ) ) => WORD_TYPENAME
    | ( WORD_TYPENAME ASSIGN ) => WORD_TYPENAME ASSIGN typeId
    | ( WORD_TYPENAME IDENTIFIER ( GT | COMMA ) ) => WORD_TYPENAME IDENTIFIER
    | ( WORD_TYPENAME IDENTIFIER ASSIGN ) => WORD_TYPENAME IDENTIFIER ASSIGN typeId
    | WORD_TEMPLATE LT_ templateParameterList GT WORD_CLASS ( IDENTIFIER )? ( ASSIGN IDENTIFIER )?
    | templateParameterDeclaration ( ASSIGN assignmentExpression )?
    ;

// ---------------------------------------------------------------------------
// Expressions

multiplicativeExpression
    : pmExpression ( ( STAR | DIV | MOD ) pmExpression )*
    ;

additiveExpression
    : multiplicativeExpression ( ( PLUS | MINUS ) multiplicativeExpression )*
    ;

shiftExpression
    : additiveExpression ( ( LS | RS ) additiveExpression )*
    ;

// At most one relational operator: a < b < c leaves the second to the caller.
// The first operand is parsed once: a guess over it would parse every
// nested parenthesis twice, each level again, (((( ... taking time that
// doubles with each (.
// After the first operand, what neither goes on with a comparison nor ends
// the expression (a name or a literal after a macro's call, say) fails
// without the exception.
relationalExpression
    : shiftExpression
        {
            if (quickFailures_ &&
                !(relationalOperatorTokens().member(LA(1)) && relationalOperandSecondTokens().member(LA(2))) &&
                !(relationalExpressionFollow().member(LA(1)) && relationalEndSecondTokens().member(LA(2)))) {
                failToFollow(relationalExpressionFollow());
                return;
            }
        }
      ( options { greedy = true; } : ( LT_ | GT | LE | GE ) shiftExpression )?
    ;

equalityExpression
    : relationalExpression ( ( EQ | NE ) relationalExpression )*
    ;

andExpression
    : equalityExpression ( AND equalityExpression )*
    ;

exclusiveOrExpression
    : andExpression ( XOR andExpression )*
    ;

inclusiveOrExpression
    : exclusiveOrExpression ( OR exclusiveOrExpression )*
    ;

logicalAndExpression
    : inclusiveOrExpression ( ANDAND inclusiveOrExpression )*
    ;

logicalOrExpression
    : logicalAndExpression ( OROR logicalAndExpression )*
    ;

conditionalExpression
    : logicalOrExpression ( QUESTION expression COLON assignmentExpression )?
    ;

// There is no assignment form: an assignment operator ends the expression.
assignmentExpression
{
    CRememberedExpression remembered(this);
    if (remembered.replayed()) return;
}
    : conditionalExpression
    | throwExpression
    ;

expression
    : assignmentExpression ( COMMA assignmentExpression )*
    ;

primaryExpression
    : STRINGS
    | CHARS
    | INTEGERNUMBER
    | FLOATNUMBER
    | HEXNUMBER
    | OCTALNUMBER
    | WORD_THIS
    | WORD_TRUE
    | WORD_FALSE
    | LP expression RP
    | { (scopesEnd_ = templateScopesEnd()) != 1 }? IDENTIFIER ( LT_ | CLCL ) { passScopesTo(scopesEnd_) }?
      unqualifiedId
    | nestedNameSpecifier unqualifiedId
    | unqualifiedId
    | { tokensFollow({CLCL, IDENTIFIER, CLCL}) }? CLCL nestedNameSpecifier unqualifiedId
    | CLCL IDENTIFIER
    | CLCL WORD_OPERATOR overloadableOperator
    ;
