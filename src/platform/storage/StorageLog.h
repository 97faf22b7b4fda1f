#pragma once

// Where storage reports what it could not do. The engine log is not part of
// this library's dependencies, so the app connects the two at start-up; until
// then lines go to stderr. Tests install their own sink to see the lines.

#include <functional>
#include <string_view>

namespace hc {

enum class StorageLogLevel { Info, Error };

using StorageLogSink = std::function<void(StorageLogLevel, std::string_view)>;

// Replaces the sink for the whole process; an empty function restores stderr.
// Returns the previous one so a caller can put it back.
StorageLogSink SetStorageLogSink(StorageLogSink sink);

void StorageLog(StorageLogLevel level, std::string_view line);

}  // namespace hc
