#include "platform/render/backend/GlRenderer.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2, which is OpenGL ES 3.0
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace hc {
namespace {

// ---- shaders ---------------------------------------------------------------
// Colours arrive in sRGB; lighting happens in linear light and the result is
// encoded back, so soft shadows and the ambient fill blend the way eyes expect.
// A gamma of 2 (square, square root) stands in for the sRGB curve: it looks
// the same in flat colours and costs a fraction of pow() under software
// rendering, where every pixel's shader runs on the CPU.
//
// The lit shader comes in variants (see MeshVariant): a software driver runs
// both sides of a branch on a uniform for every pixel, so a picture, fog or
// shadow lookup that a draw does not use is left out of its program instead.

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;      // 3..6
layout(location = 7) in mat3 iNormal;     // 7..9
layout(location = 10) in vec4 iColor;
layout(location = 11) in float iReceive;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uLightDir;
uniform float uNormalOffset;   // metres
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vReceive;
out vec3 vShadowPos;           // in the shadow map: xy texture, z depth
void main() {
  vec4 world = iModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = iNormal * aNormal;
  // Where this point sits in the shadow map. The transform is affine, so it
  // is exact to work out per vertex and interpolate. Pushing the point out
  // along its normal keeps lit faces from shadowing themselves without the
  // floating shadows a big depth bias causes.
#ifdef SHADOWS
  vec3 n = normalize(vNormal);
  float ndl = max(dot(n, -uLightDir), 0.0);
  vec4 ls = uLightViewProj * vec4(vWorld + n * uNormalOffset * (1.5 - ndl), 1.0);
  vShadowPos = ls.xyz / ls.w * 0.5 + 0.5;
#else
  vShadowPos = vec3(0.0);
#endif
  vUv = aUv;
  vColor = vec4(iColor.rgb * iColor.rgb, iColor.a);  // to linear, once per vertex
  vReceive = iReceive;
  gl_Position = uViewProj * world;
}
)";

constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vReceive;
in vec3 vShadowPos;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uLightDir;        // the way the light travels
uniform vec3 uLightColor;      // linear, times intensity
uniform vec3 uAmbientSky;      // linear
uniform vec3 uAmbientGround;   // linear
uniform float uShadowStrength;
uniform float uShadowTexel;    // 1 / map size
uniform float uShadowSoftness; // texels
uniform vec3 uEye;
uniform vec4 uFog;             // unused, start, end, unused
uniform vec3 uFogColor;        // linear
out vec4 outColor;

float shadowFactor(float ndl) {
#ifndef SHADOWS
  return 1.0;
#else
  if (vReceive < 0.5) return 1.0;
  if (ndl <= 0.0) return 0.0;  // turned away from the sun: in its own shadow
  vec3 p = vShadowPos;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.001;
  // Four bilinear comparisons in a square: each already blends 2x2 texels, so
  // together they give a soft edge some softness*2+2 texels wide.
  vec2 o = vec2(uShadowTexel * uShadowSoftness * 0.5);
  float sum = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z - bias)) +
              texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z - bias)) +
              texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z - bias)) +
              texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z - bias));
  return sum * 0.25;
#endif
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
#ifdef TEXTURED
  vec4 tex = texture(uTexture, vUv);
#else
  const vec4 tex = vec4(1.0);
#endif
  vec3 albedo = vColor.rgb * tex.rgb * tex.rgb;
  float ndl = max(dot(n, -uLightDir), 0.0);
  float lit = shadowFactor(ndl);
  float shade = mix(1.0 - uShadowStrength, 1.0, lit);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  // Shadowed areas lose a little of their fill too, so shadows read clearly.
  vec3 light = ambient * mix(0.8, 1.0, lit) + uLightColor * ndl * shade;
  vec3 c = albedo * light;
#ifdef FOG
  float f = smoothstep(uFog.y, uFog.z, distance(vWorld, uEye));
  c = mix(c, uFogColor, f);
#endif
  outColor = vec4(sqrt(max(c, vec3(0.0))), vColor.a * tex.a);
}
)";

constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * iModel * vec4(aPos, 1.0); }
)";

constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// A single triangle covering the view; the gradient follows the view ray's
// height so the horizon stays put as the camera turns.
constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  // The unnormalised view ray is linear across the screen, so it can be
  // worked out at the corners and interpolated.
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  vRay = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 outColor;
void main() {
  float y = normalize(vRay).y;
  vec3 c = y >= 0.0 ? mix(uHorizon, uTop, sqrt(y)) : uHorizon * mix(1.0, 0.75, min(-y * 3.0, 1.0));
  outColor = vec4(c, 1.0);
}
)";

constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in float aSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform float uPixelsPerMetre;  // at unit distance
uniform float uMaxSize;
out vec4 vColor;
void main() {
  gl_Position = uViewProj * vec4(aPos, 1.0);
  gl_PointSize = clamp(aSize * uPixelsPerMetre / max(gl_Position.w, 0.01), 1.0, uMaxSize);
  vColor = aColor;
}
)";

// A glow with a four-pointed glint: reads as a sparkle even a few pixels wide.
constexpr const char* kParticleFragment = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
void main() {
  vec2 p = gl_PointCoord * 2.0 - 1.0;
  float d = length(p);
  float glow = exp(-d * d * 5.0);
  float glint = (exp(-abs(p.x) * 14.0) * exp(-abs(p.y) * 2.5) + exp(-abs(p.y) * 14.0) * exp(-abs(p.x) * 2.5));
  float a = (glow * 0.7 + glint * 0.8) * max(1.0 - d, 0.0) * vColor.a;
  outColor = vec4(vColor.rgb * a, a);
}
)";

constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform int uFlipV;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = uFlipV == 1 ? vec2(aUv.x, 1.0 - aUv.y) : aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uAlphaOnly;
out vec4 outColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  outColor = uAlphaOnly == 1 ? vec4(vColor.rgb, vColor.a * t.a) : vColor * t;
}
)";

// ---- GPU-side data ---------------------------------------------------------

struct Instance {
  float model[16];
  float normal[9];
  float color[4];
  float receive;
};

// Points the per-instance attributes (locations 3..11) of the bound vertex
// array at the instance buffer, starting with instance `first`.
void PointInstanceAttributes(size_t first) {
  size_t base = first * sizeof(Instance);
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 16));
  for (int c = 0; c < 3; ++c)
    glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * 12));
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glVertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, receive)));
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  float radius = 0;
};

// The GPU copy of a Texture, tied to the Texture's life by a weak pointer so
// it is freed once the game lets go of the picture.
struct GpuTexture {
  const Texture* key = nullptr;
  std::weak_ptr<const Texture> owner;
  GLuint texture = 0;
  GLuint fbo = 0, depth = 0;  // render targets only
  int width = 0, height = 0;
};

struct Program {
  GLuint id = 0;
  GLint Loc(const char* name) const { return glGetUniformLocation(id, name); }
};

// 1024 texels over the shadowed sphere (about 2 cm each at the default
// distance) with the soft filter looks as good as 2048 and rasterises in a
// quarter of the time on a CPU.
constexpr int kShadowMapSize = 1024;

// The bits of a lit program variant: what the draw needs of the shader.
enum MeshVariant : int { kTextured = 1, kFogged = 2, kShadowed = 4, kMeshVariants = 8 };

// The lit shaders with a variant's switches in front of them.
std::string VariantSource(const char* body, int variant) {
  std::string s = "#version 330 core\n";
  if (variant & kTextured) s += "#define TEXTURED 1\n";
  if (variant & kFogged) s += "#define FOG 1\n";
  if (variant & kShadowed) s += "#define SHADOWS 1\n";
  return s + body;
}

// What every lit program of a view is given: set on a variant the first time
// the view uses it.
struct LitView {
  Mat4 viewProj{1}, lightViewProj{1};
  Vec3 lightDir{0, -1, 0}, lightColor{0}, fillAbove{0}, fillBelow{0}, eye{0}, fogColor{0};
  float shadowStrength = 0, shadowSoftness = 0, normalOffset = 0, fogStart = 0, fogEnd = 1;
};
constexpr float kLargeRadius = 2.5f;  // metres: a floor, a wall, a big rug

// The shaders are written once, in GLSL 3.30 core. WebGL 2 speaks GLSL ES
// 3.00, which reads the same bodies once the version line is swapped and
// default precisions are given (high everywhere: depths and world positions
// need it, and a phone's GPU runs it at full speed).
std::string InDialect(const char* source) {
  std::string s = source;
#ifdef __EMSCRIPTEN__
  constexpr std::string_view kDesktop = "#version 330 core\n";
  if (s.starts_with(kDesktop))
    s.replace(0, kDesktop.size(),
              "#version 300 es\nprecision highp float;\nprecision highp int;\n"
              "precision highp sampler2D;\nprecision highp sampler2DShadow;\n");
#endif
  return s;
}

GLuint Compile(GLenum type, const char* desktopSource, std::string& error) {
  const std::string text = InDialect(desktopSource);
  const char* source = text.c_str();
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

bool Link(Program& p, const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    error = std::string("shaders do not link: ") + log;
    return false;
  }
  return true;
}

Vec3 Linear(Color c) { return Vec3(c.r, c.g, c.b) * Vec3(c.r, c.g, c.b); }

// The six planes of a view-projection, each (normal, distance) with the
// normal pointing inwards.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
  Mat4 t = glm::transpose(m);
  std::array<Vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (auto& q : p) q /= glm::length(Vec3(q));
  return p;
}

bool SphereVisible(const std::array<Vec4, 6>& planes, Vec3 c, float r) {
  for (auto& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  return true;
}

// Whether a sphere swept from `a` to `b` may reach into the view: false only
// when both ends lie wholly outside one plane, so it never drops anything the
// view could see.
bool SweptSphereVisible(const std::array<Vec4, 6>& planes, Vec3 a, Vec3 b, float r) {
  for (auto& p : planes)
    if (glm::dot(Vec3(p), a) + p.w < -r && glm::dot(Vec3(p), b) + p.w < -r) return false;
  return true;
}

}  // namespace

struct GlRenderer::State {
  bool ready = false;
  Program shadow, sky, particle, ui;
  std::array<Program, kMeshVariants> lit{};
  std::array<bool, kMeshVariants> litFailed{};
  std::array<unsigned, kMeshVariants> litView{};  // the view whose uniforms each holds
  unsigned viewNumber = 0;
  LitView litUniforms;
  std::array<GpuMesh, kPrimitiveShapeCount> meshes{};
  GLuint instanceVbo = 0;
  GLuint emptyVao = 0;
  GLuint particleVao = 0, particleVbo = 0;
  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
  GLuint whiteTexture = 0;
  GLuint shadowFbo = 0, shadowTexture = 0;
  GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
  int width = 0, height = 0;
  // The smaller picture the screen's views draw into at a render scale
  // below 1, and where those views go this frame (the frame or it).
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneWidth = 0, sceneHeight = 0;
  GLuint screenFbo = 0;
  int screenWidth = 0, screenHeight = 0;
  bool anyFrame = false;
  // The fences of the last shown frames while nobody paces them (offscreen),
  // oldest at `nextFence`.
  std::array<GLsync, 2> inFlight{};
  size_t nextFence = 0;
  float maxPointSize = 64;
  std::vector<GpuTexture> textures;
  std::vector<Instance> instances;
  std::vector<uint32_t> order;
  std::vector<float> distances;
  std::vector<char> large;
  RenderStats stats;
  bool reportedBad2D = false;

  GpuTexture* Find(const Texture* t) {
    for (auto& g : textures)
      if (g.key == t) return &g;
    return nullptr;
  }
  void Free(GpuTexture& g) {
    if (g.texture) glDeleteTextures(1, &g.texture);
    if (g.fbo) glDeleteFramebuffers(1, &g.fbo);
    if (g.depth) glDeleteRenderbuffers(1, &g.depth);
    g = GpuTexture{};
  }
  // A texture name for sampling `t`, uploading it when new or changed.
  GLuint Sampled(const std::shared_ptr<const Texture>& t);
  // The frame buffer a camera draws into, (re)made to the texture's size.
  GpuTexture* Target(const std::shared_ptr<const Texture>& t);
  void SweepTextures();
  void DrawView(const RenderFrame& frame, const RenderView& view);
  Mat4 ShadowPass(const RenderFrame& frame, const RenderView& view, float& texelWorld);
  // Draws `order` in instanced runs: with the current program when
  // `litVariant` is negative, else lit with that variant (plus kTextured for
  // textured runs).
  void DrawBatches(GLint viewProjLoc, const Mat4& viewProj, int litVariant, const std::vector<DrawItem>& items);
  void UploadInstances(const std::vector<DrawItem>& items);
  // The lit program for `variant`, linked on first use and holding this
  // view's uniforms, made current; null if it cannot be built.
  const Program* UseLit(int variant);
};

// The uniforms of a lit program that never change: texture units and the
// shadow map's texel.
static void SetLitConstants(const Program& p) {
  glUseProgram(p.id);
  glUniform1i(p.Loc("uTexture"), 0);
  glUniform1i(p.Loc("uShadowMap"), 1);
  glUniform1f(p.Loc("uShadowTexel"), 1.0f / kShadowMapSize);
}

const Program* GlRenderer::State::UseLit(int variant) {
  Program& p = lit[size_t(variant)];
  if (!p.id) {
    if (litFailed[size_t(variant)]) return nullptr;
    std::string err;
    std::string vs = VariantSource(kMeshVertex, variant), fs = VariantSource(kMeshFragment, variant);
    if (!Link(p, vs.c_str(), fs.c_str(), err)) {
      Log::Error("Rendering: " + err + "; those objects are not drawn");
      if (p.id) glDeleteProgram(p.id);
      p.id = 0;
      litFailed[size_t(variant)] = true;
      return nullptr;
    }
    SetLitConstants(p);
    litView[size_t(variant)] = 0;
  }
  glUseProgram(p.id);
  if (litView[size_t(variant)] != viewNumber) {
    const LitView& u = litUniforms;
    glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(u.viewProj));
    glUniformMatrix4fv(p.Loc("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(u.lightViewProj));
    glUniform3fv(p.Loc("uLightDir"), 1, glm::value_ptr(u.lightDir));
    glUniform3fv(p.Loc("uLightColor"), 1, glm::value_ptr(u.lightColor));
    glUniform3fv(p.Loc("uAmbientSky"), 1, glm::value_ptr(u.fillAbove));
    glUniform3fv(p.Loc("uAmbientGround"), 1, glm::value_ptr(u.fillBelow));
    glUniform1f(p.Loc("uShadowStrength"), u.shadowStrength);
    glUniform1f(p.Loc("uShadowSoftness"), u.shadowSoftness);
    glUniform1f(p.Loc("uNormalOffset"), u.normalOffset);
    glUniform3fv(p.Loc("uEye"), 1, glm::value_ptr(u.eye));
    glUniform4f(p.Loc("uFog"), 1.0f, u.fogStart, u.fogEnd, 0);
    glUniform3fv(p.Loc("uFogColor"), 1, glm::value_ptr(u.fogColor));
    litView[size_t(variant)] = viewNumber;
  }
  return &p;
}

GLuint GlRenderer::State::Sampled(const std::shared_ptr<const Texture>& t) {
  if (!t) return whiteTexture;
  if (t->gpuId && t->gpuVersion == t->version) return t->gpuId;
  GpuTexture* g = Find(t.get());
  if (g && g->owner.expired()) {  // a new picture at a freed one's address
    Free(*g);
    g = nullptr;
  }
  if (t->renderTarget) {
    // Not drawn yet this frame; a target nobody draws shows as white.
    GpuTexture* target = Target(t);
    return target ? target->texture : whiteTexture;
  }
  if (t->width <= 0 || t->height <= 0 || t->rgba.size() != size_t(t->width) * size_t(t->height) * 4) {
    if (!g) Log::Error("Rendering: a texture's pixels do not match its size " + std::to_string(t->width) + "x" +
                       std::to_string(t->height) + "; drawing it plain");
    if (!g) textures.push_back({t.get(), t, 0});
    t->gpuId = whiteTexture;
    t->gpuVersion = t->version;
    return whiteTexture;
  }
  if (!g) {
    textures.push_back({t.get(), t, 0});
    g = &textures.back();
  }
  if (!g->texture) glGenTextures(1, &g->texture);
  glBindTexture(GL_TEXTURE_2D, g->texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
  GLint filter = t->smooth ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  g->width = t->width;
  g->height = t->height;
  t->gpuId = g->texture;
  t->gpuVersion = t->version;
  return g->texture;
}

GpuTexture* GlRenderer::State::Target(const std::shared_ptr<const Texture>& t) {
  int w = std::clamp(t->width, 1, 8192), h = std::clamp(t->height, 1, 8192);
  GpuTexture* g = Find(t.get());
  if (g && (g->owner.expired() || g->width != w || g->height != h || !g->fbo)) {
    Free(*g);
    g->key = t.get();
    g->owner = t;
  }
  if (!g) {
    textures.push_back({t.get(), t, 0});
    g = &textures.back();
  }
  if (!g->fbo) {
    // May be reached mid-draw (the UI shows a target before its camera ran),
    // so the caller's framebuffer is put back afterwards.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &g->texture);
    glBindTexture(GL_TEXTURE_2D, g->texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLint filter = t->smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &g->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &g->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g->texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g->depth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
      // Start from a known picture rather than whatever memory held.
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (!complete) {
      Log::Error("Rendering: cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " render texture");
      Free(*g);
      g->key = t.get();
      g->owner = t;
      return nullptr;
    }
    g->width = w;
    g->height = h;
  }
  t->gpuId = g->texture;
  t->gpuVersion = t->version;
  return g;
}

void GlRenderer::State::SweepTextures() {
  for (auto& g : textures)
    if (g.owner.expired()) Free(g);
  std::erase_if(textures, [](const GpuTexture& g) { return g.key == nullptr; });
}

void GlRenderer::State::UploadInstances(const std::vector<DrawItem>& items) {
  instances.resize(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const DrawItem& it = items[order[i]];
    Instance& in = instances[i];
    std::memcpy(in.model, glm::value_ptr(it.model), sizeof in.model);
    glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(it.model)));
    std::memcpy(in.normal, glm::value_ptr(n), sizeof in.normal);
    in.color[0] = it.color.r;
    in.color[1] = it.color.g;
    in.color[2] = it.color.b;
    in.color[3] = it.color.a;
    in.receive = it.receiveShadows ? 1.0f : 0.0f;
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
}

// Items in `order` are sorted by shape and texture; each run of equal keys is
// one instanced draw.
void GlRenderer::State::DrawBatches(GLint viewProjLoc, const Mat4& viewProj, int litVariant,
                                    const std::vector<DrawItem>& items) {
  const bool bindTextures = litVariant >= 0;
  if (!bindTextures) glUniformMatrix4fv(viewProjLoc, 1, GL_FALSE, glm::value_ptr(viewProj));
  size_t i = 0;
  while (i < order.size()) {
    const DrawItem& first = items[order[i]];
    size_t j = i + 1;
    while (j < order.size() && items[order[j]].shape == first.shape &&
           (!bindTextures || items[order[j]].texture == first.texture))
      ++j;
    const GpuMesh& m = meshes[static_cast<int>(first.shape)];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    PointInstanceAttributes(i);
    if (bindTextures) {
      if (!UseLit(litVariant | (first.texture ? kTextured : 0))) {
        i = j;
        continue;
      }
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, Sampled(first.texture));
    }
    // A plane has no back to hide, so it is seen from both sides.
    if (first.shape == PrimitiveShape::Plane) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
    ++stats.drawCalls;
    i = j;
  }
}

Mat4 GlRenderer::State::ShadowPass(const RenderFrame& frame, const RenderView& view, float& texelWorld) {
  const DirectionalLight& light = frame.light;
  // The shadow map covers a sphere around the part of the view nearest the
  // eye; its center moves in whole texels so shadow edges do not crawl as
  // the camera moves.
  float radius = std::max(light.shadowDistance, 1.0f) * 0.6f;
  Vec3 center = view.eye + view.forward * (radius * 0.8f);
  Vec3 dir = glm::normalize(light.direction);
  Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 lightView = glm::lookAt(Vec3(0), dir, up);
  Vec3 c = Vec3(lightView * Vec4(center, 1));
  texelWorld = 2 * radius / kShadowMapSize;
  c.x = std::floor(c.x / texelWorld) * texelWorld;
  c.y = std::floor(c.y / texelWorld) * texelWorld;
  // Casters up to three radii towards the light (a tall wardrobe, a lamp)
  // still throw their shadow into the covered sphere.
  Mat4 proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - 3 * radius, -c.z + radius);
  Mat4 lightViewProj = proj * lightView;

  auto planes = FrustumPlanes(lightViewProj);
  // A caster matters only if its shadow can fall on something in view: the
  // sphere around it, swept down the light's way through the map's depth,
  // must reach into the view. The map covers the whole house around the
  // camera, so this leaves out most of what is behind the camera or beside
  // the view. The margin keeps the soft filter's outer taps and the normal
  // offset's reach.
  auto viewPlanes = FrustumPlanes(view.projection * view.view);
  Vec3 sweep = dir * (4 * radius);
  float margin = texelWorld * (2 * 8.0f + 8);
  order.clear();
  for (uint32_t i = 0; i < frame.items.size(); ++i) {
    const DrawItem& it = frame.items[i];
    if (!it.castShadows || it.color.a <= 0 || !(view.cullingMask & (1 << (it.layer & 31)))) continue;
    float scale = std::max({glm::length(Vec3(it.model[0])), glm::length(Vec3(it.model[1])),
                            glm::length(Vec3(it.model[2]))});
    Vec3 at = Vec3(it.model[3]);
    float r = meshes[int(it.shape)].radius * scale;
    if (!SphereVisible(planes, at, r)) continue;
    if (!SweptSphereVisible(viewPlanes, at, at + sweep, r + margin)) continue;
    order.push_back(i);
  }
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return frame.items[a].shape < frame.items[b].shape; });
  UploadInstances(frame.items);

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glFrontFace(GL_CCW);
  glUseProgram(shadow.id);
  DrawBatches(shadow.Loc("uViewProj"), lightViewProj, -1, frame.items);
  glDisable(GL_POLYGON_OFFSET_FILL);
  return lightViewProj;
}

void GlRenderer::State::DrawView(const RenderFrame& frame, const RenderView& view) {
  ++stats.views;
  const DirectionalLight& light = frame.light;
  bool shadows = light.present && light.shadows && view.shadows && light.shadowStrength > 0;
  float texelWorld = 0;
  Mat4 lightViewProj(1);
  if (shadows) lightViewProj = ShadowPass(frame, view, texelWorld);

  int vw = screenWidth, vh = screenHeight;
  GLuint fbo = screenFbo;
  if (view.target) {
    GpuTexture* g = Target(view.target);
    if (!g) return;
    fbo = g->fbo;
    vw = g->width;
    vh = g->height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, vw, vh);
  glDepthMask(GL_TRUE);
  Mat4 viewProj = view.projection * view.view;
  // A mirroring view (see ViewMatrix) turns counter-clockwise faces clockwise.
  glFrontFace(glm::determinant(glm::mat3(view.view)) < 0 ? GL_CW : GL_CCW);
  switch (view.clear) {
    case ClearMode::Sky:  // the sky fills every pixel the scene leaves
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case ClearMode::SolidColor:
      glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case ClearMode::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case ClearMode::Nothing: break;
  }
  // Visible items, opaque first sorted into batches, then see-through ones.
  auto planes = FrustumPlanes(viewProj);
  order.clear();
  std::vector<uint32_t> seeThrough;
  for (uint32_t i = 0; i < frame.items.size(); ++i) {
    const DrawItem& it = frame.items[i];
    if (it.color.a <= 0 || !(view.cullingMask & (1 << (it.layer & 31)))) continue;
    float scale = std::max({glm::length(Vec3(it.model[0])), glm::length(Vec3(it.model[1])),
                            glm::length(Vec3(it.model[2]))});
    if (!SphereVisible(planes, Vec3(it.model[3]), meshes[int(it.shape)].radius * scale)) continue;
    (it.color.a < 1 ? seeThrough : order).push_back(i);
  }
  stats.itemsDrawn += int(order.size() + seeThrough.size());
  // Within a batch, nearest first: hidden pixels then fail the depth test
  // before their shader runs, which matters most when the CPU shades them.
  // Floors and walls go last for the same reason: they are behind nearly
  // everything else.
  distances.resize(frame.items.size());
  large.resize(frame.items.size());
  for (uint32_t i : order) {
    const DrawItem& it = frame.items[i];
    distances[i] = glm::distance(Vec3(it.model[3]), view.eye);
    float scale = std::max({glm::length(Vec3(it.model[0])), glm::length(Vec3(it.model[1])), glm::length(Vec3(it.model[2]))});
    large[i] = meshes[int(it.shape)].radius * scale > kLargeRadius;
  }
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const DrawItem &x = frame.items[a], &y = frame.items[b];
    if (large[a] != large[b]) return large[b] != 0;
    if (x.shape != y.shape) return x.shape < y.shape;
    if (x.texture != y.texture) return x.texture.get() < y.texture.get();
    return distances[a] < distances[b];
  });
  std::sort(seeThrough.begin(), seeThrough.end(), [&](uint32_t a, uint32_t b) {
    return glm::distance(Vec3(frame.items[a].model[3]), view.eye) > glm::distance(Vec3(frame.items[b].model[3]), view.eye);
  });
  size_t opaqueCount = order.size();
  order.insert(order.end(), seeThrough.begin(), seeThrough.end());
  UploadInstances(frame.items);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  ++viewNumber;
  LitView& u = litUniforms;
  u.viewProj = viewProj;
  u.lightViewProj = lightViewProj;
  u.lightDir = light.present ? glm::normalize(light.direction) : Vec3(0, -1, 0);
  u.lightColor = light.present ? Linear(light.color) * light.intensity : Vec3(0);
  // Without a light the scene is lit by a plain grey fill rather than drawn black.
  u.fillAbove = light.present ? Linear(light.ambientColor) * light.ambientIntensity : Vec3(0.6f);
  u.fillBelow = u.fillAbove * Vec3(0.75f, 0.62f, 0.5f);  // warm bounce from wooden floors
  u.shadowStrength = std::clamp(light.shadowStrength, 0.0f, 1.0f);
  u.shadowSoftness = std::clamp(light.shadowSoftness, 0.0f, 8.0f);
  u.normalOffset = texelWorld * 2.5f;
  u.eye = view.eye;
  u.fogStart = view.fogStart;
  u.fogEnd = std::max(view.fogEnd, view.fogStart + 0.01f);
  u.fogColor = Linear(view.fogColor);
  const int variant = (view.fog ? kFogged : 0) | (shadows ? kShadowed : 0);

  // Opaque batches, then see-through items one by one, back to front.
  std::vector<uint32_t> all = std::move(order);
  order.assign(all.begin(), all.begin() + long(opaqueCount));
  // No depth-only pass first: with the batches near first and the cheap
  // variants, the software driver's early depth test already rejects most
  // hidden pixels, and a second pass over every triangle cost more than the
  // shading it saved.
  DrawBatches(-1, viewProj, variant, frame.items);
  if (view.clear == ClearMode::Sky) {
    // After the opaque scene and at the far plane, so only the pixels left
    // uncovered pay for the sky.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky.id);
    Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(sky.Loc("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3f(sky.Loc("uTop"), view.skyTop.r, view.skyTop.g, view.skyTop.b);
    glUniform3f(sky.Loc("uHorizon"), view.skyHorizon.r, view.skyHorizon.g, view.skyHorizon.b);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
  }
  if (all.size() > opaqueCount) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // The instance buffer holds every visible item; see-through ones follow
    // the opaque ones, so draw them from their offset.
    order = all;
    for (size_t k = opaqueCount; k < all.size(); ++k) {
      const DrawItem& it = frame.items[all[k]];
      if (!UseLit(variant | (it.texture ? kTextured : 0))) continue;
      const GpuMesh& m = meshes[int(it.shape)];
      glBindVertexArray(m.vao);
      glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
      PointInstanceAttributes(k);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, Sampled(it.texture));
      if (it.shape == PrimitiveShape::Plane) glDisable(GL_CULL_FACE);
      else glEnable(GL_CULL_FACE);
      glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, 1);
      ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
  }

  if (!frame.particles.empty()) {
    glUseProgram(particle.id);
    glUniformMatrix4fv(particle.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1f(particle.Loc("uPixelsPerMetre"), view.projection[1][1] * vh * 0.5f);
    glUniform1f(particle.Loc("uMaxSize"), maxPointSize);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(frame.particles.size() * sizeof(ParticlePoint)), frame.particles.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);  // light adds up
    glDepthMask(GL_FALSE);
#ifdef GL_PROGRAM_POINT_SIZE  // OpenGL ES always takes the size from the shader
    glEnable(GL_PROGRAM_POINT_SIZE);
#endif
    glDrawArrays(GL_POINTS, 0, GLsizei(frame.particles.size()));
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    stats.particles += int(frame.particles.size());
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

GlRenderer::GlRenderer() : s_(std::make_unique<State>()) {}
GlRenderer::~GlRenderer() { Shutdown(); }

bool GlRenderer::Init(std::string* error) {
  std::string err;
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    Shutdown();
    return false;
  };
#ifndef __EMSCRIPTEN__  // a WebGL 2 context is all of OpenGL ES 3.0 or is not made at all
  if (epoxy_gl_version() < 33) return fail("OpenGL 3.3 is needed, the driver offers " +
                                           std::to_string(epoxy_gl_version() / 10) + "." +
                                           std::to_string(epoxy_gl_version() % 10));
#endif
  State& s = *s_;
  s.ready = true;  // from here on Shutdown has GL objects to free
  // Every switch on, so a fault in any part of the lit shaders shows here;
  // the others are built when a draw first needs them.
  constexpr int kEvery = kTextured | kFogged | kShadowed;
  std::string litVs = VariantSource(kMeshVertex, kEvery), litFs = VariantSource(kMeshFragment, kEvery);
  if (!Link(s.lit[kEvery], litVs.c_str(), litFs.c_str(), err) || !Link(s.shadow, kShadowVertex, kShadowFragment, err) ||
      !Link(s.sky, kSkyVertex, kSkyFragment, err) || !Link(s.particle, kParticleVertex, kParticleFragment, err) ||
      !Link(s.ui, kUiVertex, kUiFragment, err))
    return fail(err);
  SetLitConstants(s.lit[kEvery]);

  glGenBuffers(1, &s.instanceVbo);
  for (int i = 0; i < kPrimitiveShapeCount; ++i) {
    MeshData data = BuildPrimitive(static_cast<PrimitiveShape>(i));
    GpuMesh& m = s.meshes[i];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    m.indexCount = GLsizei(data.indices.size());
    m.radius = data.boundingRadius;
    glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
    for (int a = 3; a <= 11; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }

  glGenVertexArrays(1, &s.emptyVao);

  glGenVertexArrays(1, &s.particleVao);
  glBindVertexArray(s.particleVao);
  glGenBuffers(1, &s.particleVbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticlePoint), reinterpret_cast<void*>(offsetof(ParticlePoint, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(ParticlePoint), reinterpret_cast<void*>(offsetof(ParticlePoint, size)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticlePoint), reinterpret_cast<void*>(offsetof(ParticlePoint, color)));
  GLfloat range[2] = {1, 64};
  glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
  s.maxPointSize = std::min(range[1], 256.0f);

  glGenVertexArrays(1, &s.uiVao);
  glBindVertexArray(s.uiVao);
  glGenBuffers(1, &s.uiVbo);
  glGenBuffers(1, &s.uiIbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, rgba)));
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s.whiteTexture);
  glBindTexture(GL_TEXTURE_2D, s.whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &s.shadowTexture);
  glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &s.shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowTexture, 0);
  const GLenum noColor = GL_NONE;
  glDrawBuffers(1, &noColor);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return fail("cannot make the shadow map");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  return true;
}

void GlRenderer::Shutdown() {
  State& s = *s_;
  if (!s.ready) return;
  for (GLsync& f : s.inFlight)
    if (f) glDeleteSync(f);
  s.inFlight = {};
  for (auto& g : s.textures) {
    // Live pictures may outlive this renderer; the next one uploads afresh.
    if (auto t = g.owner.lock()) {
      t->gpuId = 0;
      t->gpuVersion = 0;
    }
    s.Free(g);
  }
  for (Program* p : {&s.shadow, &s.sky, &s.particle, &s.ui})
    if (p->id) glDeleteProgram(p->id);
  for (Program& p : s.lit)
    if (p.id) glDeleteProgram(p.id);
  for (auto& m : s.meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  GLuint buffers[] = {s.instanceVbo, s.particleVbo, s.uiVbo, s.uiIbo};
  glDeleteBuffers(4, buffers);
  GLuint vaos[] = {s.emptyVao, s.particleVao, s.uiVao};
  glDeleteVertexArrays(3, vaos);
  GLuint texs[] = {s.whiteTexture, s.shadowTexture, s.frameColor, s.sceneColor};
  glDeleteTextures(4, texs);
  GLuint fbos[] = {s.shadowFbo, s.frameFbo, s.sceneFbo};
  glDeleteFramebuffers(3, fbos);
  GLuint depths[] = {s.frameDepth, s.sceneDepth};
  glDeleteRenderbuffers(2, depths);
  *s_ = State{};
}

namespace {

// A colour texture and depth buffer behind `fbo`, made on first use and
// sized to w x h; the frame and the smaller 3D picture share it.
void SizeColorDepthTarget(GLuint& fbo, GLuint& color, GLuint& depth, int w, int h, GLint filter) {
  if (!fbo) {
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &color);
    glGenRenderbuffers(1, &depth);
  }
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

}  // namespace

void GlRenderer::NewFrame(int pixelWidth, int pixelHeight) {
  State& s = *s_;
  if (!s.ready) return;
  s.stats = {};
  s.SweepTextures();
  pixelWidth = std::clamp(pixelWidth, 1, 16384);
  pixelHeight = std::clamp(pixelHeight, 1, 16384);
  if (!s.frameFbo || pixelWidth != s.width || pixelHeight != s.height) {
    SizeColorDepthTarget(s.frameFbo, s.frameColor, s.frameDepth, pixelWidth, pixelHeight, GL_NEAREST);
    s.width = pixelWidth;
    s.height = pixelHeight;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, s.frameFbo);
  glViewport(0, 0, s.width, s.height);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  s.anyFrame = true;
}

void GlRenderer::DrawFrame(const RenderFrame& frame, float scale) {
  State& s = *s_;
  if (!s.ready || !s.frameFbo) return;
  s.screenFbo = s.frameFbo;
  s.screenWidth = s.width;
  s.screenHeight = s.height;
  const bool scaled = scale < 1 && scale >= 0.25f &&
                      std::any_of(frame.views.begin(), frame.views.end(), [](const RenderView& v) { return !v.target; });
  if (scaled) {
    const int w = std::max(1, int(std::lround(float(s.width) * scale)));
    const int h = std::max(1, int(std::lround(float(s.height) * scale)));
    if (!s.sceneFbo || w != s.sceneWidth || h != s.sceneHeight) {
      SizeColorDepthTarget(s.sceneFbo, s.sceneColor, s.sceneDepth, w, h, GL_LINEAR);
      s.sceneWidth = w;
      s.sceneHeight = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, s.sceneFbo);
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    s.screenFbo = s.sceneFbo;
    s.screenWidth = w;
    s.screenHeight = h;
  }
  s.stats.sceneWidth = s.screenWidth;
  s.stats.sceneHeight = s.screenHeight;
  for (const RenderView& view : frame.views) s.DrawView(frame, view);
  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.frameFbo);
    glBlitFramebuffer(0, 0, s.sceneWidth, s.sceneHeight, 0, 0, s.width, s.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, s.frameFbo);
  }
  s.screenFbo = s.frameFbo;
  s.screenWidth = s.width;
  s.screenHeight = s.height;
}

void GlRenderer::Draw2D(const DrawList2D& list, float pixelScale) {
  State& s = *s_;
  if (!s.ready || !s.frameFbo || list.commands.empty()) return;
  // A bad index would read past the vertex buffer; refuse the list whole.
  for (uint32_t i : list.indices)
    if (i >= list.vertices.size()) {
      if (!s.reportedBad2D) Log::Error("Rendering: the 2D layer indexes past its vertices; not drawn");
      s.reportedBad2D = true;
      return;
    }
  glBindFramebuffer(GL_FRAMEBUFFER, s.frameFbo);
  glViewport(0, 0, s.width, s.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(s.ui.id);
  if (!(pixelScale > 0)) pixelScale = 1;
  glUniform2f(s.ui.Loc("uScreen"), float(s.width) / pixelScale, float(s.height) / pixelScale);
  glUniform1i(s.ui.Loc("uTexture"), 0);
  GLint flipLoc = s.ui.Loc("uFlipV"), alphaLoc = s.ui.Loc("uAlphaOnly");
  glBindVertexArray(s.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(Vertex2D)), list.vertices.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * sizeof(uint32_t)), list.indices.data(),
               GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const DrawCommand2D& cmd : list.commands) {
    if (cmd.indexCount == 0 || size_t(cmd.firstIndex) + cmd.indexCount > list.indices.size()) continue;
    if (cmd.clipW > 0 && cmd.clipH > 0) {
      glEnable(GL_SCISSOR_TEST);
      int x = int(std::floor(cmd.clipX * pixelScale)), y = int(std::floor(cmd.clipY * pixelScale));
      int w = int(std::ceil(cmd.clipW * pixelScale)), h = int(std::ceil(cmd.clipH * pixelScale));
      glScissor(x, s.height - y - h, w, h);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, s.Sampled(cmd.texture));
    // A camera's picture is stored bottom row first.
    glUniform1i(flipLoc, cmd.texture && cmd.texture->renderTarget ? 1 : 0);
    glUniform1i(alphaLoc, cmd.alphaTexture ? 1 : 0);
    glDrawElements(GL_TRIANGLES, GLsizei(cmd.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(cmd.firstIndex) * sizeof(uint32_t)));
    ++s.stats.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void GlRenderer::PresentToWindow() {
  State& s = *s_;
  if (!s.ready || !s.frameFbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frameFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, s.width, s.height, 0, 0, s.width, s.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::ReadPixels(Texture& out) const {
  const State& s = *s_;
  if (!s.ready || !s.anyFrame) return false;
  out.width = s.width;
  out.height = s.height;
  out.renderTarget = false;
  out.rgba.resize(size_t(s.width) * s.height * 4);
  std::vector<uint8_t> bottomUp(out.rgba.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frameFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  size_t row = size_t(s.width) * 4;
  for (int y = 0; y < s.height; ++y)
    std::memcpy(out.rgba.data() + size_t(y) * row, bottomUp.data() + size_t(s.height - 1 - y) * row, row);
  // The frame is opaque; alpha left over from blending would make a PNG see-through.
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  ++out.version;
  return true;
}

const RenderStats& GlRenderer::Stats() const { return s_->stats; }

void GlRenderer::Finish() {
  if (s_->ready) glFinish();
}

void GlRenderer::PaceFrame() {
  State& s = *s_;
  if (!s.ready) return;
  // A window's swap holds the game back while earlier frames are still being
  // drawn; without one the software driver queues frame after frame (100 MB
  // more at 1920x1080) until it stalls for seconds to catch up. Two frames in
  // flight keep the driver's threads busy while the next frame is made; one
  // was about a tenth slower, three no faster.
  GLsync& oldest = s.inFlight[s.nextFence];
  if (oldest) {
    glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    glDeleteSync(oldest);
  }
  oldest = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  s.nextFence = (s.nextFence + 1) % s.inFlight.size();
  glFlush();
}

}  // namespace hc
