#pragma once
// Scene data files (JSON) and the scene source the engine loads scenes from.
//
//   assets/scenes/build.json   {"scenes": ["Demo", ...]}   the build list
//   assets/scenes/NAME.json    {"objects": [ OBJECT, ... ]}
//   assets/prefabs/NAME.json   {"object": OBJECT}          a template
//
//   OBJECT = {"name", "tag", "layer", "active", "position": [x,y,z],
//             "rotation": [x,y,z] (degrees), "scale": [x,y,z],
//             "components": [{"type": "Camera", "enabled": true, FIELD: VALUE ...}],
//             "children": [OBJECT ...]}
//          | {"template": "Prefabs/X", "name"?, "active"?, "position"?, "rotation"?, "scale"?,
//             "overrides": {"Child/Path": {"Type": {FIELD: VALUE}}}, "children"?: [...],
//             "components"?: [...]}
//
// A bad file is reported as one message naming the file, the object path and
// the field; nothing of it is created.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/scene/Template.h"

namespace hc {

// Parses scene or template text; `source` names it in messages.
bool ParseSceneText(std::string_view text, std::string_view source, std::vector<ObjectSpec>& roots, std::string& error);
bool ParseTemplateText(std::string_view text, std::string_view source, Template& out, std::string& error);
// Checks that every reference in `roots` names an object of `roots` holding
// what the field needs.
bool CheckReferences(const std::vector<ObjectSpec>& roots, std::string_view source, std::string& error);

// Loads "Template" assets from assets/prefabs (and any other folder).
void RegisterSceneLoaders();
// The build list from assets/scenes/build.json (empty with `error` on failure).
std::vector<std::string> LoadBuildList(std::string& error);

// Scenes from assets/scenes/NAME.json, prepared over several frames.
std::unique_ptr<SceneSource> MakeJsonSceneSource();

}  // namespace hc
