/*
 * Picks, by index, the items of the engine's context menu that survive: none outside a text field,
 * and inside one only its editing items, with separators between groups.
 */
#include "framework/gtk/rules/context_menu_filter.h"

#include <optional>
#include <utility>

namespace fw {

namespace {

bool is_editing_item(MenuItemKind kind) {
  switch (kind) {
    case MenuItemKind::cut:
    case MenuItemKind::copy:
    case MenuItemKind::paste:
    case MenuItemKind::paste_as_plain_text:
    case MenuItemKind::delete_text:
    case MenuItemKind::select_all:
      return true;
    case MenuItemKind::separator:
    case MenuItemKind::other:
      return false;
  }
  // Reached only for values outside the enumerators.
  return false;
}

}  // namespace

std::vector<size_t> kept_menu_items(std::span<const MenuItemKind> items, bool in_text_field) {
  std::vector<size_t> kept;
  if (!in_text_field) return kept;
  // A separator is kept only between two kept items, and once per gap.
  std::optional<size_t> separator;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] == MenuItemKind::separator) {
      if (!kept.empty()) separator = i;
      continue;
    }
    if (!is_editing_item(items[i])) continue;
    // Of several separators in one gap the last is kept: [copy, separator, separator, paste] gives
    // [0, 2, 3].
    if (separator) kept.push_back(*std::exchange(separator, std::nullopt));
    kept.push_back(i);
  }
  return kept;
}

}  // namespace fw
