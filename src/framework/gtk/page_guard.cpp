/*
 * Binds a web view to its one page through the engine's signals. Each navigation, new-window and
 * main-document response decision is judged by navigation_allowed, and requests for a new view get
 * none. The context menu is cut down by kept_menu_items, and key, button and scroll events that
 * the gesture rules call page-changing are swallowed before the view acts on them. The PageGuard
 * holding the own page's address hangs on the view as object data, so the view frees it; only the
 * decide-policy handler reads it. Drops and history swipes are switched off once, at attachment.
 */
#include "framework/gtk/page_guard.h"

#include <gdk/gdkkeysyms.h>

#include <utility>
#include <vector>

#include "framework/gtk/callback_guard.h"
#include "framework/gtk/rules/context_menu_filter.h"
#include "framework/gtk/rules/navigation_rule.h"
#include "framework/gtk/rules/page_gestures.h"

namespace fw::gtk {

namespace {

// Object-data key under which the view owns its guard and frees it when the view is finalized.
constexpr char kGuardKey[] = "vrek-page-guard";

struct PageGuard {
  std::string own_page_url;
};

// WEBKIT_NAVIGATION_TYPE_OTHER, and any value outside the switch, falls through to other, which
// navigation_allowed treats like a link.
NavigationCause cause_of(WebKitNavigationAction* action) {
  switch (webkit_navigation_action_get_navigation_type(action)) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return NavigationCause::link;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return NavigationCause::form;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
      return NavigationCause::history;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      return NavigationCause::reload;
    case WEBKIT_NAVIGATION_TYPE_OTHER:
      break;
  }
  return NavigationCause::other;
}

// A missing request or address is compared as an empty string instead of being dereferenced.
std::string_view uri_of(WebKitURIRequest* request) {
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

// Navigation decisions come for the main frame and for every subframe alike.
// true leaves the decision to the engine; otherwise `allowed` holds it.
bool decide(const PageGuard& guard, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
            bool& allowed) {
  // Both action types are always answered here, never left to the engine; a new-window request
  // takes the new_window cause whatever its own type is, so it is always refused.
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const NavigationCause cause = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION
                                        ? NavigationCause::new_window
                                        : cause_of(action);
      allowed = navigation_allowed(guard.own_page_url,
                                   uri_of(webkit_navigation_action_get_request(action)), cause);
      return false;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      // Subresources are the own page's business; a main document other than
      // the own page cannot have passed the navigation decision.
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      // Subframe documents and subresources get the engine's default answer.
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return true;
      allowed = navigation_allowed(guard.own_page_url,
                                   uri_of(webkit_response_policy_decision_get_request(response)),
                                   NavigationCause::other);
      // A main document that passes is left to the engine's own response handling rather than used
      // outright; one that fails returns false with allowed false, so it is ignored.
      return allowed;
    }
  }
  // Any other decision type is answered here with allowed still false, that is, refused.
  return false;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  const auto& guard = *static_cast<PageGuard*>(data);
  // Both flags start false, so if decide throws before assigning them the result is neither left
  // to the engine nor allowed.
  bool allowed = false;
  bool left_to_engine = false;
  // A decision that fails is a refusal.
  run_guarded("the page guard's navigation decision",
              [&] { left_to_engine = decide(guard, decision, type, allowed); });
  // FALSE lets the engine's default handler decide; TRUE after use or ignore marks the decision as
  // taken.
  if (left_to_engine) return FALSE;
  if (allowed) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

// Answering every create request with null means no new view is made, so popups never open a
// window.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// Items with no stock action, or any other stock action, become other and are dropped by the
// filter.
MenuItemKind kind_of(WebKitContextMenuItem* item) {
  if (webkit_context_menu_item_is_separator(item)) return MenuItemKind::separator;
  switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
      return MenuItemKind::cut;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
      return MenuItemKind::copy;
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
      return MenuItemKind::paste;
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
      return MenuItemKind::paste_as_plain_text;
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
      return MenuItemKind::delete_text;
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
      return MenuItemKind::select_all;
    default:
      return MenuItemKind::other;
  }
}

// The items of the engine's menu that stay; false when none does.
bool filter_menu(WebKitContextMenu* menu, WebKitHitTestResult* hit) {
  // Items and kinds are gathered first because removing items while walking the engine's list
  // would change that list; the two vectors stay parallel so kept indexes address items.
  std::vector<WebKitContextMenuItem*> items;
  std::vector<MenuItemKind> kinds;
  for (GList* node = webkit_context_menu_get_items(menu); node; node = node->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(node->data);
    items.push_back(item);
    kinds.push_back(kind_of(item));
  }
  const std::vector<size_t> kept =
      kept_menu_items(kinds, webkit_hit_test_result_context_is_editable(hit));
  // The menu is left untouched here; the caller then shows none at all.
  if (kept.empty()) return false;
  // Example: kinds [copy, separator, other, paste] in a text field keep [0, 1, 3], so only item 2
  // is removed.
  std::vector<bool> keep(items.size(), false);
  for (size_t index : kept) keep[index] = true;
  for (size_t i = 0; i < items.size(); ++i)
    if (!keep[i]) webkit_context_menu_remove(menu, items[i]);
  return true;
}

// Emitted only when the page did not take the right click itself; TRUE shows
// no menu, which is also the answer when the filter fails.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                         WebKitHitTestResult* hit, gpointer) {
  bool shown = false;
  run_guarded("the page guard's menu filter", [&] { shown = filter_menu(menu, hit); });
  // FALSE lets the engine show the trimmed menu.
  return shown ? FALSE : TRUE;
}

KeyModifiers modifiers_of(guint state) {
  return KeyModifiers{.shift = (state & GDK_SHIFT_MASK) != 0,
                      .ctrl = (state & GDK_CONTROL_MASK) != 0,
                      .alt = (state & GDK_MOD1_MASK) != 0};
}

PageKey page_key_of(guint keyval) {
  // Lower-casing lets R with Shift count as r; arrows and keypad keys come through unchanged.
  switch (gdk_keyval_to_lower(keyval)) {
    case GDK_KEY_F5:
      return PageKey::f5;
    case GDK_KEY_r:
      return PageKey::r;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return PageKey::left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return PageKey::right;
    case GDK_KEY_plus:
      return PageKey::plus;
    case GDK_KEY_equal:
      return PageKey::equal;
    case GDK_KEY_minus:
      return PageKey::minus;
    case GDK_KEY_0:
      return PageKey::zero;
    case GDK_KEY_KP_Add:
      return PageKey::keypad_plus;
    case GDK_KEY_KP_Subtract:
      return PageKey::keypad_minus;
    case GDK_KEY_KP_0:
      return PageKey::keypad_zero;
    case GDK_KEY_Back:
      return PageKey::browser_back;
    case GDK_KEY_Forward:
      return PageKey::browser_forward;
    case GDK_KEY_Reload:
    case GDK_KEY_Refresh:
      return PageKey::browser_reload;
    case GDK_KEY_ZoomIn:
      return PageKey::zoom_in;
    case GDK_KEY_ZoomOut:
      return PageKey::zoom_out;
    default:
      return PageKey::other;
  }
}

// Handlers connected here run before the view's own: TRUE ends the event.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer) {
  // TRUE for Ctrl+R or Alt+Left, for example, stops them before the view; every other key returns
  // FALSE and goes on.
  return is_page_changing_key(page_key_of(event->keyval), modifiers_of(event->state));
}

gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer) {
  return is_page_changing_button(event->button);
}

gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer) {
  return is_page_changing_scroll(modifiers_of(event->state));
}

}  // namespace

void attach_page_guard(WebKitWebView* view, std::string own_page_url, SignalConnections& signals) {
  // From here the view's object data owns the guard; the decide-policy handler only borrows the
  // pointer.
  auto* guard = new PageGuard{std::move(own_page_url)};
  g_object_set_data_full(G_OBJECT(view), kGuardKey, guard,
                         [](gpointer p) { delete static_cast<PageGuard*>(p); });
  signals.connect(view, "decide-policy", G_CALLBACK(on_decide_policy), guard);
  // No user data: this handler and the ones below need no guard.
  signals.connect(view, "create", G_CALLBACK(on_create), nullptr);
  signals.connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  signals.connect(view, "key-press-event", G_CALLBACK(on_key_press), nullptr);
  signals.connect(view, "button-press-event", G_CALLBACK(on_button), nullptr);
  // Press and release both go through the same rule, so neither half of a back or forward click
  // reaches the view.
  signals.connect(view, "button-release-event", G_CALLBACK(on_button), nullptr);
  signals.connect(view, "scroll-event", G_CALLBACK(on_scroll), nullptr);
  // The engine makes every view a drop target; a drop would be a navigation.
  gtk_drag_dest_unset(GTK_WIDGET(view));
  // History swipes are switched off in the view's settings too, alongside the history keys and
  // buttons refused above.
  webkit_settings_set_enable_back_forward_navigation_gestures(webkit_web_view_get_settings(view),
                                                              FALSE);
}

}  // namespace fw::gtk
