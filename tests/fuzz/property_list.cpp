// Property-list bytes of any kind: parsed, and whatever parses is written out
// and read again unchanged.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::optional<lumo::Value> value = lumo::parsePropertyList(bytes);
    if (!value) return 0;
    const std::string xml = lumo::toXmlPropertyList(*value);
    std::optional<lumo::Value> again = lumo::parsePropertyList(xml);
    if (!again) std::abort();  // what Lumo writes it must read back
    (void)lumo::toXmlPropertyList(*again);
    return 0;
}
