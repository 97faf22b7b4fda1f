/*
 * Forwards immediate-mode calls to the current UiSystem and still gives a defined result when
 * there is none: a button reads as not pressed, a label draws nothing, and the screen measures
 * 1920 by 1080.
 */
#include "platform/ui/Gui.h"

namespace hc {

GuiStyle& Gui::ButtonStyle() {
  if (UiSystem* ui = UiSystem::Current()) return ui->ButtonStyle();
  static GuiStyle detached;  // no UI system: nothing draws, but callers may still style
  return detached;
}

bool Gui::Button(const Rect2D& r, std::string_view label) {
  UiSystem* ui = UiSystem::Current();
  return ui && ui->GuiButton(r, label);
}

void Gui::Label(const Rect2D& r, std::string_view text, Color color) {
  if (UiSystem* ui = UiSystem::Current()) ui->GuiLabel(r, text, color);
}

float Gui::ScreenWidth() {
  UiSystem* ui = UiSystem::Current();
  return ui ? ui->ScreenSize().x : 1920.0f;
}

float Gui::ScreenHeight() {
  UiSystem* ui = UiSystem::Current();
  return ui ? ui->ScreenSize().y : 1080.0f;
}

}  // namespace hc
