#include "src/graph/trace_graph.h"

#include "core/model/trace.h"

namespace rv {

void show_trace_graph(const Trace* trace, const Settings& settings, ViewWindow& view, const Palette& palette) {
    (void)trace;
    (void)settings;
    (void)view;
    (void)palette;
}

}  // namespace rv
