#include "progress/PlayerDataCodec.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/storage/NrbfGraph.h"
#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"

namespace hc {

namespace {

using namespace nrbf;

// The list classes' names are ours to choose; readers go by member layout.
const std::string kLevelsList = "List<LevelsData>";
const std::string kCatsList = "List<CatData>";

Value Bool(bool v) { return Primitive{v}; }
Value Int(std::int32_t v) { return Primitive{v}; }
Value Float(float v) { return Primitive{v}; }

ObjectId AddList(Graph& g, const std::string& listClass, std::vector<Value> items) {
  const auto count = static_cast<std::int32_t>(items.size());
  return g.AddList(listClass, std::nullopt, std::move(items), Graph::GrowthCapacity(count), count);
}

}  // namespace

std::vector<std::uint8_t> EncodePlayerData(const PlayerData& data) {
  Graph g;
  const std::string lib(kSaveLibraryName);
  std::vector<Value> levels;
  for (const LevelsData& l : data.levels) {
    levels.push_back(Ref{g.AddClass({"LevelsData", lib, true,
                                     {{"isLevelCompleted", MemberType::Of(PrimitiveType::Boolean), Bool(l.isLevelCompleted)},
                                      {"islevelUnlocked", MemberType::Of(PrimitiveType::Boolean), Bool(l.islevelUnlocked)},
                                      {"startsCollected", MemberType::Of(PrimitiveType::Int32), Int(l.startsCollected)}}})});
  }
  std::vector<Value> cats;
  for (const CatData& c : data.cats) {
    cats.push_back(Ref{g.AddClass({"CatData", lib, true,
                                   {{"isUnlock", MemberType::Of(PrimitiveType::Boolean), Bool(c.isUnlock)},
                                    {"price", MemberType::Of(PrimitiveType::Int32), Int(c.price)},
                                    {"speed", MemberType::Of(PrimitiveType::Single), Float(c.speed)},
                                    {"jumpSpeed", MemberType::Of(PrimitiveType::Single), Float(c.jumpSpeed)}}})});
  }
  const ObjectId levelList = AddList(g, kLevelsList, std::move(levels));
  const ObjectId catList = AddList(g, kCatsList, std::move(cats));
  g.SetRoot(g.AddClass({"PlayerData", lib, true,
                        {{"levels", MemberType::SystemClassNamed(kLevelsList), Ref{levelList}},
                         {"cats", MemberType::SystemClassNamed(kCatsList), Ref{catList}}}}));
  // Every value above fits its declared type, so this cannot fail.
  return std::move(*Encode(g));
}

Expected<PlayerData> DecodePlayerData(std::span<const std::uint8_t> bytes) {
  const auto graph = Decode(bytes);
  if (!graph) return Expected<PlayerData>::Fail(graph.Error());
  GraphReader r(*graph);
  PlayerData out;
  if (const ClassObject* root = r.Root("PlayerData")) {
    for (const ClassObject* l : r.List(*root, "levels", "LevelsData")) {
      out.levels.push_back({r.Bool(*l, "isLevelCompleted"), r.Bool(*l, "islevelUnlocked"), r.Int32(*l, "startsCollected")});
    }
    for (const ClassObject* c : r.List(*root, "cats", "CatData")) {
      out.cats.push_back({r.Bool(*c, "isUnlock"), r.Int32(*c, "price"), r.Single(*c, "speed"), r.Single(*c, "jumpSpeed")});
    }
  }
  if (!r.Ok()) return Expected<PlayerData>::Fail(r.Error());
  return out;
}

namespace {

// The shortest text that reads back as the same float; JSON has no NaN or
// infinity, so those print as null.
std::string FloatText(float v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}
const char* BoolText(bool v) { return v ? "true" : "false"; }

}  // namespace

std::string PlayerDataToJson(const PlayerData& data) {
  std::string s = "{\"levels\": [";
  for (std::size_t i = 0; i < data.levels.size(); ++i) {
    const LevelsData& l = data.levels[i];
    if (i != 0) s += ", ";
    s += std::string("{\"isLevelCompleted\": ") + BoolText(l.isLevelCompleted) + ", \"islevelUnlocked\": " +
         BoolText(l.islevelUnlocked) + ", \"startsCollected\": " + std::to_string(l.startsCollected) + "}";
  }
  s += "], \"cats\": [";
  for (std::size_t i = 0; i < data.cats.size(); ++i) {
    const CatData& c = data.cats[i];
    if (i != 0) s += ", ";
    s += std::string("{\"isUnlock\": ") + BoolText(c.isUnlock) + ", \"price\": " + std::to_string(c.price) +
         ", \"speed\": " + FloatText(c.speed) + ", \"jumpSpeed\": " + FloatText(c.jumpSpeed) + "}";
  }
  s += "]}";
  return s;
}

namespace {

using nlohmann::json;

// Reads one object's fields by name; the first problem wins and names the
// place ("levels[2].startsCollected").
class JsonFields {
 public:
  JsonFields(const json& j, std::string where, std::string& error) : j_(j), where_(std::move(where)), error_(error) {
    if (!j.is_object()) Fail(where_ + " should be an object");
  }
  template <class T>
  T Get(const char* name) {
    if (!error_.empty() || !j_.is_object()) return T{};
    seen_++;
    const auto it = j_.find(name);
    const std::string at = where_ + "." + name;
    if (it == j_.end()) return Fail(at + " is missing"), T{};
    if constexpr (std::is_same_v<T, bool>) {
      if (!it->is_boolean()) return Fail(at + " should be true or false"), T{};
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      if (!it->is_number_integer() || *it < INT32_MIN || *it > INT32_MAX) return Fail(at + " should be a 32-bit whole number"), T{};
    } else {
      if (!it->is_number()) return Fail(at + " should be a number"), T{};
    }
    return it->get<T>();
  }
  void Done() {
    if (error_.empty() && j_.is_object() && j_.size() != seen_) {
      Fail(where_ + " has fields other than the record's own");
    }
  }

 private:
  void Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
  }
  const json& j_;
  std::string where_;
  std::string& error_;
  std::size_t seen_ = 0;
};

}  // namespace

Expected<PlayerData> PlayerDataFromJson(std::string_view text) {
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return Expected<PlayerData>::Fail("not valid JSON");
  if (!j.is_object()) return Expected<PlayerData>::Fail("the record should be an object");
  for (const auto& [key, _] : j.items()) {
    if (key != "levels" && key != "cats") return Expected<PlayerData>::Fail("the record has no field '" + key + "'");
  }
  std::string error;
  PlayerData out;
  for (const char* list : {"levels", "cats"}) {
    const auto it = j.find(list);
    if (it == j.end() || !it->is_array()) return Expected<PlayerData>::Fail(std::string(list) + " should be a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
      JsonFields f((*it)[i], std::string(list) + "[" + std::to_string(i) + "]", error);
      if (list[0] == 'l') {
        LevelsData l{f.Get<bool>("isLevelCompleted"), f.Get<bool>("islevelUnlocked"), f.Get<std::int32_t>("startsCollected")};
        out.levels.push_back(l);
      } else {
        CatData c{f.Get<bool>("isUnlock"), f.Get<std::int32_t>("price"), f.Get<float>("speed"), f.Get<float>("jumpSpeed")};
        out.cats.push_back(c);
      }
      f.Done();
      if (!error.empty()) return Expected<PlayerData>::Fail(error);
    }
  }
  return out;
}

}  // namespace hc
