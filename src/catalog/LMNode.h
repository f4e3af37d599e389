#pragma once
// A node of a prefix tree of path components. The live query builds one from
// the scan roots to find the top-most of them, so that no folder is watched twice.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace lumo {

class LMNode {
public:
    LMNode();  // named "empty", without a parent
    explicit LMNode(const std::string& name, LMNode* parent = nullptr);
    LMNode(const LMNode&) = delete;
    LMNode& operator=(const LMNode&) = delete;

    const std::string& name() const { return _name; }
    LMNode* parent() const { return _parent; }
    // The children in the order they were added; empty before the first one.
    std::vector<LMNode*> children() const;
    bool isFlagged() const { return _isFlagged; }
    void setIsFlagged(bool flagged) { _isFlagged = flagged; }

    std::size_t hash() const;
    // The same node, or another with the same parent object and an equal name.
    bool isEqual(const LMNode* other) const;
    bool isRoot() const { return _parent == nullptr; }
    bool isLeaf() const { return !_children || _children->empty(); }

    // The child of that name, added when there is none yet; null for an empty name.
    LMNode* addChildWithName(const std::string& name);

    std::string description() const;

private:
    std::string _name;
    LMNode* _parent = nullptr;                                      // not owned
    std::unique_ptr<std::vector<std::unique_ptr<LMNode>>> _children;  // made with the first child
    bool _isFlagged = false;
};

}  // namespace lumo
