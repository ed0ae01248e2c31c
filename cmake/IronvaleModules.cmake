# Each folder of src/ is a module: an object library named ironvale_<module>. Object files are
# linked whole, so types that register themselves from a static initializer are always present.
# The module graph points one way; docs/modules.md has the map and the rules.

# ironvale_module(<name> SOURCES <files...> [HEADERS <headers outside the folder>]
#                 [DEPENDS <modules...>] [LINK <targets...>])
#
# A module compiles against an include root of its own in the build tree that shows only its
# folder, spelled as the rest of the tree spells it (`platform/physics/...`, `units/...`). The roots
# of the modules it DEPENDS on come with them (and theirs with them), so a header of a module that
# is neither declared nor below a declared one is simply not found. `internal/` folders are left out
# of the root: they are the module's private headers, reached from its own files only.
# tests/modules/check_modules.py then holds every file to the modules its own module declares.
function(ironvale_module name)
    cmake_parse_arguments(M "" "" "SOURCES;HEADERS;DEPENDS;LINK" ${ARGN})
    add_library(ironvale_${name} OBJECT ${M_SOURCES})

    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    set(root ${PROJECT_BINARY_DIR}/include_roots/${name})
    file(REMOVE_RECURSE ${root})
    file(GLOB_RECURSE headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER headers EXCLUDE REGEX "(^|/)internal/")
    foreach(header IN LISTS headers M_HEADERS)
        get_filename_component(source ${header} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(RELATIVE_PATH spelled ${PROJECT_SOURCE_DIR}/src ${source})
        get_filename_component(dir ${root}/${spelled} DIRECTORY)
        file(MAKE_DIRECTORY ${dir})
        file(CREATE_LINK ${source} ${root}/${spelled} SYMBOLIC)
    endforeach()
    target_include_directories(ironvale_${name} PUBLIC ${root})
    # The module's own files reach its private headers by their full spelling too; nothing else does.
    file(REMOVE_RECURSE ${PROJECT_BINARY_DIR}/include_roots/${name}.internal)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/internal)
        target_include_directories(ironvale_${name} PRIVATE ${PROJECT_BINARY_DIR}/include_roots/${name}.internal)
        set(internal ${PROJECT_BINARY_DIR}/include_roots/${name}.internal/${folder}/internal)
        get_filename_component(dir ${internal} DIRECTORY)
        file(MAKE_DIRECTORY ${dir})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/internal ${internal} SYMBOLIC)
    endif()

    # A build to ship keeps full speed where the game spends its frames and is made small elsewhere.
    if(IRONVALE_SHIP AND NOT name IN_LIST IRONVALE_SPEED_MODULES)
        target_compile_options(ironvale_${name} PRIVATE -Os)
    endif()
    target_compile_definitions(ironvale_${name} PUBLIC IRONVALE_VERSION="${PROJECT_VERSION}" GLM_ENABLE_EXPERIMENTAL)
    target_link_libraries(ironvale_${name} PUBLIC glm::glm Threads::Threads ${M_LINK})
    foreach(dep IN LISTS M_DEPENDS)
        target_link_libraries(ironvale_${name} PUBLIC ironvale_${dep})
    endforeach()
    set_property(GLOBAL PROPERTY IRONVALE_MODULE_DEPS_${name} "${M_DEPENDS}")
    set_property(GLOBAL APPEND PROPERTY IRONVALE_MODULES_BUILT ${name})
endfunction()

# ironvale_link(<target> <modules...>): links the modules and every module they stand on.
function(ironvale_link target)
    set(todo ${ARGN})
    set(seen "")
    while(todo)
        list(POP_FRONT todo module)
        if(module IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${module})
        get_property(deps GLOBAL PROPERTY IRONVALE_MODULE_DEPS_${module})
        list(APPEND todo ${deps})
    endwhile()
    foreach(module IN LISTS seen)
        target_link_libraries(${target} PRIVATE ironvale_${module})
    endforeach()
endfunction()
