# Shared settings of the project's targets. Precompiled Qt headers, unity
# builds and light debug information for tests keep a clean build within
# CI's budget.
#
# Unity builds (CRM_UNITY_BUILD, on in scripts/test): the C++ sources of a
# target are compiled in batches of at most CRM_UNITY_BATCH_SIZE files. A batch
# never mixes folders, and two files that declare the same name at file scope
# (a constant or helper in an anonymous namespace, a `static` function, a
# struct, a macro) never share one: the batching reads each .cpp for the names
# it declares at column 0. So nothing special is needed for new folders, new
# files or new test executables (crm_add_test), as long as file-scope
# declarations start at column 0 (the project's format does so). A file that
# still cannot share a batch (it leaks a `using namespace` or a macro that
# breaks a neighbour) is listed with crm_unity_exclude(file.cpp ...) in its
# folder's CMakeLists.txt and is compiled on its own.
set(CRM_UNITY_BATCH_SIZE 16 CACHE STRING "Most .cpp files of one folder in one unity batch")

# Files compiled on their own in unity builds (absolute paths).
define_property(GLOBAL PROPERTY CRM_UNITY_EXCLUDED
    BRIEF_DOCS "Sources kept out of unity batches" FULL_DOCS "Set by crm_unity_exclude().")

# crm_unity_exclude(files...): keeps the files (relative to the calling
# folder) out of unity batches.
function(crm_unity_exclude)
    foreach(_file IN LISTS ARGN)
        get_filename_component(_abs "${_file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        set_property(GLOBAL APPEND PROPERTY CRM_UNITY_EXCLUDED "${_abs}")
    endforeach()
endfunction()

# The names a .cpp declares at file scope (over-approximated: a shared
# name only costs a separate batch).
function(crm_unity_file_names file out)
    file(STRINGS "${file}" _lines REGEX "^(#define|[A-Za-z_])")
    set(_names "")
    foreach(_line IN LISTS _lines)
        if(_line MATCHES "^(namespace|using namespace|template|public|private|protected|return|extern|friend|typedef struct)[ :({]")
            continue()
        elseif(_line MATCHES "^#define +([A-Za-z_][A-Za-z0-9_]*)")
            list(APPEND _names "${CMAKE_MATCH_1}")
        elseif(_line MATCHES "^Q_GLOBAL_STATIC[A-Z_]*\\([^,]+, *([A-Za-z_][A-Za-z0-9_]*)")
            list(APPEND _names "${CMAKE_MATCH_1}")
        elseif(_line MATCHES "^(struct|class|union|enum|enum class|enum struct) +([A-Za-z_][A-Za-z0-9_]*)[^;]*$")
            list(APPEND _names "${CMAKE_MATCH_2}")
        elseif(_line MATCHES "^using +([A-Za-z_][A-Za-z0-9_]*) *=")
            list(APPEND _names "${CMAKE_MATCH_1}")
        elseif(_line MATCHES "^[^(=[{;]*::~?[A-Za-z_][A-Za-z0-9_]* *[(=[{;]" OR _line MATCHES "^[^(=[{;]*operator")
            # A member or namespace member defined out of its class
            # (`Foo::Foo(...) : Base(...)`) declares no file-scope name.
            continue()
        elseif(_line MATCHES "(^|[^:~A-Za-z0-9_])([A-Za-z_][A-Za-z0-9_]*) *[(=[{;]")
            set(_name "${CMAKE_MATCH_2}")
            # Macros (all capitals: TEST, Q_DECLARE_METATYPE) declare nothing of their own.
            if(NOT _name MATCHES "^([A-Z0-9_]+|const|constexpr|default|static|inline|operator|noexcept|override|final|delete|void|auto|int|bool|if|for|while|switch|else|do|try|catch)$")
                list(APPEND _names "${_name}")
            endif()
        endif()
    endforeach()
    # A declaration whose name starts the next, indented line.
    file(READ "${file}" _content)
    string(REGEX MATCHALL "\n[A-Za-z_][^\n(=[{;]*\n[ \t]+[A-Za-z_][A-Za-z0-9_]* *[(=[{]" _split "${_content}")
    foreach(_decl IN LISTS _split)
        if(_decl MATCHES "^\n(namespace|template|return)")
            continue()
        endif()
        if(_decl MATCHES "\n[ \t]+([A-Za-z_][A-Za-z0-9_]*) *[(=[{]$")
            list(APPEND _names "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES _names)
    list(REMOVE_ITEM _names ${CRM_UNITY_PER_FILE_NAMES})
    set(${out} "${_names}" PARENT_SCOPE)
endfunction()

# Assigns the target's sources to batches: per folder, each file goes into the
# first batch that has room and declares none of its file-scope names. Runs
# once every folder has added its sources (deferred to the end of the
# top-level directory).
function(crm_unity_assign_groups target)
    get_target_property(_sources ${target} SOURCES)
    get_target_property(_target_dir ${target} SOURCE_DIR)
    get_property(_excluded GLOBAL PROPERTY CRM_UNITY_EXCLUDED)
    foreach(_src IN LISTS _sources)
        if(NOT _src MATCHES "\\.(cpp|cc|cxx)$" OR _src MATCHES "^\\$<")
            continue()
        endif()
        get_filename_component(_abs "${_src}" ABSOLUTE BASE_DIR "${_target_dir}")
        if(_abs IN_LIST _excluded OR NOT _abs MATCHES "^${CMAKE_SOURCE_DIR}/" OR NOT EXISTS "${_abs}")
            continue()
        endif()
        get_filename_component(_dir "${_abs}" DIRECTORY)
        file(RELATIVE_PATH _rel "${CMAKE_SOURCE_DIR}" "${_dir}")
        string(MAKE_C_IDENTIFIER "${_rel}" _key)
        if(NOT DEFINED _batches_${_key})
            set(_batches_${_key} 0)
        endif()
        crm_unity_file_names("${_abs}" _names)
        # Batches holding one of the file's names.
        set(_taken "")
        foreach(_name IN LISTS _names)
            list(APPEND _taken ${_owner_${_key}_${_name}})
        endforeach()
        set(_batch 0)
        while(_batch LESS _batches_${_key})
            if(NOT _batch IN_LIST _taken AND _size_${_key}_${_batch} LESS CRM_UNITY_BATCH_SIZE)
                break()
            endif()
            math(EXPR _batch "${_batch} + 1")
        endwhile()
        if(_batch EQUAL _batches_${_key})
            math(EXPR _batches_${_key} "${_batch} + 1")
            set(_size_${_key}_${_batch} 0)
        endif()
        math(EXPR _size_${_key}_${_batch} "${_size_${_key}_${_batch}} + 1")
        foreach(_name IN LISTS _names)
            list(APPEND _owner_${_key}_${_name} ${_batch})
        endforeach()
        set_source_files_properties("${_abs}" TARGET_DIRECTORY ${target}
            PROPERTIES UNITY_GROUP "${target}_${_key}_${_batch}")
    endforeach()
endfunction()

# Names that many files of a folder declare at file scope the same way (each
# screen's registration object). Inside a unity batch each file's own is
# renamed by a macro, so they do not keep such files in batches of their own.
set(CRM_UNITY_PER_FILE_NAMES kRegistration kStoryboardRegistration kCellRegistration)
set(_crm_unity_before [[
#ifndef CRM_UNITY_NAME
#define CRM_UNITY_JOIN(name, id) name##_##id
#define CRM_UNITY_EXPAND(name, id) CRM_UNITY_JOIN(name, id)
#define CRM_UNITY_NAME(name) CRM_UNITY_EXPAND(name, CRM_UNITY_ID)
#endif]])
set(_crm_unity_after "")
foreach(_name IN LISTS CRM_UNITY_PER_FILE_NAMES)
    string(APPEND _crm_unity_before "\n#define ${_name} CRM_UNITY_NAME(${_name})")
    string(APPEND _crm_unity_after "#undef ${_name}\n")
endforeach()
set(CRM_UNITY_CODE_BEFORE "${_crm_unity_before}")
set(CRM_UNITY_CODE_AFTER "${_crm_unity_after}")

function(crm_configure_unity target)
    if(CRM_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP
            UNITY_BUILD_UNIQUE_ID CRM_UNITY_ID
            UNITY_BUILD_CODE_BEFORE_INCLUDE "${CRM_UNITY_CODE_BEFORE}"
            UNITY_BUILD_CODE_AFTER_INCLUDE "${CRM_UNITY_CODE_AFTER}")
        # A deferred call reads its arguments when it runs: bake the name in now.
        cmake_language(EVAL CODE
            "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL crm_unity_assign_groups [[${target}]])")
    endif()
endfunction()

# Tests and their harness carry line tables only: enough for a backtrace,
# a fraction of the compile and link work of full debug information.
function(crm_light_debug_info target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
endfunction()

# Precompiled headers help a file-by-file build a little; a unity batch
# parses Qt's headers once anyway, and the 180 MB header would make every
# checkout's objects differ, so ccache could not share them between clones.
function(crm_precompile target)
    if(NOT CRM_UNITY_BUILD)
        target_precompile_headers(${target} ${ARGN})
    endif()
endfunction()

function(crm_configure_library target)
    crm_precompile(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
    crm_configure_unity(${target})
endfunction()

# The GoogleTest suites that TEST, TEST_F, TEST_P and TYPED_TEST lines
# starting a line of the target's .cpp sources name, in order.
function(crm_test_suites target out)
    get_target_property(_sources ${target} SOURCES)
    set(_suites "")
    foreach(_src IN LISTS _sources)
        if(NOT _src MATCHES "\\.cpp$")
            continue()
        endif()
        get_filename_component(_abs "${_src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        file(STRINGS "${_abs}" _lines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
        foreach(_line IN LISTS _lines)
            if(_line MATCHES "^[A-Z_]+\\( *([A-Za-z_][A-Za-z0-9_]*)")
                list(APPEND _suites ${CMAKE_MATCH_1})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES _suites)
    set(${out} "${_suites}" PARENT_SCOPE)
endfunction()

function(crm_test_environment out)
    set(${out} "CRM_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;CRM_SOURCE_DIR=${CMAKE_SOURCE_DIR};CRM_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts" PARENT_SCOPE)
endfunction()

# The ctest cases of a BY_SUITE program (crm_add_test), once its folder has
# added all its sources: one per suite, and test_<area> for the tests no
# suite case matched (a test a macro defines; usually none).
function(crm_add_suite_cases target area)
    crm_test_environment(env)
    crm_test_suites(${target} suites)
    set(matched "")
    foreach(suite IN LISTS suites)
        # Plain and fixture tests, parameterized ones (Prefix/Suite.Name/N)
        # and typed ones (Suite/N.Name).
        set(filter "${suite}.*:*/${suite}.*:${suite}/*")
        add_test(NAME ${target}/${suite} COMMAND ${target} --gtest_brief=1 --gtest_filter=${filter})
        set_tests_properties(${target}/${suite} PROPERTIES LABELS ${area} ENVIRONMENT "${env}" TIMEOUT 900)
        list(APPEND matched "${filter}")
    endforeach()
    list(JOIN matched ":" rest)
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1 --gtest_filter=-${rest})
    set_tests_properties(${target} PROPERTIES LABELS ${area} ENVIRONMENT "${env}" TIMEOUT 900)
endfunction()

# crm_add_test(<area> [BY_SUITE] sources...): one GoogleTest executable per
# area, labelled <area>, run as the ctest case test_<area>. With BY_SUITE
# (a program whose tests together run for minutes), each suite of its
# sources is a case test_<area>/<Suite> of its own, in a process of its own
# (its own temporary home, data folder and ports), so that ctest -j runs
# them side by side.
function(crm_add_test area)
    set(target test_${area})
    set(by_suite OFF)
    if(ARGV1 STREQUAL "BY_SUITE")
        set(by_suite ON)
        list(POP_FRONT ARGN)
    endif()
    add_executable(${target} ${ARGN})
    target_link_libraries(${target} PRIVATE crm_all crm_test_support GTest::gtest GTest::gmock)
    crm_precompile(${target} REUSE_FROM crm_test_pch)
    crm_light_debug_info(${target})
    crm_configure_unity(${target})
    if(by_suite)
        # At the end of the folder, so that sources added with
        # target_sources after this call have their suites too.
        cmake_language(EVAL CODE "cmake_language(DEFER CALL crm_add_suite_cases [[${target}]] [[${area}]])")
    else()
        crm_test_environment(env)
        add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
        set_tests_properties(${target} PROPERTIES LABELS ${area} ENVIRONMENT "${env}" TIMEOUT 900)
    endif()
endfunction()

# crm_add_drive_tests(<area> <suites> sources...): test_<area>_drive, built from the
# sources, runs the area's drive scripts. Each tests/<area>/drive/<name>.drive is one
# ctest case "<area>/drive/<name>" of the area's label, run by the GoogleTest
# <suite>.<name> (which sets up the fake back end's replies) of one of <suites> (a
# suite, or a quoted list "A;B" when the folder's scripts need several fixtures);
# a script without its test fails. The executable's other tests are the case
# test_<area>_drive.
function(crm_add_drive_tests area suite)
    set(target test_${area}_drive)
    add_executable(${target} ${ARGN})
    target_link_libraries(${target} PRIVATE crm_all crm_test_support GTest::gtest GTest::gmock)
    crm_precompile(${target} REUSE_FROM crm_test_pch)
    set(env "CRM_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;CRM_SOURCE_DIR=${CMAKE_SOURCE_DIR};CRM_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts")
    file(GLOB scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/drive/*.drive)
    foreach(script IN LISTS scripts)
        get_filename_component(name ${script} NAME_WE)
        list(TRANSFORM suite APPEND ".${name}" OUTPUT_VARIABLE cases)
        list(JOIN cases ":" filter)
        add_test(NAME ${area}/drive/${name} COMMAND ${target} --gtest_filter=${filter})
        set_tests_properties(${area}/drive/${name} PROPERTIES LABELS ${area} ENVIRONMENT "${env}"
            PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\."
            FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]"
            TIMEOUT 300)
    endforeach()
    list(TRANSFORM suite APPEND ".*" OUTPUT_VARIABLE others)
    list(JOIN others ":" others)
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1 --gtest_filter=-${others})
    set_tests_properties(${target} PROPERTIES LABELS ${area} ENVIRONMENT "${env}" TIMEOUT 900)
endfunction()

# crm_check_headers(<target> BASE <dir> HEADERS <globs>... LINK <targets>...):
# an object library of one source per header matched by the globs, each
# including only that header as `#include "<path from BASE>"`, so that every
# header compiles on its own. A unity batch or the precompiled header would
# let a header lean on what a neighbour included before it: the target takes
# neither, whatever CRM_UNITY_BUILD says. Nothing of it is linked; LINK gives
# the include folders and definitions the headers are compiled with.
#
# The targets are out of the default build, so a developer's build does not
# pay for them; `cmake --build build --target crm_headers` runs every one of
# them, and scripts/test does after the main build.
if(NOT TARGET crm_headers)
    add_custom_target(crm_headers)
endif()
function(crm_check_headers target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "BASE" "HEADERS;LINK")
    file(GLOB_RECURSE _headers CONFIGURE_DEPENDS ${arg_HEADERS})
    list(SORT _headers)
    set(_sources "")
    foreach(_header IN LISTS _headers)
        file(RELATIVE_PATH _rel "${arg_BASE}" "${_header}")
        set(_source "${CMAKE_CURRENT_BINARY_DIR}/${target}/${_rel}.cpp")
        # Written only when its text changes, so a new configure rebuilds nothing.
        file(CONFIGURE OUTPUT "${_source}" CONTENT "#include \"${_rel}\"\n" @ONLY)
        list(APPEND _sources "${_source}")
    endforeach()
    add_library(${target} OBJECT EXCLUDE_FROM_ALL ${_sources})
    add_dependencies(crm_headers ${target})
    target_include_directories(${target} PRIVATE "${arg_BASE}")
    # Linking a project library would make the check wait for it, and for
    # whatever its code generators wait for (whole libraries and a tool):
    # only its usage requirements are taken, read when the build is
    # generated, since the project's targets may be defined after the check.
    # Imported targets (named with "::") build nothing and are linked.
    foreach(_lib IN LISTS arg_LINK)
        if(_lib MATCHES "::")
            target_link_libraries(${target} PRIVATE ${_lib})
        else()
            target_include_directories(${target} PRIVATE
                $<TARGET_PROPERTY:${_lib},INTERFACE_INCLUDE_DIRECTORIES>)
            target_compile_definitions(${target} PRIVATE
                $<TARGET_PROPERTY:${_lib},INTERFACE_COMPILE_DEFINITIONS>)
            target_compile_options(${target} PRIVATE
                $<TARGET_PROPERTY:${_lib},INTERFACE_COMPILE_OPTIONS>)
        endif()
    endforeach()
    # Only the parse is wanted: no optimiser, no debug information.
    target_compile_options(${target} PRIVATE -O0 -g0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF DISABLE_PRECOMPILE_HEADERS ON
        AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
endfunction()
