// trace-figure NAME: writes every drawing operation of one figure to standard
// output, one line each, in the order the figure makes them.

#include <cstdio>
#include <exception>
#include <string_view>

#include "figures/figures.hpp"
#include "surface/runtime_error.hpp"
#include "surface/trace_surface.hpp"

int main(int argc, char** argv) {
  const auto id = argc == 2 ? handdraw::figureIdFromName(argv[1]) : std::nullopt;
  if (!id) {
    std::fprintf(stderr, "usage: trace-figure sketch|radiating|scanning\n");
    return 2;
  }
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  try {
    handdraw::TraceSurface trace(stdout);
    handdraw::makeFigure(*id).run(trace);
  } catch (const handdraw::RuntimeError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "trace-figure: run-time error %d: %s\n", e.number(), e.what());
    return 1;
  }
  if (std::fflush(stdout) != 0) {
    std::perror("trace-figure: writing the trace");
    return 1;
  }
  return 0;
}
