#pragma once
// Results that carry a message instead of throwing.
#include <expected>
#include <string>

namespace rv {

template <class T>
using Result = std::expected<T, std::string>;

// Success without a value.
using Status = std::expected<void, std::string>;

inline std::unexpected<std::string> fail(std::string message) {
    return std::unexpected<std::string>(std::move(message));
}

}  // namespace rv
