/*
 * Builds a new text with each match of a search string swapped; inserted text is never searched
 * again, so a replacement may contain the search string.
 */
#include "core/synthesize/synth_text.h"

namespace rv::synth_text {

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = text.find(from, pos);
        // An empty search string would match without advancing and loop forever, so the text is
        // returned unchanged.
        if (from.empty() || hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace rv::synth_text
