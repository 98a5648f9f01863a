// The connectors' engine: the engine library's flat API. Only a connector
// that links the library includes this header. An export that crosses as it
// is forwards as it is (from host/flat_api.def); the rest are written here.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "connectors/connector_engine.h"
#include "host/plotra_api.h"

// Turns a connector's engine calls into calls of the library's global functions and keeps no state
// of its own. Plain calls are generated from the export list; the handwritten ones adapt texts on
// the way. Incoming paths and names pass through copy, so a null reaches the library as an empty
// text. Outgoing texts become strings the caller owns before the local buffer or record that held
// them goes away.
class CFlatApiEngine final : public IConnectorEngine {
 public:
// The leading :: picks the library's function; without it the method would call itself without
// end.
#define PLOTRA_EXPORT(result, name, parameters, arguments) \
  result name parameters override { return ::name arguments; }
#define PLOTRA_EXPORT_BY_HAND(result, name, parameters)
#include "host/flat_api.def"
#undef PLOTRA_EXPORT
#undef PLOTRA_EXPORT_BY_HAND

  void drawByHDC(HDC dc, int scrollX, int scrollY, int width, int height) override {
    PlotraDrawByHDC(dc, scrollX, scrollY, width, height);
  }
  bool isCPP(const char* path) override { return ::isCPP(copy(path).data()); }

  void studioStart() override { PlotraStudioStart(); }
  void studioClose() override { PlotraStudioClose(); }
  void solutionOpen() override { PlotraSolutionOpen(); }
  void solutionClose() override { PlotraSolutionClose(); }
  void fileOpen(const char* path) override { PlotraFileOpen(copy(path).data()); }
  void fileSave(const char* path) override { PlotraFileSave(copy(path).data()); }
  void fileActive(const char* path) override { PlotraFileActive(copy(path).data()); }
  void fileClose() override { PlotraFileClose(); }
  void fileCreate(const char* path) override { PlotraFileCreate(copy(path).data()); }
  void buildStart() override { ::BuildStart(); }
  void buildEnd() override { ::BuildEnd(); }

  // Writes partner only on success; a false answer leaves the caller's string as it was.
  bool findPair(const char* path, std::string* partner) override {
    char buffer[MAX_PATH] = {};
    char* target = buffer;
    // The temporary copy lives until this full expression ends, so its pointer is good for this
    // one call only.
    if (!::findPair(copy(path).data(), &target)) return false;
    buffer[MAX_PATH - 1] = 0;
    *partner = buffer;
    return true;
  }
  std::string getNthDefineName(bool common, int index) override {
    const char* name = ::getNthDefineName(common, index);
    // A std::string must not be built from null, so null becomes the empty text, and callers
    // cannot tell the two apart.
    return name != nullptr ? name : "";
  }
  void addDefined(bool common, const char* name, bool hasValue, long value) override {
    ::addDefined(common, copy(name).data(), hasValue, value);
  }
  std::string getNthDefineText(bool common, int index) override {
    const char* value = ::getNthDefineText(common, index);
    return value != nullptr ? value : "";
  }
  void addDefinedText(bool common, const char* name, bool hasValue, const char* value) override {
    ::addDefinedText(common, copy(name).data(), hasValue, copy(value).data());
  }

  std::string getBuilderCode() override { return builderText(&::getBuilderCode); }
  std::string getBuilderClassHeaderName() override { return builderText(&::getBuilderClassHeaderName); }
  std::string getBuilderClassCPPName() override { return builderText(&::getBuilderClassCPPName); }
  std::string getVersion() override {
    char buffer[50] = {};
    char* target = buffer;
    ::getVersion(&target);
    // Bounds the read below: a text filling all 50 bytes comes back as its first 49.
    buffer[sizeof buffer - 1] = 0;
    return buffer;
  }
  std::string getAboutBoxInformation() override {
    StringData text{};
    ::getAboutBoxInformation(&text);
    text.text[sizeof text.text - 1] = 0;
    return text.text;
  }

 private:
  // The flat API takes writable texts; the engine gets a copy.
  static std::string copy(const char* text) { return text != nullptr ? std::string(text) : std::string(); }
  // Takes the export as a function pointer, so the three builder getters share one way of
  // preparing, ending and copying the record.
  static std::string builderText(void (*get)(SBuilderData*)) {
    auto record = std::make_unique<SBuilderData>();
    record->text[0] = 0;
    get(record.get());
    record->text[sizeof record->text - 1] = 0;
    // The returned string is built before record is freed.
    return record->text;
  }
};
