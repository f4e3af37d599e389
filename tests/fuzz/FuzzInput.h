#pragma once
// Takes numbers and strings off the front of a fuzzer's bytes, so that one input
// can describe a layout, a list of names or a choice of file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace lumo::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : _rest(reinterpret_cast<const char*>(data), size) {}

    bool empty() const { return _rest.empty(); }
    std::uint8_t byte() {
        if (_rest.empty()) return 0;
        const auto b = static_cast<std::uint8_t>(_rest.front());
        _rest.remove_prefix(1);
        return b;
    }
    std::uint64_t number(unsigned bytes) {
        std::uint64_t n = 0;
        for (unsigned i = 0; i < bytes; ++i) n = (n << 8) | byte();
        return n;
    }
    // Up to the next NUL byte (or the end).
    std::string text() {
        const std::size_t end = _rest.find('\0');
        std::string out(_rest.substr(0, end));
        _rest.remove_prefix(end == std::string_view::npos ? _rest.size() : end + 1);
        return out;
    }
    std::string rest() {
        std::string out(_rest);
        _rest = {};
        return out;
    }

private:
    std::string_view _rest;
};

// A folder of its own for the life of the fuzzing process.
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        std::string tmpl = "/tmp/lumo-fuzz-XXXXXX";
        return std::string(::mkdtemp(tmpl.data()) ? tmpl : "/tmp");
    }();
    return folder;
}

}  // namespace lumo::fuzz
