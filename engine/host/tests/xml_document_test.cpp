/*
 * Pins down the XML dialect that CXmlDocument reads and writes, in which an element may carry a
 * value directly after its name, as in <Root="v">. Most texts go through parseError, which turns a
 * thrown CEngineError into a string, or through parsed, which expects no error and hands back the
 * tree. The tables of bad input compare error texts, while the other tests look at the tree or at
 * files in a temporary folder made by the test itself. The saving tests check the written bytes,
 * the tree read back, and that a refused save leaves the old file alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/xml_document.h"
#include "platform/engine_error.h"
#include "plotra_test/temp_dir.h"

namespace {

// The error text that parsing throws, or "" when it reads.
std::string parseError(const std::string& text, CXmlDocument* document = nullptr) {
  // Used when the caller wants only the error; otherwise the tree is parsed into the caller's
  // document.
  CXmlDocument local;
  CXmlDocument& target = document != nullptr ? *document : local;
  try {
    target.parse(text);
  } catch (const CEngineError& error) {
    // The message without the file name that what() puts in front, as FileFailuresAreReported
    // shows.
    return error.message();
  }
  return "";
}

// Returns a value, so it cannot use ASSERT: after an unexpected error the test goes on with
// whatever was read.
CXmlDocument parsed(const std::string& text) {
  CXmlDocument document;
  EXPECT_EQ(parseError(text, &document), "") << text;
  return document;
}

// Attributes and children are compared by position, so a changed order counts as a difference. The
// size checks are ASSERTs because the loops index both sides; a failure deep in the tree ends only
// that call, and the siblings are still compared.
void expectSameTree(const CXmlElement& a, const CXmlElement& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.value, b.value);
  EXPECT_EQ(a.text, b.text);
  ASSERT_EQ(a.attributes.size(), b.attributes.size()) << a.name;
  for (size_t i = 0; i < a.attributes.size(); ++i) {
    EXPECT_EQ(a.attributes[i].name, b.attributes[i].name);
    EXPECT_EQ(a.attributes[i].value, b.attributes[i].value);
  }
  ASSERT_EQ(a.children.size(), b.children.size()) << a.name;
  for (size_t i = 0; i < a.children.size(); ++i) expectSameTree(a.children[i], b.children[i]);
}

TEST(XmlDocumentTest, BadTextsFailWithTheirOwnErrors) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "file header read error"},
      {" <?xml?><a/>", "file header read error"},
      {"\r\n<?xml?><a/>", "file header read error"},
      {"<?xml version=\"1.0\" ?><a/>", "file header read error"},
      {"<?xml version=1.0?><a/>", "file header read error"},
      {"<?xml version", "file reach eof after identifier"},
      {"<?xml?><a b =\"1\"/>", "file read attribute name identifier error"},
      {"<?xml?><a b= \"1\"/>", "file read attribute value identifier error"},
      {"<?xml?><a b=\"1/>", "file read attribute value identifier error"},
      {"<?xml?><a:b/>", "file read attribute name identifier error"},
      {"<?xml?><a= \"v\"/>", "file read element value identifier error"},
      {"<?xml?><a=\"v/>", "file read element value identifier error"},
      {"<?xml?><!-- note --><a/>", "file read element identifier error"},
      {"<?xml?><a><!-- note --></a>", "file read element identifier error"},
      {"<?xml?><a><?pi?></a>", "file read element identifier error"},
      {"<?xml?><a></A>", "file read element start,end identifier not match error"},
      {"<?xml?><a><b></a></b>", "file read element start,end identifier not match error"},
      {"<?xml?><a></>", "file read element end identifier error"},
      {"<?xml?><a></a >", "file read end element error"},
      {"<?xml?><a></a", "file reach eof after identifier"},
      {"<?xml?><a><b>", "file read end element error"},
      {"<?xml?><a>\r\n<b/>\r\n", "file read end element error"},
      {"<?xml?><a>cut off text", "file read end element error"},
      {"<?xml?><a b=\"1\"", "file read attribute name identifier error"},
  };
  // rfind with position 0 can match only at the start, so this is a prefix test. It leaves out the
  // " at line N" that follows; the next test compares whole messages.
  for (const auto& c : cases)
    EXPECT_EQ(parseError(c.text).rfind(c.error, 0), 0u) << c.text << ": " << parseError(c.text);
}

TEST(XmlDocumentTest, AnErrorNamesItsLineAndWhatTheReaderDoesNotTake) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"<?xml?>\r\n<a>\r\n<!-- note -->\r\n</a>",
       "file read element identifier error at line 3 (a comment, which the reader does not take)"},
      {"<?xml?>\r\n<a>\r\n<b>\r\n<![CDATA[x]]></b></a>",
       "file read element identifier error at line 4 (a CDATA section, which the reader does not take)"},
      {"<?xml?>\n<!DOCTYPE a>\n<a/>",
       "file read element identifier error at line 2 (a declaration, which the reader does not take)"},
      {"<?xml?><a><?pi?></a>",
       "file read element identifier error at line 1 (a processing instruction, which the reader does not take)"},
      {"<?xml version=\"1.0\" ?><a/>", "file header read error at line 1"},
      {"<?xml?>\r\n<a>\r\n\r\n</b>", "file read element start,end identifier not match error at line 4"},
      {"<?xml?>\r\n<a>\r\n<b>", "file read end element error at line 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(parseError(c.text), c.error) << c.text;
}

TEST(XmlDocumentTest, NestingDeeperThanTheLimitIsRefused) {
  // A depth of 2 gives <?xml?><e><e></e></e>, so depth counts the root as well.
  auto nested = [](int depth) {
    std::string text = "<?xml?>";
    for (int i = 0; i < depth; ++i) text += "<e>";
    for (int i = 0; i < depth; ++i) text += "</e>";
    return text;
  };
  // The limit itself is still accepted; one level more is the first to fail.
  EXPECT_EQ(parseError(nested(CXmlDocument::kMaxDepth)), "");
  EXPECT_EQ(parseError(nested(CXmlDocument::kMaxDepth + 1)), "file read element nesting too deep error at line 1");
  // A long run of brackets is reported as a bad name, not as deep nesting, so the brackets do not
  // count as opened elements.
  EXPECT_EQ(parseError("<?xml?>" + std::string(100000, '<') + "e"), "file read element identifier error at line 1");
}

TEST(XmlDocumentTest, EveryCutOfAFileEnds) {
  // Holds an element value, an attribute without a value, an empty value, text with trailing
  // blanks and a childless element, so that the cuts fall inside each of these forms.
  const std::string whole =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Root=\"v\" a=\"1\" b>\r\n<Child x=\"\">text  </Child>\r\n"
      "<Empty/>\r\n</Root>\r\n";
  const size_t headerEnd = whole.find("?>") + 2;
  const size_t rootStart = whole.find("<Root");
  // The 7 is the length of </Root>, which puts rootEnd just past the closing tag.
  const size_t rootEnd = whole.find("</Root>") + 7;
  for (size_t length = 0; length < whole.size(); ++length) {
    // Lengths without an expectation below are parsed all the same: the call must return, and an
    // exception other than CEngineError would escape parseError and fail the test.
    std::string error = parseError(whole.substr(0, length));
    // A cut inside the header or the root element fails; a cut between them
    // leaves an empty text for a root.
    if (length < headerEnd || (length > rootStart && length < rootEnd)) {
      EXPECT_NE(error, "") << length;
    }
  }
  EXPECT_EQ(parseError(whole), "");
}

TEST(XmlDocumentTest, WhatTheDialectMakesOfItsInput) {
  // A bare header, and a file that ends directly after its root.
  EXPECT_EQ(parseError("<?xml?><a/>"), "");

  CXmlDocument attributes = parsed("<?xml version=\"1.0\"?>\r\n<a flag b=\"x\" b=\"y\"\tc=\"&amp;\"/>");
  // A repeated attribute is kept, not merged or refused: flag, b, b and c make four. Lookup by
  // name then gives the first b.
  ASSERT_EQ(attributes.root.attributes.size(), 4u);
  EXPECT_EQ(attributes.root.attributes[0].value, "");
  EXPECT_EQ(attributes.root.findAttribute("b")->value, "x");
  // Entities are not decoded; the value keeps the characters of the file.
  EXPECT_EQ(attributes.root.findAttribute("c")->value, "&amp;");
  // Names are matched by case, and a name that is not there gives null.
  EXPECT_EQ(attributes.root.findAttribute("B"), nullptr);

  // Character content: one nameless child, leading blanks dropped.
  CXmlDocument text = parsed("<?xml?><P>  word  </P>");
  // The text sits in a child of its own, not in the text of P. Only the blanks before it go; those
  // after it stay.
  ASSERT_EQ(text.root.children.size(), 1u);
  EXPECT_EQ(text.root.children[0].name, "");
  EXPECT_EQ(text.root.children[0].text, "word  ");

  // Text runs to the next end tag, taking a nested element with it.
  CXmlDocument mixed = parsed("<?xml?><P>a<b/> c</P>");
  // The <b/> stays as plain characters within the text and does not become an element.
  ASSERT_EQ(mixed.root.children.size(), 1u);
  EXPECT_EQ(mixed.root.children[0].text, "a<b/> c");

  // A quoted value may span lines; a name may begin with a digit.
  CXmlDocument spanning = parsed("<?xml?><a v=\"one\r\ntwo\"><9lives/><title/></a>");
  EXPECT_EQ(spanning.root.findAttribute("v")->value, "one\r\ntwo");
  EXPECT_NE(spanning.root.findChild("9lives"), nullptr);
  EXPECT_NE(spanning.root.findChild("title"), nullptr);
  EXPECT_EQ(spanning.root.findChild("Title"), nullptr);

  // Only the root is read; what follows it is not looked at.
  EXPECT_EQ(parseError("<?xml?><a/><b><<<"), "");
}

TEST(XmlDocumentTest, ACatalogueListKeepsTheEntriesCarryingEveryAttributeAskedFor) {
  CXmlDocument document = parsed(
      "<?xml?><r><Code/><Title><T Name=\"a\" File=\"1\"/><T Name=\"b\"/><T File=\"3\" Name=\"c\" X=\"\"/></Title>"
      "<Title><T Name=\"d\" File=\"4\"/></Title></r>");
  // Only the first list of that name counts; a child lacking one attribute is passed over.
  std::vector<SXmlListEntry> entries = document.root.listEntries("Title", {"Name", "File"});
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].values, (std::vector<std::string>{"a", "1"}));
  EXPECT_EQ(entries[1].values, (std::vector<std::string>{"c", "3"}));
  // The entry leads back to its element, so attributes that were not asked for can still be read.
  // X is found although its value is empty.
  EXPECT_NE(entries[1].element->findAttribute("X"), nullptr);
  // A list without entries and a list that does not exist both give an empty result, not an error.
  EXPECT_TRUE(document.root.listEntries("Code", {"Name"}).empty());
  EXPECT_TRUE(document.root.listEntries("Category", {"Name"}).empty());
}

TEST(XmlDocumentTest, SavedTreeReadsBackTheSame) {
  plotra_test::TempDir dir;
  CXmlDocument document;
  document.root = CXmlElement("Root", "v");
  document.root.appendAttribute(CXmlAttribute("a", "1"));
  document.root.appendAttribute(CXmlAttribute("b", ""));
  CXmlElement child("Child");
  child.appendChild(CXmlElement("HighColorShading", "1"));
  child.appendAttribute(CXmlAttribute("path", "Z:\\a b\\c.xml"));
  // Line ends inside a value are allowed as CR LF pairs and are written as they are, without
  // escaping.
  child.appendAttribute(CXmlAttribute("lines", "one\r\ntwo\r\n"));
  document.root.appendChild(child);
  document.root.appendChild(CXmlElement("Empty"));
  document.save(dir.win("out.xml"));
  // Compared byte for byte: an element without children closes with "/>", one with children puts
  // each child on a line of its own, and an empty attribute value is still written as b="".
  EXPECT_EQ(dir.read("out.xml"),
            "<?xml version=\"1.0\"?>\r\n<Root=\"v\" a=\"1\" b=\"\">\r\n<Child path=\"Z:\\a b\\c.xml\" lines=\"one\r\ntwo\r\n\">\r\n"
            "<HighColorShading=\"1\"/>\r\n</Child>\r\n<Empty/>\r\n</Root>\r\n");

  CXmlDocument loaded;
  loaded.load(dir.win("out.xml"));
  expectSameTree(loaded.root, document.root);
}

TEST(XmlDocumentTest, FilesWithAByteOrderMarkRead) {
  plotra_test::TempDir dir;
  dir.write("utf8.xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<a n=\"\xC3\xA9\"/>\n");
  // The same in UTF-16, little-endian, with its mark.
  std::string wide = "\xFF\xFE";
  // Each ASCII character becomes two bytes, itself and then a zero, which is its little-endian
  // UTF-16 form.
  for (char c : std::string("<?xml?>\n<a n=\"x\"/>")) wide += std::string{c, '\0'};
  dir.write("utf16.xml", wide);
  CXmlDocument document;
  document.load(dir.win("utf8.xml"));
  // The header must begin the text, so the mark has to be gone before parsing starts. The two
  // UTF-8 bytes of the value come through unchanged.
  EXPECT_EQ(document.root.findAttribute("n")->value, "\xC3\xA9");
  // Loads into the same document on purpose: n must now be "x", so a second load replaces the
  // earlier tree.
  document.load(dir.win("utf16.xml"));
  EXPECT_EQ(document.root.name, "a");
  EXPECT_EQ(document.root.findAttribute("n")->value, "x");
}

TEST(XmlDocumentTest, FileFailuresAreReported) {
  plotra_test::TempDir dir;
  CXmlDocument document;
  // The file that failed is the error's prefix.
  std::string error;
  try {
    document.load(dir.win("missing.xml"));
  } catch (const CEngineError& thrown) {
    error = thrown.what();
  }
  EXPECT_EQ(error, dir.win("missing.xml") + ": file open error for reading.");

  document.root = CXmlElement("Root");
  // Cleared so that a save which does not throw shows up as an empty text and not as the error
  // left from the load.
  error.clear();
  try {
    document.save(dir.win("no-folder\\out.xml"));
  } catch (const CEngineError& thrown) {
    error = thrown.what();
  }
  EXPECT_EQ(error, dir.win("no-folder\\out.xml") + ": file open error for writing.");
}

TEST(XmlDocumentTest, TheWriterRefusesWhatCouldNotBeReadBack) {
  plotra_test::TempDir dir;
  // An existing file for each refused save to aim at; its content is checked after the last row.
  dir.write("theme.xml", "kept");
  auto withAttribute = [](const std::string& name, const std::string& value) {
    CXmlElement element("Root");
    element.appendAttribute(CXmlAttribute(name, value));
    return element;
  };
  // The tree that reading <Root>content</Root> gives, a nameless child holding text. The reader
  // makes such trees, but the writer refuses them for want of a name.
  CXmlElement textChild("Root");
  textChild.children.emplace_back();
  textChild.children.back().text = "content";
  // Every row differs from a writable tree in one point: a name with a character outside the
  // dialect or no name at all, or a value holding a quote, a zero byte or an unpaired line end. In
  // "x\r\n\n" the first pair is fine and the extra LF is what fails.
  const struct {
    CXmlElement root;
    const char* error;
  } cases[] = {
      {CXmlElement("my-theme"), "file write element identifier error"},
      {CXmlElement(""), "file write element identifier error"},
      {textChild, "file write element identifier error"},
      {CXmlElement("Root", "say \"hi\""), "file write value error"},
      {withAttribute("ns:name", "1"), "file write attribute name identifier error"},
      {withAttribute("a", std::string("x\0y", 3)), "file write value error"},
      // A lone line end would read back as CR LF.
      {withAttribute("a", "x\ny"), "file write value error"},
      {withAttribute("a", "x\ry"), "file write value error"},
      {withAttribute("a", "x\r\n\n"), "file write value error"},
      {CXmlElement("Root", "x\r"), "file write value error"},
      {CXmlElement("Root", "\n\r\n"), "file write value error"},
  };
  for (const auto& c : cases) {
    CXmlDocument document;
    document.root = c.root;
    std::string error;
    try {
      document.save(dir.win("theme.xml"));
    } catch (const CEngineError& thrown) {
      error = thrown.message();
    }
    EXPECT_EQ(error, c.error) << c.root.name;
  }
  // One check covers all rows, since nothing restores the file between them: a single save that
  // truncated or replaced it would show here.
  EXPECT_EQ(dir.read("theme.xml"), "kept");
}

}  // namespace
