// The package's About box: the engine's version and about text, and two
// links, to the maker's home page and to its support address.
#pragma once

#include "connectors/connector_engine.h"
#include "platform/afx/dialog.h"
#include "vs2005/static_link.h"

class CDialogAbout : public CDialog {
 public:
  enum : int {
    IDC_HOME_PAGE = 1021,
    IDC_SUPPORT = 1022,
    IDC_VERSION = 1056,
    IDC_ABOUT_TEXT = 1057,
  };
  static constexpr const char* kHomePage = "https://corvexa.telvaro.example/";
  static constexpr const char* kSupportAddress = "support@telvaro.example";

  CDialogAbout(IConnectorEngine& engine, HINSTANCE resources);

  BOOL OnInitDialog() override;

  CStaticLink& homePageLink() { return homePage_; }
  CStaticLink& supportLink() { return support_; }

 private:
  IConnectorEngine& engine_;
  CStaticLink homePage_;
  CStaticLink support_;
};
