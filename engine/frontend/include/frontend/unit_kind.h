// The one enumeration of source-unit kinds, code-model element kinds and the
// views' element filter, and the access levels of class members. What each
// element kind is to the model and the views is in frontend/element_kinds.h.
#pragma once

enum UnitKind : int {
  UNIT_UNKNOWN = 0,
  UNIT_NOTHING = 1,     // no tokens and no body
  UNIT_JUST_BRACE = 2,  // a bare brace block
  UNIT_ALL = 3,         // filter: every element
  UNIT_CLASS = 4,
  UNIT_STRUCT = 5,
  UNIT_UNION = 6,
  UNIT_ENUM = 7,
  UNIT_NAMESPACE = 8,
  UNIT_NAMESPACE_ALIAS = 9,
  UNIT_TEMPLATE = 10,
  UNIT_MULTIPLE_VARIABLE = 11,
  UNIT_VARIABLE = 12,
  UNIT_ASM = 13,
  UNIT_TYPEDEF = 14,
  UNIT_EXTERN = 15,
  UNIT_USING = 16,
  UNIT_USING_NAMESPACE = 17,
  UNIT_FUNCTION = 18,
  UNIT_PREPROCESSING = 19,
  UNIT_PP_INCLUDE = 20,
  UNIT_PP_DEFINE = 21,
  UNIT_PP_UNDEF = 22,
  UNIT_PP_IF = 23,
  UNIT_PP_IFDEF = 24,
  UNIT_PP_IFNDEF = 25,
  UNIT_PP_ELIF = 26,
  UNIT_PP_ELSE = 27,
  UNIT_PP_ENDIF = 28,
  UNIT_PP_LINE = 29,
  UNIT_PP_PRAGMA = 30,
  UNIT_PP_ERROR = 31,
  UNIT_PP_NULL = 32,
  UNIT_IF = 33,
  UNIT_ELSE_IF = 34,
  UNIT_ELSE = 35,
  UNIT_FOR = 36,
  UNIT_WHILE = 37,
  UNIT_DO = 38,
  UNIT_BREAK = 39,
  UNIT_CONTINUE = 40,
  UNIT_RETURN = 41,
  UNIT_GOTO = 42,
  UNIT_SWITCH = 43,
  UNIT_LABEL = 44,
  UNIT_CASE = 45,
  UNIT_DEFAULT = 46,
  UNIT_TRY = 47,
  UNIT_CATCH = 48,
  UNIT_EXPRESSION_STATEMENT = 49,
  UNIT_EXPRESSION = 50,
  UNIT_PUBLIC = 51,
  UNIT_PRIVATE = 52,
  UNIT_PROTECTED = 53,
  UNIT_VARIABLE_INITIAL_CHILD = 54,
  UNIT_PLACEHOLDER_SCOPE = 55,   // model element only
  // 56 has no meaning.
  UNIT_GLOBAL_VARIABLE = 57,     // filter "Global Variable", model group
  UNIT_GLOBAL_FUNCTION = 58,     // filter "Global Function", model group
  UNIT_GLOBAL_SCOPE = 59,        // the model's root
  UNIT_CLASS_STRUCT_UNION = 60,  // filter: kinds 4, 5 and 6
  UNIT_THROW = 61,
};

enum AccessLevel : int {
  ACCESS_NONE = 0,
  ACCESS_PUBLIC = 1,
  ACCESS_PROTECTED = 2,
  ACCESS_PRIVATE = 3,
};

// The group a kind belongs to: 11 and 12 are variables (12), 18 a function,
// 19 to 32 preprocessing lines (19), 33 to 53 and 61 statements (49); every
// other value is its own group.
constexpr int unitKindGroup(int kind) {
  if (kind == UNIT_MULTIPLE_VARIABLE || kind == UNIT_VARIABLE) return UNIT_VARIABLE;
  if (kind >= UNIT_PREPROCESSING && kind <= UNIT_PP_NULL) return UNIT_PREPROCESSING;
  if ((kind >= UNIT_IF && kind <= UNIT_PROTECTED) || kind == UNIT_THROW) return UNIT_EXPRESSION_STATEMENT;
  return kind;
}
