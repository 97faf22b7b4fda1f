#pragma once
// The ad code's window on the stored settings. The engine's store has not
// reached this branch yet, so these two calls keep the values in memory for
// the run; once it lands, each body becomes one StoredSettings call and no
// caller changes. Main thread only.
#include <cstdint>
#include <string_view>

namespace hc::adsprefs {

// An integer, 0 when the key is absent.
std::int32_t GetInt(std::string_view key);
void SetInt(std::string_view key, std::int32_t value);

}  // namespace hc::adsprefs
