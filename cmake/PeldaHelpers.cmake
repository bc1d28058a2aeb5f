# Collects the .cpp files below DIR (recursively) into OUT, skipping files named main.cpp.
function(pelda_collect_sources OUT DIR)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${DIR}/*.cpp" "${DIR}/*.h" "${DIR}/*.qrc")
    list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
    set(${OUT} ${found} PARENT_SCOPE)
endfunction()

# Adds every direct sub-folder of the current source folder that has a CMakeLists.txt.
function(pelda_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# pelda_add_test(NAME SOURCES ... LIBS ... [WIDGETS])
# One Qt Test class, registered once with ctest as NAME. WIDGETS runs it on the offscreen
# platform. Linking a program per test class cost more time than compiling it, so the classes
# of an area (the first folder below tests/) share one program, tests_AREA, which runs the
# class its first argument names in a process of its own. NAME stays a target (an object
# library with the test's sources), so target_compile_definitions(NAME ...) and
# add_dependencies(NAME ...) work as for a program; build tests_AREA to run it.
# Helpers in a test's .cpp belong in an anonymous namespace: the area's tests link together.
function(pelda_add_test name)
    cmake_parse_arguments(T "WIDGETS;DB" "" "SOURCES;LIBS" ${ARGN})
    file(RELATIVE_PATH area "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(REGEX REPLACE "/.*" "" area "${area}")
    set(program tests_${area})
    if(NOT TARGET ${program})
        add_executable(${program} "${PROJECT_SOURCE_DIR}/tests/support/testrunner.cpp")
        set_target_properties(${program} PROPERTIES
            RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests/${area}")
        target_include_directories(${program} PRIVATE "${PROJECT_SOURCE_DIR}")
    endif()

    # Headers go to the area's program so a header with Q_OBJECT is run through moc once.
    set(sources "")
    foreach(source IN LISTS T_SOURCES)
        get_filename_component(source "${source}" ABSOLUTE)
        if(source MATCHES "\\.(h|hpp)$")
            target_sources(${program} PRIVATE "${source}")
        else()
            list(APPEND sources "${source}")
        endif()
    endforeach()
    # tests/support/qtest/QTest turns the class's QTEST_*MAIN into a registration.
    add_library(${name} OBJECT ${sources})
    target_compile_definitions(${name} PRIVATE PELDA_TEST_NAME="${name}")
    target_include_directories(${name} BEFORE PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/qtest")
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC Qt6::Test ${T_LIBS})
    if(T_DB)
        target_link_libraries(${name} PUBLIC pelda_testsupport)
    endif()
    target_link_libraries(${program} PRIVATE ${name})

    if(T_DB)
        foreach(backend sqlite pg)
            add_test(NAME ${name}.${backend} COMMAND ${program} ${name})
            set_tests_properties(${name}.${backend} PROPERTIES
                ENVIRONMENT "PELDA_TEST_BACKEND=${backend};QT_QPA_PLATFORM=offscreen"
                LABELS "db;${backend}"
                TIMEOUT 900)
        endforeach()
    else()
        add_test(NAME ${name} COMMAND ${program} ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
    endif()
endfunction()

# A test that touches the database: registered twice, as NAME.sqlite and NAME.pg.
function(pelda_add_db_test name)
    pelda_add_test(${name} DB ${ARGN})
endfunction()

# Stops the configure step when TARGET links, directly or through the project's own
# libraries, any of the libraries listed after FORBIDDEN: the floors of the tree stay apart.
function(pelda_forbid_links target)
    cmake_parse_arguments(F "" "" "FORBIDDEN" ${ARGN})
    pelda_linked_libraries(linked ${target})
    foreach(link IN LISTS F_FORBIDDEN)
        if(link IN_LIST linked)
            message(FATAL_ERROR "${target} must not link ${link}.")
        endif()
    endforeach()
endfunction()

# Collects into OUT every library TARGET links, directly or through the project's own targets.
function(pelda_linked_libraries OUT target)
    set(pending ${target})
    set(seen "")
    set(found "")
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(type ${current} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
        else()
            get_target_property(links ${current} LINK_LIBRARIES)
        endif()
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            list(APPEND found ${link})
            if(TARGET ${link} AND NOT link MATCHES "::")
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    list(REMOVE_DUPLICATES found)
    set(${OUT} ${found} PARENT_SCOPE)
endfunction()

# Precompiles the Qt headers twice, once without widgets (cmake/pch/pelda_pch_core.h) and once
# with them (pelda_pch_widgets.h), and lets every target below DIRS that links Qt Sql reuse
# the one that fits, so each Qt header is parsed once per build instead of once per source
# file. Targets that link neither (the common floor) compile without. The headers are named
# through an include path, not by absolute path, so that ccache finds the same precompiled
# header in another clone of the same commit. -DPELDA_PCH=OFF turns it off, for checking
# that every file includes what it uses.
function(pelda_precompile_qt_headers)
    if(NOT PELDA_PCH)
        return()
    endif()
    set(pch "${PROJECT_SOURCE_DIR}/cmake/pch")
    foreach(kind core widgets)
        add_library(pelda_pch_${kind} STATIC EXCLUDE_FROM_ALL "${pch}/stub.cpp")
        target_include_directories(pelda_pch_${kind} PRIVATE "${pch}")
        target_precompile_headers(pelda_pch_${kind} PRIVATE
            "$<$<COMPILE_LANGUAGE:CXX>:<pelda_pch_${kind}.h$<ANGLE-R>>")
    endforeach()
    target_link_libraries(pelda_pch_core PRIVATE Qt6::Core Qt6::Sql Qt6::Network)
    target_link_libraries(pelda_pch_widgets PRIVATE Qt6::Widgets Qt6::Sql Qt6::Network)

    set(dirs ${ARGN})
    while(dirs)
        list(POP_FRONT dirs dir)
        get_directory_property(subdirs DIRECTORY "${dir}" SUBDIRECTORIES)
        list(APPEND dirs ${subdirs})
        get_directory_property(targets DIRECTORY "${dir}" BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$"
               OR target MATCHES "^pelda_pch_")
                continue()
            endif()
            pelda_linked_libraries(links ${target})
            if(NOT links MATCHES "(^|;)Qt6?::Sql(;|$)")
                continue()
            elseif(links MATCHES "(^|;)Qt6?::Widgets(;|$)")
                set(kind widgets)
            else()
                set(kind core)
            endif()
            target_precompile_headers(${target} REUSE_FROM pelda_pch_${kind})
            # Where the precompiled header cannot be used, the compiler reads the header itself.
            target_include_directories(${target} PRIVATE "${pch}")
        endforeach()
    endwhile()
endfunction()
