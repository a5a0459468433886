/*
 * Keeps two flags, monitoring and closeness, whose conjunction is the visible state.
 */
#include "device/ProximitySensor.h"

#include "foundation/NotificationCenter.h"

ProximitySensor& ProximitySensor::currentDevice()
{
    static ProximitySensor sensor;
    return sensor;
}

void ProximitySensor::setProximityMonitoringEnabled(bool enabled)
{
    monitoring_ = enabled;
}

void ProximitySensor::setUserClose(bool close)
{
    // Compares the visible state, not close_: with monitoring off both readings are false, so
    // nothing is posted.
    const bool before = proximityState();
    close_ = close;
    if (proximityState() != before)
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kStateDidChange));
}

void ProximitySensor::resetForTesting()
{
    monitoring_ = false;
    close_ = false;
}
