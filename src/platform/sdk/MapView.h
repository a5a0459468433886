#pragma once

// The map SDK's map views as the application's life cycle drives them: all
// of them pause their drawing and location work while the application is
// not active and resume when it is. The desktop draws no SDK map; the state
// is kept so tests can read it. Main thread.
class MapView final {
public:
    MapView() = delete;
    static void willBackGround();
    static void didForeGround();
    static bool isPaused();
    // --- Tests: running again.
    static void resetForTesting();
};
