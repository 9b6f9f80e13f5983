// Test tool: drops a URI list or a text onto an X window, acting as the
// drag source of the XDND protocol the way a file manager or an editor does.
//
//   xdnd-drop WINDOW ROOT_X ROOT_Y uri|text PAYLOAD
//
// WINDOW is the XdndAware toplevel (decimal or 0x hex). Prints "accepted" or
// "refused" (the target's status reply, or its silence) and, after a drop,
// "finished" once the target reports it. Exits 0 when the exchange ran to its
// end either way, 1 on a usage error or a window that takes no drops at all.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr long kMaxVersion = 5;
constexpr auto kStatusWait = std::chrono::seconds(3);
constexpr auto kFinishWait = std::chrono::seconds(5);

struct Atoms {
  Atom aware, selection, enter, position, status, leave, drop, finished, action_copy;
  Atom uri_list, text_plain, text_plain_utf8, utf8_string, targets;

  explicit Atoms(Display* d)
      : aware(XInternAtom(d, "XdndAware", False)),
        selection(XInternAtom(d, "XdndSelection", False)),
        enter(XInternAtom(d, "XdndEnter", False)),
        position(XInternAtom(d, "XdndPosition", False)),
        status(XInternAtom(d, "XdndStatus", False)),
        leave(XInternAtom(d, "XdndLeave", False)),
        drop(XInternAtom(d, "XdndDrop", False)),
        finished(XInternAtom(d, "XdndFinished", False)),
        action_copy(XInternAtom(d, "XdndActionCopy", False)),
        uri_list(XInternAtom(d, "text/uri-list", False)),
        text_plain(XInternAtom(d, "text/plain", False)),
        text_plain_utf8(XInternAtom(d, "text/plain;charset=utf-8", False)),
        utf8_string(XInternAtom(d, "UTF8_STRING", False)),
        targets(XInternAtom(d, "TARGETS", False)) {}
};

struct Offer {
  Atom types[3];
  int count;
  std::string data;
};

std::optional<long> aware_version(Display* d, Window w, const Atoms& atoms) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* value = nullptr;
  if (XGetWindowProperty(d, w, atoms.aware, 0, 1, False, XA_ATOM, &type, &format, &items, &after,
                         &value) != Success ||
      !value || items == 0) {
    if (value) XFree(value);
    return std::nullopt;
  }
  const long version = static_cast<long>(*reinterpret_cast<Atom*>(value));
  XFree(value);
  return version;
}

void send_message(Display* d, Window target, Atom type, const long (&l)[5]) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.display = d;
  ev.xclient.window = target;
  ev.xclient.message_type = type;
  ev.xclient.format = 32;
  for (int i = 0; i < 5; ++i) ev.xclient.data.l[i] = l[i];
  XSendEvent(d, target, False, NoEventMask, &ev);
  XFlush(d);
}

bool offers(const Offer& offer, Atom type) {
  for (int i = 0; i < offer.count; ++i)
    if (offer.types[i] == type) return true;
  return false;
}

// Hands the dragged data to whoever converts the selection.
void answer_request(Display* d, const XSelectionRequestEvent& req, const Atoms& atoms,
                    const Offer& offer) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = d;
  reply.xselection.requestor = req.requestor;
  reply.xselection.selection = req.selection;
  reply.xselection.target = req.target;
  reply.xselection.time = req.time;
  reply.xselection.property = req.property != None ? req.property : req.target;
  if (req.target == atoms.targets) {
    Atom list[4] = {atoms.targets};
    for (int i = 0; i < offer.count; ++i) list[i + 1] = offer.types[i];
    XChangeProperty(d, req.requestor, reply.xselection.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(list), offer.count + 1);
  } else if (offers(offer, req.target)) {
    XChangeProperty(d, req.requestor, reply.xselection.property, req.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offer.data.data()),
                    static_cast<int>(offer.data.size()));
  } else {
    reply.xselection.property = None;
  }
  XSendEvent(d, req.requestor, False, NoEventMask, &reply);
  XFlush(d);
}

// Waits for a client message of the given type to the source window, serving
// selection requests meanwhile.
std::optional<XClientMessageEvent> wait_for(Display* d, Atom type, std::chrono::milliseconds limit,
                                            const Atoms& atoms, const Offer& offer) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    while (XPending(d)) {
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type == SelectionRequest) answer_request(d, ev.xselectionrequest, atoms, offer);
      if (ev.type == ClientMessage && ev.xclient.message_type == type) return ev.xclient;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s WINDOW ROOT_X ROOT_Y uri|text PAYLOAD\n", argv[0]);
    return 1;
  }
  const Window target = std::strtoul(argv[1], nullptr, 0);
  const long x = std::strtol(argv[2], nullptr, 10);
  const long y = std::strtol(argv[3], nullptr, 10);
  const std::string kind = argv[4];
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  const Atoms atoms(d);
  Offer offer{};
  if (kind == "uri") {
    offer.types[0] = atoms.uri_list;
    offer.count = 1;
    offer.data = std::string(argv[5]) + "\r\n";
  } else if (kind == "text") {
    offer.types[0] = atoms.utf8_string;
    offer.types[1] = atoms.text_plain_utf8;
    offer.types[2] = atoms.text_plain;
    offer.count = 3;
    offer.data = argv[5];
  } else {
    std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
    return 1;
  }

  const auto version = aware_version(d, target, atoms);
  if (!version || *version < 3) {
    std::fprintf(stderr, "window 0x%lx is not XdndAware (version 3 or later)\n", target);
    return 1;
  }
  const long used = std::min(*version, kMaxVersion);
  const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, atoms.selection, source, CurrentTime);
  if (XGetSelectionOwner(d, atoms.selection) != source) {
    std::fprintf(stderr, "cannot own XdndSelection\n");
    return 1;
  }
  const long src = static_cast<long>(source);

  long enter[5] = {src, used << 24, 0, 0, 0};
  for (int i = 0; i < offer.count; ++i) enter[2 + i] = static_cast<long>(offer.types[i]);
  send_message(d, target, atoms.enter, enter);
  send_message(
      d, target, atoms.position,
      {src, 0, (x << 16) | (y & 0xffff), CurrentTime, static_cast<long>(atoms.action_copy)});

  // A target that does not answer takes nothing, as far as a source can tell.
  const auto status = wait_for(d, atoms.status, kStatusWait, atoms, offer);
  const bool accepted = status && (status->data.l[1] & 1);
  std::printf("%s\n", accepted ? "accepted" : status ? "refused" : "refused (no answer)");
  std::fflush(stdout);
  if (!accepted) {
    // A source whose offer is refused ends the drag without dropping.
    send_message(d, target, atoms.leave, {src, 0, 0, 0, 0});
    XCloseDisplay(d);
    return 0;
  }
  send_message(d, target, atoms.drop, {src, 0, CurrentTime, 0, 0});
  if (wait_for(d, atoms.finished, kFinishWait, atoms, offer)) std::printf("finished\n");
  XCloseDisplay(d);
  return 0;
}
