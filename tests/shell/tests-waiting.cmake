target_sources(test_shell PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/WaitingScreenTest.h
    ${CMAKE_CURRENT_LIST_DIR}/test_waiting_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_change_company.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_demo_account.cpp
)
