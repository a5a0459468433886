target_sources(test_shell PRIVATE
    test_app_delegate.cpp
    test_app_flows.cpp
    test_offline_alert.cpp
    test_version_alert.cpp
)
