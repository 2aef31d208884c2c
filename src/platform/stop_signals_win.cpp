#include "src/platform/stop_signals.h"

namespace rv {

// A window program gets no stop signals here; see the header.
struct StopSignals::Watch {};

StopSignals::StopSignals(std::function<void()>) : watch_(std::make_unique<Watch>()) {}

StopSignals::~StopSignals() = default;

bool StopSignals::take() { return false; }

}  // namespace rv
