target_sources(test_shell PRIVATE
    test_main_screen.cpp
    test_guide_pages.cpp
)
