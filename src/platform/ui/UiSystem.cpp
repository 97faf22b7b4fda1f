#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/RunBindings.h"
#include "platform/ui/Font.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiRow.h"
#include "platform/ui/UiText.h"

namespace hc {

namespace {

// One laid-out element, in drawing order. Handles, not pointers: the list
// outlives the frame (the touch controls ask about it before the next layout).
struct Node {
  Handle object;
  Handle control;  // Button or Toggle on the object
  Rect2D rect;
  bool hittable = false;
  bool blocks = true;
  bool interactable = true;  // every group above allows it
};

Component* ControlOn(const SceneObject& o) {
  if (auto* b = o.GetComponent<Button>(); b && b->IsEnabled()) return b;
  if (auto* t = o.GetComponent<Toggle>(); t && t->IsEnabled()) return t;
  return nullptr;
}

bool ControlInteractable(Component* c) {
  if (auto* b = dynamic_cast<Button*>(c)) return b->interactable;
  if (auto* t = dynamic_cast<Toggle*>(c)) return t->interactable;
  return false;
}

void Activate(Component* c) {
  if (auto* b = dynamic_cast<Button*>(c)) b->Click();
  else if (auto* t = dynamic_cast<Toggle*>(c)) t->Flip();
}

// The UI components of one object, found once and kept while no object
// gains or loses a component or a parent (enabled flags are read each time).
struct Parts {
  UiRect* rect = nullptr;
  UiGroup* group = nullptr;
  Button* button = nullptr;
  Toggle* toggle = nullptr;
  Canvas* canvas = nullptr;
  FocusScope* focusScope = nullptr;
  UiRow* row = nullptr;
  std::vector<UiGraphic*> graphics;
  std::vector<UiImage*> images;  // those of `graphics` that are pictures
};

}  // namespace

struct UiSystem::State {
  std::function<void(const std::string&)> pressObserver;
  DrawList2D list;
  std::vector<Node> nodes;
  Vec2 screen{1920, 1080};
  Ref<Component> pressed;  // the control the pointer went down on
  Ref<Button> hovered;
  GuiStyle style;
  std::vector<GuiButtonRecord> guiBuilding, guiDone;
  std::vector<Rect2D> guiTaken;  // room painters took in this GUI pass
  std::vector<Rect2D> drawnRects;  // of the nodes that painted something a player sees
  std::string pendingGuiPress;
  bool pointerDownThisFrame = false, pointerUpThisFrame = false;
  Vec2 pointer{0}, pointerDownAt{-1};
  Vec2 lastPointer{-1e9f};  // where the pointer was at the last input step
  bool laidOut = false;     // `nodes` hold the last drawn frame's layout
  // Headless, the retained UI of this frame is painted only when its layer is
  // asked for; `list` holds just what the immediate GUI painted until then.
  bool paintWhenAsked = false;
  bool blockerInstalled = false;
  std::function<bool(Vec2)> overlay;  // what is drawn over the UI covers this point
  std::function<Vec2(Vec2)> reservedEdges;  // top and bottom strips kept free, pixels
  Rect2D safeArea{0, 0, 1920, 1080};
  float overlayDim = 0;
  bool pointerCovered = false;         // this frame's pointer is on such an overlay
  std::unordered_map<const SceneObject*, Parts> parts;  // nodes: entries stay put
  Vec2 drawWindow{0};       // the window the layout is fitted into; 0: none
  DrawList2D fitted;        // `list` moved and scaled into it, the strips dimmed
  DrawList2D windowList;    // painted in window pixels over `fitted`
  bool Fitting() const {
    return drawWindow.x > 0 && drawWindow.y > 0 && screen.x > 0 && screen.y > 0 && drawWindow != screen;
  }
  uint64_t partsVersion = 0;

  const Parts& PartsOf(const SceneObject& o) {
    if (partsVersion != SceneObject::StructureVersion()) {
      parts.clear();
      partsVersion = SceneObject::StructureVersion();
    }
    auto [it, fresh] = parts.try_emplace(&o);
    if (fresh) {
      Parts& p = it->second;
      p.rect = o.GetComponent<UiRect>();
      p.group = o.GetComponent<UiGroup>();
      p.button = o.GetComponent<Button>();
      p.toggle = o.GetComponent<Toggle>();
      p.canvas = o.GetComponent<Canvas>();
      p.focusScope = o.GetComponent<FocusScope>();
      p.row = o.GetComponent<UiRow>();
      p.graphics = o.GetComponents<UiGraphic>();
      p.images = o.GetComponents<UiImage>();
    }
    return it->second;
  }
  Component* ControlOf(const SceneObject& o) {
    const Parts& p = PartsOf(o);
    if (p.button && p.button->IsEnabled()) return p.button;
    if (p.toggle && p.toggle->IsEnabled()) return p.toggle;
    return nullptr;
  }
  // Keyboard and gamepad focus (FocusScope): the focused control, the scope
  // it belongs to, whether the ring shows (after a key or pad press, not
  // after the pointer moved), and the stick's direction last frame, so a held
  // stick steps once.
  Ref<Component> focus;
  Rect2D focusRect;
  Handle focusScope;
  struct Remembered { Ref<Component> control; Rect2D rect; };
  std::map<uint64_t, Remembered> focusByScope;  // by scope object handle;  // where focus rested when a dialog came over a scope
  bool focusVisible = false;
  Vec2 lastStickStep{0};
  Vec2 lastFocusPointer{-1};  // where the pointer was when focus last looked
};

namespace {
uint64_t Key64(Handle h) { return (static_cast<uint64_t>(h.index) << 32) | h.generation; }
}  // namespace

int NextFocus(const std::vector<Rect2D>& candidates, const Rect2D& from, Vec2 dir) {
  const Vec2 c0 = from.Center();
  int best = -1;
  float bestScore = 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const Vec2 d = candidates[i].Center() - c0;
    const float along = d.x * dir.x + d.y * dir.y;
    if (along <= 1) continue;
    const float side = std::abs(d.x * dir.y - d.y * dir.x);
    const float score = along + 2 * side;
    if (best < 0 || score < bestScore) {
      best = static_cast<int>(i);
      bestScore = score;
    }
  }
  return best;
}

UiSystem::UiSystem() : s_(std::make_shared<State>()) {}
UiSystem::~UiSystem() = default;

UiSystem* UiSystem::Current() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<UiSystem>() : nullptr;
}

namespace {

// `over` drawn after `under`, in one list: its first command joins the last
// one of `under` exactly when a painter going on would have joined it.
void AppendLayer(DrawList2D& under, const DrawList2D& over) {
  const auto base = static_cast<uint32_t>(under.vertices.size());
  const auto firstIndex = static_cast<uint32_t>(under.indices.size());
  under.vertices.insert(under.vertices.end(), over.vertices.begin(), over.vertices.end());
  under.indices.reserve(under.indices.size() + over.indices.size());
  for (uint32_t i : over.indices) under.indices.push_back(i + base);
  for (std::size_t k = 0; k < over.commands.size(); ++k) {
    DrawCommand2D c = over.commands[k];
    c.firstIndex += firstIndex;
    if (k == 0 && !under.commands.empty()) {
      DrawCommand2D& last = under.commands.back();
      if (last.texture == c.texture && last.alphaTexture == c.alphaTexture && last.clipW == 0 && c.clipW == 0 &&
          last.firstIndex + last.indexCount == c.firstIndex) {
        last.indexCount += c.indexCount;
        continue;
      }
    }
    under.commands.push_back(std::move(c));
  }
}

}  // namespace

const DrawList2D& UiSystem::DrawList() {
  State& s = *s_;
  if (s.paintWhenAsked) {
    s.paintWhenAsked = false;
    DrawList2D gui;
    std::swap(gui, s.list);
    Layout(true);
    AppendLayer(s.list, gui);
  }
  if (!s.Fitting()) return s.list;
  // Made anew from the layout each time it is asked for, so asking twice
  // never scales twice.
  const DrawFit f = Fit();
  s.fitted = s.list;
  for (Vertex2D& v : s.fitted.vertices) {
    v.x = v.x * f.scale + f.offset.x;
    v.y = v.y * f.scale + f.offset.y;
  }
  for (DrawCommand2D& c : s.fitted.commands) {
    if (c.clipW <= 0) continue;
    const float x0 = std::floor(c.clipX * f.scale + f.offset.x), y0 = std::floor(c.clipY * f.scale + f.offset.y);
    const float x1 = std::ceil((c.clipX + c.clipW) * f.scale + f.offset.x);
    const float y1 = std::ceil((c.clipY + c.clipH) * f.scale + f.offset.y);
    c.clipX = static_cast<int>(x0);
    c.clipY = static_cast<int>(y0);
    c.clipW = std::max(1, static_cast<int>(x1 - x0));
    c.clipH = std::max(1, static_cast<int>(y1 - y0));
  }
  // The strips the layout leaves are blacked out: the recorded window reads
  // as one picture, its panels and HUD at its edges, not afloat in the scene.
  const Vec2 w = s.drawWindow;
  const Rect2D box{f.offset.x, f.offset.y, s.screen.x * f.scale, s.screen.y * f.scale};
  const Color dim{0.02f, 0.02f, 0.03f, 1};
  UiPainter painter(s.fitted);
  if (box.x >= 0.5f) {
    painter.Rect(Rect2D{0, 0, box.x, w.y}, dim);
    painter.Rect(Rect2D{box.x + box.w, 0, w.x - box.x - box.w, w.y}, dim);
  }
  if (box.y >= 0.5f) {
    painter.Rect(Rect2D{0, 0, w.x, box.y}, dim);
    painter.Rect(Rect2D{0, box.y + box.h, w.x, w.y - box.y - box.h}, dim);
  }
  AppendLayer(s.fitted, s.windowList);
  return s.fitted;
}

void UiSystem::SetDrawWindow(Vec2 window) { s_->drawWindow = window; }
Vec2 UiSystem::DrawWindow() const { return s_->Fitting() ? s_->drawWindow : Vec2(0); }

UiSystem::DrawFit UiSystem::Fit() const {
  const State& s = *s_;
  if (!s.Fitting()) return {};
  const float k = std::min(s.drawWindow.x / s.screen.x, s.drawWindow.y / s.screen.y);
  return {k, (s.drawWindow - s.screen * k) * 0.5f};
}

DrawList2D& UiSystem::WindowLayer() { return s_->Fitting() ? s_->windowList : s_->list; }
bool UiSystem::PaintsWhenAsked() const { return s_->paintWhenAsked; }
Vec2 UiSystem::ScreenSize() const { return s_->screen; }
GuiStyle& UiSystem::ButtonStyle() { return s_->style; }
DrawList2D& UiSystem::GuiLayer() { return s_->list; }
const std::vector<GuiButtonRecord>& UiSystem::GuiButtons() const { return s_->guiDone; }

void UiSystem::Layout(bool paint) {
  State& s = *s_;
  if (InputSystem* in = InputSystem::Current()) s.screen = in->ScreenSize();
  s.nodes.clear();
  s.drawnRects.clear();
  if (paint) s.list.Clear();
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;

  // Toggles hide their checkmarks while off; bars push their value to their fill.
  std::vector<Handle> hidden;
  for (Toggle* t : engine->FindComponents<Toggle>())
    if (!t->IsOn())
      if (SceneObject* m = t->checkmark.Get()) hidden.push_back(m->GetHandle());
  for (ProgressBar* p : engine->FindComponents<ProgressBar>()) p->SyncFill();

  std::vector<Canvas*> canvases;
  for (Canvas* c : engine->FindComponents<Canvas>()) {
    if (!c->IsEnabled()) continue;
    // A canvas inside another is laid out as part of the outer one.
    SceneObject* up = c->Owner().Parent();
    while (up && !s.PartsOf(*up).canvas) up = up->Parent();
    if (!up) canvases.push_back(c);
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });

  UiPainter painter(s.list);
  std::map<const UiGraphic*, Color> tints;
  const Rect2D screenRect{0, 0, s.screen.x, s.screen.y};
  s.safeArea = screenRect;
  if (s.reservedEdges) {
    const Vec2 e = s.reservedEdges(s.screen);
    // Never all of the window: a strip taller than half of it is a fault upstream.
    const float top = std::clamp(e.x, 0.0f, s.screen.y * 0.5f), bottom = std::clamp(e.y, 0.0f, s.screen.y * 0.5f);
    s.safeArea = {0, top, s.screen.x, s.screen.y - top - bottom};
  }
  s.overlayDim = 0;

  struct Walker {
    State& s;
    UiPainter& painter;
    std::vector<Handle>& hidden;
    std::map<const UiGraphic*, Color>& tints;
    bool paint;
    Rect2D screen, safe;
    float scale = 1;

    // A bleeding picture touching the free area's top or bottom runs on to the window's edge.
    Rect2D Bled(Rect2D r) const {
      constexpr float kTouch = 0.5f;
      if (r.y <= safe.y + kTouch) {
        r.h += r.y - screen.y;
        r.y = screen.y;
      }
      if (r.y + r.h >= safe.y + safe.h - kTouch) r.h = screen.y + screen.h - r.y;
      return r;
    }

    // `placed`: where a row put the object, instead of its own anchors.
    void Visit(SceneObject& o, const Rect2D& parent, float alpha, bool interactable, bool blocks,
               const Rect2D* placed = nullptr) {
      if (!o.ActiveInHierarchy()) return;
      if (std::find(hidden.begin(), hidden.end(), o.GetHandle()) != hidden.end()) return;
      Rect2D rect = parent;
      const Parts& parts = s.PartsOf(o);
      bool bleed = false;
      if (auto* r = parts.rect; r && r->IsEnabled()) {
        rect = placed ? *placed
                      : PlaceRect(parent, r->anchorMin, r->anchorMax, r->pivot, r->position * scale, r->size * scale);
        Vec3 ls = o.LocalScale();
        if (ls.x != 1 || ls.y != 1) rect = ScaleAbout(rect, rect.Min() + r->pivot * rect.Size(), Vec2(ls.x, ls.y));
        r->rect_ = rect;
        bleed = r->bleed;
      }
      // What the object itself shows and catches; its children keep `rect`.
      const Rect2D own = bleed ? Bled(rect) : rect;
      if (auto* g = parts.group; g && g->IsEnabled()) {
        alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        interactable = interactable && g->interactable;
        blocks = blocks && g->blocksPointer;
      }
      Component* control = s.ControlOf(o);
      if (auto* b = control == parts.button ? parts.button : nullptr) {
        UiGraphic* target = b->targetGraphic.Get();
        if (!target && !parts.graphics.empty()) target = parts.graphics.front();
        const bool focused = s.focusVisible && s.focus.Get() == b;
        Color tint = !(b->interactable && interactable) ? b->disabledColor
                     : b->pressed_                       ? b->pressedColor
                     : b->hovered_ || focused            ? b->hoverColor
                                                         : b->normalColor;
        if (target) tints[target] = tint;
      }
      Node n;
      n.object = o.GetHandle();
      n.control = control ? control->GetHandle() : Handle{};
      n.rect = own;
      n.blocks = blocks;
      n.interactable = interactable;
      n.hittable = control != nullptr;
      bool drawn = false;  // not an empty label, nor a see-through one
      for (UiGraphic* g : parts.graphics) {
        if (!g->IsEnabled()) continue;
        n.hittable = n.hittable || g->raycastTarget;
        if (alpha > 0 && g->color.a > 0) {
          auto* text = dynamic_cast<UiText*>(g);
          drawn = drawn || !text || !text->text.empty();
        }
        if (paint && alpha > 0) {
          PaintContext ctx;
          ctx.painter = &painter;
          ctx.rect = own;
          ctx.scale = scale;
          ctx.alpha = alpha;
          if (auto it = tints.find(g); it != tints.end()) ctx.tint = it->second;
          g->Paint(ctx);
        }
      }
      for (UiImage* image : parts.images)
        if (image->dimsOverlay && image->IsEnabled())
          s.overlayDim = std::max(s.overlayDim, std::clamp(image->color.a * alpha, 0.0f, 1.0f));
      s.nodes.push_back(n);
      if (drawn) s.drawnRects.push_back(rect);
      if (UiRow* row = parts.row; row && row->IsEnabled()) VisitRow(o, *row, rect, alpha, interactable, blocks);
      else
        for (SceneObject* child : o.Children()) Visit(*child, rect, alpha, interactable, blocks);
      // The focus ring goes over the control and its label.
      if (paint && control && s.focusVisible && s.focus.Get() == control && alpha > 0) {
        const float t = std::max(3.0f, 7 * scale), g = t;
        const Rect2D r{rect.x - g - t, rect.y - g - t, rect.w + 2 * (g + t), rect.h + 2 * (g + t)};
        const Color ring{1.0f, 0.95f, 0.55f, alpha};
        painter.RoundedRect({r.x, r.y, r.w, t}, ring, t / 2);
        painter.RoundedRect({r.x, r.y + r.h - t, r.w, t}, ring, t / 2);
        painter.RoundedRect({r.x, r.y, t, r.h}, ring, t / 2);
        painter.RoundedRect({r.x + r.w - t, r.y, t, r.h}, ring, t / 2);
      }
    }

    void VisitRow(SceneObject& o, const UiRow& row, const Rect2D& rect, float alpha, bool interactable, bool blocks) {
      std::vector<std::pair<SceneObject*, Vec2>> shown;
      float total = 0;
      for (SceneObject* child : o.Children()) {
        const UiRect* r = child->ActiveInHierarchy() ? s.PartsOf(*child).rect : nullptr;
        if (!r || !r->IsEnabled()) continue;
        shown.emplace_back(child, r->size * scale);
        total += r->size.x * scale;
      }
      if (!shown.empty()) total += row.spacing * scale * static_cast<float>(shown.size() - 1);
      float x = rect.x + (rect.w - total) * 0.5f;
      for (auto& [child, size] : shown) {
        const Rect2D at{x, rect.y + (rect.h - size.y) * 0.5f, size.x, size.y};
        Visit(*child, rect, alpha, interactable, blocks, &at);
        x += size.x + row.spacing * scale;
      }
      // Children without a rectangle fill the row, as anywhere else.
      for (SceneObject* child : o.Children())
        if (const UiRect* r = s.PartsOf(*child).rect; !r || !r->IsEnabled()) Visit(*child, rect, alpha, interactable, blocks);
    }
  } walker{s, painter, hidden, tints, paint, screenRect, s.safeArea};

  const Vec2 free = s.safeArea.Size();
  for (Canvas* c : canvases) {
    c->scale_ = c->fit ? CanvasFitScale(free, c->referenceResolution)
                       : CanvasScale(free, c->referenceResolution, c->match);
    walker.scale = c->scale_;
    walker.Visit(c->Owner(), s.safeArea, 1, true, true);
  }

  if (!paint) return;
  // The on-screen controls sit over the widgets: the floating stick only while held.
  if (InputSystem* in = InputSystem::Current()) {
    TouchControlsView v = in->State().TouchView();
    if (v.enabled) {
      if (v.stickActive) {
        painter.Circle(v.stickCenter, v.stickRadius, Color{1, 1, 1, 0.18f});
        painter.Circle(v.stickKnob, v.stickRadius * 0.45f, Color{1, 1, 1, 0.55f});
      }
      painter.Circle(v.jumpCenter, v.jumpRadius, Color{1, 1, 1, v.jumpHeld ? 0.55f : 0.3f});
      if (auto f = Font::Default()) {
        TextStyle ts;
        ts.size = v.jumpRadius * 0.45f;
        ts.color = Color{0.1f, 0.1f, 0.1f, 0.8f};
        ts.align = TextAlign::Center;
        ts.verticalAlign = TextVerticalAlign::Middle;
        ts.wrap = false;
        painter.Text(*f, "Jump", {v.jumpCenter.x - v.jumpRadius, v.jumpCenter.y - v.jumpRadius, 2 * v.jumpRadius,
                                  2 * v.jumpRadius}, ts);
      }
    }
  }
}

UiSystem::Hit UiSystem::HitTest(Vec2 p) {
  Layout(false);
  return HitLaidOut(p);
}

UiSystem::Hit UiSystem::HitLaidOut(Vec2 p) const {
  Hit hit;
  const auto& nodes = s_->nodes;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (!it->hittable || !it->blocks || !it->rect.Contains(p)) continue;
    auto* o = static_cast<SceneObject*>(HandleTable::Resolve(it->object));
    if (!o) continue;
    hit.object = o;
    // The press goes to the control the element belongs to: it or an ancestor.
    for (SceneObject* up = o; up; up = up->Parent()) {
      if (Component* c = ControlOn(*up)) {
        hit.control = c;
        auto node = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.object == up->GetHandle(); });
        hit.interactable = ControlInteractable(c) && node != nodes.end() && node->interactable;
        break;
      }
    }
    return hit;
  }
  return hit;
}

void UiSystem::SetOverlay(std::function<bool(Vec2)> covers) { s_->overlay = std::move(covers); }
void UiSystem::SetReservedEdges(std::function<Vec2(Vec2)> edges) { s_->reservedEdges = std::move(edges); }
Rect2D UiSystem::SafeArea() const { return s_->safeArea; }
float UiSystem::OverlayDim() const { return s_->overlayDim; }

bool UiSystem::IsOverUi(Vec2 p) const {
  if (s_->overlay && s_->overlay(p)) return true;
  for (const auto& g : s_->guiDone)
    if (g.rect.Contains(p)) return true;
  for (const auto& n : s_->nodes)
    if (n.hittable && n.blocks && n.rect.Contains(p)) return true;
  return false;
}

namespace {
bool Overlap(const Rect2D& a, const Rect2D& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
}  // namespace

bool UiSystem::IsScreenCovered() const {
  const Vec2 screen = s_->screen;
  return std::any_of(s_->drawnRects.begin(), s_->drawnRects.end(), [&](const Rect2D& r) {
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= screen.x && r.y + r.h >= screen.y;
  });
}

void UiSystem::TakeGuiRoom(const Rect2D& r) { s_->guiTaken.push_back(r); }

bool UiSystem::IsGuiRoomTaken(const Rect2D& box) const {
  return std::any_of(s_->guiTaken.begin(), s_->guiTaken.end(), [&](const Rect2D& r) { return Overlap(box, r); });
}

bool UiSystem::IsOverDrawnUi(const Rect2D& box) const {
  const auto overlaps = [&](const Rect2D& r) { return Overlap(box, r); };
  if (s_->overlay)
    for (Vec2 p : {box.Center(), box.Min(), box.Max(), Vec2(box.x + box.w, box.y), Vec2(box.x, box.y + box.h)})
      if (s_->overlay(p)) return true;
  for (const auto& g : s_->guiDone)
    if (overlaps(g.rect)) return true;
  for (const auto& r : s_->drawnRects)
    if (overlaps(r)) return true;
  return false;
}

void UiSystem::OnInput() {
  State& s = *s_;
  InputSystem* in = InputSystem::Current();
  if (!in) return;
  if (!s.blockerInstalled) {
    // Weak: the input system may outlive this one during shutdown.
    std::weak_ptr<State> weak = s_;
    in->State().SetPointerBlocker([this, weak](Vec2 p) { return !weak.expired() && IsOverUi(p); });
    s.blockerInstalled = true;
  }
  const ButtonState& b = in->State().PointerButton(0);
  s.pointer = in->State().PointerPosition();
  s.pointerDownThisFrame = b.down;
  s.pointerUpThisFrame = b.up;
  if (b.down) s.pointerDownAt = s.pointer;
  s.pointerCovered = s.overlay && s.overlay(s.pointer);

  bool overGui = std::any_of(s.guiDone.begin(), s.guiDone.end(), [&](auto& g) { return g.rect.Contains(s.pointer); });
  // A resting pointer hovers over what the player last saw: the drawn frame's
  // layout serves, and the UI is laid out once a frame. When the pointer does
  // something, it meets the UI as it stands now.
  bool pointerActive = b.down || b.up || b.held || s.pointer != s.lastPointer || !s.laidOut;
  s.lastPointer = s.pointer;
  Hit hit = overGui || s.pointerCovered ? Hit{} : pointerActive ? HitTest(s.pointer) : HitLaidOut(s.pointer);
  Component* target = hit.interactable ? hit.control : nullptr;

  if (Button* old = s.hovered.Get()) old->hovered_ = false;
  s.hovered = dynamic_cast<Button*>(target);
  if (Button* now = s.hovered.Get()) now->hovered_ = true;

  if (b.down) s.pressed = target;
  if (b.up) {
    Component* was = s.pressed.Get();
    s.pressed = nullptr;
    if (auto* btn = dynamic_cast<Button*>(was)) btn->pressed_ = false;
    if (was && was == target) Activate(was);
  }
  if (auto* btn = dynamic_cast<Button*>(s.pressed.Get())) btn->pressed_ = b.held;
  UpdateFocus(target);
}

Component* UiSystem::FocusedControl() const { return s_->focusVisible ? s_->focus.Get() : nullptr; }

void UiSystem::UpdateFocus(Component* hovered) {
  State& s = *s_;
  InputSystem* in = InputSystem::Current();
  if (!in) return;
  const InputState& st = in->State();
  // The scopes on screen, in drawing order; nodes are this frame's layout.
  FocusScope* modal = nullptr;
  FocusScope* top = nullptr;
  const Node* modalNode = nullptr;
  for (const Node& n : s.nodes) {
    auto* o = static_cast<SceneObject*>(HandleTable::Resolve(n.object));
    FocusScope* f = o ? s.PartsOf(*o).focusScope : nullptr;
    if (!f || !f->IsEnabled()) continue;
    top = f;
    if (f->modal) {
      modal = f;
      modalNode = &n;
    }
  }
  if (!modal) {
    s.focus = nullptr;
    s.focusScope = Handle{};
    return;
  }
  // The controls of the modal scope: what lies under its object in drawing order.
  std::vector<Component*> controls;
  std::vector<Rect2D> rects;
  const Handle scopeObject = modal->Owner().GetHandle();
  for (const Node* n = modalNode; n != s.nodes.data() + s.nodes.size(); ++n) {
    if (!n->control || !n->interactable || !n->blocks) continue;
    auto* o = static_cast<SceneObject*>(HandleTable::Resolve(n->object));
    auto* c = static_cast<Component*>(HandleTable::Resolve(n->control));
    if (!o || !c || !ControlInteractable(c)) continue;
    bool inside = false;
    for (SceneObject* up = o; up && !inside; up = up->Parent()) inside = up->GetHandle() == scopeObject;
    if (!inside) continue;
    controls.push_back(c);
    rects.push_back(n->rect);
  }
  auto indexOf = [&](Component* c) {
    auto it = std::find(controls.begin(), controls.end(), c);
    return it == controls.end() ? -1 : static_cast<int>(it - controls.begin());
  };
  if (s.focusScope != scopeObject || indexOf(s.focus.Get()) < 0) {
    if (s.focusScope != scopeObject && s.focusScope) s.focusByScope[Key64(s.focusScope)] = {s.focus, s.focusRect};
    Component* first = nullptr;
    if (auto it = s.focusByScope.find(Key64(scopeObject)); it != s.focusByScope.end()) {
      // Back from a dialog: where the focus was, or the control nearest it
      // when that one went away meanwhile (a buy button replaced by select).
      first = it->second.control.Get();
      if (indexOf(first) < 0 && !controls.empty()) {
        const Vec2 c = it->second.rect.Center();
        size_t best = 0;
        for (size_t i = 1; i < rects.size(); ++i)
          if (glm::length(rects[i].Center() - c) < glm::length(rects[best].Center() - c)) best = i;
        first = controls[best];
      }
      s.focusByScope.erase(it);
    }
    if (indexOf(first) < 0 && modal->firstSelected.Get()) first = ControlOn(*modal->firstSelected.Get());
    if (indexOf(first) < 0) first = controls.empty() ? nullptr : controls.front();
    s.focus = first;
    s.focusScope = scopeObject;
  }
  // The pointer takes over: the ring hides and focus follows what it hovers.
  if (st.PointerPosition() != s.lastFocusPointer || st.PointerButton(0).down) {
    if (s.lastFocusPointer.x >= 0) s.focusVisible = false;
    s.lastFocusPointer = st.PointerPosition();
    if (indexOf(hovered) >= 0) s.focus = hovered;
  }

  auto pad = [&](PadButton b) { return st.PadButtonState(b).down; };
  auto key = [&](Key k) { return st.KeyState(k).down; };
  Vec2 step{0};
  if (key(Key::LeftArrow) || pad(PadButton::DpadLeft)) step = Vec2(-1, 0);
  else if (key(Key::RightArrow) || pad(PadButton::DpadRight)) step = Vec2(1, 0);
  else if (key(Key::UpArrow) || pad(PadButton::DpadUp)) step = Vec2(0, -1);
  else if (key(Key::DownArrow) || pad(PadButton::DpadDown)) step = Vec2(0, 1);
  // The stick steps once per push past half-way, in its stronger direction.
  Vec2 stick = st.PadLeftStick();
  Vec2 stickStep{0};
  if (std::max(std::abs(stick.x), std::abs(stick.y)) >= 0.5f)
    stickStep = std::abs(stick.x) >= std::abs(stick.y) ? Vec2(stick.x > 0 ? 1 : -1, 0) : Vec2(0, stick.y > 0 ? -1 : 1);
  if (stickStep != s.lastStickStep && stickStep != Vec2(0) && step == Vec2(0)) step = stickStep;
  s.lastStickStep = stickStep;

  if (step != Vec2(0)) {
    // The first step only brings the ring up where the focus rests.
    const bool wasVisible = s.focusVisible;
    s.focusVisible = true;
    const int at = indexOf(s.focus.Get());
    if (at >= 0 && wasVisible) {
      std::vector<Rect2D> others;
      std::vector<Component*> who;
      for (size_t i = 0; i < controls.size(); ++i)
        if (static_cast<int>(i) != at) {
          others.push_back(rects[i]);
          who.push_back(controls[i]);
        }
      const int next = NextFocus(others, rects[at], step);
      if (next >= 0) s.focus = who[next];
    }
  }
  if (const int at = indexOf(s.focus.Get()); at >= 0) s.focusRect = rects[at];
  if (key(Key::Return) || key(Key::Space) || pad(PadButton::South)) {
    if (Component* c = s.focus.Get()) {
      s.focusVisible = true;
      Activate(c);
      return;  // the press may have changed the screen; the back step waits a frame
    }
  }
  if (top && ((key(Key::Escape) && top->escapeGoesBack) || pad(PadButton::East)))
    RunBindings(top->onBack, top->Owner(), "FocusScope");
}

void UiSystem::OnRender() {
  // Nothing draws a headless frame's layer: its retained UI is laid out now
  // (pointer and presses meet it) and painted only if someone asks to see it.
  Engine* engine = Engine::CurrentOrNull();
  const RenderSystem* render = engine ? engine->GetSystem<RenderSystem>() : nullptr;
  const bool later = render && render->IsHeadless();
  Layout(!later);
  if (later) s_->list.Clear();
  s_->windowList.Clear();
  s_->paintWhenAsked = later;
  s_->laidOut = true;
  s_->guiBuilding.clear();
  s_->guiTaken.clear();
}

void UiSystem::OnPresent() {
  s_->guiDone = std::move(s_->guiBuilding);
  s_->guiBuilding.clear();
  s_->pendingGuiPress.clear();
}

std::string UiSystem::Press(std::string_view target) {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return "press: no engine is running";
  SceneObject* o = e->FindByPath(target);
  if (!o) o = e->Find(target);
  if (!o) return "press: no object '" + std::string(target) + "'";
  return Press(*o);
}

std::string UiSystem::Press(SceneObject& target) {
  const std::string name = target.Path();
  Component* control = ControlOn(target);
  if (!control) return "press: " + name + " has no enabled Button or Toggle";
  if (!target.ActiveInHierarchy()) return "press: " + name + " is hidden";
  Layout(false);
  auto node = std::find_if(s_->nodes.begin(), s_->nodes.end(),
                           [&](const Node& n) { return n.object == target.GetHandle(); });
  if (node == s_->nodes.end()) return "press: " + name + " is not under a Canvas";
  if (!ControlInteractable(control) || !node->interactable) return "press: " + name + " is not interactable";
  Rect2D r = node->rect;
  Rect2D visible{std::max(r.x, 0.0f), std::max(r.y, 0.0f), 0, 0};
  visible.w = std::min(r.x + r.w, s_->screen.x) - visible.x;
  visible.h = std::min(r.y + r.h, s_->screen.y) - visible.y;
  if (visible.w <= 0 || visible.h <= 0) return "press: " + name + " lies outside the window";
  if (!node->blocks) return "press: " + name + " lets the pointer through (a group does not block it)";
  Vec2 at = visible.Center();
  if (s_->overlay && s_->overlay(at)) return "press: " + name + " is covered by an overlay (an ad?)";
  for (const auto& g : s_->guiDone)
    if (g.rect.Contains(at)) return "press: " + name + " is covered by the immediate button '" + g.label + "'";
  Hit hit = HitTest(at);
  if (hit.control != control) {
    std::string by = hit.object ? hit.object->Path() : std::string("nothing");
    return "press: " + name + " is covered by " + by;
  }
  if (s_->pressObserver) s_->pressObserver(name);
  Activate(control);
  return {};
}

void UiSystem::SetPressObserver(std::function<void(const std::string& path)> observer) {
  s_->pressObserver = std::move(observer);
}

bool UiSystem::GuiButton(const Rect2D& r, std::string_view label) {
  State& s = *s_;
  s.guiBuilding.push_back({r, std::string(label)});
  bool inside = !s.pointerCovered && r.Contains(s.pointer);
  bool held = inside && r.Contains(s.pointerDownAt) && !s.pointerUpThisFrame &&
              InputSystem::Current() && InputSystem::Current()->State().PointerButton(0).held;
  UiPainter painter(s.list);
  painter.RoundedRect(r, held ? s.style.active : inside ? s.style.hover : s.style.normal, s.style.cornerRadius);
  if (auto f = Font::Default()) {
    TextStyle ts;
    ts.size = static_cast<float>(std::max(1, s.style.fontSize));
    ts.color = s.style.textColor;
    ts.align = TextAlign::Center;
    ts.verticalAlign = TextVerticalAlign::Middle;
    ts.wrap = true;
    painter.Text(*f, label, r, ts);
  }
  if (!s.pendingGuiPress.empty() && s.pendingGuiPress == label) {
    s.pendingGuiPress.clear();
    return true;
  }
  return s.pointerUpThisFrame && inside && r.Contains(s.pointerDownAt);
}

void UiSystem::GuiLabel(const Rect2D& r, std::string_view text, Color color) {
  if (auto f = Font::Default()) {
    UiPainter painter(s_->list);
    TextStyle ts;
    ts.size = static_cast<float>(std::max(1, s_->style.fontSize));
    ts.color = color;
    painter.Text(*f, text, r, ts);
  }
}

std::string UiSystem::PressGui(std::string_view label) {
  for (const auto& g : s_->guiDone)
    if (g.label == label) {
      s_->pendingGuiPress = std::string(label);
      return {};
    }
  return "press: the last immediate GUI pass drew no button labelled '" + std::string(label) + "'";
}

}  // namespace hc
