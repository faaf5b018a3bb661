#pragma once

#include "sprite/Action.h"

#include <QString>
#include <memory>
#include <vector>

namespace flurrin {

class Node;

// The actions running on one node, in the order they were started.
class ActionRunner {
public:
    // `startsThisFrame`: run during a frame's update, so its first step takes no time; run between
    // frames, it takes the whole next step.
    void add(ActionPtr action, const QString& key, bool startsThisFrame);
    ActionPtr forKey(const QString& key) const;
    void remove(const QString& key);
    void clear();
    bool empty() const { return running_.empty(); }
    // Steps every action by dt; finished ones are dropped. Actions may add or remove actions on the
    // node, or remove the node, while this runs.
    void step(Node& node, double dt);

private:
    struct Running {
        ActionPtr action;
        QString key;
        std::unique_ptr<ActionState> state;
        bool removed = false;
        // Started since the last step: its first step takes no time, so it starts at this frame.
        bool fresh = true;
    };
    std::vector<std::shared_ptr<Running>> running_;
};

} // namespace flurrin
