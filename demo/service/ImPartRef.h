#pragma once

// A part's reference to another part of the same messenger model (or to its
// hooks). Assigning a part leaves its references as they are, so a model
// assigned anew (`im = ImModel()`, the tests' way to start a service over)
// takes the other's state while its parts stay wired to each other. A part
// is never copied into being: it would reach into the other model.
template <class Part> class ImPartRef final {
public:
    explicit ImPartRef(Part& part) : part_(&part) {}
    ImPartRef(const ImPartRef&) = delete;
    ImPartRef& operator=(const ImPartRef&) { return *this; }

    Part* operator->() const { return part_; }
    Part& operator*() const { return *part_; }

private:
    Part* part_;
};
