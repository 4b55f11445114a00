#pragma once
// How views learn what to re-evaluate: a value that views read (a state cell,
// a published property) owns a Dependency. Reading the value while a node's
// body is being evaluated records that node; changing the value marks every
// recorded node dirty, and the runtime re-evaluates them in its next pass.
// Nodes are referred to by weak tokens, so a value never keeps a node alive.

#include <memory>
#include <vector>

namespace ui::detail {

struct NodeToken; // owned by a node; expires with it

class Dependency {
public:
  void track() const;
  void changed() const;

private:
  mutable std::vector<std::weak_ptr<NodeToken>> readers_;
};

} // namespace ui::detail
