target_sources(test_shell PRIVATE
    WholeAppTest.h
    test_app_delegate.cpp
    test_app_flows.cpp
)
