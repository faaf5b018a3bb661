# Shared compile options and helpers for every Flurrin target.

add_library(flurrin_options INTERFACE)
target_compile_options(flurrin_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                                 -Wold-style-cast -Wcast-align -Woverloaded-virtual)
target_compile_definitions(flurrin_options INTERFACE
    QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    FLURRIN_VERSION="${PROJECT_VERSION}" FLURRIN_BUNDLE_ID="${FLURRIN_BUNDLE_ID}")
if(FLURRIN_WERROR)
    target_compile_options(flurrin_options INTERFACE -Werror)
endif()
if(FLURRIN_SANITIZE)
    target_compile_options(flurrin_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                                                     -fno-omit-frame-pointer)
    target_link_options(flurrin_options INTERFACE -fsanitize=address,undefined)
endif()
if(FLURRIN_FUZZ)
    # libFuzzer's coverage in every library; only the fuzz targets link its driver.
    target_compile_options(flurrin_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                     -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(flurrin_options INTERFACE -fsanitize=address,undefined)
endif()

# flurrin_layer(NAME [DEPS targets...])
# One static library per layer folder, made of every source below the folder; DEPS are the layers
# (and packages) below it. A layer without sources yet is an interface library.
function(flurrin_layer name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(sources)
        add_library(${name} STATIC ${sources} ${headers})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} PUBLIC flurrin_options ${ARG_DEPS})
    else()
        add_library(${name} INTERFACE ${headers})
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE flurrin_options ${ARG_DEPS})
    endif()
endfunction()

# flurrin_layer_tests(LAYER [DEPS targets...])
# Every *Test.cpp of the folder becomes one unit-test executable, every *DesktopTest.cpp one
# desktop-test executable (run inside the test desktop).
function(flurrin_layer_tests layer)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    file(GLOB desktop CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*DesktopTest.cpp)
    set(unit ${all})
    if(desktop)
        list(REMOVE_ITEM unit ${desktop})
        flurrin_test(${layer}_desktop_tests SOURCES ${desktop} DEPS ${ARG_DEPS} LABEL desktop)
    endif()
    if(unit)
        flurrin_test(${layer}_tests SOURCES ${unit} DEPS ${ARG_DEPS} LABEL unit)
    endif()
endfunction()

# flurrin_layer_bench(LAYER [DEPS targets...]): every *Bench.cpp of the folder in one benchmark.
function(flurrin_layer_bench layer)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Bench.cpp)
    if(sources)
        flurrin_bench(${layer}_bench SOURCES ${sources} DEPS ${ARG_DEPS})
    endif()
endfunction()

# flurrin_test(NAME SOURCES... DEPS... [LABEL unit|desktop])
# A GoogleTest executable whose cases are discovered when ctest runs them, so desktop
# tests are enumerated inside the test desktop and not at build time.
function(flurrin_test name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
    if(NOT ARG_LABEL)
        set(ARG_LABEL unit)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE flurrin_options flurrin_test_support ${ARG_DEPS}
                                          GTest::gtest GTest::gmock GTest::gtest_main)
    set(env "")
    if(ARG_LABEL STREQUAL "unit")
        set(env "QT_QPA_PLATFORM=offscreen")
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "${env}")
endfunction()

# flurrin_bench(NAME SOURCES... DEPS...)
function(flurrin_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE flurrin_options ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Adds every listed subfolder that exists, so each layer owns its own CMakeLists.txt.
function(flurrin_add_folders)
    foreach(dir ${ARGN})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()
