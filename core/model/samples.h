#pragma once
// The sample levels of a trace (dB, one double per sample), shared copy-on-write:
// copying a Samples is cheap and shares the buffer; the first write through mut()
// on a shared buffer makes a private copy. Behaves as a plain value otherwise.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace rv {

class Samples {
public:
    Samples() = default;
    Samples(std::vector<double> values);  // NOLINT: implicit on purpose, a list of levels is a Samples
    Samples(std::initializer_list<double> values);

    std::size_t size() const { return buf_ ? buf_->size() : 0; }
    bool empty() const { return size() == 0; }
    double operator[](std::size_t i) const { return (*buf_)[i]; }
    const double* data() const { return buf_ ? buf_->data() : nullptr; }
    const double* begin() const { return data(); }
    const double* end() const { return data() + size(); }
    double front() const { return (*buf_)[0]; }
    double back() const { return (*buf_)[buf_->size() - 1]; }

    // Read-only view of the whole list.
    const std::vector<double>& vec() const;

    // Write access; unshares the buffer first when another Samples holds it.
    // Gives a new revision: take mut() again for each later change.
    std::vector<double>& mut();

    // A number shared by copies and new with every buffer and every mut(), so
    // that data derived from the levels can be kept until it changes. 0 when
    // there is no buffer.
    std::uint64_t revision() const { return buf_ ? rev_ : 0; }

    // True when both hold the very same buffer (for tests of the sharing).
    bool shares_buffer_with(const Samples& other) const { return buf_ && buf_ == other.buf_; }

    friend bool operator==(const Samples& a, const Samples& b) { return a.vec() == b.vec(); }

private:
    std::shared_ptr<std::vector<double>> buf_;
    std::uint64_t rev_ = 0;
};

}  // namespace rv
