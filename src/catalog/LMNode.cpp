/*
 * Grows a tree by name: each parent owns its children and each child points back at its parent
 * without owning it, so deleting a node deletes everything below it.
 */
#include "catalog/LMNode.h"

#include <functional>

#include "support/Log.h"

namespace lumo {

LMNode::LMNode() : LMNode("empty") {}

LMNode::LMNode(const std::string& name, LMNode* parent) : _name(name), _parent(parent) {}

std::vector<LMNode*> LMNode::children() const {
    std::vector<LMNode*> out;
    if (_children) {
        for (const auto& child : *_children) out.push_back(child.get());
    }
    return out;
}

// Equal nodes share a name and so hash alike. Nodes of one name under different parents collide
// too, and isEqual tells them apart.
std::size_t LMNode::hash() const { return std::hash<std::string>{}(_name); }

bool LMNode::isEqual(const LMNode* other) const {
    return other == this || (other && other->_parent == _parent && other->_name == _name);
}

LMNode* LMNode::addChildWithName(const std::string& name) {
    if (name.empty()) return nullptr;
    if (!_children) _children = std::make_unique<std::vector<std::unique_ptr<LMNode>>>();
    for (const auto& child : *_children) {
        if (child->_name == name) return child.get();
    }
    // Each node has its own allocation, so pointers handed out earlier stay valid when the vector
    // grows.
    _children->push_back(std::make_unique<LMNode>(name, this));
    return _children->back().get();
}

std::string LMNode::description() const {
    return formatString("self:%p name:%s parent:%p numChildren:%ld", static_cast<const void*>(this), _name.c_str(),
                        static_cast<const void*>(_parent), static_cast<long>(_children ? _children->size() : 0));
}

}  // namespace lumo
