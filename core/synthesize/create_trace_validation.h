#pragma once
// What is wrong with a Create-trace form, as the fixed sentences the dialog shows.
#include <string>
#include <vector>

#include "core/synthesize/create_trace_form.h"

namespace rv {

// Every message for the form, in fixed check order; empty when the form may be
// synthesized. Reads the form only; never fails.
std::vector<std::string> validate_create_trace(const CreateTraceForm& form);

// Only the planned-event messages ("Event {n}: ..."), in event order, up to three
// per event; the last part of validate_create_trace.
std::vector<std::string> validate_create_trace_events(const CreateTraceForm& form);

}  // namespace rv
