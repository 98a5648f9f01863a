#include "host/xml_document.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "frontend/buffered_file_reader.h"
#include "platform/engine_error.h"
#include "platform/files.h"

namespace {

const char* const kOpenForReadingError = "file open error for reading.";
const char* const kOpenForWritingError = "file open error for writing.";
const char* const kHeaderError = "file header read error";
const char* const kEofAfterIdentifier = "file reach eof after identifier";
const char* const kElementIdentifierError = "file read element identifier error";
const char* const kElementValueError = "file read element value identifier error";
const char* const kAttributeNameError = "file read attribute name identifier error";
const char* const kAttributeValueError = "file read attribute value identifier error";
const char* const kUnknownTokenError = "file read element unknown token error";
const char* const kEndElementError = "file read end element error";
const char* const kEndIdentifierError = "file read element end identifier error";
const char* const kNameMismatchError = "file read element start,end identifier not match error";
const char* const kTooDeepError = "file read element nesting too deep error";
// What the writer refuses: texts that the reader could not give back.
const char* const kWriteNameError = "file write element identifier error";
const char* const kWriteAttributeNameError = "file write attribute name identifier error";
const char* const kWriteValueError = "file write value error";

bool isNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isReadableName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!isNameCharacter(c)) return false;
  return true;
}

// A quoted value ends at the first double quote; the file reader ends a
// line's text at a NUL. Line ends go into the file as CR LF and every line
// end reads back as CR LF, so a lone CR or LF would come back as a pair.
bool isReadableValue(const std::string& value) {
  if (value.find_first_of(std::string("\"\0", 2)) != std::string::npos) return false;
  for (size_t i = value.find_first_of("\r\n"); i != std::string::npos; i = value.find_first_of("\r\n", i + 1)) {
    if (value[i] == '\n') return false;  // an LF not after a CR
    if (i + 1 == value.size() || value[i + 1] != '\n') return false;
    ++i;  // the pair's LF
  }
  return true;
}

}  // namespace

void CXmlDocument::load(const std::string& path) {
  std::string text;
  CBufferedFileReader reader(path);
  if (!reader.readAll(text, "\r\n")) throw CEngineError(kOpenForReadingError, path);
  reader.close();
  parse(std::move(text));
}

void CXmlDocument::fail(const char* error) const {
  // The line of the read position, and what stands there when it is a part
  // of XML the dialect does not read.
  const size_t at = std::min(position_, text_.size());
  const auto line = 1 + std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(at), '\n');
  std::string what;
  // An element's name was expected behind its "<".
  const std::string_view tag = error == kElementIdentifierError ? std::string_view(text_).substr(at) : "";
  if (tag.substr(0, 3) == "!--")
    what = " (a comment, which the reader does not take)";
  else if (tag.substr(0, 8) == "![CDATA[")
    what = " (a CDATA section, which the reader does not take)";
  else if (tag.substr(0, 1) == "!")
    what = " (a declaration, which the reader does not take)";
  else if (tag.substr(0, 1) == "?")
    what = " (a processing instruction, which the reader does not take)";
  throw CEngineError(std::string(error) + " at line " + std::to_string(line) + what);
}

void CXmlDocument::parse(std::string text) {
  text_ = std::move(text);
  position_ = 0;
  root.clear();
  readHeader();
  // Whatever follows the root element is not looked at.
  readElement(root, 1);
}

bool CXmlDocument::atMark(const char* mark) const {
  size_t length = std::strlen(mark);
  return text_.size() - std::min(position_, text_.size()) >= length && text_.compare(position_, length, mark) == 0;
}

bool CXmlDocument::consumeMark(const char* mark) {
  if (!atMark(mark)) return false;
  position_ += std::strlen(mark);
  return true;
}

void CXmlDocument::skipBlanks() {
  while (!atEnd() && isBlank(text_[position_])) ++position_;
}

std::string CXmlDocument::readIdentifier() {
  size_t start = position_;
  while (!atEnd() && isNameCharacter(text_[position_])) ++position_;
  if (position_ > start && atEnd()) fail(kEofAfterIdentifier);
  return text_.substr(start, position_ - start);
}

bool CXmlDocument::readQuoted(std::string& value) {
  if (!nextIs('"')) return false;
  size_t close = text_.find('"', position_ + 1);
  if (close == std::string::npos) return false;
  value = text_.substr(position_ + 1, close - position_ - 1);
  position_ = close + 1;
  return true;
}

void CXmlDocument::readHeader() {
  if (!consumeMark("<?xml")) fail(kHeaderError);
  // The pairs are read and dropped; a blank before "?>" is an error.
  while (!consumeMark("?>")) {
    skipBlanks();
    std::string value;
    if (readIdentifier().empty() || !nextIs('=')) fail(kHeaderError);
    ++position_;
    if (!readQuoted(value)) fail(kHeaderError);
  }
}

void CXmlDocument::readElement(CXmlElement& element, int depth) {
  if (depth > kMaxDepth) fail(kTooDeepError);
  skipBlanks();
  if (!nextIs('<')) {
    // Character content runs to the next end tag, so it must be the last
    // content of its element; leading blanks are dropped, trailing ones kept.
    size_t end = text_.find("</", position_);
    if (end == std::string::npos) end = text_.size();
    element.text = text_.substr(position_, end - position_);
    position_ = end;
    return;
  }
  ++position_;
  element.name = readIdentifier();
  if (element.name.empty()) fail(kElementIdentifierError);
  if (nextIs('=')) {
    ++position_;
    if (!readQuoted(element.value)) fail(kElementValueError);
  }
  readAttributes(element);
  if (consumeMark("/>")) return;
  if (!nextIs('>')) fail(kUnknownTokenError);
  ++position_;
  readChildren(element, depth);
  if (!consumeMark("</")) fail(kEndElementError);
  std::string endName = readIdentifier();
  if (endName.empty()) fail(kEndIdentifierError);
  if (endName != element.name) fail(kNameMismatchError);
  if (!nextIs('>')) fail(kEndElementError);
  ++position_;
}

void CXmlDocument::readAttributes(CXmlElement& element) {
  skipBlanks();
  while (!atMark(">") && !atMark("/>")) {
    CXmlAttribute attribute;
    attribute.name = readIdentifier();
    if (attribute.name.empty()) fail(kAttributeNameError);
    if (nextIs('=')) {
      ++position_;
      if (!readQuoted(attribute.value)) fail(kAttributeValueError);
    }
    element.attributes.push_back(std::move(attribute));
    skipBlanks();
  }
}

void CXmlDocument::readChildren(CXmlElement& element, int depth) {
  skipBlanks();
  while (!atMark("</")) {
    // Text that ends inside an element's content has no end tag.
    if (atEnd()) fail(kEndElementError);
    element.children.emplace_back();
    readElement(element.children.back(), depth + 1);
    skipBlanks();
  }
}

void CXmlDocument::save(const std::string& path) const {
  checkWritable(root);
  std::string out = "<?xml version=\"1.0\"?>\n";
  writeXmlElement(root, out);
  if (!platform::writeTextFile(path, out)) throw CEngineError(kOpenForWritingError, path);
}

void CXmlDocument::checkWritable(const CXmlElement& element) {
  // A nameless text element has no written form either.
  if (!isReadableName(element.name)) throw CEngineError(kWriteNameError);
  if (!isReadableValue(element.value)) throw CEngineError(kWriteValueError);
  for (const CXmlAttribute& attribute : element.attributes) {
    if (!isReadableName(attribute.name)) throw CEngineError(kWriteAttributeNameError);
    if (!isReadableValue(attribute.value)) throw CEngineError(kWriteValueError);
  }
  for (const CXmlElement& child : element.children) checkWritable(child);
}

void CXmlDocument::writeXmlElement(const CXmlElement& element, std::string& out) {
  out += '<';
  out += element.name;
  if (!element.value.empty()) out += "=\"" + element.value + '"';
  for (const CXmlAttribute& attribute : element.attributes) out += ' ' + attribute.name + "=\"" + attribute.value + '"';
  if (element.children.empty()) {
    out += "/>\n";
    return;
  }
  out += ">\n";
  for (const CXmlElement& child : element.children) writeXmlElement(child, out);
  out += "</" + element.name + ">\n";
}
