#include "sync/picture_digest.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>

#include "app/fnv_hash.h"
#include "pictures/picture_name.h"

namespace venra::sync {

namespace {

std::string digestOf(std::string_view bytes) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%016llx-%zu", static_cast<unsigned long long>(app::fnv1a(bytes)),
                bytes.size());
  return buf;
}

}  // namespace

std::string recordPictureDigest(int32_t recordNumber) {
  std::ifstream in(pictures::pictureFileName(recordNumber), std::ios::binary);
  if (!in) return {};
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.empty() ? std::string() : digestOf(bytes);
}

std::string photoDigest(const std::optional<exchange::VcardPicture>& photo) {
  if (!photo || photo->bytes.empty()) return {};
  return digestOf(
      std::string_view(reinterpret_cast<const char*>(photo->bytes.data()), photo->bytes.size()));
}

}  // namespace venra::sync
