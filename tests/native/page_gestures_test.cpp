/*
 * Checks the rules that sort keys, mouse buttons and wheel gestures into those that would reload
 * the page, move through its history or zoom it, and those that pass on as typing and editing.
 * Each case pairs a PageKey with a KeyModifiers value, and its name is printed when the answer
 * differs. The two key tests mirror each other, so one key can be caught with one set of modifiers
 * and passed with another.
 */
#include "framework/gtk/rules/page_gestures.h"

#include <gtest/gtest.h>

namespace {

using fw::KeyModifiers;
using fw::PageKey;

// Fields left out of a designated initializer stay false, so kShift has no ctrl or alt. C++
// requires the named fields in declaration order, which is why shift comes before ctrl and ctrl
// before alt in the sets below.
constexpr KeyModifiers kNone{};
constexpr KeyModifiers kShift{.shift = true};
constexpr KeyModifiers kCtrl{.ctrl = true};
constexpr KeyModifiers kCtrlShift{.shift = true, .ctrl = true};
constexpr KeyModifiers kAlt{.alt = true};
constexpr KeyModifiers kCtrlAlt{.ctrl = true, .alt = true};

// Whether a key is caught depends on its modifiers: plus with Ctrl+Shift is caught here, while
// plus with Shift alone passes in the next test as a typed "+". Alt with Left or Right is caught,
// but Ctrl with them passes.
TEST(PageGestures, ReloadHistoryAndZoomKeysAreCaught) {
  struct Case {
    const char* name;
    PageKey key;
    KeyModifiers modifiers;
  } cases[] = {
      {"F5", PageKey::f5, kNone},
      {"Shift+F5", PageKey::f5, kShift},
      {"Ctrl+F5", PageKey::f5, kCtrl},
      {"Ctrl+R", PageKey::r, kCtrl},
      {"Ctrl+Shift+R", PageKey::r, kCtrlShift},
      {"Alt+Left", PageKey::left, kAlt},
      {"Alt+Right", PageKey::right, kAlt},
      {"Ctrl++", PageKey::plus, kCtrl},
      {"Ctrl+Shift+= (+ on US keyboards)", PageKey::plus, kCtrlShift},
      {"Ctrl+=", PageKey::equal, kCtrl},
      {"Ctrl+-", PageKey::minus, kCtrl},
      {"Ctrl+0", PageKey::zero, kCtrl},
      {"Ctrl+keypad +", PageKey::keypad_plus, kCtrl},
      {"Ctrl+keypad -", PageKey::keypad_minus, kCtrl},
      {"Ctrl+keypad 0", PageKey::keypad_zero, kCtrl},
      {"Back key", PageKey::browser_back, kNone},
      {"Forward key", PageKey::browser_forward, kNone},
      {"Reload key", PageKey::browser_reload, kNone},
      {"Zoom in key", PageKey::zoom_in, kNone},
      {"Zoom out key", PageKey::zoom_out, kNone},
  };
  for (const auto& c : cases) EXPECT_TRUE(fw::is_page_changing_key(c.key, c.modifiers)) << c.name;
}

// Each key caught above with Ctrl appears here without it or with Ctrl+Alt, so adding Alt to Ctrl
// lets the key through. PageKey::other passes with Ctrl and with nothing held.
TEST(PageGestures, TypingAndEditingKeysPass) {
  struct Case {
    const char* name;
    PageKey key;
    KeyModifiers modifiers;
  } cases[] = {
      {"r", PageKey::r, kNone},
      {"R", PageKey::r, kShift},
      {"Alt+R", PageKey::r, kAlt},
      {"0", PageKey::zero, kNone},
      {"+", PageKey::plus, kShift},
      {"-", PageKey::minus, kNone},
      {"=", PageKey::equal, kNone},
      {"keypad 0", PageKey::keypad_zero, kNone},
      {"keypad -", PageKey::keypad_minus, kNone},
      {"keypad +", PageKey::keypad_plus, kNone},
      {"Left", PageKey::left, kNone},
      {"Shift+Right", PageKey::right, kShift},
      {"Ctrl+Left (word)", PageKey::left, kCtrl},
      {"Ctrl+Shift+Right (select word)", PageKey::right, kCtrlShift},
      {"Ctrl+Alt+Left (desktop)", PageKey::left, kCtrlAlt},
      {"Ctrl+Alt+0", PageKey::zero, kCtrlAlt},
      {"Ctrl+A, Ctrl+C, Ctrl+V, Backspace...", PageKey::other, kCtrl},
      {"any other key", PageKey::other, kNone},
  };
  for (const auto& c : cases) EXPECT_FALSE(fw::is_page_changing_key(c.key, c.modifiers)) << c.name;
}

TEST(PageGestures, BackAndForwardButtonsAndCtrlWheel) {
  // Only buttons 8 and 9 count among 1 to 12, so a change that also caught the ordinary buttons 1
  // to 3 would fail here.
  for (uint32_t button = 1; button <= 12; ++button)
    EXPECT_EQ(fw::is_page_changing_button(button), button == 8 || button == 9) << button;
  // The wheel counts only while Ctrl is held: adding Shift to Ctrl still counts, but Shift alone
  // does not.
  EXPECT_TRUE(fw::is_page_changing_scroll(kCtrl));
  EXPECT_TRUE(fw::is_page_changing_scroll(kCtrlShift));
  EXPECT_FALSE(fw::is_page_changing_scroll(kNone));
  EXPECT_FALSE(fw::is_page_changing_scroll(kShift));
}

}  // namespace
