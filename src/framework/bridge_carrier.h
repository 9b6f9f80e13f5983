#pragma once

// How a page's calls and events cross between the web process and the
// native side, shared by the program and its web-process extension: the
// extension sends each call as a user message named kCallMessage whose
// parameters are the call's JSON text as a GVariant string, and the reply
// carries the answer's JSON text the same way; the program sends each event
// as a user message named kEventMessage, which the extension hands to the
// page's event function. No script value is made in the program.

namespace fw {

inline constexpr char kCallMessage[] = "vrek-call";
// Sent once by the extension for each page of a web process it is loaded
// in: a view whose page loads without it has pages that cannot call.
inline constexpr char kExtensionLoadedMessage[] = "vrek-extension-loaded";
inline constexpr char kEventMessage[] = "vrek-event";
// The page's object: call(text) resolves with the reply's text.
inline constexpr char kPageBridgeObject[] = "__vrekBridge";
// The page's events object, whose dispatch(name, payload) the extension calls.
inline constexpr char kPageEventsObject[] = "__vrekEvents";
inline constexpr char kPageEventsDispatch[] = "dispatch";

}  // namespace fw
