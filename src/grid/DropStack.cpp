/*
 * Keeps dropped items in a list whose back is the top, and turns the top into an address on
 * request. Containers are flattened as they are pushed, so one push can add several elements or,
 * for an empty container, none.
 */
#include "grid/DropStack.h"

#include <cctype>

#include "catalog/StandardPath.h"

namespace lumo {

DropStack& DropStack::sharedDropStack() {
    // A function's static is made once, under the compiler's own lock.
    static DropStack* stack = new DropStack();
    return *stack;
}

void DropStack::push(const Value& object) {
    if (object.isArray()) {
        // Only one level is unpacked: an array inside the array is pushed as a single element.
        for (const Value& element : object.asArray()) _heldObjects.push_back(element);
    } else if (object.isDictionary()) {
        for (const auto& [key, element] : object.asDictionary()) _heldObjects.push_back(element);
    } else {
        _heldObjects.push_back(object);
    }
}

std::optional<Value> DropStack::topObject() const {
    if (_heldObjects.empty()) return std::nullopt;
    return _heldObjects.back();
}

std::optional<std::string> DropStack::topObjectAsURL() const {
    if (_heldObjects.empty() || !_heldObjects.back().isString()) return std::nullopt;
    const std::string& top = _heldObjects.back().asString();
    // The scheme is tested first, so a URL is returned as it stands and only paths are
    // standardized.
    if (hasURLScheme(top)) return top;
    // A relative path would be relative to whatever folder Lumo runs in: no address at all.
    if (top.starts_with('/') || top.starts_with("~/")) return fileURLForPath(standardizedPath(top));
    return std::nullopt;
}

std::optional<Value> DropStack::pop() {
    if (_heldObjects.empty()) return std::nullopt;
    // The element is moved out first, since pop_back destroys what is left in the list.
    Value top = std::move(_heldObjects.back());
    _heldObjects.pop_back();
    return top;
}

std::string DropStack::description() const { return Value(_heldObjects).description(); }

// "file:/a" passes at its colon, "a/b:c" fails at the slash, and "notes" runs out without a colon.
bool hasURLScheme(const std::string& text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ':') return true;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

}  // namespace lumo
