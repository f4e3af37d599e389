#pragma once
// The items dropped on Lumo or opened with it (`lumo FILE...`), newest last. One
// stack serves the whole process; the grid reads its top while a file drag is
// over it, and empties it when the drag ends. Main thread only, apart from its
// creation.

#include <cstddef>
#include <optional>
#include <string>

#include "support/Value.h"

namespace lumo {

class DropStack {
public:
    // The process's one stack, made on first use; it is never destroyed.
    static DropStack& sharedDropStack();

    DropStack() = default;
    DropStack(const DropStack&) = delete;
    DropStack& operator=(const DropStack&) = delete;

    // An array adds its elements in order, a dictionary its values (in key order);
    // anything else is added as one element.
    void push(const Value& object);
    // The last element; nullopt when the stack is empty.
    std::optional<Value> topObject() const;
    // The last element as an address: itself when it is a URL ("scheme:..."), a file
    // URL when it is an absolute path ("/..." or "~/..."); nullopt otherwise.
    std::optional<std::string> topObjectAsURL() const;
    // Removes and returns the last element; nullopt when the stack is empty.
    std::optional<Value> pop();
    void free() { _heldObjects.clear(); }

    std::size_t count() const { return _heldObjects.size(); }
    std::string description() const;
    const ValueArray& heldObjects() const { return _heldObjects; }

private:
    ValueArray _heldObjects;
};

// Whether `text` starts with a URL scheme ("https:", "file:"): a letter, then
// letters, digits, "+", "-" or ".", then a colon.
bool hasURLScheme(const std::string& text);

}  // namespace lumo
