#pragma once

namespace flurrin {

// A key that only class T can make: a method taking Badge<T> may be called by T alone, without T
// becoming a friend of the method's class (and seeing all of it).
template <typename T> class Badge {
    friend T;
    Badge() = default;
};

} // namespace flurrin
