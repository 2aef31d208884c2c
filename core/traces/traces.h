#pragma once
// The application's list of open traces.
#include <vector>

#include "core/model/trace.h"

namespace rv {

// Sets every trace's list_index to its position in the list: 0, 1, 2, ...
// Called after a trace is removed from the list.
void renumber_traces(std::vector<Trace>& traces);

}  // namespace rv
