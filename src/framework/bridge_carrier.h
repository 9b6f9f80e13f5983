#pragma once

// How a page's call crosses from the web process to the native side, shared
// by the program and its web-process extension: the extension sends each
// call as a user message named kCallMessage whose parameters are the call's
// JSON text as a GVariant string, and the reply carries the answer's JSON
// text the same way. No script value of a call is made in the program.

namespace fw {

inline constexpr char kCallMessage[] = "vrek-call";
// Sent once by the extension for each page of a web process it is loaded
// in: a view whose page loads without it has pages that cannot call.
inline constexpr char kExtensionLoadedMessage[] = "vrek-extension-loaded";
// The page's object: call(text) resolves with the reply's text.
inline constexpr char kPageBridgeObject[] = "__vrekBridge";

}  // namespace fw
