#pragma once

// The application-wide keyboard-avoidance manager: when enabled it would
// move a screen's content out of the keyboard's way and put a toolbar above
// the keyboard. Neither is built yet; the two switches are only recorded, so
// screens can turn them off while they manage the keyboard themselves and
// on again when they go, and tests can read what a screen left behind.
// Main thread.
class KeyboardAvoidanceManager final {
public:
    static KeyboardAvoidanceManager& sharedManager();

    bool enable() const { return enable_; }
    void setEnable(bool enable) { enable_ = enable; }
    bool enableAutoToolbar() const { return enableAutoToolbar_; }
    void setEnableAutoToolbar(bool enable) { enableAutoToolbar_ = enable; }

private:
    KeyboardAvoidanceManager() = default;

    bool enable_ = true;
    bool enableAutoToolbar_ = true;
};
