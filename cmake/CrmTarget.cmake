# Shared settings of the project's libraries: precompiled Qt headers and the
# unity-build switch keep a clean build within CI's budget.
function(crm_configure_library target)
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
    if(CRM_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
endfunction()

# crm_add_test(<area> sources...): one GoogleTest executable per area, labelled <area>.
function(crm_add_test area)
    set(target test_${area})
    add_executable(${target} ${ARGN})
    target_link_libraries(${target} PRIVATE crm_all crm_test_support GTest::gtest GTest::gmock)
    target_precompile_headers(${target} REUSE_FROM crm_test_pch)
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${target} PROPERTIES LABELS ${area}
        ENVIRONMENT "CRM_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;CRM_SOURCE_DIR=${CMAKE_SOURCE_DIR};CRM_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts"
        TIMEOUT 900)
endfunction()

# crm_add_drive_tests(<area> <suite> sources...): test_<area>_drive, built from the
# sources, runs the area's drive scripts. Each tests/<area>/drive/<name>.drive is one
# ctest case "<area>/drive/<name>" of the area's label, run by the GoogleTest
# <suite>.<name> (which sets up the fake back end's replies); a script without its
# test fails. The executable's other tests are the case test_<area>_drive.
function(crm_add_drive_tests area suite)
    set(target test_${area}_drive)
    add_executable(${target} ${ARGN})
    target_link_libraries(${target} PRIVATE crm_all crm_test_support GTest::gtest GTest::gmock)
    target_precompile_headers(${target} REUSE_FROM crm_test_pch)
    set(env "CRM_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;CRM_SOURCE_DIR=${CMAKE_SOURCE_DIR};CRM_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts")
    file(GLOB scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/drive/*.drive)
    foreach(script IN LISTS scripts)
        get_filename_component(name ${script} NAME_WE)
        add_test(NAME ${area}/drive/${name} COMMAND ${target} --gtest_filter=${suite}.${name})
        set_tests_properties(${area}/drive/${name} PROPERTIES LABELS ${area} ENVIRONMENT "${env}"
            PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\."
            FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]"
            TIMEOUT 300)
    endforeach()
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1 --gtest_filter=-${suite}.*)
    set_tests_properties(${target} PROPERTIES LABELS ${area} ENVIRONMENT "${env}" TIMEOUT 900)
endfunction()
