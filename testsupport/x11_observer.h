#pragma once
// A second client of the test's X server that looks at the program's windows from outside, as
// another program would: what is mapped, what the window manager says, where the focus is. It
// also paints the root window (the desktop) with a pattern whose every pixel tells where it is,
// so that a picture of the screen shows whether anything of the program lies over it.

#include <xcb/xcb.h>

#include <QColor>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace venra::test {

// The desktop pattern: red = x, green = y (both modulo 256), blue = the mark.
inline QColor desktopPixel(int x, int y, int mark) { return QColor(x % 256, y % 256, mark); }

class X11Observer {
 public:
  X11Observer() : c_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(c_) != 0) {
      xcb_disconnect(c_);
      c_ = nullptr;
      return;
    }
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
  }
  ~X11Observer() {
    if (c_ != nullptr) xcb_disconnect(c_);
  }
  X11Observer(const X11Observer&) = delete;
  X11Observer& operator=(const X11Observer&) = delete;

  bool connected() const { return c_ != nullptr; }
  xcb_window_t root() const { return screen_->root; }

  // The name the running window manager gives itself; "" when none runs.
  std::string windowManagerName() {
    const auto check = property(root(), atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.empty()) return {};
    const xcb_window_t wm = check[0];
    if (property(wm, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW) != check) return {};
    return text(wm, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
  }

  // Tiles the root window with desktopPixel(x, y, mark) (a 256 x 256 tile repeats exactly).
  void paintDesktop(int mark) {
    constexpr int kTile = 256, kStrip = 32;
    const xcb_pixmap_t tile = xcb_generate_id(c_);
    xcb_create_pixmap(c_, screen_->root_depth, tile, root(), kTile, kTile);
    const xcb_gcontext_t gc = xcb_generate_id(c_);
    xcb_create_gc(c_, gc, tile, 0, nullptr);
    std::vector<uint32_t> rows(kTile * kStrip);
    for (int top = 0; top < kTile; top += kStrip) {
      for (int y = 0; y < kStrip; ++y)
        for (int x = 0; x < kTile; ++x)
          rows[y * kTile + x] = (uint32_t(x) << 16) | (uint32_t(top + y) << 8) | uint32_t(mark);
      xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, tile, gc, kTile, kStrip, 0,
                    static_cast<int16_t>(top), 0, screen_->root_depth,
                    static_cast<uint32_t>(rows.size() * 4),
                    reinterpret_cast<const uint8_t*>(rows.data()));
    }
    setRootBackground(tile);
    xcb_free_gc(c_, gc);
    xcb_free_pixmap(c_, tile);
    sync();
  }
  // Gives the root its plain default background back.
  void clearDesktop() {
    setRootBackground(XCB_BACK_PIXMAP_NONE);
    sync();
  }

  struct WindowFacts {
    bool viewable = false;       // the window and its ancestors are mapped
    bool frameViewable = false;  // the frame the window manager put around it (or itself)
    int wmState = -1;            // WM_STATE: -1 none, 0 withdrawn, 1 normal, 3 iconic
    bool hiddenState = false;    // _NET_WM_STATE holds _NET_WM_STATE_HIDDEN
    bool hasFocus = false;       // the keyboard focus is in it
    bool activeForWm = false;    // the window manager's _NET_ACTIVE_WINDOW is it
  };
  WindowFacts facts(xcb_window_t window) {
    WindowFacts f;
    f.viewable = viewable(window);
    f.frameViewable = viewable(frameOf(window));
    const xcb_atom_t wmState = atom("WM_STATE");
    const auto state = property(window, wmState, wmState);
    if (!state.empty()) f.wmState = static_cast<int>(state[0]);
    const auto net = property(window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    f.hiddenState = std::find(net.begin(), net.end(), atom("_NET_WM_STATE_HIDDEN")) != net.end();
    f.hasFocus = holdsFocus(window);
    const auto active = property(root(), atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    f.activeForWm = !active.empty() && active[0] == window;
    return f;
  }

  // Where the window lies on the screen with the frame the window manager put around it.
  QRect frameRect(xcb_window_t window) {
    const xcb_window_t frame = frameOf(window);
    auto geometry = owned(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, frame), nullptr));
    if (!geometry) return {};
    auto at = owned(xcb_translate_coordinates_reply(
        c_, xcb_translate_coordinates(c_, frame, root(), 0, 0), nullptr));
    if (!at) return {};
    const int border = geometry->border_width;
    return QRect(at->dst_x - border, at->dst_y - border, geometry->width + 2 * border,
                 geometry->height + 2 * border);
  }

  // Asks the window manager to move the window's frame there, as the user's drag would
  // (_NET_MOVERESIZE_WINDOW from a pager or the user).
  void moveByWindowManager(xcb_window_t window, int x, int y) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("_NET_MOVERESIZE_WINDOW");
    constexpr uint32_t kNorthWest = 1, kXGiven = 1u << 8, kYGiven = 1u << 9, kFromUser = 2u << 12;
    event.data.data32[0] = kNorthWest | kXGiven | kYGiven | kFromUser;
    event.data.data32[1] = static_cast<uint32_t>(x);
    event.data.data32[2] = static_cast<uint32_t>(y);
    xcb_send_event(c_, 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c_);
  }

  // A plain window of this client (another program for the window manager), mapped; the window
  // manager frames and, as a new window, focuses it. Its user time is now, as if the user had
  // just typed into it, so that focus-stealing prevention guards it.
  xcb_window_t openWindow(const QRect& where) {
    const xcb_window_t window = xcb_generate_id(c_);
    const uint32_t values[] = {screen_->white_pixel, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, root(), static_cast<int16_t>(where.x()),
                      static_cast<int16_t>(where.y()), static_cast<uint16_t>(where.width()),
                      static_cast<uint16_t>(where.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const uint32_t now = serverTime(window);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_USER_TIME"),
                        XCB_ATOM_CARDINAL, 32, 1, &now);
    xcb_map_window(c_, window);
    sync();
    return window;
  }
  void closeWindow(xcb_window_t window) {
    xcb_destroy_window(c_, window);
    sync();
  }

  // The window the window manager names active (_NET_ACTIVE_WINDOW); none when it names none.
  xcb_window_t activeWindow() {
    const auto active = property(root(), atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return active.empty() ? xcb_window_t{XCB_WINDOW_NONE} : active[0];
  }

  // Whether window lies above other in the window manager's stacking order of the managed
  // windows (_NET_CLIENT_LIST_STACKING, bottom first).
  bool above(xcb_window_t window, xcb_window_t other) {
    const auto stacking = property(root(), atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    const auto at = std::find(stacking.begin(), stacking.end(), window);
    const auto otherAt = std::find(stacking.begin(), stacking.end(), other);
    return at != stacking.end() && otherAt != stacking.end() && at > otherAt;
  }

  static std::string describe(const WindowFacts& f) {
    return "viewable " + std::to_string(f.viewable) + ", frame viewable " +
           std::to_string(f.frameViewable) + ", WM_STATE " + std::to_string(f.wmState) +
           ", hidden " + std::to_string(f.hiddenState) + ", focus " + std::to_string(f.hasFocus) +
           ", active for the window manager " + std::to_string(f.activeForWm);
  }

 private:
  template <typename Reply>
  static std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply) {
    return {reply, &std::free};
  }

  void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  // The X server's time now: the time stamp of a property change on the window (which must
  // select property changes).
  uint32_t serverTime(xcb_window_t window) {
    const char mark = 0;
    xcb_change_property(c_, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        0, &mark);
    xcb_flush(c_);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c_)) {
      const bool notify = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
      const uint32_t time =
          notify ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
      std::free(event);
      if (notify) return time;
    }
    return XCB_CURRENT_TIME;
  }

  void setRootBackground(uint32_t pixmap) {
    xcb_change_window_attributes(c_, root(), XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c_, 0, root(), 0, 0, 0, 0);
  }

  xcb_atom_t atom(const char* name) {
    auto reply = owned(xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::string(name).size()), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  std::vector<uint32_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    auto reply = owned(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, name, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != type) return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
  }

  std::string text(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    auto reply = owned(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, name, type, 0, 1024), nullptr));
    if (!reply || reply->format != 8) return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(bytes, static_cast<size_t>(xcb_get_property_value_length(reply.get())));
  }

  bool viewable(xcb_window_t window) {
    auto reply =
        owned(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
  }

  xcb_window_t parentOf(xcb_window_t window) {
    auto reply = owned(xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr));
    return reply ? reply->parent : xcb_window_t{XCB_WINDOW_NONE};
  }

  xcb_window_t frameOf(xcb_window_t window) {
    for (xcb_window_t up = parentOf(window); up != XCB_WINDOW_NONE && up != root();
         up = parentOf(up))
      window = up;
    return window;
  }

  bool holdsFocus(xcb_window_t window) {
    auto reply = owned(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    if (!reply) return false;
    for (xcb_window_t at = reply->focus; at != XCB_WINDOW_NONE && at != root(); at = parentOf(at))
      if (at == window) return true;
    return false;
  }

  xcb_connection_t* c_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
};

}  // namespace venra::test
