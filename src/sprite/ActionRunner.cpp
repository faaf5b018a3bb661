#include "sprite/ActionRunner.h"

#include "sprite/Node.h"

#include <algorithm>

namespace flurrin {

void ActionRunner::add(ActionPtr action, const QString& key, bool startsThisFrame) {
    if (!key.isEmpty()) remove(key);
    auto r = std::make_shared<Running>();
    r->state = action->start();
    r->action = std::move(action);
    r->key = key;
    r->fresh = startsThisFrame;
    running_.push_back(std::move(r));
}

ActionPtr ActionRunner::forKey(const QString& key) const {
    for (const auto& r : running_)
        if (!r->removed && r->key == key) return r->action;
    return nullptr;
}

void ActionRunner::remove(const QString& key) {
    std::erase_if(running_, [&](const std::shared_ptr<Running>& r) {
        if (r->key != key) return false;
        r->removed = true;
        return true;
    });
}

void ActionRunner::clear() {
    for (auto& r : running_)
        r->removed = true;
    running_.clear();
}

void ActionRunner::step(Node& node, double dt) {
    // A copy, because an action may start or remove actions (or all of them) while it runs.
    const auto snapshot = running_;
    for (const auto& r : snapshot) {
        if (r->removed) continue;
        const double step = r->fresh ? 0.0 : dt;
        r->fresh = false;
        if (r->state->step(node, step) >= 0) {
            r->removed = true;
            std::erase(running_, r);
        }
    }
}

} // namespace flurrin
