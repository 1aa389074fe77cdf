// What a tree view keeps (its items linked as a tree, the rows shown, the
// selection, scrolling and the mouse) and the pieces of its procedure: the
// items with their notifications (TreeViewItems.cpp) and the window side,
// layout, painting and input (TreeView.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "comctl/commctrl.h"

namespace vlm::comctl::tv {

struct Node {
  uintptr_t handle = 0;
  Node* parent = nullptr;
  Node* first = nullptr;  // children, in order
  Node* next = nullptr;
  Node* prev = nullptr;
  std::string text;
  bool textCallback = false;
  int image = 0, selectedImage = 0;
  int children = -2;  // TVIF_CHILDREN's count, I_CHILDRENCALLBACK, or -2: as the item has
  UINT state = 0;
  LPARAM param = 0;
  int depth = 0;  // 0 for the items at the root
  int row = -1;   // among the rows shown; -1 when hidden
};

struct Tree {
  HWND hwnd = nullptr;
  Node root;  // holds the items at the root; always expanded
  std::unordered_map<uintptr_t, std::unique_ptr<Node>> nodes;
  std::vector<Node*> rows;  // the items shown, top to bottom
  bool rowsDirty = true;
  unsigned generation = 0;  // counts the changes of the tree
  Node* caret = nullptr;  // the selected item
  Node* drop = nullptr;   // the drop target's highlight
  HIMAGELIST images = nullptr, stateImages = nullptr;
  HFONT font = nullptr;
  TEXTMETRICA tm{};
  int itemHeight = 16;
  int indent = 19;
  bool indentSet = false;
  int top = 0;      // the first row shown
  int scrollX = 0;  // pixels
  int width = 0;    // the widest row, in pixels
  bool focused = false;
  bool updatingScroll = false;
  // The mouse.
  bool pressed = false;
  uintptr_t pressItem = 0;
  UINT pressFlags = 0;
  POINT pressAt{};
  bool rightPressed = false;
  int calls = 0;  // see ControlState.h
  bool gone = false;
};

// ---- TreeViewItems.cpp ----
Node* nodeOf(Tree& t, HTREEITEM h);
HTREEITEM handleOf(const Node* n);
// The item's text, images and whether it has children, asked of the parent
// for callbacks.
std::string textOf(Tree& t, Node* n);
int imageOf(Tree& t, Node* n, bool selected);
bool hasChildren(Tree& t, Node* n);
// The rows shown, worked out again when the tree or an expansion changed.
const std::vector<Node*>& rowsOf(Tree& t);
// Expands, collapses or toggles (TVE_*); `byUser` tells the parent always,
// a program's TVM_EXPAND only until the item was once expanded. False when
// the parent refused or nothing could change.
bool expand(Tree& t, Node* n, UINT code, bool byUser);
// Makes the item the selection (null: none), told as TVN_SELCHANGING,
// refusable, then TVN_SELCHANGED; the item's parents are expanded and it is
// scrolled into view.
bool select(Tree& t, Node* n, UINT action);
// Expands the item's parents and scrolls it into view.
void ensureVisible(Tree& t, Node* n);
LRESULT itemMessage(Tree& t, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
// Deletes every item, each told to the parent.
void deleteAll(Tree& t);

// ---- TreeView.cpp ----
DWORD styleOf(const Tree& t);
// After the rows, the size or the measures changed: scroll bars and a
// repaint.
void layoutChanged(Tree& t);
void redrawNode(Tree& t, Node* n);
// The item's label, or its whole row, in client coordinates.
RECT nodeRect(Tree& t, Node* n, bool labelOnly);
void scrollTo(Tree& t, int top);
int visibleCount(const Tree& t);

}  // namespace vlm::comctl::tv
