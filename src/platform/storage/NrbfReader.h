#pragma once

// Reads one MS-NRBF stream into a generic Graph, treating every byte as
// hostile: no type is ever created from a name in the file, nesting is walked
// with an explicit stack, nothing is allocated from a declared count before the
// bytes to fill it have been seen (or the count is checked against the bytes
// left and the limits below), every id and reference is checked, strings are
// bounded and UTF-8, and anything after MessageEnd is an error.
//
// Any record order the format allows is accepted: objects may be defined before
// or after the records that refer to them, nested inline, and primitives may come
// untyped (member types known) or as MemberPrimitiveTyped records; empty slots
// may be ObjectNull, ObjectNullMultiple or ObjectNullMultiple256; arrays may be
// the single-dimension records or a BinaryArray of one dimension, and a member
// declared as an array class ("LevelsData[]") may hold an array.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Expected.h"
#include "platform/storage/NrbfGraph.h"

namespace hc::nrbf {

struct DecodeLimits {
  // Member and array slots over the whole graph; bounds memory since one null
  // run record can stand for many slots.
  std::size_t maxSlots = 1u << 18;
  // Bytes of any one string (names included).
  std::size_t maxStringBytes = 1u << 20;
  // Objects nested inline inside one another.
  std::size_t maxDepth = 256;
};

struct DecodeOptions {
  // Demands a tree below the root: no reference cycle, no class or array object
  // reachable twice (a string may be shared). Saved records are trees.
  bool requireTree = true;
  DecodeLimits limits;
  // ClassWithMembers and SystemClassWithMembers leave member types to be known
  // out of band, and the reference writer then stores primitive members as bare
  // values. Given a class name and its member names, this may return the
  // member types (one per name) the caller knows that class to have; when it
  // returns none (or it is unset) every member is read as a record.
  std::function<std::optional<std::vector<MemberType>>(std::string_view className,
                                                       const std::vector<std::string>& memberNames)>
      untypedMembers;
};

// The graph, or one message naming what is wrong and the byte offset where it
// was found ("... at byte 42").
Expected<Graph> Decode(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

}  // namespace hc::nrbf
