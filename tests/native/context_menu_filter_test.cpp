#include "framework/gtk/rules/context_menu_filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fw::MenuItemKind;
using enum fw::MenuItemKind;

std::vector<size_t> kept(std::vector<MenuItemKind> items, bool in_text_field) {
  return fw::kept_menu_items(items, in_text_field);
}

TEST(ContextMenuFilter, OutsideATextFieldThereIsNoMenu) {
  const std::vector<std::vector<MenuItemKind>> menus = {
      {other, other, separator, other},  // back, forward, stop, reload
      {copy, separator, other},          // selected text
      {other, other, separator, copy},   // image or link
      {cut, copy, paste, select_all},    // whatever the engine offers
      {},
  };
  for (const auto& menu : menus) EXPECT_TRUE(kept(menu, false).empty()) << menu.size();
}

TEST(ContextMenuFilter, InATextFieldTheEditingItemsStay) {
  struct Case {
    std::vector<MenuItemKind> items;
    std::vector<size_t> kept;
  } cases[] = {
      // The menu of a text field: editing items, then input methods and emoji.
      {{cut, copy, paste, delete_text, separator, select_all, separator, other, other},
       {0, 1, 2, 3, 4, 5}},
      {{cut, copy, paste, paste_as_plain_text}, {0, 1, 2, 3}},
      // Separators neither lead, trail nor double.
      {{separator, other, separator, paste, separator}, {3}},
      {{cut, separator, other, separator, paste}, {0, 3, 4}},
      {{other, separator, select_all}, {2}},
      {{other, separator, other}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(kept(c.items, true), c.kept) << c.items.size();
}

}  // namespace
