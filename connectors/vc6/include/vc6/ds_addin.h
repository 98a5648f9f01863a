// The Developer Studio add-in object. At connection it gives the IDE its
// command object and toolbar bitmaps, subscribes to the IDE's events, makes
// the diagram window at its stored place, tells the engine the IDE started
// and registers its commands and toolbar buttons; at disconnection it stores
// the window's place and visibility and undoes the rest.
//
// On the product's first run with Developer Studio the registration waits
// for the IDE's message loop, so that the toolbar the IDE then makes for the
// buttons can be caught as it is created and named "Corvexa".
#pragma once

#include <memory>
#include <string>

#include "connectors/connector_engine.h"
#include "platform/com_object.h"
#include "platform/devstudio.h"

class CCommands;
class CAddInToolWindow;

class CDSAddIn : public CComObjectImpl<CDSAddIn, IDSAddIn> {
 public:
  explicit CDSAddIn(IConnectorEngine* engine);
  ~CDSAddIn() override;

  STDMETHODIMP OnConnection(IApplication* application, VARIANT_BOOL firstTime, long cookie,
                            VARIANT_BOOL* connected) override;
  STDMETHODIMP OnDisconnection(VARIANT_BOOL lastTime) override;

  // Adds the commands in table order with their toolbar buttons when first
  // time; the first that fails stops it (false).
  bool registerCommands(VARIANT_BOOL firstTime);
  // The same with the IDE's new toolbar named "Corvexa" (the first run's
  // registration).
  bool registerCommandsNamingToolbar();

 private:
  bool addOneCommand(const char* name, int stringId, const char* method, long button, VARIANT_BOOL firstTime);
  void release();

  IConnectorEngine& engine_;
  CComPtr<IApplication> application_;
  long cookie_ = 0;
  CComPtr<CCommands> commands_;
  CComPtr<IDocuments> documents_;
  std::unique_ptr<CAddInToolWindow> window_;
};

// The add-in's keys: its class with both ProgIDs, the description the IDE
// lists, and its type library; modulePath is the module's Windows-form path.
HRESULT updateCorvexaVC6Registry(bool registering, const std::string& modulePath);
