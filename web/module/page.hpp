#pragma once

// The program as the page runs it: one session, started afresh whenever the
// page (or, in the test build, a test) asks.

#include "core/session.hpp"

namespace handdraw::web {

// Starts the program afresh on a layer for the device pixel ratio: what
// the page shows first.
Session::Change start(double ratio, Session::Options options);
Session& session();

}  // namespace handdraw::web
