// The program's entry: start-up, then the session until input ends or QUIT.
#include <cstdio>
#include <string>

#include "core/util.h"
#include "frontend/session.h"

int main(int, char**) {
  try {
    initialize();
    run_session();
  } catch (const ErrorText& text) {
    const std::string report = "Caught exception at top level: " + text + "\n";
    fwrite(report.data(), 1, report.size(), stderr);
  }
  return 0;
}
