#pragma once
// The benchmark's workload as one small interface, implemented on our engine and on each peer
// (SQLite, LMDB), so that all run exactly the same sequence of operations.

#include <cstdint>
#include <string>

#include "bench/record_digest.h"
#include "bench/record_generator.h"

namespace venra::bench {

class AddressStore {
 public:
  virtual ~AddressStore() = default;
  virtual const char* name() const = 0;
  // A fresh, empty store under the base name (files in the working directory).
  virtual bool create(const std::string& baseName) = 0;
  virtual bool add(const Record& record) = 0;
  // Makes every change so far durable in the files (our btSync; SQLite: commit).
  virtual bool sync() = 0;
  // Starts a run of adds that ends with sync() (SQLite: one transaction).
  virtual bool beginBatch() = 0;
  // The first record under the name key; false when there is none.
  virtual bool readByName(const std::string& nameKey, Record& out) = 0;
  // The first record at or after the name prefix and the `steps` records after it in name order,
  // each added to seen; gives the number of records seen.
  virtual int scanFrom(const std::string& prefix, int steps, Digest& seen) = 0;
  // Every record in name order, each added to seen; gives the number of records seen.
  virtual int64_t walkAll(Digest& seen) = 0;
  // The first record of the name gets the new matchcode.
  virtual bool rewriteMatchcode(const std::string& nameKey, const std::string& matchcode) = 0;
  // Removes the first record of the name.
  virtual bool removeByName(const std::string& nameKey) = 0;
  virtual void close() = 0;
  // Closes and opens the store again, as a new start of the program would.
  virtual bool reopen() = 0;
  // Total size of the store's files in bytes.
  virtual uint64_t fileBytes() const = 0;
};

}  // namespace venra::bench
