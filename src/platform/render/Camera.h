#pragma once
// A camera draws the scene from its object's place, looking down the object's
// forward (+Z) with its right (+X) on the right of the picture. Cameras draw
// in order of `depth` (lowest first); one with a `targetTexture` draws into
// that texture (a minimap, a cat preview) for the UI to show, the others onto
// the screen. The main camera is the first enabled one on an active object
// tagged "MainCamera".
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Texture.h"

namespace hc {

// Clear modes read as names in scene data: "Sky", "SolidColor", "DepthOnly", "Nothing".
template <>
struct FieldTraits<ClearMode> {
  static FieldType Type() { return {FieldKind::String}; }
  static Value ToValue(ClearMode m);
  static std::string FromValue(const Value& v, ClearMode& out);
};

class Camera : public Component {
  HC_COMPONENT(Camera)
 public:
  float fieldOfView = 60;        // degrees, vertical
  float nearClipPlane = 0.1f;    // metres
  float farClipPlane = 500;      // metres
  bool orthographic = false;
  float orthographicSize = 5;    // metres, half the view's height
  ClearMode clearFlags = ClearMode::Sky;
  Color backgroundColor{0.2f, 0.2f, 0.25f, 1};  // for SolidColor
  Color skyTopColor{0.36f, 0.58f, 0.9f, 1};     // for Sky
  Color skyHorizonColor{0.96f, 0.88f, 0.76f, 1};
  bool fog = false;
  Color fogColor{0.96f, 0.88f, 0.76f, 1};
  float fogStart = 20;           // metres from the camera
  float fogEnd = 60;
  float depth = 0;               // drawing order, lowest first
  int cullingMask = -1;          // a bit per object layer
  bool renderShadows = true;
  std::shared_ptr<const Texture> targetTexture;  // null: the screen; shared with the UI

  static void Describe(TypeBuilder<Camera>& t);

  // The main camera, or nullptr when no enabled camera is tagged "MainCamera".
  static Camera* Main();

  // Size of the picture: the target texture's in pixels, else the screen's
  // in window coordinates (the UI's units, so screen points place widgets).
  Vec2 PixelSize() const;
  Mat4 View() const;
  Mat4 Projection() const;
  // A world position in pixels from the picture's bottom-left corner, y up;
  // z is metres in front of the camera (negative behind it). No visibility
  // test: points off the picture give coordinates outside it.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // What the backend draws for this camera.
  RenderView MakeView() const;
};

}  // namespace hc
