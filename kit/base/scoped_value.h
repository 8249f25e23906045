#pragma once

// Guards for state that is set for the length of a call and must come back
// however the call ends: an early return or an exception puts it back too.

#include <utility>

namespace kit {

// Gives `target` a new value now and its old one back when the guard goes.
template <class T>
class ScopedValue {
public:
    ScopedValue(T& target, T value)
        : m_target(target)
        , m_saved(std::exchange(target, std::move(value))) {}
    ~ScopedValue() { m_target = std::move(m_saved); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& m_target;
    T m_saved;
};

// One level of a nesting count, such as handlers running inside one another.
class ScopedDepth {
public:
    explicit ScopedDepth(int& depth, bool counts = true)
        : m_depth(depth)
        , m_counts(counts) {
        if (m_counts)
            ++m_depth;
    }
    ~ScopedDepth() {
        if (m_counts)
            --m_depth;
    }
    ScopedDepth(const ScopedDepth&) = delete;
    ScopedDepth& operator=(const ScopedDepth&) = delete;

private:
    int& m_depth;
    bool m_counts;
};

} // namespace kit
