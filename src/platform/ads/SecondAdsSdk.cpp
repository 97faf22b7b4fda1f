/*
 * Forwards the static SDK calls to the current simulated service and converts error codes to and
 * from their names. The event set lives here and not in the service, so subscriptions need no
 * service to exist.
 */
#include "platform/ads/SecondAdsSdk.h"

#include <iterator>

#include "platform/ads/backend/SimulatedAdService.h"

namespace hc::secondads {

namespace {
// Indexed by enum value, so the order must match ImpressionError.
const char* kImpression[] = {"Internal",         "InternetUnavailable", "TooManyConnections",       "WrongOrientation",
                             "NetworkFailure",   "NoAdFound",           "SessionNotStarted",        "ImpressionAlreadyVisible",
                             "AssetDownloadFailure", "Cancelled"};
// Same rule for ClickError: "Internal" is 3 here but 0 above.
const char* kClick[] = {"UriInvalid", "UriUnrecognized", "AgeGateFailure", "Internal"};

// Exact, case-sensitive search whose index becomes the code: "NoAdFound" matches at 5. Unknown
// text returns false and leaves out untouched.
template <class E, size_t N>
bool ParseName(const char* (&names)[N], const std::string& text, E& out) {
  for (size_t i = 0; i < N; ++i)
    if (text == names[i]) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}
}  // namespace

const char* ToString(ImpressionError e) { return kImpression[static_cast<int>(e)]; }
const char* ToString(ClickError e) { return kClick[static_cast<int>(e)]; }
bool ParseImpressionError(const std::string& text, ImpressionError& out) { return ParseName(kImpression, text, out); }
bool ParseClickError(const std::string& text, ClickError& out) { return ParseName(kClick, text, out); }

SecondAdsEvents& SecondAds::Events() {
  static SecondAdsEvents events;
  return events;
}

bool SecondAds::IsInitialized() {
  auto* s = SimulatedAdService::Current();
  return s && s->SecondInitialized();
}
// Nothing is stored here, so a setting made while no service runs is dropped.
void SecondAds::SetAutoCacheAds(bool autoCache) {
  if (auto* s = SimulatedAdService::Current()) s->SecondSetAutoCache(autoCache);
}
void SecondAds::SetPIDataUseConsent(DataUseConsent consent) {
  if (auto* s = SimulatedAdService::Current()) s->SecondSetConsent(consent);
}
void SecondAds::CacheInterstitial(const AdLocation& location) {
  if (auto* s = SimulatedAdService::Current()) s->SecondCache(location);
}
void SecondAds::ShowInterstitial(const AdLocation& location) {
  if (auto* s = SimulatedAdService::Current()) s->SecondShow(location);
}
bool SecondAds::HasInterstitial(const AdLocation& location) {
  auto* s = SimulatedAdService::Current();
  return s && s->SecondHasInterstitial(location);
}

}  // namespace hc::secondads
