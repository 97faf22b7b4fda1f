#pragma once
// What `housecat --version` names besides the version number.

namespace hc {

// The commit the binary was built from ("unknown" outside a git checkout;
// "-modified" when the tree had uncommitted changes). Static storage.
const char* BuildCommit();

}  // namespace hc
