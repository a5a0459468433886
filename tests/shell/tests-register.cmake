target_sources(test_shell PRIVATE
    RegisterFlowTest.h
    test_register_screens.cpp
    test_sms_code.cpp
    test_password_reset.cpp
)
