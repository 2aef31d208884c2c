/*
 * Keeps each trace's stored index equal to its place in the list.
 */
#include "core/traces/traces.h"

namespace rv {

void renumber_traces(std::vector<Trace>& traces) {
    for (std::size_t i = 0; i < traces.size(); ++i) traces[i].list_index = i;
}

}  // namespace rv
