target_sources(test_shell PRIVATE
    test_nav_views.cpp
)
