/*
 * Joins the collected lines into one text and empties the collector.
 */
#include "auxiliary/output.hpp"

namespace tharnok {

std::string CollectOutput::take() {
    std::string all;
    for (const auto& l : lines) {
        all += l;
        all += '\n';
    }
    lines.clear();
    return all;
}

} // namespace tharnok
