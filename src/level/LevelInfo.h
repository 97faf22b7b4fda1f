#pragma once
// One level's definition, carried by the root of the level's content template.
// Every value comes from the scene data; nothing changes it at run time.
#include <memory>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"
#include "platform/scene/Template.h"

namespace hc {

class LevelInfo : public Behaviour {
  HC_COMPONENT(LevelInfo)
 public:
  std::string levelNo;                       // the level's number as text
  Ref<SceneObject> startingPos;              // where the cat is placed; replacement mice appear here
  float timmer = 0;                          // time limit, seconds
  std::shared_ptr<const Texture> taskImg;    // the task picture
  int totalTaskCollection = 0;               // targets to finish
  std::string taskKeyword;                   // tag of the level's task targets
  std::shared_ptr<const Template> broken;    // broken replacement, may be empty
  std::string Objective;                     // objective text ("Take a bath" hides the ring)

  static void Describe(TypeBuilder<LevelInfo>& b);
};

}  // namespace hc
