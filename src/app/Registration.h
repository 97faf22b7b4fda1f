#pragma once
// The one place that knows every subsystem: it registers their types and
// backends with the app.
#include "app/App.h"

namespace hc {
void InstallSubsystems(AppHooks& hooks);
}
