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
# One Qt Test executable, registered once. WIDGETS runs it on the offscreen platform.
function(pelda_add_test name)
    cmake_parse_arguments(T "WIDGETS;DB" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    if(T_DB)
        target_link_libraries(${name} PRIVATE pelda_testsupport)
        foreach(backend sqlite pg)
            add_test(NAME ${name}.${backend} COMMAND ${name})
            set_tests_properties(${name}.${backend} PROPERTIES
                ENVIRONMENT "PELDA_TEST_BACKEND=${backend};QT_QPA_PLATFORM=offscreen"
                LABELS "db;${backend}"
                TIMEOUT 900)
        endforeach()
    else()
        add_test(NAME ${name} COMMAND ${name})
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
    set(pending ${target})
    set(seen "")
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
            if(link IN_LIST F_FORBIDDEN)
                message(FATAL_ERROR "${target} must not link ${link} (through ${current}).")
            endif()
            # Only the project's own libraries are followed; Qt's own links are Qt's business.
            if(TARGET ${link} AND NOT link MATCHES "::")
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
endfunction()
