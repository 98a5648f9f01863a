// The system's own small XML dialect: one document class that reads a whole
// file into memory, parses it by recursive descent into a CXmlElement tree,
// and writes a tree back.
//
// The dialect: a header "<?xml" with name="value" pairs; elements with an
// optional value of their own (<Name="v" ...>), attributes with or without a
// value, children, and character content kept as nameless text children.
// Names are runs of ASCII letters, digits and underscores; quoted values are
// any bytes but the double quote. There are no escapes, comments or
// namespaces.
//
// Every failure is thrown as a CEngineError; the callers give up on the
// file. A reading failure names the line it stands on ("... error at line
// 3"); a file that cannot be opened is the error's prefix.
#pragma once

#include <string>

#include "host/xml_element.h"

class CXmlDocument {
 public:
  // Deeper nesting than this is refused, so that a crafted file cannot
  // exhaust the stack of the thread that reads it.
  static constexpr int kMaxDepth = 256;

  // Reads the file and replaces the root with the tree it holds. A file with
  // a byte-order mark is converted to the system code page; its lines are
  // joined with CR LF.
  void load(const std::string& path);
  // Parses a text as load parses the file's text.
  void parse(std::string text);
  // Writes the root as a file, CR LF line ends, never losing the file that
  // was there. A name or value that could not be read back is refused before
  // anything is written.
  void save(const std::string& path) const;

  CXmlElement root;

 private:
  // Throws the error with the line of the read position.
  [[noreturn]] void fail(const char* error) const;
  void readHeader();
  void readElement(CXmlElement& element, int depth);
  void readAttributes(CXmlElement& element);
  void readChildren(CXmlElement& element, int depth);
  std::string readIdentifier();
  bool readQuoted(std::string& value);
  void skipBlanks();
  bool atEnd() const { return position_ >= text_.size(); }
  bool nextIs(char c) const { return !atEnd() && text_[position_] == c; }
  bool atMark(const char* mark) const;
  bool consumeMark(const char* mark);

  static void checkWritable(const CXmlElement& element);
  static void writeXmlElement(const CXmlElement& element, std::string& out);

  std::string text_;
  size_t position_ = 0;
};
