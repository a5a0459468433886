target_sources(test_shell PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CompanyScreenTest.h
    ${CMAKE_CURRENT_LIST_DIR}/test_add_company.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_create_company.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_scan_company.cpp
)
