target_sources(test_shell PRIVATE
    test_frame_base.cpp
    test_frame_list.cpp
    test_frame_navigation.cpp
    test_frame_search.cpp
)
