// The canvas state one program shares between all its canvases and the
// address-book strip: the active pane, the status-mode switch the status
// tracker turns on, the icon sizes, whether a drag this program started is
// under way, the help id a right click on a label leaves for the menu that
// follows, the registered data formats and the canvas cursors. Every program
// runs its own copy; nothing of it crosses between processes.
#pragma once

#include "afx/afx.h"

class CDocument;
class CWnd;

class KvCanvasState {
 public:
  static KvCanvasState& get();

  // The canvas or strip window in which selections are current, or null.
  CWnd* activePane = nullptr;
  // Set by the status tracker: nodes can still be moved, nothing else is
  // edited, no page breaks are painted and every drop moves.
  BOOL statusMode = FALSE;
  // Dragged groups are scaled for 16-pixel icons instead of 32.
  BOOL smallIcons = FALSE;
  // Size in pixels of the step icons.
  CSize iconSize{32, 32};
  BOOL internalDrag = FALSE;
  // The document whose nodes that drag carries.
  CDocument* dragDocument = nullptr;
  DWORD pendingHelpId = 0;
  // Cursors of the language library, loaded when a canvas window is made.
  HCURSOR moveCursor = nullptr;
  HCURSOR routeDrawCursor = nullptr;
  HCURSOR routeCursor = nullptr;

  // Pixels of the icon size at which dragged outlines are scaled.
  int dragScalePixels() const { return smallIcons ? 16 : 32; }

  // The registered formats "Velmora1.0" and "Object Descriptor": the same
  // name gives the same number in every process of the desktop.
  UINT stepsFormat();
  UINT objectDescriptorFormat();

 private:
  KvCanvasState() = default;
  UINT m_stepsFormat = 0;
  UINT m_descriptorFormat = 0;
};
