#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "UiFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/NullRenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Gui.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiRow.h"
#include "platform/ui/UiText.h"

namespace hc {
namespace {

// A behaviour that scene bindings call.
class ClickCounter : public Component {
  HC_COMPONENT(ClickCounter)
 public:
  int count = 0;
  std::vector<bool> states;
  // Count takes no argument, as a button's click has none to give; Record takes the state that a
  // toggle passes along. Both leave a trace that shows how often, and for Record in which order,
  // the binding ran.
  void Count() { ++count; }
  void Record(bool on) { states.push_back(on); }
  static void Describe(TypeBuilder<ClickCounter>& b) {
    // Bindings find an operation by the string given here, so these names have to match what Bind
    // is passed.
    b.Operation("Count", &ClickCounter::Count).Operation("Record", &ClickCounter::Record);
  }
};

// Names a type and an operation but no object. The tests put the ClickCounter on the same object
// as the control that holds the binding.
Binding Bind(const char* op) {
  Binding b;
  b.type = "ClickCounter";
  b.operation = op;
  return b;
}

class UiSystemTest : public UiFixture {
 protected:
  UiSystemTest() {
    // gtest constructs the fixture anew for each test, while the registry is global to the
    // process. The function-local static runs the registration once, however many tests are run.
    static bool once = [] {
      TypeRegistry::Global().Add<ClickCounter>();
      return true;
    }();
    (void)once;
  }
  // The image catches the pointer and the Button reacts to it. The centre is measured from the
  // parent's corner, so a child at (400, 300) in an 800 by 600 parent sits in the middle of it.
  Button* MakeButton(const char* name, SceneObject& parent, Vec2 center, Vec2 size = Vec2(300, 100)) {
    SceneObject* o = Element(name, parent, center, size);
    o->AddComponent<UiImage>();
    return o->AddComponent<Button>();
  }
  // The result is in window pixels, ready for Tap. The component's object must have a UiRect,
  // since the pointer is used unchecked.
  Vec2 CenterOf(Component& c) { return c.Owner().GetComponent<UiRect>()->ScreenRect().Center(); }
  // A tap needs two frames: the first delivers the pointer going down, the second its release,
  // which is what completes a press.
  void Tap(Vec2 p) {
    Command("pointer tap " + std::to_string(p.x) + " " + std::to_string(p.y));
    Frame();
    Frame();
  }
};

TEST_F(UiSystemTest, RectsFollowTheWindowAtTwoSizes) {
  SceneObject* panel = engine.CreateObject("Panel", &CanvasObject());
  auto* r = panel->AddComponent<UiRect>();
  r->anchorMin = r->anchorMax = r->pivot = Vec2(1, 1);  // bottom-right corner
  // With the pivot in the same corner as the anchor, the offset moves the panel's own bottom-right
  // corner: 1920 - 20 - 200 = 1700 across and 1080 - 20 - 100 = 960 down.
  r->position = Vec2(-20, -20);
  r->size = Vec2(200, 100);
  SceneObject* fill = engine.CreateObject("Fill", panel);
  auto* f = fill->AddComponent<UiRect>();
  f->anchorMin = Vec2(0);
  f->anchorMax = Vec2(1);
  f->size = Vec2(-20, -20);  // 10 units of inset on every side
  fill->AddComponent<UiImage>();

  Frame();
  EXPECT_EQ(r->ScreenRect(), (Rect2D{1700, 960, 200, 100}));
  EXPECT_EQ(f->ScreenRect(), (Rect2D{1710, 970, 180, 80}));
  EXPECT_FALSE(ui->DrawList().commands.empty());

  // Half the window in both directions halves the scale, and offsets shrink along with sizes: 960
  // - 10 - 100 = 850 and 540 - 10 - 50 = 480.
  input->SetScreenSize(960, 540);
  Frame();
  EXPECT_FLOAT_EQ(canvas->Scale(), 0.5f);
  EXPECT_EQ(r->ScreenRect(), (Rect2D{850, 480, 100, 50}));
  EXPECT_EQ(f->ScreenRect(), (Rect2D{855, 485, 90, 40}));

  // A wider window with the canvas following its height keeps sizes.
  input->SetScreenSize(2560, 1080);
  // The height is 1080 again, so the scale returns to 1 and the panel simply follows the right
  // edge: 2560 - 20 - 200 = 2340.
  canvas->match = 1;
  Frame();
  EXPECT_EQ(r->ScreenRect(), (Rect2D{2340, 960, 200, 100}));
}

TEST_F(UiSystemTest, DialogOverAButtonBlocksItUntilHidden) {
  Button* under = MakeButton("Play", CanvasObject(), Vec2(960, 540));
  int presses = 0;
  under->AddListener([&] { ++presses; });
  SceneObject* dialog = Element("Dialog", CanvasObject(), Vec2(960, 540), Vec2(800, 600));
  dialog->AddComponent<UiImage>();
  // (400, 300) is the middle of the dialog, which is itself centred on Play, so both buttons share
  // the window point (960, 540).
  Button* yes = MakeButton("Yes", *dialog, Vec2(400, 300));
  int yesPresses = 0;
  yes->AddListener([&] { ++yesPresses; });
  Frame();

  EXPECT_EQ(ui->Press("Canvas/Play"), "press: Canvas/Play is covered by Canvas/Dialog/Yes");
  Tap(CenterOf(*under));
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(yesPresses, 1);  // the pointer reached the dialog's own button
  EXPECT_EQ(ui->Press("Canvas/Dialog/Yes"), "");
  EXPECT_EQ(yesPresses, 2);

  // Without its backdrop catching the pointer, the dialog's own button still covers it.
  dialog->GetComponent<UiImage>()->raycastTarget = false;
  // A bare object name is accepted as well; the reply still spells out the full path.
  EXPECT_EQ(ui->Press("Play"), "press: Canvas/Play is covered by Canvas/Dialog/Yes");

  dialog->SetActive(false);
  Frame();
  EXPECT_EQ(ui->Press("Canvas/Play"), "");
  Tap(CenterOf(*under));
  // One press by name and one by tap since the dialog was hidden; the attempts made while it was
  // covering Play added nothing.
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(yesPresses, 2);
}

TEST_F(UiSystemTest, PressReportsWhyAControlCannotBePressed) {
  Button* b = MakeButton("Next", CanvasObject(), Vec2(300, 300));
  SceneObject* group = engine.CreateObject("Locked", &CanvasObject());
  auto* g = group->AddComponent<UiGroup>();
  // Inner's own interactable flag is left alone, so its refusal below comes from the group above
  // it.
  MakeButton("Inner", *group, Vec2(1500, 300));
  MakeButton("Far", CanvasObject(), Vec2(5000, 300));
  engine.CreateObject("Loose")->AddComponent<Button>();
  Frame();

  // Set after the frame on purpose: Press judges the flags as they stand when it is called, with
  // no further frame in between.
  b->interactable = false;
  g->interactable = false;
  struct Case { const char* target; const char* why; };
  const Case cases[] = {
      {"Nowhere", "press: no object 'Nowhere'"},
      {"Canvas", "press: Canvas has no enabled Button or Toggle"},
      {"Canvas/Next", "press: Canvas/Next is not interactable"},
      {"Canvas/Locked/Inner", "press: Canvas/Locked/Inner is not interactable"},
      {"Canvas/Far", "press: Canvas/Far lies outside the window"},
      {"Loose", "press: Loose is not under a Canvas"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui->Press(c.target), c.why) << c.target;

  // The button is still not interactable here, so this reply shows that being hidden is reported
  // ahead of being disabled.
  b->Owner().SetActive(false);
  EXPECT_EQ(ui->Press("Canvas/Next"), "press: Canvas/Next is hidden");
  g->interactable = true;
  g->blocksPointer = false;
  EXPECT_EQ(ui->Press("Canvas/Locked/Inner"),
            "press: Canvas/Locked/Inner lets the pointer through (a group does not block it)");
}

TEST_F(UiSystemTest, ButtonHandlersAreAddedReplacedAndRemovedAtRunTime) {
  Button* b = MakeButton("Level1", CanvasObject(), Vec2(500, 500));
  auto* counter = b->Owner().AddComponent<ClickCounter>();
  b->onClick.push_back(Bind("Count"));
  b->onClick.push_back(Bind("NoSuchOperation"));
  std::vector<std::string> calls;
  // Recording the counter's value at the time of the call is what proves the order: "first:1"
  // means the Count binding had already run.
  b->AddListener([&] { calls.push_back("first:" + std::to_string(counter->count)); });
  HandlerId second = b->AddListener([&] { calls.push_back("second"); });
  Frame();

  Log::Clear();
  ASSERT_EQ(ui->Press("Canvas/Level1"), "");
  // Scene bindings run first, a broken one is logged and the rest go on.
  EXPECT_EQ(counter->count, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "second"}));
  EXPECT_EQ(Log::Count("Button on Canvas/Level1: ClickCounter has no operation 'NoSuchOperation'"), 1);

  // A handler id is good for one removal; using it again reports false and leaves the other
  // listeners in place.
  EXPECT_TRUE(b->RemoveListener(second));
  EXPECT_FALSE(b->RemoveListener(second));
  calls.clear();
  b->Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"first:2"}));

  // A refresh replaces every handler with one bound to its own data; a
  // handler that replaces the handlers mid-press leaves the press intact.
  for (int level : {3, 7}) {
    b->RemoveAllListeners();
    b->AddListener([&calls, level, b] {
      calls.push_back("level" + std::to_string(level));
      // This removes the listener that is running. It still reads its captures b and calls
      // afterwards, so the press has to keep the running closure alive until it returns.
      b->RemoveAllListeners();
      b->AddListener([&calls] { calls.push_back("replaced"); });
    });
  }
  calls.clear();
  b->Click();
  b->Click();
  // The second round of the loop removed the level 3 listener, so the first click runs level 7
  // alone. The replacement added during that click waits for the next one.
  EXPECT_EQ(calls, (std::vector<std::string>{"level7", "replaced"}));
  EXPECT_EQ(b->ListenerCount(), 1u);
}

TEST_F(UiSystemTest, ToggleRaisesChangesAndSetsSilently) {
  SceneObject* o = Element("Sound", CanvasObject(), Vec2(200, 200), Vec2(100, 100));
  o->AddComponent<UiImage>();
  auto* t = o->AddComponent<Toggle>();
  auto* counter = o->AddComponent<ClickCounter>();
  t->onValueChanged.push_back(Bind("Record"));
  SceneObject* mark = Element("Check", *o, Vec2(50, 50), Vec2(60, 60));
  mark->AddComponent<UiImage>();
  t->checkmark = mark;
  std::vector<bool> seen;
  t->AddListener([&](bool on) { seen.push_back(on); });
  Frame();
  // Taken while the toggle is off, as the baseline for the checkmark's extra vertices.
  size_t offVertices = ui->DrawList().vertices.size();

  t->SetIsOn(true);
  t->SetIsOn(true);  // no change, no call
  EXPECT_EQ(seen, (std::vector<bool>{true}));
  EXPECT_EQ(counter->states, (std::vector<bool>{true}));  // the bound operation gets the state
  Frame();
  EXPECT_GT(ui->DrawList().vertices.size(), offVertices);  // the checkmark shows

  // Neither the listener nor the binding hears of this change, which is why no false stands
  // between the two true entries further down.
  t->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(t->IsOn());
  EXPECT_EQ(seen.size(), 1u);

  // Press looks for a control on the named object itself and does not climb to the parent, unlike
  // the tap on the same checkmark below.
  ASSERT_EQ(ui->Press("Canvas/Sound/Check"), "press: Canvas/Sound/Check has no enabled Button or Toggle");
  Frame();
  ASSERT_EQ(ui->Press("Canvas/Sound"), "");
  EXPECT_TRUE(t->IsOn());
  EXPECT_EQ(seen, (std::vector<bool>{true, true}));
  // The checkmark belongs to the toggle: tapping it flips the toggle.
  Frame();
  Tap(mark->GetComponent<UiRect>()->ScreenRect().Center());
  EXPECT_FALSE(t->IsOn());
  EXPECT_EQ(counter->states, (std::vector<bool>{true, true, false}));
}

TEST_F(UiSystemTest, ProgressBarClampsSnapsAndDrivesItsFill) {
  SceneObject* o = Element("Bar", CanvasObject(), Vec2(500, 100), Vec2(400, 40));
  auto* img = o->AddComponent<UiImage>();
  img->fillMethod = ImageFill::Horizontal;
  auto* bar = o->AddComponent<ProgressBar>();
  bar->fill = img;

  struct Case { float min, max; bool whole; float set, expected; };
  // Whole numbers round halves to the even neighbour: 42.5 gives 42 but 43.5 gives 44. With the
  // limits reversed, 30 is kept because it lies between 100 and 0. NaN ends up at the minimum.
  const Case cases[] = {
      {0, 100, false, 42.5f, 42.5f}, {0, 100, false, 150, 100}, {0, 100, false, -3, 0},
      {0, 100, true, 42.5f, 42},     {0, 100, true, 43.5f, 44}, {0, 100, true, 99.6f, 100},
      {0, 3, true, 2.4f, 2},         {1, 3, true, -5, 1},       {100, 0, false, 30, 30},
      {0, 1, false, NAN, 0},
  };
  for (const auto& c : cases) {
    // The limits are plain fields, so they have to be in place before SetValue, which conforms the
    // value to what they hold at that moment.
    bar->minValue = c.min;
    bar->maxValue = c.max;
    bar->wholeNumbers = c.whole;
    bar->SetValue(c.set);
    EXPECT_FLOAT_EQ(bar->GetValue(), c.expected) << c.min << ".." << c.max << " set " << c.set;
  }
  bar->minValue = 0;
  bar->maxValue = 112;
  bar->wholeNumbers = true;
  // The fill follows at once, without a frame: 56 / 112 = 0.5.
  bar->SetValue(56);
  EXPECT_FLOAT_EQ(img->fillAmount, 0.5f);
  // Scene data writes the raw field; the bar conforms it on its frame.
  ASSERT_EQ(SetField(*bar, "value", Value(500.0f)), "");
  Frame();
  EXPECT_FLOAT_EQ(bar->GetValue(), 112);
  EXPECT_FLOAT_EQ(img->fillAmount, 1.0f);
}

TEST_F(UiSystemTest, GroupOpacityFadesTheSubtree) {
  SceneObject* panel = engine.CreateObject("Panel", &CanvasObject());
  auto* g = panel->AddComponent<UiGroup>();
  SceneObject* box = Element("Box", *panel, Vec2(100, 100), Vec2(50, 50));
  box->AddComponent<UiImage>()->color = Color{1, 0, 0, 1};
  g->alpha = 0.5f;
  Frame();
  ASSERT_FALSE(ui->DrawList().vertices.empty());
  // The top byte of a vertex colour is its alpha: 0.5 * 255 = 127.5, rounded to 128.
  EXPECT_EQ(ui->DrawList().vertices[0].rgba >> 24, 128u);
  // A fully faded group produces no vertices at all, rather than transparent ones.
  g->alpha = 0;
  Frame();
  EXPECT_TRUE(ui->DrawList().vertices.empty());
}

// The ad test panel's way of drawing: a shared style and pixel rectangles.
class GuiPanel : public Component {
  HC_COMPONENT(GuiPanel)
 public:
  std::vector<std::string> pressed;
  void OnGui() override {
    float w = Gui::ScreenWidth(), h = Gui::ScreenHeight();
    Gui::ButtonStyle().fontSize = static_cast<int>(w * 0.035f);
    for (int row = 0; row < 2; ++row) {
      std::string label = row == 0 ? "Request\nBanner" : "Hide\nBanner";
      // Rects scale with the window: at 800 by 600, row 1 starts at (0.05 + 0.175) * 600 = 135 and
      // is 0.15 * 600 = 90 high. Button answers true in the pass that takes the completed press.
      if (Gui::Button({0.1f * w, (0.05f + 0.175f * row) * h, 0.35f * w, 0.15f * h}, label)) pressed.push_back(label);
    }
  }
};

TEST_F(UiSystemTest, ImmediateButtonsDrawAtPixelRectsAndReportPresses) {
  input->SetScreenSize(800, 600);
  auto* panel = engine.CreateObject("Panel")->AddComponent<GuiPanel>();
  Frame();
  EXPECT_EQ(ui->ButtonStyle().fontSize, 28);
  ASSERT_EQ(ui->GuiButtons().size(), 2u);
  EXPECT_EQ(ui->GuiButtons()[1].rect, (Rect2D{80, 135, 280, 90}));

  // Row 1 spans x 80 to 360 and y 135 to 225, so this point lands on the "Hide" button.
  Command("pointer tap 200 180");
  Frame();
  EXPECT_TRUE(panel->pressed.empty());  // down only
  Frame();
  EXPECT_EQ(panel->pressed, (std::vector<std::string>{"Hide\nBanner"}));

  // The label must match in full, line break included. The press reaches the panel in its next
  // OnGui pass, so a frame has to run before the result can be read.
  EXPECT_EQ(ui->PressGui("Request\nBanner"), "");
  Frame();
  EXPECT_EQ(panel->pressed.back(), "Request\nBanner");
  EXPECT_EQ(ui->PressGui("Nothing"), "press: the last immediate GUI pass drew no button labelled 'Nothing'");
  // Immediate buttons lie over the retained UI.
  EXPECT_TRUE(ui->IsOverUi(Vec2(200, 180)));
}

TEST_F(UiSystemTest, AnOverlayTakesThePointerFromButtonsAndImmediateButtons) {
  Button* under = MakeButton("Play", CanvasObject(), Vec2(960, 540));
  int presses = 0;
  under->AddListener([&] { ++presses; });
  auto* panel = engine.CreateObject("Panel")->AddComponent<GuiPanel>();
  bool covering = true;  // stands for a full-screen ad
  // The flag is captured by reference, so clearing it below lifts the overlay without another
  // SetOverlay call. The point is ignored, which makes the whole window count as covered.
  ui->SetOverlay([&](Vec2) { return covering; });
  Frame();

  Tap(CenterOf(*under));
  // In this 1920 by 1080 window row 0 spans x 192 to 672 and y 54 to 216, so the point is on
  // "Request" and clear of Play.
  Tap(Vec2(200, 180));  // on an immediate button
  EXPECT_EQ(presses, 0);
  EXPECT_TRUE(panel->pressed.empty());
  EXPECT_EQ(ui->Press("Canvas/Play"), "press: Canvas/Play is covered by an overlay (an ad?)");
  EXPECT_TRUE(ui->IsOverUi(Vec2(5, 1075)));  // the touch stick stays away too

  covering = false;
  Tap(CenterOf(*under));
  Tap(Vec2(200, 180));
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(panel->pressed.size(), 1u);
  EXPECT_FALSE(ui->IsOverUi(Vec2(5, 1075)));
}


// A banner's strip is kept free: the canvas is laid out and scaled in the
// rest of the window, so a widget at the top edge moves below the strip; a
// bleeding backdrop still reaches the window's edges (drawn and hit there)
// while its own children stay in the free area.
TEST_F(UiSystemTest, ReservedEdgesKeepWidgetsOutOfTheStripButBackdropsBleed) {
  SceneObject* backdrop = engine.CreateObject("Backdrop", &CanvasObject());
  auto* br = backdrop->AddComponent<UiRect>();
  br->anchorMin = Vec2(0);
  br->anchorMax = Vec2(1);
  br->size = Vec2(0);
  br->bleed = true;
  auto* dim = backdrop->AddComponent<UiImage>();
  SceneObject* title = Element("Title", *backdrop, Vec2(960, 50), Vec2(400, 100));  // touches the top edge
  Vec2 edges{0, 0};
  ui->SetReservedEdges([&](Vec2) { return edges; });
  Frame();
  EXPECT_EQ(title->GetComponent<UiRect>()->ScreenRect(), (Rect2D{760, 0, 400, 100}));

  canvas->fit = true;
  edges = {108, 54};  // a tenth of the height at the top, a twentieth at the bottom
  Frame();
  EXPECT_EQ(ui->SafeArea(), (Rect2D{0, 108, 1920, 918}));
  EXPECT_FLOAT_EQ(canvas->Scale(), 918.0f / 1080.0f);
  const Rect2D t = title->GetComponent<UiRect>()->ScreenRect();
  EXPECT_GE(t.y, 108 - 0.01f);
  EXPECT_EQ(br->ScreenRect(), ui->SafeArea());
  // The backdrop's picture covers the whole window, strips included.
  float top = 1e9f, bottom = -1e9f;
  for (const Vertex2D& v : ui->DrawList().vertices) top = std::min(top, v.y), bottom = std::max(bottom, v.y);
  EXPECT_FLOAT_EQ(top, 0);
  EXPECT_FLOAT_EQ(bottom, 1080);
  EXPECT_EQ(ui->HitTest(Vec2(10, 20)).object, backdrop);
  // No dimming picture is up until one says it dims the overlay too.
  EXPECT_EQ(ui->OverlayDim(), 0);
  dim->color = Color{0, 0, 0, 0.6f};
  dim->dimsOverlay = true;
  Frame();
  EXPECT_FLOAT_EQ(ui->OverlayDim(), 0.6f);
  backdrop->SetActive(false);
  Frame();
  EXPECT_EQ(ui->OverlayDim(), 0);
}

// A row centres its shown children and closes up when one hides.
TEST_F(UiSystemTest, ARowCentresItsShownChildren) {
  SceneObject* row = Element("Row", CanvasObject(), Vec2(960, 900), Vec2(840, 110));
  row->AddComponent<UiRow>()->spacing = 40;
  SceneObject* a = Element("Unlock", *row, Vec2(0), Vec2(400, 110));
  SceneObject* b = Element("Next", *row, Vec2(0), Vec2(400, 110));
  Frame();
  EXPECT_EQ(a->GetComponent<UiRect>()->ScreenRect(), (Rect2D{540, 845, 400, 110}));
  EXPECT_EQ(b->GetComponent<UiRect>()->ScreenRect(), (Rect2D{980, 845, 400, 110}));
  a->SetActive(false);
  Frame();
  EXPECT_EQ(b->GetComponent<UiRect>()->ScreenRect().Center(), Vec2(960, 900));
}

// Headless nothing draws the 2D layer, so it is painted only when asked for;
// what it holds then is what a drawing frame's layer held: the retained UI
// (an outlined label painted afresh, then from its memo) and the immediate
// GUI over it, its first shape joining the last plain-colour command.
TEST(UiSystemHeadless, PaintsWhenAskedWhatADrawingFrameHeld) {
  // Builds the same scene in an engine of its own; the null renderer is the one difference between
  // the runs. The draw list is returned by value, so it outlives that engine.
  auto paint = [](bool headless, bool& waited) {
    Engine engine;
    if (headless) engine.AddSystem(std::make_unique<NullRenderSystem>());
    auto* input = engine.AddSystem(std::make_unique<ScriptedInputSystem>());
    input->SetScreenSize(800, 600);
    auto* ui = engine.AddSystem(std::make_unique<UiSystem>());
    SceneObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* label = engine.CreateObject("Label", canvas);
    label->AddComponent<UiRect>()->size = Vec2(400, 80);
    auto* text = label->AddComponent<UiText>();
    text->text = "Catch 3 mice";
    text->outlineWidth = 2;
    SceneObject* plate = engine.CreateObject("Plate", canvas);
    plate->AddComponent<UiRect>()->size = Vec2(100, 50);
    plate->AddComponent<UiImage>();
    engine.CreateObject("Panel")->AddComponent<GuiPanel>();
    engine.Frame(1.0f / 60);
    engine.Frame(1.0f / 60);
    waited = ui->PaintsWhenAsked();
    return ui->DrawList();
  };
  // Both flags start at the opposite of what is expected, so a run that failed to set them would
  // be noticed.
  bool eagerWaited = true, lazyWaited = false;
  const DrawList2D eager = paint(false, eagerWaited), lazy = paint(true, lazyWaited);
  EXPECT_FALSE(eagerWaited);
  EXPECT_TRUE(lazyWaited);
  // The sizes must agree before the loop, which indexes both lists with one counter.
  ASSERT_EQ(lazy.vertices.size(), eager.vertices.size());
  for (std::size_t i = 0; i < eager.vertices.size(); ++i) {
    const Vertex2D &a = eager.vertices[i], &b = lazy.vertices[i];
    ASSERT_TRUE(a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.rgba == b.rgba) << "vertex " << i;
  }
  EXPECT_EQ(lazy.indices, eager.indices);
  ASSERT_EQ(lazy.commands.size(), eager.commands.size());
  for (std::size_t k = 0; k < eager.commands.size(); ++k) {
    EXPECT_EQ(lazy.commands[k].firstIndex, eager.commands[k].firstIndex) << "command " << k;
    EXPECT_EQ(lazy.commands[k].indexCount, eager.commands[k].indexCount) << "command " << k;
    EXPECT_EQ(lazy.commands[k].alphaTexture, eager.commands[k].alphaTexture) << "command " << k;
    // The two runs have separate engines, so texture pointers are compared for presence and not
    // for identity.
    EXPECT_EQ(lazy.commands[k].texture != nullptr, eager.commands[k].texture != nullptr) << "command " << k;
  }
}


// The smallest rectangle holding vertices [from, to) of `list` (to 0: all).
Rect2D DrawnBox(const DrawList2D& list, size_t from, size_t to = 0) {
  if (to == 0) to = list.vertices.size();
  Vec2 lo(1e9f), hi(-1e9f);
  for (size_t i = from; i < to; ++i) {
    const Vertex2D& v = list.vertices.at(i);
    lo = glm::min(lo, Vec2(v.x, v.y));
    hi = glm::max(hi, Vec2(v.x, v.y));
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void ExpectNear(const Rect2D& got, const Rect2D& want) {
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_NEAR(got.w, want.w, 0.01f);
  EXPECT_NEAR(got.h, want.h, 0.01f);
}

// A layout made for a 1280x720 window (a recorded run's) drawn in windows of
// other sizes and shapes: scaled alike both ways and centred, the strips
// blacked out, while the layout, and so what a point presses, stays as it was.
TEST_F(UiSystemTest, ALayoutDrawnFittedIntoAnotherWindowScalesAndCentresOnlyThePicture) {
  input->SetScreenSize(1280, 720);
  Button* corner = MakeButton("Corner", CanvasObject(), Vec2(1700, 960), Vec2(200, 100));
  int presses = 0;
  corner->AddListener([&] { ++presses; });
  Frame();
  const Rect2D laid = corner->Owner().GetComponent<UiRect>()->ScreenRect();
  ASSERT_EQ(ui->DrawList().vertices.size(), 4u);  // the button's picture, one quad
  ExpectNear(DrawnBox(ui->DrawList(), 0), laid);

  struct Case {
    Vec2 window;
    float scale;
    Vec2 offset;
  };
  const Case cases[] = {
      {{1920, 1080}, 1.5f, {0, 0}},         // the same shape, larger
      {{720, 1280}, 0.5625f, {0, 437.5f}},  // portrait: strips above and below
      {{1600, 720}, 1, {160, 0}},           // wider: strips left and right
      {{1280, 720}, 1, {0, 0}},             // its own size: drawn as laid out
      {{0, 0}, 1, {0, 0}},                  // none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
    ui->SetDrawWindow(c.window);
    Frame();
    EXPECT_EQ(corner->Owner().GetComponent<UiRect>()->ScreenRect(), laid);
    EXPECT_FLOAT_EQ(ui->Fit().scale, c.scale);
    EXPECT_EQ(ui->Fit().offset, c.offset);
    const DrawList2D& drawn = ui->DrawList();
    ExpectNear(DrawnBox(drawn, 0, 4), Rect2D{laid.x * c.scale + c.offset.x, laid.y * c.scale + c.offset.y,
                                             laid.w * c.scale, laid.h * c.scale});
    // The blacked-out strips reach the window's edges; none when nothing is left over.
    const bool strips = c.offset != Vec2(0);
    ASSERT_EQ(drawn.vertices.size(), strips ? 12u : 4u);
    if (strips) ExpectNear(DrawnBox(drawn, 4), Rect2D{0, 0, c.window.x, c.window.y});
    // Asking again paints the same, not scaled twice.
    EXPECT_EQ(DrawnBox(ui->DrawList(), 0, 4), DrawnBox(drawn, 0, 4));
  }

  // What the layout's pointer presses is unchanged (layout pixels).
  ui->SetDrawWindow(Vec2(720, 1280));
  Tap(laid.Center());
  EXPECT_EQ(presses, 1);

  // A clip is moved with what it clips; the window layer goes on top as painted.
  Frame();
  {
    UiPainter clipped(ui->GuiLayer());
    clipped.Rect(Rect2D{100, 100, 10, 10}, Color{1, 0, 0, 1});
  }
  DrawCommand2D& last = ui->GuiLayer().commands.back();
  last.clipX = 100, last.clipY = 101, last.clipW = 200, last.clipH = 50;
  {
    UiPainter window(ui->WindowLayer());
    window.Rect(Rect2D{10, 20, 30, 40}, Color{0, 1, 0, 1});
  }
  const DrawList2D& drawn = ui->DrawList();
  ASSERT_GE(drawn.commands.size(), 2u);
  ExpectNear(DrawnBox(drawn, drawn.vertices.size() - 4), Rect2D{10, 20, 30, 40});
  const auto clip = std::find_if(drawn.commands.begin(), drawn.commands.end(),
                                 [](const DrawCommand2D& c) { return c.clipW > 0; });
  ASSERT_NE(clip, drawn.commands.end());
  // 100 * 0.5625 = 56.25 and 101 * 0.5625 + 437.5 = 494.3: the clip grows to whole pixels.
  EXPECT_EQ((std::array{clip->clipX, clip->clipY, clip->clipW, clip->clipH}), (std::array{56, 494, 113, 29}));
}

}  // namespace
}  // namespace hc
