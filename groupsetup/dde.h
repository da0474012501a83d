#pragma once
// A small in-process stand-in for the window system's DDE: windows that receive messages, sent
// (called at once) or posted (queued until dispatched), a global atom table and shared memory
// blocks addressed by handle. The setup program and the program-manager endpoint talk through
// it exactly as the two sides of a DDE conversation would.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace venra::groupsetup {

using WindowId = std::uint16_t;  // 0: no window
using Atom = std::uint16_t;      // 0: no atom; atoms are 0xC000 ... 0xFFFF
using MemoryHandle = std::uint16_t;

inline constexpr std::uint16_t kWmDdeInitiate = 0x03E0;
inline constexpr std::uint16_t kWmDdeTerminate = 0x03E1;
inline constexpr std::uint16_t kWmDdeAck = 0x03E4;
inline constexpr std::uint16_t kWmDdeExecute = 0x03E8;
inline constexpr std::uint16_t kDdeAccepted = 0x8000;  // status bit of an acknowledgement

// The program manager's application and topic name.
inline constexpr std::string_view kProgmanService = "PROGMAN";

// wParam and the two words of lParam.
struct DdeMessage {
  std::uint16_t message = 0;
  WindowId sender = 0;
  std::uint16_t low = 0;
  std::uint16_t high = 0;
};

class DdeSystem {
 public:
  using WindowProc = std::function<void(const DdeMessage&)>;

  DdeSystem() = default;
  DdeSystem(const DdeSystem&) = delete;
  DdeSystem& operator=(const DdeSystem&) = delete;

  WindowId createWindow(WindowProc proc);
  // Messages still queued for the window are dropped with it.
  void destroyWindow(WindowId window);
  bool isWindow(WindowId window) const { return windows_.count(window) != 0; }

  // Calls the window's procedure at once; false when there is no such window.
  bool send(WindowId to, const DdeMessage& message);
  // Sends to every window but the sender, in the order they were created.
  void broadcast(const DdeMessage& message);
  // Queues the message; false when there is no such window.
  bool post(WindowId to, const DdeMessage& message);
  // Delivers the oldest queued message; false when none was waiting.
  bool dispatchOne();

  // Global atoms: names up to 255 characters, compared without regard to ASCII case, counted
  // per add and gone with the last delete.
  Atom addAtom(std::string_view name);
  // At most maxChars characters of the name; "" for an unknown atom.
  std::string atomName(Atom atom, std::size_t maxChars) const;
  void deleteAtom(Atom atom);
  std::size_t atomCount() const { return atoms_.size(); }

  // Shared memory. allocate gives 0 when the block cannot be had (see setMemoryLimit).
  MemoryHandle allocate(std::size_t bytes);
  // The block's bytes; nullptr for an unknown handle.
  std::vector<char>* block(MemoryHandle handle);
  void release(MemoryHandle handle);
  std::size_t blockCount() const { return blocks_.size(); }
  // Bytes that all live blocks together may hold (the memory error is tested with it).
  void setMemoryLimit(std::size_t bytes) { memoryLimit_ = bytes; }

 private:
  struct AtomEntry {
    std::string name;
    int count = 0;
  };
  struct Posted {
    WindowId to;
    DdeMessage message;
  };

  std::map<WindowId, std::shared_ptr<WindowProc>> windows_;
  std::deque<Posted> queue_;
  std::map<Atom, AtomEntry> atoms_;
  std::map<MemoryHandle, std::vector<char>> blocks_;
  std::size_t memoryUsed_ = 0;
  std::size_t memoryLimit_ = 64 * 1024;
};

}  // namespace venra::groupsetup
