// The splash window: one bitmap of the language library, shown over the
// main window for a moment at start-up, gone at the first key or click.
#pragma once

#include "afx/afxwin.h"

class KvSplashWnd : public CWnd {
 public:
  static void enableSplashScreen(BOOL enable) { enabled = enable; }
  static BOOL isEnabled() { return enabled; }
  // Nothing when switched off or one is shown already.
  static void showSplashScreen(UINT bitmapId, CWnd* owner);
  // Hides the window at a key or a button press; the message goes on.
  static void preTranslateAppMessage(MSG* msg);
  static KvSplashWnd* current() { return shown; }

  void hideSplashScreen();

 protected:
  explicit KvSplashWnd(UINT bitmapId) : bitmapId_(bitmapId) {}
  ~KvSplashWnd() override;
  BOOL create(CWnd* owner);
  void PostNcDestroy() override;

  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);

 private:
  static inline BOOL enabled = TRUE;
  static inline KvSplashWnd* shown = nullptr;
  UINT bitmapId_;
  CBitmap bitmap_;

  DECLARE_MESSAGE_MAP()
};
