#pragma once

// Writes one object graph as an MS-NRBF stream, the way the format's own
// serializer lays it out: the header record; a library record before the first
// class that needs it; the root object, then every object it refers to,
// breadth first; ClassWithMembersAndTypes (SystemClassWithMembersAndTypes for
// the system library) for the first object of each class layout and ClassWithId
// for later ones; class and array members as MemberReference, strings inline at
// their first use; ArraySingleObject / ArraySingleString / ArraySinglePrimitive,
// or BinaryArray (one dimension) for an array with a declared element type,
// with runs of empty slots as ObjectNull (one), ObjectNullMultiple256 (up to
// 255) or ObjectNullMultiple (more); and MessageEnd. Ids are handed out in discovery order from 1, libraries
// sharing the counter, so equal graphs always give equal bytes.

#include <cstdint>
#include <vector>

#include "platform/storage/Expected.h"
#include "platform/storage/NrbfGraph.h"

namespace hc::nrbf {

// Fails (with the reason, never partial bytes) when the graph is not
// writable: a reference to a missing object, a value that does not fit its
// member's declared type, a string that is not UTF-8, no root.
Expected<std::vector<std::uint8_t>> Encode(const Graph& graph);

}  // namespace hc::nrbf
