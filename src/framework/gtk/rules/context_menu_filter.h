#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace fw {

// What an item of the engine's context menu does, as far as it matters here.
enum class MenuItemKind {
  separator,
  cut,
  copy,
  paste,
  paste_as_plain_text,
  delete_text,
  select_all,
  other,
};

// The items of the engine's context menu that are shown, by index: none
// outside a text field (the pages' menus are their own); in a text field only
// its editing items, with separators only between two kept groups. An empty
// answer means no menu at all.
std::vector<size_t> kept_menu_items(std::span<const MenuItemKind> items, bool in_text_field);

}  // namespace fw
