#include "core/model/samples.h"

namespace rv {

Samples::Samples(std::vector<double> values)
    : buf_(std::make_shared<std::vector<double>>(std::move(values))) {}

Samples::Samples(std::initializer_list<double> values)
    : buf_(std::make_shared<std::vector<double>>(values)) {}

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
    return *buf_;
}

}  // namespace rv
