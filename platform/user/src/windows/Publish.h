// The desktop server's mirror of this process's windows. What other
// processes may ask of a window (class, title, styles, parent, owner, a
// top-level window's rectangle, the z-order) goes to the server as notices,
// in order and without waiting: the window's own process has checked them
// already. Handles come from those the server set aside for the thread.
#pragma once

#include <cstdint>

#include "windows/Window.h"

namespace vlm::user {

// A handle for a new window; 0 (with the last error) when the server
// cannot be reached.
uint32_t newWindowHandle();
// Makes the window known to the desktop.
bool announceWindow(const Window& w);
// Tells the desktop the window's changed fields. Answers kTooLarge (and
// sends nothing) for a title too long for the protocol, else kOk.
uint32_t publishWindow(const Window& w);
// Tells the desktop the window's new place among its siblings.
void publishZOrder(const Window& w, HWND after);
void publishDestroyed(uint32_t handle);

}  // namespace vlm::user
