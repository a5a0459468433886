#pragma once

#include <QDateTime>
#include <QMetaType>

// One position fix: latitude and longitude in degrees (WGS 84), when it was taken.
class CLLocation final {
public:
    CLLocation() = default;
    CLLocation(double latitude, double longitude, const QDateTime& timestamp = {});

    double latitude() const;
    double longitude() const;
    QDateTime timestamp() const;
    // False for a default-constructed fix.
    bool isValid() const;

    // The great-circle distance in metres (a sphere of the mean Earth radius).
    double distanceFromLocation(const CLLocation& other) const;

    static constexpr double kEarthRadius = 6371008.8;

private:
    double latitude_ = 0;
    double longitude_ = 0;
    QDateTime timestamp_;
    bool valid_ = false;
};

Q_DECLARE_METATYPE(CLLocation)
