#pragma once
// A furnished living room with a kitchen corner, a cat, mice, coins and a
// sparkling key: about 300 objects made of the built-in shapes, lit by a low
// sun. Used by the render benchmark and for judging the look.
namespace hc {

class Engine;

// Builds the room in the engine's active scene; returns the object count.
int BuildFurnishedRoom(Engine& engine);

}  // namespace hc
