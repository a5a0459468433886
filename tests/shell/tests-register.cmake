target_sources(test_shell PRIVATE
    ShellFlow.h ShellFlow.cpp
    ${CMAKE_SOURCE_DIR}/tests/toolkit/ManualTimerClock.h ${CMAKE_SOURCE_DIR}/tests/toolkit/ManualTimerClock.cpp
    RegisterFlowTest.h
    test_register_screens.cpp
    test_sms_code.cpp
    test_password_reset.cpp
)
