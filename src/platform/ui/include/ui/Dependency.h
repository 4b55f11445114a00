#pragma once
// How views learn what to re-evaluate: a value that views read (a state cell,
// a published property) owns a Dependency. Reading the value while a node's
// body is being evaluated records that node; changing the value marks every
// recorded node dirty, and the runtime re-evaluates them in its next pass.
// Nodes are referred to by weak tokens, so a value never keeps a node alive.
//
// A body may read one part of a value (`Binding::part`): a change of the
// value then leaves the node alone while every part it read is unchanged and
// its evaluation read the value no other way.

#include <functional>
#include <memory>
#include <vector>

namespace ui::detail {

struct NodeToken; // owned by a node; expires with it

class Dependency {
public:
  void track() const;
  void changed() const;

private:
  struct Reader {
    std::weak_ptr<NodeToken> token;
    bool byParts; // every read since the reader was recorded was a part's
  };
  mutable std::vector<Reader> readers_;
};

// Whether a body is being evaluated, so that what it reads is recorded.
bool isReading();

// While it lives, the values read are read for one part: `unchanged` tells,
// after a change, whether that part is as it was read.
class PartRead {
public:
  explicit PartRead(std::function<bool()> unchanged);
  ~PartRead();
  PartRead(const PartRead&) = delete;
  PartRead& operator=(const PartRead&) = delete;

private:
  std::shared_ptr<const std::function<bool()>> previous_;
};

} // namespace ui::detail
