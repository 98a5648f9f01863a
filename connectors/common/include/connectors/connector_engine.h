// Everything a connector asks of the engine library: the diagram window's
// calls and the rest of the flat API (IDE events, run state, options,
// toolbar contents, predefined words, project import and the class
// builder's results). Connectors reach the engine only through it:
// flat_api_engine.h forwards to the library, and tests put a recording
// engine (connectors/testing/recording_engine.h) in its place.
//
// An export that crosses as it is (a PLOTRA_EXPORT line of
// host/flat_api.def) is a method of the same name and signature, declared
// from that list; the window's among them are IDiagramEngine's too, and stay
// the same methods. The methods below the list stand for the exports that
// need more than a call (PLOTRA_EXPORT_BY_HAND lines). Texts cross as the
// flat API's ANSI texts (NUL-terminated, at most 259 bytes and the NUL for
// paths); texts the engine copies into caller records come back as strings.
#pragma once

#include <string>

#include "connectors/diagram_engine.h"

class IConnectorEngine : public IDiagramEngine {
 public:
#define PLOTRA_EXPORT(result, name, parameters, arguments) virtual result name parameters = 0;
#define PLOTRA_EXPORT_BY_HAND(result, name, parameters)
#include "host/flat_api.def"
#undef PLOTRA_EXPORT
#undef PLOTRA_EXPORT_BY_HAND

  // IDE events (the Plotra... and Build... exports; paths as const texts).
  virtual void studioStart() = 0;
  virtual void studioClose() = 0;
  virtual void solutionOpen() = 0;
  virtual void solutionClose() = 0;
  virtual void fileOpen(const char* path) = 0;
  virtual void fileSave(const char* path) = 0;
  virtual void fileActive(const char* path) = 0;
  virtual void fileClose() = 0;
  virtual void fileCreate(const char* path) = 0;
  virtual void buildStart() = 0;
  virtual void buildEnd() = 0;

  // The header/source partner of a path, when there is one.
  virtual bool findPair(const char* path, std::string* partner) = 0;
  // Predefined words (the common list when common is true).
  virtual std::string getNthDefineName(bool common, int index) = 0;
  virtual void addDefined(bool common, const char* name, bool hasValue, long value) = 0;
  // A word's value as its text, and a word added with a text value.
  virtual std::string getNthDefineText(bool common, int index) = 0;
  virtual void addDefinedText(bool common, const char* name, bool hasValue, const char* value) = 0;

  // The class builder's results and the about box.
  virtual std::string getBuilderCode() = 0;
  virtual std::string getBuilderClassHeaderName() = 0;
  virtual std::string getBuilderClassCPPName() = 0;
  virtual std::string getVersion() = 0;
  virtual std::string getAboutBoxInformation() = 0;
};
