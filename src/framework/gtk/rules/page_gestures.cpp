/*
 * Classifies key presses, mouse buttons and wheel turns as browser page shortcuts, from
 * toolkit-free keys and modifiers; Shift is never looked at.
 */
#include "framework/gtk/rules/page_gestures.h"

namespace fw {

namespace {

constexpr uint32_t kBackButton = 8;
constexpr uint32_t kForwardButton = 9;

}  // namespace

bool is_page_changing_key(PageKey key, KeyModifiers m) {
  switch (key) {
    case PageKey::f5:
    case PageKey::browser_back:
    case PageKey::browser_forward:
    case PageKey::browser_reload:
    case PageKey::zoom_in:
    case PageKey::zoom_out:
      return true;
    case PageKey::r:
      // Ctrl+R reloads in a browser; Ctrl+Alt+R is left alone.
      return m.ctrl && !m.alt;
    case PageKey::left:
    case PageKey::right:
      // Ctrl+Alt+arrows belong to the desktop, Ctrl+arrows to text fields.
      return m.alt && !m.ctrl;
    case PageKey::plus:
    case PageKey::equal:
    case PageKey::minus:
    case PageKey::zero:
    case PageKey::keypad_plus:
    case PageKey::keypad_minus:
    case PageKey::keypad_zero:
      // Ctrl with these keys zooms or resets the zoom; with Alt added, the key passes.
      return m.ctrl && !m.alt;
    case PageKey::other:
      return false;
  }
  return false;
}

bool is_page_changing_button(uint32_t button) {
  return button == kBackButton || button == kForwardButton;
}

// Any wheel turn with Ctrl held counts, whatever else is held.
bool is_page_changing_scroll(KeyModifiers m) { return m.ctrl; }

}  // namespace fw
