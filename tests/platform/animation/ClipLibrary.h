#pragma once
// Clips and controllers written inline in tests, resolved by name instead of
// through the asset folder.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"

namespace hc::test {

class ClipLibrary {
 public:
  // A clip of `length` seconds; `extra` is spliced into its JSON object.
  void Add(const std::string& name, float length, bool loop, const std::string& extra = "") {
    std::string text = "{\"name\":\"" + name + "\",\"length\":" + std::to_string(length) +
                       ",\"loop\":" + (loop ? "true" : "false") + (extra.empty() ? "" : "," + extra) + "}";
    std::string error;
    auto clip = ParseAnimationClip(text, name, error);
    ASSERT_TRUE(clip) << error;
    clips_[name] = clip;
  }
  std::shared_ptr<const AnimatorController> Controller(const std::string& json) {
    std::string error;
    auto c = Parse(json, error);
    EXPECT_TRUE(c) << error;
    return c;
  }
  std::shared_ptr<const AnimatorController> Parse(const std::string& json, std::string& error) {
    return ParseAnimatorController(json, "test.json", [this](std::string_view path, std::string& e) {
      auto it = clips_.find(std::string(path));
      if (it == clips_.end()) {
        e = "unknown clip";
        return std::shared_ptr<const AnimationClip>();
      }
      return it->second;
    }, error);
  }

 private:
  std::map<std::string, std::shared_ptr<const AnimationClip>> clips_;
};

}  // namespace hc::test
