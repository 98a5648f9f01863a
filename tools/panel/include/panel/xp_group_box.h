// A group box that paints itself: its frame, its caption and its body, in one
// of two looks (style 0: a rounded frame with a caption tab; any other: a
// caption band over a rectangular frame), with settable colours, caption
// alignment and caption font, and a colour gradient behind the caption that
// grows lighter from left to right.
//
// It is bound over an existing group box (DDX_Control) or made with Create;
// either way it takes the window's font once, when it is bound. Every setter
// shows its change at once and returns the control, so that calls chain.
#pragma once

#include <string>

#include "platform/afx/controls.h"
#include "platform/gdi.h"

class CXPGroupBox : public CButton {
 public:
  // The name the class answers to (its run-time class).
  static constexpr const char* kClassName = "CXPGroupBox";
  virtual const char* GetRuntimeClass() const { return kClassName; }

  CXPGroupBox();
  ~CXPGroupBox() override;

  void PreSubclassWindow() override;
  BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual BOOL PreCreateWindow(CREATESTRUCT& create);

  virtual CXPGroupBox& SetBorderColor(COLORREF color);
  virtual CXPGroupBox& SetCaptionTextColor(COLORREF color);
  virtual CXPGroupBox& SetBackgroundColors(COLORREF caption, COLORREF body);
  virtual CXPGroupBox& SetBackgroundColor(COLORREF color);
  virtual CXPGroupBox& SetStyle(int style);
  virtual CXPGroupBox& SetText(LPCSTR text);
  virtual CXPGroupBox& SetBold(bool bold);
  virtual CXPGroupBox& SetFontName(const std::string& faceName, BYTE charSet = DEFAULT_CHARSET);
  virtual CXPGroupBox& SetUnderline(bool underline);
  virtual CXPGroupBox& SetItalic(bool italic);
  virtual CXPGroupBox& SetFontSize(int pointSize);
  virtual CXPGroupBox& SetFont(const LOGFONT& font);
  virtual CXPGroupBox& SetAlignment(int alignment);
  CXPGroupBox& SetBodyColor(COLORREF color);

  const std::string& caption() const { return caption_; }
  const LOGFONT& fontDescription() const { return fontDescription_; }
  int style() const { return style_; }
  int alignment() const { return alignment_; }
  COLORREF bodyColor() const { return bodyColor_; }
  COLORREF captionBackgroundColor() const { return captionBackgroundColor_; }

  void OnPaint() override;
  // Fills the rectangle with the caption gradient: 30 pens, each channel of
  // the caption background colour raised by 2 for each step, one vertical
  // line a pixel column; a plain fill on a display of 16 bits or fewer.
  void fillGradient(HDC dc, const RECT& rect) const;

 private:
  CXPGroupBox& redraw();
  void remakeFont();

  std::string caption_;
  COLORREF borderColor_;
  COLORREF captionBackgroundColor_;
  COLORREF bodyColor_;
  COLORREF captionTextColor_;
  int style_ = 0;
  int alignment_ = 0;
  LOGFONT fontDescription_{};
  HFONT font_ = nullptr;
};
