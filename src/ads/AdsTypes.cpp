/*
 * Adds three behaviours to the caller's registry; a new one needs its line here.
 */
#include "ads/AdsTypes.h"

#include "ads/AdsPluginScript.h"
#include "ads/DemoScene.h"
#include "ads/NativeAdsScript.h"

namespace hc {

void RegisterAdsTypes(TypeRegistry& r) {
  r.Add<AdsPluginScript>();
  r.Add<NativeAdsScript>();
  r.Add<DemoScene>();
}

}  // namespace hc
