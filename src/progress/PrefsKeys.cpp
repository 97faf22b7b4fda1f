/*
 * Turns a cat position counted from 0 into its settings key.
 */
#include "progress/PrefsKeys.h"

namespace hc::PrefsKeys {

std::string CatKeyName(int position) { return "cat" + std::to_string(position + 1); }

}  // namespace hc::PrefsKeys
