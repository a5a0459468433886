target_sources(test_shell PRIVATE
    ShellFlow.h ShellFlow.cpp
    ${CMAKE_SOURCE_DIR}/tests/toolkit/ManualTimerClock.h ${CMAKE_SOURCE_DIR}/tests/toolkit/ManualTimerClock.cpp
    test_login_screens.cpp
    test_new_device.cpp
)
