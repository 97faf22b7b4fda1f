// Writes the fuzz seeds into the directory given: a save-shaped graph (levels
// and cats in list layout), an empty one, and a graph using every record kind
// the writer knows. Run it again when the writer's layout changes:
//   build/fuzz/tools/fuzz/storage/hc_nrbf_seeds tools/fuzz/storage/corpus

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/storage/NrbfGraph.h"
#include "platform/storage/NrbfWriter.h"
#include "shared/SaveShapedGraph.h"

using hc::nrbf::BinaryType;
using hc::nrbf::Char;
using hc::nrbf::Decimal;
using hc::nrbf::Encode;
using hc::nrbf::Graph;
using hc::nrbf::MemberType;
using hc::nrbf::Null;
using hc::nrbf::ObjectId;
using hc::nrbf::Primitive;
using hc::nrbf::PrimitiveType;
using hc::nrbf::Ref;
using hc::nrbf::SaveShaped;

namespace {

// Leaves are added before the objects that hold them, because a Ref needs the id that an Add call
// returned; the root goes in last and ties them together.
Graph EveryKind() {
  Graph g;
  // The two escaped bytes are one UTF-8 letter, so this text has 4 characters but 5 bytes.
  const ObjectId s = g.AddString("caf\xC3\xA9");
  const ObjectId strings = g.AddStringArray({Ref{s}, Null{}});
  const ObjectId ints = g.AddPrimitiveArray(PrimitiveType::Int16, {Primitive{std::int16_t{-1}}});
  const ObjectId loose = g.AddClass({"Loose", std::nullopt, false, {{"a", {}, Primitive{Char{U'x'}}}}});
  // The root refers to s directly and again through the string array, so one string object has two
  // referrers. The Int16 declared for "is" matches the element type of ints, and "n" names the
  // root's own class but holds null.
  g.SetRoot(g.AddClass({"Mixed", "Lib", true,
                        {{"d", MemberType::Of(PrimitiveType::Double), Primitive{1.0}},
                         {"m", MemberType::Of(PrimitiveType::Decimal), Primitive{Decimal{"1.5"}}},
                         {"s", MemberType::OfKind(BinaryType::String), Ref{s}},
                         {"ss", MemberType::OfKind(BinaryType::StringArray), Ref{strings}},
                         {"is", MemberType{BinaryType::PrimitiveArray, PrimitiveType::Int16, {}, {}}, Ref{ints}},
                         {"o", MemberType::OfKind(BinaryType::Object), Ref{loose}},
                         {"n", MemberType::ClassNamed("Mixed", "Lib"), Null{}}}}));
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
    return 2;
  }
  // Each name becomes a file name, and the first repeats the arguments 20 and 8, so change them
  // together.
  const std::pair<const char*, Graph> seeds[] = {
      {"save-20-levels-8-cats", SaveShaped(20, 8)},
      {"save-empty-lists", SaveShaped(0, 0)},
      {"every-kind", EveryKind()},
  };
  for (const auto& [name, graph] : seeds) {
    const auto bytes = Encode(graph);
    // A graph that cannot be encoded ends the run with 1, leaving the seeds before it already
    // written.
    if (!bytes) {
      std::fprintf(stderr, "%s: %s\n", name, bytes.Error().c_str());
      return 1;
    }
    // The temporary stream closes at the end of this statement, and opening it truncates, so a
    // rerun replaces seeds of the same name.
    std::ofstream(std::string(argv[1]) + "/" + name + ".nrbf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  }
  return 0;
}
