/*
 * Keeps windows, atoms and memory blocks in ordered maps keyed by 16-bit numbers from freeNumber,
 * with 0 as the answer when none can be had. A sent message runs the receiver's procedure inside
 * the sender's call, while a posted one waits in a single queue for all windows. Nothing leaves
 * that queue by itself: a posted message moves only when someone calls dispatchOne, which passes
 * it to send.
 */
#include "groupsetup/dde.h"

#include <algorithm>

#include "groupsetup/ascii.h"

namespace venra::groupsetup {
namespace {

constexpr std::size_t kMaxAtomName = 255;
constexpr Atom kFirstAtom = 0xC000;

// The lowest free number in [first, 0xFFFF], or 0 when all are taken.
template <typename Map>
std::uint16_t freeNumber(const Map& map, std::uint16_t first) {
  // Map keys ascend, so n climbs over the taken run and stops at the first hole: with 1, 2 and 4
  // taken it gives 3. A full range leaves n at 0x10000.
  std::uint32_t n = first;
  for (const auto& entry : map) {
    if (entry.first < n) continue;
    if (entry.first > n) break;
    ++n;
  }
  return n > 0xFFFF ? 0 : static_cast<std::uint16_t>(n);
}

}  // namespace

WindowId DdeSystem::createWindow(WindowProc proc) {
  const WindowId id = freeNumber(windows_, 1);
  if (id != 0) windows_[id] = std::make_shared<WindowProc>(std::move(proc));
  return id;
}

void DdeSystem::destroyWindow(WindowId window) {
  windows_.erase(window);
  // Window numbers are reused, so a message left here could reach the next window given this
  // number.
  std::erase_if(queue_, [&](const Posted& p) { return p.to == window; });
}

bool DdeSystem::send(WindowId to, const DdeMessage& message) {
  auto it = windows_.find(to);
  if (it == windows_.end()) return false;
  std::shared_ptr<WindowProc> proc = it->second;  // stays alive if the window goes meanwhile
  (*proc)(message);
  return true;
}

void DdeSystem::broadcast(const DdeMessage& message) {
  // Collected first, because a procedure may create or destroy windows while the messages go out;
  // send skips those that have gone.
  std::vector<WindowId> targets;
  for (const auto& entry : windows_) {
    if (entry.first != message.sender) targets.push_back(entry.first);
  }
  for (WindowId to : targets) send(to, message);
}

bool DdeSystem::post(WindowId to, const DdeMessage& message) {
  if (!isWindow(to)) return false;
  queue_.push_back({to, message});
  return true;
}

bool DdeSystem::dispatchOne() {
  if (queue_.empty()) return false;
  const Posted next = queue_.front();
  // Removed before the call, so a procedure that dispatches in turn gets the next message and not
  // this one again.
  queue_.pop_front();
  send(next.to, next.message);
  return true;
}

Atom DdeSystem::addAtom(std::string_view name) {
  if (name.empty() || name.size() > kMaxAtomName) return 0;
  for (auto& [atom, entry] : atoms_) {
    if (equalsIgnoringCase(entry.name, name)) {
      ++entry.count;
      return atom;
    }
  }
  const Atom atom = freeNumber(atoms_, kFirstAtom);
  if (atom != 0) atoms_[atom] = {std::string(name), 1};
  return atom;
}

std::string DdeSystem::atomName(Atom atom, std::size_t maxChars) const {
  auto it = atoms_.find(atom);
  if (it == atoms_.end()) return {};
  return it->second.name.substr(0, maxChars);
}

void DdeSystem::deleteAtom(Atom atom) {
  auto it = atoms_.find(atom);
  if (it != atoms_.end() && --it->second.count == 0) atoms_.erase(it);
}

MemoryHandle DdeSystem::allocate(std::size_t bytes) {
  // The inner minimum keeps the subtraction from wrapping when the limit was set below what is in
  // use: limit 100 with 150 used leaves 0.
  if (bytes > memoryLimit_ - std::min(memoryUsed_, memoryLimit_)) return 0;
  const MemoryHandle handle = freeNumber(blocks_, 1);
  if (handle == 0) return 0;
  blocks_[handle].assign(bytes, '\0');
  memoryUsed_ += bytes;
  return handle;
}

std::vector<char>* DdeSystem::block(MemoryHandle handle) {
  auto it = blocks_.find(handle);
  return it == blocks_.end() ? nullptr : &it->second;
}

void DdeSystem::release(MemoryHandle handle) {
  auto it = blocks_.find(handle);
  if (it == blocks_.end()) return;
  memoryUsed_ -= it->second.size();
  blocks_.erase(it);
}

}  // namespace venra::groupsetup
