/*
 * Turns a camera's fields into what drawing and picking need: a view matrix from the owner's pose,
 * a projection from the lens fields, and a RenderView that bundles both with the clear, fog and
 * culling settings. PixelSize supplies the projection's aspect and the scale of screen points
 * alike, so both follow the same target. Clear modes are stored in scene data by name.
 */
#include "platform/render/Camera.h"

#include <array>
#include <string_view>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace hc {
namespace {
// The position in this table is the enum's numeric value in both directions, so reordering
// ClearMode means reordering this too.
constexpr std::array<std::string_view, 4> kClearNames = {"Sky", "SolidColor", "DepthOnly", "Nothing"};
// Without a renderer (a unit test, a tool) screen points use the UI's
// reference resolution.
constexpr Vec2 kFallbackScreen{1920, 1080};
}  // namespace

Value FieldTraits<ClearMode>::ToValue(ClearMode m) { return Value(std::string(kClearNames[int(m)])); }

// An empty result means success. The match is exact, case included, and `out` is written only on a
// match, so a bad name leaves the old mode in place.
std::string FieldTraits<ClearMode>::FromValue(const Value& v, ClearMode& out) {
  auto* s = v.As<std::string>();
  if (!s) return KindMismatch(Type(), v);
  for (size_t i = 0; i < kClearNames.size(); ++i)
    if (kClearNames[i] == *s) {
      out = static_cast<ClearMode>(i);
      return {};
    }
  return "unknown clear mode '" + *s + "' (Sky, SolidColor, DepthOnly or Nothing)";
}

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("skyTopColor", &Camera::skyTopColor)
      .Field("skyHorizonColor", &Camera::skyHorizonColor)
      .Field("fog", &Camera::fog)
      .Field("fogColor", &Camera::fogColor)
      .Field("fogStart", &Camera::fogStart)
      .Field("fogEnd", &Camera::fogEnd)
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("renderShadows", &Camera::renderShadows)
      .Field("targetTexture", &Camera::targetTexture);
}

Camera* Camera::Main() {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return nullptr;
  // Disabled cameras and those being removed are passed over, so another tagged one can take over.
  for (SceneObject* o : engine->FindAllWithTag("MainCamera"))
    for (Camera* c : o->GetComponents<Camera>())
      if (c->IsEnabled() && !c->IsRemoving()) return c;
  return nullptr;
}

Vec2 Camera::PixelSize() const {
  // At least one pixel a side, because Projection divides by the height.
  if (targetTexture) return Vec2(std::max(targetTexture->width, 1), std::max(targetTexture->height, 1));
  if (Engine* engine = Engine::CurrentOrNull())
    if (auto* r = engine->GetSystem<RenderSystem>()) return Vec2(r->ScreenWidth(), r->ScreenHeight());
  return kFallbackScreen;
}

Mat4 Camera::View() const { return ViewMatrix(Owner().LocalToWorld()); }

Mat4 Camera::Projection() const {
  Vec2 size = PixelSize();
  ProjectionParams p{orthographic, fieldOfView, orthographicSize, nearClipPlane, farClipPlane};
  return ProjectionMatrix(p, size.x / size.y);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec2 size = PixelSize();
  // With the 1920x1080 fallback, a point straight ahead of the camera lands at (960, 540).
  return ProjectToScreen(View(), Projection(), world, size.x, size.y);
}

RenderView Camera::MakeView() const {
  RenderView v;
  // Drawn from where the camera is drawn (between physics steps, the rig
  // follows the drawn poses); picking and projection for logic use View().
  Mat4 world = Owner().DrawnLocalToWorld();
  v.view = ViewMatrix(world);
  v.projection = Projection();
  // The fourth column of the matrix holds the translation. Eye and forward come from the drawn
  // pose, as the view matrix does, so the three agree.
  v.eye = Vec3(world[3]);
  v.forward = Owner().DrawnRotation() * Vec3(0, 0, 1);
  v.clear = clearFlags;
  v.background = backgroundColor;
  v.skyTop = skyTopColor;
  v.skyHorizon = skyHorizonColor;
  v.fog = fog;
  v.fogColor = fogColor;
  v.fogStart = fogStart;
  v.fogEnd = fogEnd;
  v.cullingMask = cullingMask;
  v.shadows = renderShadows;
  v.target = targetTexture;
  return v;
}

}  // namespace hc
