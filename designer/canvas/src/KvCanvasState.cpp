/*
 * Hands out the one state object that canvas code shares and registers clipboard formats on first
 * request, keeping each id for later calls.
 */
#include "canvas/KvCanvasState.h"

#include "user/winclip.h"

KvCanvasState& KvCanvasState::get() {
  static KvCanvasState state;
  return state;
}

UINT KvCanvasState::stepsFormat() {
  if (m_stepsFormat == 0) m_stepsFormat = RegisterClipboardFormat("Velmora1.0");
  return m_stepsFormat;
}

UINT KvCanvasState::objectDescriptorFormat() {
  if (m_descriptorFormat == 0) m_descriptorFormat = RegisterClipboardFormat("Object Descriptor");
  return m_descriptorFormat;
}
