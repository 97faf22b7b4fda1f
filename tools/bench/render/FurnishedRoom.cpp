/*
 * Assembles a fixed scene out of primitive shapes, with no random input, so each build places the
 * same objects. BuildFurnishedRoom wraps the engine in one Room and hands it by reference to the
 * helpers for tables, chairs, plants, cats and mice. A helper makes a group object at a spot in
 * the room and hangs its parts on it in local coordinates, while loose items are placed directly
 * in world coordinates. The shared count grows with both, and the camera and sun are added to it
 * at the end. The floor's surface is y = 0 and the back wall stands at positive z.
 */
#include "FurnishedRoom.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"

namespace hc {
namespace {

using S = PrimitiveShape;

// Takes 0xRRGGBB and gives an opaque colour: 0xC8643C becomes 200/255, 100/255, 60/255, or about
// 0.78, 0.39, 0.24. Bits above the lower 24 are masked off.
Color Hex(uint32_t rgb) {
  return Color{((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1};
}

// Holds only a reference to the engine, so the engine must outlive it. Pass it by reference: a
// copy would keep its own count and the total would come out short.
struct Room {
  Engine& engine;
  int count = 0;
  // Position and angles are local when a parent is given and world values otherwise; the scale is
  // local either way. The object is returned so that a caller can adjust its renderer afterwards.
  SceneObject* Add(const std::string& name, S shape, Vec3 pos, Vec3 scale, Color color, Vec3 euler = Vec3(0),
                   SceneObject* parent = nullptr) {
    SceneObject* o = engine.CreateObject(name, parent);
    if (parent) {
      o->SetLocalPosition(pos);
      o->SetLocalEulerAngles(euler);
    } else {
      o->SetPosition(pos);
      o->SetEulerAngles(euler);
    }
    o->SetLocalScale(scale);
    auto* m = o->AddComponent<MeshRenderer>();
    m->mesh = shape;
    m->color = color;
    ++count;
    return o;
  }
  // The group has no mesh of its own, yet it counts as an object, so the count is higher than the
  // number of shapes. Its scale is left alone, which lets the parts be sized in room units.
  SceneObject* Group(const std::string& name, Vec3 pos, float yaw = 0) {
    SceneObject* o = engine.CreateObject(name);
    o->SetPosition(pos);
    o->SetEulerAngles({0, yaw, 0});
    ++count;
    return o;
  }
};

// pos is the point on the floor under the table's middle and size is the outer size. The top is
// 0.08 thick and centred 0.04 below size.y, so its surface lies exactly at size.y.
void Table(Room& r, const std::string& name, Vec3 pos, Vec3 size, Color top, Color legs) {
  SceneObject* g = r.Group(name, pos);
  r.Add("Top", S::RoundedBox, {0, size.y - 0.04f, 0}, {size.x, 0.08f, size.z}, top, {}, g);
  for (int i = 0; i < 4; ++i) {
    // Bit 0 of i picks the side in x and bit 1 the side in z, so 0 to 3 visit the four corners.
    // Leg centres sit 0.08 in from the edges: a 1.8 wide table has them at x = -0.82 and 0.82.
    float x = (i & 1 ? 0.5f : -0.5f) * (size.x - 0.16f), z = (i & 2 ? 0.5f : -0.5f) * (size.z - 0.16f);
    r.Add("Leg", S::Cylinder, {x, (size.y - 0.08f) / 2, z}, {0.07f, size.y - 0.08f, 0.07f}, legs, {}, g);
  }
}

void Chair(Room& r, Vec3 pos, float yaw, Color wood, Color cushion) {
  SceneObject* g = r.Group("Chair", pos, yaw);
  r.Add("Seat", S::RoundedBox, {0, 0.45f, 0}, {0.45f, 0.06f, 0.45f}, wood, {}, g);
  r.Add("Cushion", S::RoundedBox, {0, 0.5f, 0}, {0.4f, 0.05f, 0.4f}, cushion, {}, g);
  r.Add("Back", S::RoundedBox, {0, 0.8f, -0.2f}, {0.45f, 0.5f, 0.05f}, wood, {}, g);
  for (int i = 0; i < 4; ++i) {
    float x = i & 1 ? 0.18f : -0.18f, z = i & 2 ? 0.18f : -0.18f;
    r.Add("Leg", S::Cylinder, {x, 0.21f, z}, {0.05f, 0.42f, 0.05f}, wood, {}, g);
  }
}

// height stretches only the foliage; the pot keeps its size. Each of the five balls is a fifth of
// a turn (1.256 radians) on, higher and smaller than the last: with height 0.6 their centres climb
// from 0.8 to 1.04 while the size drops from 0.38 to 0.26.
void Plant(Room& r, Vec3 pos, float height) {
  SceneObject* g = r.Group("Plant", pos);
  r.Add("Pot", S::Cylinder, {0, 0.2f, 0}, {0.4f, 0.4f, 0.4f}, Hex(0xC8643C), {}, g);
  r.Add("Soil", S::Cylinder, {0, 0.39f, 0}, {0.36f, 0.03f, 0.36f}, Hex(0x5A3A24), {}, g);
  for (int i = 0; i < 5; ++i) {
    float a = i * 1.256f;
    float h = 0.5f + height * (0.5f + 0.1f * i);
    r.Add("Leaves", S::Sphere, {0.14f * std::cos(a), h, 0.14f * std::sin(a)}, Vec3(0.38f - 0.03f * i),
          i % 2 ? Hex(0x4E9A4A) : Hex(0x62B356), {}, g);
  }
}

// Modelled with the nose towards +z, which yaw then turns. The body is pitched 90 degrees to lie
// along z. One cat adds 15 objects: the group, six single parts, and an ear, an eye and two paws
// for each side.
void Cat(Room& r, Vec3 pos, float yaw, Color fur, Color belly) {
  SceneObject* g = r.Group("Cat", pos, yaw);
  r.Add("Body", S::Capsule, {0, 0.28f, 0}, {0.3f, 0.26f, 0.3f}, fur, {90, 0, 0}, g);
  r.Add("Belly", S::Sphere, {0, 0.22f, 0.02f}, {0.24f, 0.2f, 0.4f}, belly, {}, g);
  r.Add("Head", S::Sphere, {0, 0.46f, 0.34f}, Vec3(0.28f), fur, {}, g);
  r.Add("Muzzle", S::Sphere, {0, 0.42f, 0.46f}, {0.13f, 0.09f, 0.08f}, belly, {}, g);
  r.Add("Nose", S::Sphere, {0, 0.45f, 0.5f}, Vec3(0.035f), Hex(0xE07A8A), {}, g);
  for (float side : {-1.0f, 1.0f}) {
    // side mirrors the part across x, and the roll takes the opposite sign with it, so the two
    // ears tilt as mirror images.
    r.Add("Ear", S::Cone, {side * 0.08f, 0.61f, 0.33f}, {0.09f, 0.12f, 0.06f}, fur, {0, 0, -side * 12}, g);
    r.Add("Eye", S::Sphere, {side * 0.06f, 0.49f, 0.46f}, Vec3(0.045f), Hex(0x2B2B2B), {}, g);
    for (float front : {-1.0f, 1.0f})
      r.Add("Paw", S::Capsule, {side * 0.09f, 0.08f, front * 0.17f}, {0.08f, 0.08f, 0.08f}, fur, {}, g);
  }
  r.Add("Tail", S::Capsule, {0, 0.42f, -0.32f}, {0.06f, 0.2f, 0.06f}, fur, {-35, 0, 0}, g);
}

// Faces +z like the cat, with the snout pitched 90 degrees and the tail 80, so both lie along the
// body. It adds six objects.
void Mouse(Room& r, Vec3 pos, float yaw) {
  SceneObject* g = r.Group("Mouse", pos, yaw);
  r.Add("Body", S::Sphere, {0, 0.06f, 0}, {0.1f, 0.09f, 0.16f}, Hex(0x9E9A94), {}, g);
  r.Add("Snout", S::Cone, {0, 0.06f, 0.09f}, {0.05f, 0.07f, 0.05f}, Hex(0x9E9A94), {90, 0, 0}, g);
  for (float side : {-1.0f, 1.0f})
    r.Add("Ear", S::Sphere, {side * 0.035f, 0.12f, 0.04f}, {0.04f, 0.04f, 0.015f}, Hex(0xE8A0A8), {}, g);
  r.Add("Tail", S::Cylinder, {0, 0.03f, -0.14f}, {0.012f, 0.14f, 0.012f}, Hex(0xD99CA0), {80, 0, 0}, g);
}

}  // namespace

// Only adds to the scene and clears nothing, so a second call on the same engine would put another
// room on top of the first.
int BuildFurnishedRoom(Engine& engine) {
  Room r{engine};
  const Color wood = Hex(0xB07A4A), darkWood = Hex(0x7A5233), cream = Hex(0xF2E4CC);

  // Floor planks and walls.
  // Planks with hairline gaps over a dark base, so the seams read as grooves.
  // Nothing lies below the floor, so it casts no shadow: that spares the
  // shadow map a full-size layer of pixels.
  auto noShadow = [](SceneObject* o) { o->GetComponent<MeshRenderer>()->castShadows = false; };
  // The base's top is at -0.07 while the planks reach down to -0.1, so a gap shows dark base and
  // never a hole. noShadow needs a MeshRenderer on its object: pass it what Add returns, not a
  // group.
  noShadow(r.Add("FloorBase", S::Box, {0, -0.12f, 0}, {12, 0.1f, 10}, Hex(0x5A3A22)));
  // Twenty planks at a pitch of 0.6 fill the width of 12, with centres from -5.7 to 5.7. Each is
  // 0.585 wide, which leaves gaps of 0.015.
  for (int i = 0; i < 20; ++i)
    noShadow(r.Add("Plank", S::Box, {-6 + 0.3f + i * 0.6f, -0.05f, 0}, {0.585f, 0.1f, 10},
                   i % 3 == 0 ? Hex(0xC9935E) : i % 3 == 1 ? Hex(0xBF8A55) : Hex(0xD19D68)));
  // Only the back and left sides get walls; the other two stay open, so the camera at z = -7.6 can
  // see in. The inner faces are at z = 5 and x = -6.
  r.Add("BackWall", S::Box, {0, 1.6f, 5.1f}, {12.4f, 3.2f, 0.2f}, cream);
  r.Add("LeftWall", S::Box, {-6.1f, 1.6f, 0}, {0.2f, 3.2f, 10.4f}, Hex(0xEAD7BC));
  // Both skirtings reach 0.005 into their wall, so no slit shows behind them.
  r.Add("Skirting", S::Box, {0, 0.06f, 4.98f}, {12, 0.12f, 0.05f}, Hex(0xFFF6E8));
  r.Add("Skirting", S::Box, {-5.98f, 0.06f, 0}, {0.05f, 0.12f, 10}, Hex(0xFFF6E8));
  // A window in the back wall and two pictures on the left one.
  r.Add("Window", S::Box, {2.4f, 1.8f, 4.99f}, {1.8f, 1.3f, 0.04f}, Hex(0xBFE3F5));
  // The bars stand on the pane's two edges and its middle, and their front at z = 4.93 is 0.04
  // nearer the room than the pane's at 4.97.
  for (float x : {1.5f, 2.4f, 3.3f}) r.Add("Frame", S::Box, {x, 1.8f, 4.96f}, {0.08f, 1.4f, 0.06f}, Hex(0xFFFFFF));
  for (float y : {1.15f, 2.45f}) r.Add("Frame", S::Box, {2.4f, y, 4.96f}, {1.9f, 0.08f, 0.06f}, Hex(0xFFFFFF));
  r.Add("Sill", S::Box, {2.4f, 1.1f, 4.9f}, {2.1f, 0.06f, 0.2f}, Hex(0xFFFFFF));
  r.Add("Picture", S::Box, {-5.97f, 1.9f, 1.2f}, {0.04f, 0.7f, 0.9f}, Hex(0x6C8EBF));
  r.Add("Picture", S::Box, {-5.97f, 1.75f, -0.4f}, {0.04f, 0.5f, 0.5f}, Hex(0xE3A857));

  // Rug, sofa and coffee table.
  r.Add("Rug", S::RoundedBox, {-2.2f, 0.01f, 0.6f}, {3.4f, 0.02f, 2.4f}, Hex(0xC2503C));
  // Its top is at 0.03, a hundredth above the outer rug's, so the two surfaces do not flicker
  // through each other.
  r.Add("RugInner", S::RoundedBox, {-2.2f, 0.02f, 0.6f}, {2.8f, 0.02f, 1.8f}, Hex(0xE8A04A));
  // Turned 180 degrees, so the back at local z = -0.35 ends up at world z = 4.25, towards the
  // wall, and the seat faces the room.
  SceneObject* sofa = r.Group("Sofa", {-2.2f, 0, 3.9f}, 180);
  const Color sofaColor = Hex(0x4F7CA8), sofaDark = Hex(0x3F6790);
  r.Add("Base", S::RoundedBox, {0, 0.25f, 0}, {2.6f, 0.4f, 0.9f}, sofaDark, {}, sofa);
  r.Add("Back", S::RoundedBox, {0, 0.7f, -0.35f}, {2.6f, 0.7f, 0.25f}, sofaColor, {}, sofa);
  for (float side : {-1.0f, 1.0f}) r.Add("Arm", S::RoundedBox, {side * 1.2f, 0.55f, 0}, {0.25f, 0.45f, 0.9f}, sofaColor, {}, sofa);
  for (float x : {-0.55f, 0.55f}) r.Add("Cushion", S::RoundedBox, {x, 0.5f, 0.05f}, {1.05f, 0.16f, 0.75f}, sofaColor, {}, sofa);
  r.Add("Pillow", S::RoundedBox, {-0.85f, 0.72f, -0.12f}, {0.4f, 0.35f, 0.12f}, Hex(0xF2C14E), {0, 0, 10}, sofa);
  for (float x : {-1.2f, 1.2f})
    for (float z : {-0.35f, 0.35f}) r.Add("Foot", S::Cylinder, {x, 0.03f, z}, {0.08f, 0.06f, 0.08f}, darkWood, {}, sofa);
  Table(r, "CoffeeTable", {-2.2f, 0, 0.7f}, {1.4f, 0.45f, 0.8f}, wood, darkWood);
  // The things on the table are not its children, so their heights include its 0.45: a mug 0.12
  // high is centred at 0.51. Whoever moves the table must move them too.
  r.Add("Mug", S::Cylinder, {-2.5f, 0.51f, 0.8f}, {0.1f, 0.12f, 0.1f}, Hex(0xFFFFFF));
  r.Add("Milk", S::Cylinder, {-2.5f, 0.56f, 0.8f}, {0.085f, 0.01f, 0.085f}, Hex(0xFFFDF5));
  r.Add("Book", S::Box, {-1.8f, 0.48f, 0.6f}, {0.3f, 0.05f, 0.22f}, Hex(0x2E6B5E), {0, 20, 0});
  r.Add("Vase", S::Sphere, {-1.9f, 0.55f, 0.85f}, {0.16f, 0.2f, 0.16f}, Hex(0x7FB7BE));

  // TV corner.
  SceneObject* tv = r.Group("TVStand", {-5.4f, 0, 0.8f}, 90);
  r.Add("Cabinet", S::RoundedBox, {0, 0.25f, 0}, {1.8f, 0.5f, 0.5f}, darkWood, {}, tv);
  for (float x : {-0.45f, 0.45f}) r.Add("Door", S::Box, {x, 0.25f, 0.255f}, {0.85f, 0.4f, 0.02f}, wood, {}, tv);
  r.Add("Screen", S::RoundedBox, {0, 1.05f, 0}, {1.5f, 0.85f, 0.08f}, Hex(0x22262B), {}, tv);
  r.Add("Glass", S::Box, {0, 1.05f, 0.045f}, {1.38f, 0.74f, 0.01f}, Hex(0x33414F), {}, tv);
  r.Add("Neck", S::Cylinder, {0, 0.56f, 0}, {0.08f, 0.12f, 0.08f}, Hex(0x22262B), {}, tv);

  // Bookshelf against the back wall, full of books.
  SceneObject* shelf = r.Group("Bookshelf", {-4.6f, 0, 4.75f}, 180);
  r.Add("Side", S::Box, {-0.7f, 1.0f, 0}, {0.06f, 2.0f, 0.4f}, darkWood, {}, shelf);
  r.Add("Side", S::Box, {0.7f, 1.0f, 0}, {0.06f, 2.0f, 0.4f}, darkWood, {}, shelf);
  r.Add("BackPanel", S::Box, {0, 1.0f, -0.19f}, {1.4f, 2.0f, 0.02f}, wood, {}, shelf);
  const Color bookColors[] = {Hex(0xC0392B), Hex(0x2980B9), Hex(0x27AE60), Hex(0xF39C12), Hex(0x8E44AD), Hex(0xECE1C8)};
  for (int level = 0; level < 4; ++level) {
    float y = 0.05f + level * 0.5f;
    r.Add("Board", S::Box, {0, y, 0}, {1.36f, 0.04f, 0.38f}, darkWood, {}, shelf);
    // The fourth board, at 1.55, gets no books.
    if (level == 3) break;
    for (int b = 0; b < 12; ++b) {
      // The remainder scatters heights between 0.28 and 0.38 without a random generator: level 1,
      // b = 3 gives 1.32, so 0.32 and a height of 0.312. The tallest still fits the 0.46 between
      // two boards.
      float h = 0.28f + 0.1f * std::fmod(b * 0.37f + level * 0.21f, 1.0f);
      // y + 0.02 is the board's top, so each book stands on it. The colours shift by two from
      // shelf to shelf, and books 4 and 9 of each row lean by 8 degrees.
      r.Add("Book", S::Box, {-0.6f + b * 0.105f, y + 0.02f + h / 2, 0}, {0.09f, h, 0.28f},
            bookColors[(b + level * 2) % 6], {0, 0, b % 5 == 4 ? 8.0f : 0}, shelf);
    }
  }
  r.Add("Board", S::Box, {0, 1.98f, 0}, {1.46f, 0.05f, 0.42f}, darkWood, {}, shelf);

  // Dining table with chairs by the window.
  Table(r, "DiningTable", {2.4f, 0, 2.6f}, {1.8f, 0.78f, 1.0f}, wood, darkWood);
  // Bit 0 picks left or right, bit 1 the far row. The rows stand 0.85 either side of the table's
  // middle at z = 2.6, and the far one is turned round to face it.
  for (int i = 0; i < 4; ++i) {
    float x = 2.4f + (i & 1 ? 0.5f : -0.5f);
    bool far = i & 2;
    Chair(r, {x, 0, far ? 3.45f : 1.75f}, far ? 180.0f : 0.0f, darkWood, Hex(0xE2725B));
  }
  r.Add("Bowl", S::Sphere, {2.4f, 0.82f, 2.6f}, {0.4f, 0.14f, 0.4f}, Hex(0xF5F0E6));
  const Color fruit[] = {Hex(0xE74C3C), Hex(0xF1C40F), Hex(0xE67E22), Hex(0x9BC53D)};
  // Six fruits at 1.05 radians apart make roughly one full ring; the colours wrap round after
  // four.
  for (int i = 0; i < 6; ++i)
    r.Add("Fruit", S::Sphere, {2.4f + 0.09f * std::cos(i * 1.05f), 0.9f, 2.6f + 0.09f * std::sin(i * 1.05f)}, Vec3(0.1f), fruit[i % 4]);
  for (float x : {1.9f, 2.9f}) {
    r.Add("Plate", S::Cylinder, {x, 0.79f, 2.35f}, {0.26f, 0.01f, 0.26f}, Hex(0xFFFFFF));
    r.Add("Glass", S::Cylinder, {x + 0.2f, 0.85f, 2.25f}, {0.07f, 0.14f, 0.07f}, Hex(0xD6EEF5));
  }

  // Kitchen corner: counters, fridge, stools.
  for (int i = 0; i < 4; ++i) {
    // The pitch of 0.9 equals the worktop's width, so the worktops join into one surface, while
    // the 0.88 cabinets leave narrow gaps. Yaw -90 points the handles into the room.
    SceneObject* c = r.Group("Counter", {5.5f, 0, 4.5f - i * 0.9f}, -90);
    r.Add("Cabinet", S::Box, {0, 0.42f, 0}, {0.88f, 0.84f, 0.6f}, Hex(0xF4EFE6), {}, c);
    r.Add("Worktop", S::Box, {0, 0.87f, 0.02f}, {0.9f, 0.06f, 0.66f}, Hex(0x8C8C8C), {}, c);
    r.Add("Handle", S::Cylinder, {0, 0.7f, 0.31f}, {0.03f, 0.3f, 0.03f}, Hex(0x555555), {0, 0, 90}, c);
  }
  SceneObject* fridge = r.Group("Fridge", {5.45f, 0, 0.4f}, -90);
  r.Add("Body", S::RoundedBox, {0, 0.95f, 0}, {0.8f, 1.9f, 0.7f}, Hex(0xF9F9F9), {}, fridge);
  r.Add("Gap", S::Box, {0, 1.25f, 0.351f}, {0.78f, 0.02f, 0.01f}, Hex(0xBBBBBB), {}, fridge);
  for (float y : {0.8f, 1.55f}) r.Add("Handle", S::Cylinder, {0.3f, y, 0.38f}, {0.04f, 0.35f, 0.04f}, Hex(0x9A9A9A), {}, fridge);
  // The worktop's surface is at 0.9, so each item here is centred at 0.9 plus half its height.
  r.Add("Kettle", S::Sphere, {5.5f, 1.02f, 3.6f}, {0.22f, 0.24f, 0.22f}, Hex(0xD64541));
  r.Add("Toaster", S::RoundedBox, {5.5f, 1.0f, 2.7f}, {0.3f, 0.2f, 0.2f}, Hex(0xBDC3C7));
  // Borrows the first three fruit colours; that array holds four, so more than four jars would
  // read past its end.
  for (int i = 0; i < 3; ++i) r.Add("Jar", S::Cylinder, {5.55f, 1.0f, 4.4f - i * 0.18f}, {0.12f, 0.2f, 0.12f}, fruit[i]);

  // Lamps and plants.
  SceneObject* lamp = r.Group("FloorLamp", {-0.6f, 0, 4.2f});
  r.Add("Base", S::Cylinder, {0, 0.02f, 0}, {0.35f, 0.04f, 0.35f}, Hex(0x333333), {}, lamp);
  r.Add("Pole", S::Cylinder, {0, 0.8f, 0}, {0.04f, 1.6f, 0.04f}, Hex(0x333333), {}, lamp);
  r.Add("Shade", S::Cone, {0, 1.65f, 0}, {0.5f, 0.4f, 0.5f}, Hex(0xF7E3B5), {}, lamp);
  Plant(r, {-5.4f, 0, 4.4f}, 0.6f);
  Plant(r, {0.6f, 0, 4.5f}, 0.9f);
  Plant(r, {4.6f, 0, -3.5f}, 0.5f);

  // Toys, a cat bed and a food bowl.
  r.Add("CatBed", S::Cylinder, {0.8f, 0.08f, -1.8f}, {0.9f, 0.16f, 0.9f}, Hex(0x9B59B6));
  r.Add("Cushion", S::Cylinder, {0.8f, 0.13f, -1.8f}, {0.75f, 0.08f, 0.75f}, Hex(0xE8D5F0));
  r.Add("FoodBowl", S::Cylinder, {4.2f, 0.05f, 0.9f}, {0.3f, 0.1f, 0.3f}, Hex(0x3498DB));
  r.Add("Milk", S::Cylinder, {4.2f, 0.1f, 0.9f}, {0.25f, 0.01f, 0.25f}, Hex(0xFFFDF5));
  for (int i = 0; i < 5; ++i)
    r.Add("Ball", S::Sphere, {-0.2f + i * 0.7f, 0.08f, -3.2f + (i % 2) * 0.5f}, Vec3(0.16f), fruit[i % 4]);
  r.Add("Box", S::Box, {-4.6f, 0.25f, -3.2f}, {0.7f, 0.5f, 0.6f}, Hex(0xC8A165), {0, 25, 0});
  r.Add("Box", S::Box, {-4.5f, 0.7f, -3.15f}, {0.5f, 0.4f, 0.45f}, Hex(0xD6B27A), {0, 40, 0});

  // The cat, two kittens and the mice.
  Cat(r, {-0.4f, 0, -1.0f}, 200, Hex(0xE8974A), Hex(0xFBE3C8));
  // Lifted by 0.1 because its spot lies within the cat bed's radius of 0.45.
  Cat(r, {1.2f, 0.1f, -1.7f}, 120, Hex(0x6E6E73), Hex(0xD8D8DC));
  Cat(r, {3.2f, 0, -0.6f}, 250, Hex(0x2F2F33), Hex(0xF0F0F0));
  Mouse(r, {1.8f, 0, 0.4f}, 30);
  Mouse(r, {-3.6f, 0, -1.8f}, 140);
  Mouse(r, {4.6f, 0, 2.0f}, 260);

  // Coins in a trail across the floor, and the key with its sparkle.
  for (int i = 0; i < 24; ++i) {
    // Dividing by one less than the number of coins makes t reach exactly 1 at the last, so x runs
    // from -4.5 to 4.5. Change both numbers together.
    float t = i / 23.0f;
    Vec3 p(-4.5f + 9 * t, 0.2f, -3.8f + 2.2f * std::sin(t * 6.0f) + 1.5f * t);
    // The 90 degree pitch stands the coin on its edge, and the 15 degrees added per coin make one
    // full turn over the 24.
    r.Add("Coin", S::Cylinder, p, {0.22f, 0.04f, 0.22f}, Hex(0xF5C518), {90, i * 15.0f, 0});
  }
  SceneObject* key = r.Group("Key", {-1.0f, 0.35f, -2.6f}, 30);
  r.Add("Bow", S::Cylinder, {0, 0, 0}, {0.16f, 0.04f, 0.16f}, Hex(0xF1C40F), {90, 0, 0}, key);
  r.Add("Shaft", S::Box, {0.2f, 0, 0}, {0.3f, 0.05f, 0.04f}, Hex(0xF1C40F), {}, key);
  r.Add("Tooth", S::Box, {0.31f, -0.05f, 0}, {0.04f, 0.08f, 0.04f}, Hex(0xF1C40F), {}, key);
  // The emitter sits on the group rather than on a part, so the sparkle follows the key as a
  // whole.
  key->AddComponent<ParticleEmitter>()->rate = 14;
  r.Add("Gate", S::RoundedBox, {5.9f, 1.0f, -2.6f}, {0.1f, 2.0f, 1.0f}, Hex(0x8E5B3A));

  // Camera and sun.
  SceneObject* eye = engine.CreateObject("MainCamera");
  eye->tag = "MainCamera";
  eye->SetPosition({3.6f, 4.6f, -7.6f});
  // LookAt aims from where the object is, so the position has to be set first.
  eye->LookAt({-0.6f, 0.6f, 1.2f});
  auto* cam = eye->AddComponent<Camera>();
  cam->fieldOfView = 55;
  cam->fog = true;
  // The point looked at is about 10.5 away and stays clear; the far left corner, about 16.5 away,
  // is just past the start.
  cam->fogStart = 14;
  cam->fogEnd = 40;
  SceneObject* sun = engine.CreateObject("Sun");
  sun->SetEulerAngles({45, 35, 0});
  auto* light = sun->AddComponent<Light>();
  light->shadowDistance = 18;
  // These two were made on the engine directly, past Room's counting. The total comes to 318.
  r.count += 2;
  return r.count;
}

}  // namespace hc
