#pragma once
// The UI subsystem: lays out every canvas, fills the frame's DrawList2D in
// window pixels (retained widgets in OnRender, then the immediate-mode GUI
// from behaviours' OnGui), and routes the pointer to buttons and toggles.
//
// Hit testing walks what was drawn from the top down: the first element that
// catches the pointer wins, and only the button or toggle it belongs to (it
// or an ancestor) is pressed, so a dialog blocks whatever lies under it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/System.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/UiLayout.h"

namespace hc {

class Component;
class SceneObject;

// The immediate GUI's shared button look; one per UI system.
struct GuiStyle {
  int fontSize = 20;  // pixels
  Color textColor{1, 1, 1, 1};
  Color normal{0.15f, 0.15f, 0.18f, 0.85f};
  Color hover{0.25f, 0.25f, 0.3f, 0.9f};
  Color active{0.35f, 0.35f, 0.42f, 0.95f};
  float cornerRadius = 6;  // pixels
};

struct GuiButtonRecord {
  Rect2D rect;
  std::string label;
};

class UiSystem : public System {
 public:
  UiSystem();
  ~UiSystem() override;

  // The UI system of the running engine, or nullptr.
  static UiSystem* Current();

  void OnInput() override;
  void OnRender() override;
  void OnPresent() override;

  // This frame's 2D layer, complete after the immediate GUI ran (OnPresent).
  // Headless it is painted when first asked for, from the UI as it stands.
  const DrawList2D& DrawList();
  // Whether this frame's layer waits to be painted until asked for (headless).
  bool PaintsWhenAsked() const;
  Vec2 ScreenSize() const;

  struct Hit {
    SceneObject* object = nullptr;  // the topmost element under the point
    Component* control = nullptr;   // its Button or Toggle, if any
    bool interactable = false;      // the control can be pressed
  };
  // Lays out now and finds what the pointer would press at `p` (window pixels).
  Hit HitTest(Vec2 p);
  // The same against the layout already made (the last drawn frame's).
  Hit HitLaidOut(Vec2 p) const;
  // Whether a retained element or immediate button catches `p` (last layout).
  bool IsOverUi(Vec2 p) const;
  // Whether `box` (window pixels) overlaps anything the last layout drew: a
  // picture or a label with text, an immediate button, or an overlay (the
  // ads) at its centre or corners. What is painted over the picture (the
  // screen-edge markers) keeps clear of the HUD with it.
  bool IsOverDrawnUi(const Rect2D& box) const;
  // Whether something the last layout drew covers the whole window (a panel
  // over the picture), so nothing painted over the picture has room.
  bool IsScreenCovered() const;
  // Room an immediate-GUI painter took in this pass (a screen-edge marker),
  // so the next one keeps clear of it; forgotten when the next pass begins.
  void TakeGuiRoom(const Rect2D& r);
  bool IsGuiRoomTaken(const Rect2D& box) const;
  // Something drawn over the whole UI (the ads) that takes the pointer where
  // `covers` says so: nothing under it hovers or presses there, scripted
  // presses included, and touches there do not reach the on-screen controls.
  void SetOverlay(std::function<bool(Vec2)> covers);
  // The strips along the window's top and bottom edges that something drawn
  // over the UI keeps for itself (a banner ad): `edges(screen)` gives their
  // heights in window pixels (x the top, y the bottom). Every canvas is laid
  // out and scaled in the window less those strips, so no widget sits under
  // them in any window shape; `bleed` pictures still reach the edge.
  void SetReservedEdges(std::function<Vec2(Vec2 screen)> edges);
  // Where the canvases were laid out last: the window less the reserved strips.
  Rect2D SafeArea() const;
  // How much the strongest shown dimming picture (UiImage::dimsOverlay)
  // darkens what lies under it, 0 to 1, as of the last layout: the overlay is
  // dimmed as much, so a banner sits behind a dialog like the rest of the screen.
  float OverlayDim() const;

  // The scenario's press: clicks the Button or Toggle of `target` (a path
  // from a scene root, or an object name) at its center, through hit testing.
  // Returns an empty string, or why it could not be pressed (not found,
  // hidden, not interactable, covered by another element, off screen).
  std::string Press(std::string_view target);
  std::string Press(SceneObject& target);
  // Told the path of each control a scripted press is about to activate
  // (a recording keeps it with the frame's input). Empty: none.
  void SetPressObserver(std::function<void(const std::string& path)> observer);

  // --- immediate-mode GUI (from OnGui hooks) -------------------------------
  GuiStyle& ButtonStyle();
  // Draws a button at pixel rectangle `r`; true when it was pressed this
  // frame (pointer went down and up inside it, or a scripted press).
  bool GuiButton(const Rect2D& r, std::string_view label);
  void GuiLabel(const Rect2D& r, std::string_view text, Color color);
  // The layer the immediate GUI paints into, for OnGui hooks that draw their
  // own shapes (screen-edge markers); window pixels, over the retained UI.
  DrawList2D& GuiLayer();
  // Presses the immediate button of that label in the next GUI pass; fails
  // when the last pass drew none.
  std::string PressGui(std::string_view label);
  // The control the keyboard or gamepad focus rests on while its ring shows, or nullptr.
  Component* FocusedControl() const;

  // --- drawing at another size ----------------------------------------------
  // Draws the layout, made at the input state's size as ever, fitted into a
  // window of `window` pixels: one scale for both ways, centred, the strips
  // left over blacked out. A replay watched in a window of another size or shape
  // keeps the layout (and so the clicks) of the window it was recorded in.
  // The pointer, hit tests and presses stay in layout pixels. Zero, or the
  // layout's own size: drawn as laid out.
  void SetDrawWindow(Vec2 window);
  Vec2 DrawWindow() const;  // zero when drawn as laid out
  // Where the layout is drawn in the window: scale, then offset (window pixels).
  struct DrawFit {
    float scale = 1;
    Vec2 offset{0};
  };
  DrawFit Fit() const;
  // A layer painted in window pixels over the fitted layout (what the viewer
  // of a replay works with); the GUI layer itself while nothing is fitted.
  DrawList2D& WindowLayer();

  // The buttons of the last complete GUI pass, in drawing order.
  const std::vector<GuiButtonRecord>& GuiButtons() const;

 private:
  struct State;
  void Layout(bool paint);
  void UpdateFocus(Component* hovered);
  std::shared_ptr<State> s_;
};

}  // namespace hc
