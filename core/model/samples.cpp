#include "core/model/samples.h"

#include <atomic>

namespace rv {

namespace {

// One counter for the whole program: a revision is never given twice, even
// to a buffer allocated where a freed one lay.
std::uint64_t next_revision() {
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

Samples::Samples(std::vector<double> values)
    : buf_(std::make_shared<std::vector<double>>(std::move(values))), rev_(next_revision()) {}

Samples::Samples(std::initializer_list<double> values)
    : buf_(std::make_shared<std::vector<double>>(values)), rev_(next_revision()) {}

const std::vector<double>& Samples::vec() const {
    static const std::vector<double> empty_list;
    return buf_ ? *buf_ : empty_list;
}

std::vector<double>& Samples::mut() {
    if (!buf_) {
        buf_ = std::make_shared<std::vector<double>>();
    } else if (buf_.use_count() > 1) {
        buf_ = std::make_shared<std::vector<double>>(*buf_);
    }
    rev_ = next_revision();
    return *buf_;
}

}  // namespace rv
