#include "platform/x11_window.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace venra::platform {
namespace {

// ICCCM values: WM_STATE states and the WM_HINTS field that carries the initial state.
constexpr uint32_t kNormalState = 1;
// Pairs the number in WM_STATE with the enum value; a number not listed here is reported as kNone.
constexpr std::pair<uint32_t, X11WmState> kWmStates[] = {
    {0, X11WmState::kWithdrawn}, {kNormalState, X11WmState::kNormal}, {3, X11WmState::kIconic}};
// Bit 1 of the flags, value 2, marks the initial state field as valid; without it the field is
// ignored.
constexpr uint32_t kStateHintFlag = 1u << 1;
// Positions within WM_HINTS counted in 32-bit items, and its full length.
constexpr size_t kHintsFlags = 0, kHintsInitialState = 2, kHintsLength = 9;

// xcb allocates replies with malloc and leaves them to the caller, so they must be released with
// free, not delete.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply) {
  return ReplyPtr<Reply>(reply, &std::free);
}

// Names are looked up at the server once and then kept. A failed lookup is not stored, so the next
// call tries again.
xcb_atom_t atom(xcb_connection_t* c, const std::string& name) {
  static std::map<std::string, xcb_atom_t> known;
  if (auto it = known.find(name); it != known.end()) return it->second;
  auto reply = owned(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
  const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  if (value != XCB_ATOM_NONE) known[name] = value;
  return value;
}

// A property as 32-bit items; empty when it is missing or of another type or format.
std::vector<uint32_t> property32(xcb_connection_t* c, uint32_t window, xcb_atom_t name,
                                 xcb_atom_t type) {
  // The length limit counts 32-bit units, so at most 1024 items are read.
  auto reply = owned(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr));
  if (!reply || reply->format != 32 || reply->type != type) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is given in bytes: 8 bytes make 2 items.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  return std::vector<uint32_t>(values, values + std::max(count, 0));
}

// Replaces the whole property, so a caller that wants to change one item must read the list, edit
// it and write all of it back.
void setProperty32(xcb_connection_t* c, uint32_t window, xcb_atom_t name, xcb_atom_t type,
                   const std::vector<uint32_t>& values) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, name, type, 32,
                      static_cast<uint32_t>(values.size()), values.data());
}

struct TreePlace {
  uint32_t root = 0, parent = 0;
};

// A failed query gives zeros. The root window also has parent 0, so callers stop at parent 0 in
// both cases.
TreePlace placeInTree(xcb_connection_t* c, uint32_t window) {
  auto reply = owned(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
  if (!reply) return {};
  return {reply->root, reply->parent};
}

}  // namespace

// The connection belongs to Qt and must not be closed here. It is null before the application
// exists and on platforms other than X11.
X11Connection x11Connection() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return X11Connection{x11 != nullptr ? x11->connection() : nullptr};
}

X11WmState x11WmState(const X11Connection& x, uint32_t window) {
  if (!x) return X11WmState::kNone;
  const xcb_atom_t name = atom(x.connection, "WM_STATE");
  // The property's type is the WM_STATE atom itself, hence the same name twice.
  const std::vector<uint32_t> state = property32(x.connection, window, name, name);
  if (state.empty()) return X11WmState::kNone;
  for (const auto& [value, known] : kWmStates) {
    if (value == state[0]) return known;
  }
  return X11WmState::kNone;
}

// Climbs until the parent is the root: for a client inside a frame on the root it returns the
// frame, and for an unframed window the window itself. If a query fails, the last window reached
// is returned.
uint32_t x11FrameOf(const X11Connection& x, uint32_t window) {
  if (!x) return window;
  uint32_t current = window;
  for (int depth = 0; depth < 32; ++depth) {  // window managers nest a few levels at most
    const TreePlace place = placeInTree(x.connection, current);
    if (place.parent == 0 || place.parent == place.root) return current;
    current = place.parent;
  }
  return current;
}

bool x11Viewable(const X11Connection& x, uint32_t window) {
  if (!x) return false;
  auto reply = owned(xcb_get_window_attributes_reply(
      x.connection, xcb_get_window_attributes(x.connection, window), nullptr));
  // Viewable means that the window and all its ancestors are mapped; a mapped window inside an
  // unmapped frame does not count.
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool x11HiddenState(const X11Connection& x, uint32_t window) {
  if (!x) return false;
  const std::vector<uint32_t> states =
      property32(x.connection, window, atom(x.connection, "_NET_WM_STATE"), XCB_ATOM_ATOM);
  const xcb_atom_t hidden = atom(x.connection, "_NET_WM_STATE_HIDDEN");
  return std::find(states.begin(), states.end(), hidden) != states.end();
}

// The focus may sit on a descendant, so the search climbs from the focused window towards the root
// until it meets the given one.
bool x11HasInputFocus(const X11Connection& x, uint32_t window) {
  if (!x) return false;
  auto reply =
      owned(xcb_get_input_focus_reply(x.connection, xcb_get_input_focus(x.connection), nullptr));
  if (!reply) return false;
  uint32_t current = reply->focus;
  for (int depth = 0; depth < 32 && current != XCB_WINDOW_NONE; ++depth) {
    if (current == window) return true;
    const TreePlace place = placeInTree(x.connection, current);
    if (place.parent == 0 || current == place.root) return false;
    current = place.parent;
  }
  return false;
}

bool x11ActiveForWindowManager(const X11Connection& x, uint32_t window) {
  if (!x) return true;
  xcb_connection_t* c = x.connection;
  auto* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
  // The root names a check window, which must name itself in the same property. If the root says
  // {W} but W is gone, the second read is empty and differs from {W}, so no manager is taken to be
  // running and the answer is true.
  const std::vector<uint32_t> wm = property32(c, screen->root, check, XCB_ATOM_WINDOW);
  // A window manager that ran and left may leave its properties on the root behind.
  if (wm.empty() || property32(c, wm[0], check, XCB_ATOM_WINDOW) != wm) return true;
  const std::vector<uint32_t> active =
      property32(c, screen->root, atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
  // A manager that does not publish an active window cannot contradict, so that counts as active.
  return active.empty() || active[0] == window;
}

void x11RequestActivation(const X11Connection& x, uint32_t window) {
  if (!x) return;
  xcb_connection_t* c = x.connection;
  auto* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  constexpr uint32_t kFromPager = 2;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = atom(c, "_NET_ACTIVE_WINDOW");
  event.data.data32[0] = kFromPager;
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

void x11ForgetIconic(const X11Connection& x, uint32_t window) {
  if (!x) return;
  xcb_connection_t* c = x.connection;
  std::vector<uint32_t> hints = property32(c, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
  if (!hints.empty()) {
    // Shorter hints are filled up with zeros so that the initial state field exists. Flags of 1
    // become 3, which keeps the other hints valid. A window without hints gets none.
    hints.resize(std::max(hints.size(), kHintsLength), 0);
    hints[kHintsFlags] |= kStateHintFlag;
    hints[kHintsInitialState] = kNormalState;
    setProperty32(c, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, hints);
  }
  const xcb_atom_t netState = atom(c, "_NET_WM_STATE");
  std::vector<uint32_t> states = property32(c, window, netState, XCB_ATOM_ATOM);
  const xcb_atom_t hidden = atom(c, "_NET_WM_STATE_HIDDEN");
  // Written back only if the hidden state was present; the other states in the list stay.
  if (std::find(states.begin(), states.end(), hidden) != states.end()) {
    std::erase(states, hidden);
    setProperty32(c, window, netState, XCB_ATOM_ATOM, states);
  }
  // Property changes wait in xcb's buffer until they are flushed.
  xcb_flush(c);
}

}  // namespace venra::platform
