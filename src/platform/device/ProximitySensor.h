#pragma once

// The device's proximity sensor: whether it is watched and whether the user
// holds the phone to the ear. While monitoring is on, every change of the
// state posts kStateDidChange (no object) through the notification centre;
// with monitoring off the state reads false and nothing is posted. The
// desktop has no such sensor: its state changes only when a test sets it.
// Main thread.
class ProximitySensor final {
public:
    static constexpr const char* kStateDidChange = "UIDeviceProximityStateDidChangeNotification";

    static ProximitySensor& currentDevice();

    bool isProximityMonitoringEnabled() const { return monitoring_; }
    void setProximityMonitoringEnabled(bool enabled);
    // True while the user is close to the sensor.
    bool proximityState() const { return monitoring_ && close_; }

    // What the sensor feels (tests): posts the notice when the state shown changes.
    void setUserClose(bool close);
    // Monitoring off, nobody close (tests).
    void resetForTesting();

private:
    ProximitySensor() = default;
    bool monitoring_ = false;
    bool close_ = false;
};
