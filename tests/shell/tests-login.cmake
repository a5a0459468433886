target_sources(test_shell PRIVATE
    ShellFlow.h ShellFlow.cpp
    test_login_screens.cpp
    test_new_device.cpp
)
