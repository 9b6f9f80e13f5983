#pragma once

#include <cstdint>

namespace fw {

// The keys that take part in a browser's page shortcuts; the toolkit maps its
// key codes onto these, every other key is `other`.
enum class PageKey {
  other,
  f5,
  r,
  left,
  right,
  plus,
  equal,
  minus,
  zero,
  keypad_plus,
  keypad_minus,
  keypad_zero,
  browser_back,
  browser_forward,
  browser_reload,
  zoom_in,
  zoom_out,
};

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// Whether a key press is a browser's reload, back, forward or zoom shortcut.
// Keys that edit or move in a text field are never one.
bool is_page_changing_key(PageKey key, KeyModifiers modifiers);

// Whether a mouse button (X numbering) is a browser's back or forward button.
bool is_page_changing_button(uint32_t button);

// Whether a wheel turn with these modifiers zooms in a browser.
bool is_page_changing_scroll(KeyModifiers modifiers);

}  // namespace fw
