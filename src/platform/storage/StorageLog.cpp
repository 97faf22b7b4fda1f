/*
 * Hands each log line to one process-wide sink, or to stderr while none is set.
 */
#include "platform/storage/StorageLog.h"

#include <cstdio>
#include <utility>

namespace hc {

namespace {
StorageLogSink& Sink() {
  static StorageLogSink sink;
  return sink;
}
}  // namespace

StorageLogSink SetStorageLogSink(StorageLogSink sink) { return std::exchange(Sink(), std::move(sink)); }

void StorageLog(StorageLogLevel level, std::string_view line) {
  if (const StorageLogSink& sink = Sink()) return sink(level, line);
  // The length is passed because a string_view need not end in a null byte.
  std::fprintf(stderr, "%s%.*s\n", level == StorageLogLevel::Error ? "error: " : "",
               static_cast<int>(line.size()), line.data());
}

}  // namespace hc
