#include "sprite/Action.h"

#include "sprite/Node.h"
#include "sprite/SpriteNode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

namespace flurrin {

namespace {

double ease(ActionTiming timing, double t) {
    switch (timing) {
    case ActionTiming::Linear:
        return t;
    case ActionTiming::EaseIn:
        return t * t;
    case ActionTiming::EaseOut:
        return 1 - (1 - t) * (1 - t);
    case ActionTiming::EaseInEaseOut:
        return t * t * (3 - 2 * t);
    }
    return t;
}

// An action that changes a node over a duration; apply() gets the eased progress 0 ... 1.
class TimedState : public ActionState {
public:
    TimedState(double duration, ActionTiming timing)
        : duration_(duration)
        , timing_(timing) {}

    double step(Node& node, double dt) final {
        if (!started_) {
            started_ = true;
            begin(node);
        }
        elapsed_ += dt;
        const double t = duration_ > 0 ? std::min(elapsed_ / duration_, 1.0) : 1.0;
        apply(node, ease(timing_, t));
        return elapsed_ >= duration_ ? elapsed_ - duration_ : -1;
    }

protected:
    virtual void begin(Node&) {}
    virtual void apply(Node& node, double progress) = 0;

private:
    double duration_;
    ActionTiming timing_;
    double elapsed_ = 0;
    bool started_ = false;
};

template <class State, class... Args> class SimpleAction final : public Action {
public:
    SimpleAction(double duration, Args... args)
        : duration_(duration)
        , args_(std::move(args)...) {}
    double duration() const override { return duration_; }
    std::unique_ptr<ActionState> start() const override {
        return std::apply([&](const Args&... a) { return std::make_unique<State>(duration_, a...); }, args_);
    }

private:
    double duration_;
    std::tuple<Args...> args_;
};

template <class State, class... Args> ActionPtr makeAction(double duration, Args... args) {
    return std::make_shared<SimpleAction<State, Args...>>(std::max(duration, 0.0), std::move(args)...);
}

class FadeState final : public TimedState {
public:
    FadeState(double d, double target)
        : TimedState(d, ActionTiming::Linear)
        , target_(target) {}

private:
    void begin(Node& n) override {
        token_ = n.claimAlpha();
        from_ = n.alpha();
    }
    void apply(Node& n, double p) override {
        // A fade started later owns the alpha; this one only keeps its time.
        if (n.ownsAlpha(token_)) n.setAlpha(from_ + (target_ - from_) * p);
    }
    double target_;
    double from_ = 0;
    std::uint64_t token_ = 0;
};

class MoveByState final : public TimedState {
public:
    MoveByState(double d, QPointF delta, ActionTiming timing)
        : TimedState(d, timing)
        , delta_(delta) {}

private:
    // Moves by increments, so moves running together add up.
    void apply(Node& n, double p) override {
        n.setPosition(n.position() + delta_ * (p - done_));
        done_ = p;
    }
    QPointF delta_;
    double done_ = 0;
};

class MoveToState final : public TimedState {
public:
    MoveToState(double d, QPointF target, ActionTiming timing)
        : TimedState(d, timing)
        , target_(target) {}

private:
    void begin(Node& n) override { from_ = n.position(); }
    void apply(Node& n, double p) override { n.setPosition(from_ + (target_ - from_) * p); }
    QPointF target_;
    QPointF from_;
};

class RotateToState final : public TimedState {
public:
    RotateToState(double d, double target, bool shortest)
        : TimedState(d, ActionTiming::Linear)
        , target_(target)
        , shortest_(shortest) {}

private:
    void begin(Node& n) override {
        from_ = n.zRotation();
        delta_ = target_ - from_;
        if (shortest_) delta_ = std::remainder(delta_, 2 * std::numbers::pi);
    }
    void apply(Node& n, double p) override { n.setZRotation(from_ + delta_ * p); }
    double target_;
    bool shortest_;
    double from_ = 0;
    double delta_ = 0;
};

class RotateByState final : public TimedState {
public:
    RotateByState(double d, double delta)
        : TimedState(d, ActionTiming::Linear)
        , delta_(delta) {}

private:
    void apply(Node& n, double p) override {
        n.setZRotation(n.zRotation() + delta_ * (p - done_));
        done_ = p;
    }
    double delta_;
    double done_ = 0;
};

class ScaleToState final : public TimedState {
public:
    ScaleToState(double d, double x, double y, ActionTiming timing)
        : TimedState(d, timing)
        , x_(x)
        , y_(y) {}

private:
    void begin(Node& n) override {
        fx_ = n.xScale();
        fy_ = n.yScale();
    }
    void apply(Node& n, double p) override {
        n.setXScale(fx_ + (x_ - fx_) * p);
        n.setYScale(fy_ + (y_ - fy_) * p);
    }
    double x_, y_;
    double fx_ = 1, fy_ = 1;
};

class WaitState final : public TimedState {
public:
    explicit WaitState(double d)
        : TimedState(d, ActionTiming::Linear) {}

private:
    void apply(Node&, double) override {}
};

class CustomState final : public TimedState {
public:
    CustomState(double d, std::function<void(Node&, double)> fn)
        : TimedState(d, ActionTiming::Linear)
        , duration_(d)
        , fn_(std::move(fn)) {}

private:
    void apply(Node& n, double p) override {
        if (fn_) fn_(n, p * duration_);
    }
    double duration_;
    std::function<void(Node&, double)> fn_;
};

class AnimateState final : public TimedState {
public:
    AnimateState(double d, std::vector<TexturePtr> textures, bool restore)
        : TimedState(d, ActionTiming::Linear)
        , textures_(std::move(textures))
        , restore_(restore) {}

private:
    void begin(Node& n) override {
        if (auto* s = dynamic_cast<SpriteNode*>(&n)) old_ = s->texture();
    }
    void apply(Node& n, double p) override {
        auto* s = dynamic_cast<SpriteNode*>(&n);
        if (!s || textures_.empty()) return;
        if (p >= 1 && restore_) {
            s->setTexture(old_);
            return;
        }
        const auto count = textures_.size();
        const auto i = std::min(static_cast<std::size_t>(p * static_cast<double>(count)), count - 1);
        s->setTexture(textures_[i]);
    }
    std::vector<TexturePtr> textures_;
    bool restore_;
    TexturePtr old_;
};

// An instant action: fn(node) once.
class InstantState final : public ActionState {
public:
    InstantState(double, std::function<void(Node&)> fn)
        : fn_(std::move(fn)) {}
    double step(Node& n, double dt) override {
        if (fn_) fn_(n);
        return dt;
    }

private:
    std::function<void(Node&)> fn_;
};

ActionPtr instant(std::function<void(Node&)> fn) {
    return makeAction<InstantState>(0, std::move(fn));
}

class SequenceAction final : public Action {
public:
    explicit SequenceAction(std::vector<ActionPtr> actions)
        : actions_(std::move(actions)) {
        std::erase(actions_, nullptr);
        for (const auto& a : actions_)
            duration_ += a->duration();
    }
    double duration() const override { return duration_; }
    std::unique_ptr<ActionState> start() const override { return std::make_unique<State>(actions_); }

private:
    class State final : public ActionState {
    public:
        explicit State(std::vector<ActionPtr> actions)
            : actions_(std::move(actions)) {}
        double step(Node& n, double dt) override {
            double left = dt;
            while (index_ < actions_.size()) {
                if (!current_) current_ = actions_[index_]->start();
                left = current_->step(n, left);
                if (left < 0) return -1;
                current_.reset();
                ++index_;
            }
            return left;
        }

    private:
        std::vector<ActionPtr> actions_;
        std::size_t index_ = 0;
        std::unique_ptr<ActionState> current_;
    };
    std::vector<ActionPtr> actions_;
    double duration_ = 0;
};

class GroupAction final : public Action {
public:
    explicit GroupAction(std::vector<ActionPtr> actions)
        : actions_(std::move(actions)) {
        std::erase(actions_, nullptr);
        for (const auto& a : actions_)
            duration_ = std::max(duration_, a->duration());
    }
    double duration() const override { return duration_; }
    std::unique_ptr<ActionState> start() const override {
        auto s = std::make_unique<State>();
        for (const auto& a : actions_)
            s->states.push_back(a->start());
        return s;
    }

private:
    struct State final : public ActionState {
        std::vector<std::unique_ptr<ActionState>> states;
        double step(Node& n, double dt) override {
            bool running = false;
            double left = dt;
            for (auto& s : states) {
                if (!s) continue;
                const double l = s->step(n, dt);
                if (l < 0) {
                    running = true;
                } else {
                    left = std::min(left, l);
                    s.reset();
                }
            }
            return running ? -1 : left;
        }
    };
    std::vector<ActionPtr> actions_;
    double duration_ = 0;
};

class RepeatAction final : public Action {
public:
    // count < 0: for ever.
    RepeatAction(ActionPtr action, int count)
        : action_(std::move(action))
        , count_(count) {}
    double duration() const override {
        if (count_ < 0) return std::numeric_limits<double>::infinity();
        return action_ ? action_->duration() * count_ : 0;
    }
    std::unique_ptr<ActionState> start() const override { return std::make_unique<State>(action_, count_); }

private:
    class State final : public ActionState {
    public:
        State(ActionPtr action, int count)
            : action_(std::move(action))
            , left_(count) {}
        double step(Node& n, double dt) override {
            if (!action_) return dt;
            double left = dt;
            while (left_ != 0) {
                if (!current_) current_ = action_->start();
                left = current_->step(n, left);
                if (left < 0) return -1;
                current_.reset();
                if (left_ > 0) --left_;
                // An action that takes no time repeats once per frame, not without end.
                if (left_ < 0 && action_->duration() <= 0) return -1;
            }
            return left;
        }

    private:
        ActionPtr action_;
        int left_;
        std::unique_ptr<ActionState> current_;
    };
    ActionPtr action_;
    int count_;
};

} // namespace

ActionPtr Action::fadeIn(double d) {
    return fadeAlphaTo(1, d);
}
ActionPtr Action::fadeOut(double d) {
    return fadeAlphaTo(0, d);
}
ActionPtr Action::fadeAlphaTo(double alpha, double d) {
    return makeAction<FadeState>(d, alpha);
}
ActionPtr Action::moveBy(QPointF delta, double d, ActionTiming timing) {
    return makeAction<MoveByState>(d, delta, timing);
}
ActionPtr Action::moveTo(QPointF target, double d, ActionTiming timing) {
    return makeAction<MoveToState>(d, target, timing);
}
ActionPtr Action::rotateTo(double radians, double d, bool shortestArc) {
    return makeAction<RotateToState>(d, radians, shortestArc);
}
ActionPtr Action::rotateBy(double radians, double d) {
    return makeAction<RotateByState>(d, radians);
}
ActionPtr Action::scaleTo(double scale, double d, ActionTiming timing) {
    return scaleTo(scale, scale, d, timing);
}
ActionPtr Action::scaleTo(double x, double y, double d, ActionTiming timing) {
    return makeAction<ScaleToState>(d, x, y, timing);
}
ActionPtr Action::wait(double d) {
    return makeAction<WaitState>(d);
}
ActionPtr Action::sequence(std::vector<ActionPtr> actions) {
    return std::make_shared<SequenceAction>(std::move(actions));
}
ActionPtr Action::group(std::vector<ActionPtr> actions) {
    return std::make_shared<GroupAction>(std::move(actions));
}
ActionPtr Action::repeat(ActionPtr action, int count) {
    return std::make_shared<RepeatAction>(std::move(action), std::max(count, 0));
}
ActionPtr Action::repeatForever(ActionPtr action) {
    return std::make_shared<RepeatAction>(std::move(action), -1);
}
ActionPtr Action::animate(std::vector<TexturePtr> textures, double timePerFrame, bool restore) {
    const double d = std::max(timePerFrame, 0.0) * static_cast<double>(textures.size());
    return makeAction<AnimateState>(d, std::move(textures), restore);
}
ActionPtr Action::setTexture(TexturePtr texture) {
    return instant([texture = std::move(texture)](Node& n) {
        if (auto* s = dynamic_cast<SpriteNode*>(&n)) s->setTexture(texture);
    });
}
ActionPtr Action::run(std::function<void()> fn) {
    return instant([fn = std::move(fn)](Node&) {
        if (fn) fn();
    });
}
ActionPtr Action::custom(double d, std::function<void(Node&, double)> fn) {
    return makeAction<CustomState>(d, std::move(fn));
}
ActionPtr Action::hide() {
    return instant([](Node& n) { n.setHidden(true); });
}
ActionPtr Action::unhide() {
    return instant([](Node& n) { n.setHidden(false); });
}
ActionPtr Action::removeFromParent() {
    return instant([](Node& n) { n.removeFromParent(); });
}
ActionPtr Action::setZPosition(double z) {
    return instant([z](Node& n) { n.setZPosition(z); });
}

} // namespace flurrin
