#include <cstdlib>
#include <iostream>

#include "app/App.h"
#include "app/BuildInfo.h"

// Sanitizer builds: the desktop session bus library keeps a buffer for the
// life of the process, which the leak checker would report at every exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
  hc::AppOptions options;
  std::string error;
  if (!hc::ParseCommandLine(argc, argv, options, error)) {
    std::cerr << "housecat: " << error << "\n" << hc::UsageText();
    return 2;
  }
  if (options.help) {
    std::cout << hc::UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "housecat " << HC_VERSION << " (commit " << hc::BuildCommit() << ")\n";
    return 0;
  }
  const int status = hc::RunApp(options);
#ifdef __EMSCRIPTEN__
  // In the browser the frame loop gave each frame back to the page, so the
  // page's call of main() returned long ago: the end of the run is told to
  // it by ending the runtime with the status.
  std::exit(status);
#endif
  return status;
}
