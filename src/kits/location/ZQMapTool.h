#pragma once

class LocationService;
class LocationServiceDelegate;

// Hands out the application's one location service, warning first when the
// user has denied location permission.
class ZQMapTool final {
public:
    ZQMapTool() = delete;

    // The shared service (null only before the application has made it).
    // With permission denied it shows "提示" and the way to the settings
    // first; the alert does not wait, and the service is returned anyway.
    static LocationService* getMPKLocationService();
    static void setMPKLocationServiceDelegate(LocationServiceDelegate* delegate);
};
