/*
 * Steps through the child objects one at a time, wrapping at both ends. Both buttons only move
 * selectedObject and leave the rest to SelectedObejct, which switches the children, stores the
 * position and has the shop show that cat's price and stats.
 */
#include "frontend/CatsDisplayManager.h"

#include "frontend/CatSelectionDataManager.h"
#include "progress/PrefsKeys.h"

namespace hc {

void CatsDisplayManager::OnStart() {
  totalCash = PrefsKeys::cash.Get();
  SelectedObejct();
}

void CatsDisplayManager::nextBtn() {
  // With 4 children, position 2 goes to 3 and position 3 goes back to 0.
  if (selectedObject < Owner().ChildCount() - 1) ++selectedObject;
  else selectedObject = 0;
  SelectedObejct();
}

void CatsDisplayManager::previousBtn() {
  if (selectedObject > 0) --selectedObject;
  else selectedObject = Owner().ChildCount() - 1;
  SelectedObejct();
}

void CatsDisplayManager::SelectedObejct() {
  const auto& children = Owner().Children();
  for (int p = 0; p < static_cast<int>(children.size()); ++p) {
    if (p == selectedObject) {
      children[p]->SetActive(true);
      // Stored before the shop is told, because its buy and select steps read the position from
      // here.
      PrefsKeys::index.Set(p);
      if (CatSelectionDataManager* shop = CatSelectionDataManager::instance.Get()) shop->DisplayPrice(p);
    } else {
      children[p]->SetActive(false);
    }
  }
}

void CatsDisplayManager::Describe(TypeBuilder<CatsDisplayManager>& b) {
  b.Field("selectedObject", &CatsDisplayManager::selectedObject)
      .Field("totalCash", &CatsDisplayManager::totalCash)
      .Operation("nextBtn", &CatsDisplayManager::nextBtn)
      .Operation("previousBtn", &CatsDisplayManager::previousBtn)
      .Operation("SelectedObejct", &CatsDisplayManager::SelectedObejct);
}

}  // namespace hc
