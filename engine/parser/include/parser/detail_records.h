// The detail records the declaration parser attaches to the units it decides,
// and the record of a for statement that the statement classifier builds.
//
// Every token list in them holds file token indices (indices into the file's
// token vector), never unit positions. All records are plain values with deep
// copies; a record holds no pointer into another record. A unit owns the
// record it holds (through the SDetailRecord base), and the unit's kind says
// which of these types it is.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "frontend/detail_record.h"
#include "frontend/unit_kind.h"

// A possibly qualified name: A::B::x has the scopes A and B and the name x.
// Also the record of a using-directive (UNIT_USING_NAMESPACE).
struct SQualifiedName : SDetailRecord {
  std::string name;                 // the last identifier; empty when unnamed
  std::vector<std::string> scopes;  // outermost first, never template arguments
  bool isRelative = true;           // false when written with a leading ::
};

// One base class of a class head.
struct SBaseSpecifier {
  SQualifiedName name;  // a template-id's name is its tokens joined without blanks
  bool isVirtual = false;
  int access = ACCESS_PRIVATE;  // also for struct heads when nothing is written
};

// The record of UNIT_CLASS, UNIT_STRUCT and UNIT_UNION.
struct SClassHead : SDetailRecord {
  SQualifiedName name;  // empty for a nameless class
  std::vector<SBaseSpecifier> bases;
};

// The record of UNIT_USING.
struct SUsingDeclaration : SDetailRecord {
  SQualifiedName name;
};

// The record of UNIT_NAMESPACE_ALIAS.
struct SNamespaceAlias : SDetailRecord {
  std::string alias;      // the new name
  SQualifiedName target;  // the namespace it stands for
};

// The record of UNIT_TEMPLATE.
struct STemplateHead : SDetailRecord {
  bool isExported = false;
  UnitTokenList parameterTokens;  // the tokens between < and >
};

// The record of UNIT_VARIABLE, and one parameter of a function, and one
// further declarator of a declaration list (int a, *b, c).
struct SDeclaration : SDetailRecord {
  UnitTokenList typeTokens;        // the declaration's specifier part
  SQualifiedName name;
  UnitTokenList declaratorTokens;  // each array bound, [ through ]
  UnitTokenList initializerTokens;
  int access = ACCESS_NONE;           // written by the statement analysis
  bool hasMoreDeclarators = false;
  std::list<SDeclaration> moreDeclarators;  // each further declarator owns its followers
  bool hasDeclaratorPrefix = false;   // cv qualifiers or pointers after a named type
  UnitTokenList typeNameTokens;    // the tokens that name the declared type

  int accessLevel() const override { return access; }
  void setAccessLevel(int level) override { access = level; }
};

// A function's parameters.
using DeclarationList = std::vector<SDeclaration, CUnitAllocator<SDeclaration>>;

// The record of UNIT_FUNCTION.
struct SFunctionDeclaration : SDetailRecord {
  SQualifiedName name;  // an operator's name is its spelling ("new []", "constchar*")
  UnitTokenList typeTokens;
  DeclarationList parameters;
  UnitTokenList ctorInitializerTokens;
  int access = ACCESS_NONE;  // written by the statement analysis
  bool isPure = false;

  int accessLevel() const override { return access; }
  void setAccessLevel(int level) override { access = level; }
  std::string functionName() const override { return name.name; }
};

// The record of UNIT_FOR: the three parts of the header.
struct SForHeader : SDetailRecord {
  UnitTokenList initTokens;       // after ( up to and with the first ;
  UnitTokenList conditionTokens;  // after it up to and with the second ;
  UnitTokenList stepTokens;       // after that up to ) (not included)
};
