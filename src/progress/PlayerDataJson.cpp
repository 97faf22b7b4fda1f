#include "progress/PlayerDataCodec.h"

// The record's JSON text, as `save dump` prints it and `save write` and the
// default record asset read it. Apart from the binary codec: the engine's
// JSON helpers and the save layout both name a Value.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include "platform/core/JsonRead.h"

namespace hc {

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
namespace jr = jsonread;
using jr::BadField;

// A record's object carries exactly its own fields, each present; the first
// problem wins, in field order, and names the place ("levels[2].startsCollected").
const json& Field(const json& obj, const char* name, const std::string& where, const char* kind) {
  const auto it = obj.find(name);
  if (it == obj.end()) throw BadField{jr::Join(where, name), std::string("expected ") + kind + ", found nothing"};
  return *it;
}
std::int32_t Int32(const json& obj, const char* name, const std::string& where) {
  return jr::WholeNumber(Field(obj, name, where, "a whole number"), jr::Join(where, name), INT32_MIN, INT32_MAX);
}
bool BoolField(const json& obj, const char* name, const std::string& where) {
  return jr::Bool(Field(obj, name, where, "true or false"), jr::Join(where, name));
}
float FloatField(const json& obj, const char* name, const std::string& where) {
  return jr::Number(Field(obj, name, where, "a number"), jr::Join(where, name));
}
void OnlyFields(const json& obj, std::initializer_list<std::string_view> names, const std::string& where) {
  for (const auto& [key, _] : obj.items())
    if (std::find(names.begin(), names.end(), key) == names.end()) throw BadField{jr::Join(where, key), "expected no such field"};
}

PlayerData ReadRecord(std::string_view text) {
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) throw BadField{"", "expected valid JSON"};
  if (!j.is_object()) throw BadField{"", "expected a JSON object"};
  OnlyFields(j, {"levels", "cats"}, "");
  PlayerData out;
  for (const char* list : {"levels", "cats"}) {
    const auto it = j.find(list);
    if (it == j.end()) throw BadField{list, "expected a list, found nothing"};
    jr::Array(*it, list);
    for (std::size_t i = 0; i < it->size(); ++i) {
      const std::string where = jr::Index(list, i);
      const json& o = jr::Object((*it)[i], where);
      if (list[0] == 'l') {
        out.levels.push_back(LevelsData{BoolField(o, "isLevelCompleted", where), BoolField(o, "islevelUnlocked", where),
                                        Int32(o, "startsCollected", where)});
        OnlyFields(o, {"isLevelCompleted", "islevelUnlocked", "startsCollected"}, where);
      } else {
        out.cats.push_back(CatData{BoolField(o, "isUnlock", where), Int32(o, "price", where),
                                   FloatField(o, "speed", where), FloatField(o, "jumpSpeed", where)});
        OnlyFields(o, {"isUnlock", "price", "speed", "jumpSpeed"}, where);
      }
    }
  }
  return out;
}

}  // namespace

Expected<PlayerData> PlayerDataFromJson(std::string_view text, std::string_view file) {
  try {
    return ReadRecord(text);
  } catch (const BadField& bad) {
    return Expected<PlayerData>::Fail(jr::FieldError(file, bad));
  }
}

}  // namespace hc
