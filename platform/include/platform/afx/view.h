// Documents and views: a view is a child window that paints through OnDraw;
// a scroll view adds scroll sizes and moves the DC's origin by its scroll
// position, so that OnDraw draws in the document's coordinates.
//
// A view deletes itself when its window is destroyed; a document is deleted
// when its last view goes (unless m_bAutoDelete is cleared).
#pragma once

#include <vector>

#include "platform/afx/wnd.h"

#define MM_TEXT 1

class CView;

class CDocument {
 public:
  CDocument() = default;
  virtual ~CDocument();
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  virtual BOOL OnNewDocument() { return TRUE; }
  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& views() const { return views_; }
  bool m_bAutoDelete = true;

 private:
  std::vector<CView*> views_;
};

class CView : public CWnd {
 public:
  CView() = default;
  ~CView() override;

  // Makes the view a child window of the parent and adds it to the
  // document (which may be null).
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, CDocument* document);
  CDocument* GetDocument() const { return document_; }

  virtual void OnDraw(HDC dc) = 0;
  virtual void OnInitialUpdate() { OnUpdate(); }
  virtual void OnUpdate() { Invalidate(TRUE); }
  virtual void OnPrepareDC(HDC dc) {}

  void OnPaint() override;
  void PostNcDestroy() override;

 private:
  CDocument* document_ = nullptr;
};

class CScrollView : public CView {
 public:
  // The content size; page and line default to a tenth and a hundredth of it.
  void SetScrollSizes(int mapMode, SIZE total, SIZE page = SIZE{0, 0}, SIZE line = SIZE{0, 0});
  SIZE GetTotalSize() const { return total_; }
  POINT GetScrollPosition() const;
  void ScrollToPosition(POINT position);

  void OnPrepareDC(HDC dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnHScroll(UINT code, UINT position, HWND scrollBar) override;
  void OnVScroll(UINT code, UINT position, HWND scrollBar) override;

 private:
  void updateBars();
  void scroll(int bar, UINT code, UINT position);

  SIZE total_{0, 0};
  SIZE page_{0, 0};
  SIZE line_{0, 0};
  bool updatingBars_ = false;
  bool barsAgain_ = false;
};
