# quorvel_public_headers(<target> <files>...): the headers among the files, but the private
# *_p.h, become the target's public header set, verified to compile on their own.
function(quorvel_public_headers target)
    set(headers ${ARGN})
    list(FILTER headers INCLUDE REGEX "\\.h$")
    list(FILTER headers EXCLUDE REGEX "_p\\.h$")
    if(headers)
        target_sources(${target} PUBLIC FILE_SET HEADERS FILES ${headers})
        set_target_properties(${target} PROPERTIES VERIFY_INTERFACE_HEADER_SETS ON)
    endif()
endfunction()

# Precompiled headers: the Qt, standard library and GoogleTest headers most sources include, made
# once for each kind of target and reused by every target of that kind, whose flags agree: a
# library's -fPIC or a program's -fPIE, GoogleTest for the tests, and the widget headers only
# where Widgets is linked, so that an engine source still reaches no widget. GCC only: clang
# (the fuzz build) refuses a header made under other definitions.
set(QUORVEL_PCH_CORE <QString> <QStringList> <QList> <QHash> <QSet> <QByteArray> <QFile> <QDir>
    <QFileInfo> <QRegularExpression> <QDateTime> <QObject> <algorithm> <array> <functional>
    <map> <memory> <optional> <string> <unordered_map> <utility> <vector>)
set(QUORVEL_PCH_WIDGETS <QWidget> <QApplication> <QAction> <QComboBox> <QLabel> <QLineEdit>
    <QPushButton>)
set(QUORVEL_PCH_TEST <gtest/gtest.h>)

# quorvel_precompiled(<target> <kind>): the target takes the precompiled headers of its kind
# (lib, widgets-lib, test, widgets-test), made by a small host target of that kind. Every target
# takes them: a program that is no test (the program, a benchmark, a fuzz replay) those of a
# library, whose flags it shares.
function(quorvel_precompiled target kind)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    set(host quorvel_pch_${kind})
    if(NOT TARGET ${host})
        set(source ${PROJECT_BINARY_DIR}/quorvel_pch_host.cpp)
        if(NOT EXISTS ${source})
            file(WRITE ${source} "int main()\n{\n    return 0;\n}\n")
        endif()
        set(headers ${QUORVEL_PCH_CORE})
        set(libs Qt6::Core)
        if(kind MATCHES "widgets")
            list(APPEND headers ${QUORVEL_PCH_WIDGETS})
            list(APPEND libs Qt6::Widgets)
        endif()
        if(kind MATCHES "test")
            list(APPEND headers ${QUORVEL_PCH_TEST})
            list(APPEND libs GTest::gtest)
            add_executable(${host} ${source})
            quorvel_test_code(${host})
        else()
            add_library(${host} STATIC ${source})
            target_compile_options(${host} PRIVATE -Wall -Wextra)
        endif()
        set_target_properties(${host} PROPERTIES AUTOMOC OFF)
        target_link_libraries(${host} PRIVATE ${libs})
        target_precompile_headers(${host} PRIVATE ${headers})
        # ccache caches a compilation that uses a precompiled header only with this (and the
        # sloppiness set beside the launcher).
        target_compile_options(${host} PRIVATE -fpch-preprocess)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${host})
    target_compile_options(${target} PRIVATE -fpch-preprocess)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL quorvel_light_mocs [[${target}]])")
endfunction()

# AUTOMOC compiles a unit of the moc output of a target's headers for every target, an empty one
# where no header declares a QObject, as in most of them; with the precompiled header loaded that
# empty unit took a second or two, some fifty times a build. Called once the target's folder has
# given it all its sources.
function(quorvel_light_mocs target)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
        return()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    get_target_property(headers ${target} HEADER_SET)
    if(headers)
        list(APPEND sources ${headers})
    endif()
    list(FILTER sources INCLUDE REGEX "\\.h$")
    foreach(header ${sources})
        get_filename_component(path ${header} ABSOLUTE BASE_DIR ${dir})
        if(NOT EXISTS ${path})
            return()
        endif()
        file(STRINGS ${path} declares REGEX "Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
        if(declares)
            return()
        endif()
    endforeach()
    get_target_property(build_dir ${target} BINARY_DIR)
    set_source_files_properties(${build_dir}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Sources compile in units of up to sixteen sources of one target each, which share what they
# include and instantiate: each compilation emits every inline function and template it uses, so
# a unit of sixteen takes about three quarters of the processor time of two of eight, and some
# 800 MB to 1 GB of memory at most (under the sanitizers). A
# unit includes its sources by their path in the checkout, so that it reads alike in every clone
# and the compiler cache serves it; a source with definitions of its own stays alone. Test
# programs always; the product libraries too unless QUORVEL_UNITS is off (to compile one source
# at a time while working on it), and never in the fuzz build, which compiles the libraries'
# sources into its targets itself. scripts/check-static finds each source's compile command
# through its unit.
option(QUORVEL_UNITS "Compile the product libraries in units of several sources" ON)

# quorvel_test_code(<target>): a test program's own code compiles with line tables only (-g1),
# all a failure's backtrace needs, and optimised no further than its checks need: -Og, under
# which the fortified calls of the hardening still work, and -O0 under the sanitizers, which
# check every access as written. Its speed is the product libraries' it calls, which keep the
# build type's flags, as every program that is no test does. A unit of tests compiles in about
# a third of the processor time of -O2 -g (or of the sanitizers' -O1). Under the sanitizers it is
# checked for memory misuse but not for undefined behaviour, which watches the product's code:
# that check took about a third of a test unit's compile time. (The product's inline functions
# a test unit also compiles may keep that unit's unchecked copy in the link.)
function(quorvel_test_code target)
    if(QUORVEL_SANITIZE)
        set(level -O0 -fno-sanitize=undefined)
    else()
        set(level -Og)
    endif()
    target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:${level};-g1>")
endfunction()

# quorvel_test_program(<target> [WIDGETS]): a test program takes the precompiled headers of the
# tests (with the widget headers for WIDGETS), compiles as test code and is compiled in units.
function(quorvel_test_program target)
    cmake_parse_arguments(ARG "WIDGETS" "" "" ${ARGN})
    quorvel_test_code(${target})
    if(ARG_WIDGETS)
        quorvel_precompiled(${target} widgets-test)
    else()
        quorvel_precompiled(${target} test)
    endif()
    quorvel_units_later(${target})
endfunction()

# After the folder's CMakeLists.txt, which may still give a source definitions of its own.
function(quorvel_units_later target)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL quorvel_units [[${target}]])")
endfunction()

function(quorvel_units target)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    set(units)
    # Each test unit starts with the failure messages' printers, so that no source of it prints
    # a value type with GoogleTest's default printer before a later source declares ours.
    get_target_property(dirs ${target} INCLUDE_DIRECTORIES)
    set(head "")
    if("${PROJECT_SOURCE_DIR}/tests/support" IN_LIST dirs)
        set(head "#include \"Printers.h\"\n")
    endif()
    set(content "${head}")
    set(count 0)
    list(LENGTH sources left)
    foreach(source ${sources})
        math(EXPR left "${left} - 1")
        get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
        if(NOT definitions)
            get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
            file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
            string(APPEND content "#include \"${path}\"\n")
            set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
            math(EXPR count "${count} + 1")
        endif()
        if(count EQUAL 16 OR (left EQUAL 0 AND count GREATER 0))
            list(LENGTH units n)
            set(unit ${CMAKE_CURRENT_BINARY_DIR}/${target}_unit_${n}.cpp)
            file(GENERATE OUTPUT ${unit} CONTENT "${content}")
            list(APPEND units ${unit})
            set(content "${head}")
            set(count 0)
        endif()
    endforeach()
    if(units)
        target_sources(${target} PRIVATE ${units})
        target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
        # GCC warns of a class in an anonymous namespace used by one of another source once the
        # sources are included rather than compiled, which changes nothing here.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

# quorvel_library(<name> [QT <components>...] [PUBLIC <targets>...] [PRIVATE <targets>...])
# Builds one folder's library from every source in it, so that parallel work on one folder
# never fights over a list of files. PUBLIC names what the folder's headers include, so that it
# reaches the library's users; PRIVATE what only its sources use, which stays behind it.
# Its public headers (every header but the private *_p.h) form its header set, which
# `all_verify_interface_header_sets` compiles one by one with nothing but what the library
# declares PUBLIC, so that a header which leans on an include it does not make fails the build.
# quorvel_no_checkout_paths(<target>): the names of the target's sources that it keeps (the
# routines' places that errors carry, __FILE__) are relative to the checkout and the build
# folder, so that the program names neither, whether or not the compiler cache made them
# relative already. Debug information keeps its paths; the package strips it.
function(quorvel_no_checkout_paths target)
    target_compile_options(${target} PRIVATE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=
                                             -fmacro-prefix-map=${PROJECT_BINARY_DIR}/=)
endfunction()

function(quorvel_library name)
    cmake_parse_arguments(ARG "" "" "QT;PUBLIC;PRIVATE;SUBDIRS;DEPS" ${ARGN})
    if(ARG_DEPS OR ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "quorvel_library(${name}): dependencies go under PUBLIC (what the "
                            "headers include) or PRIVATE (what only the sources use)")
    endif()
    set(globs *.cpp *.h)
    foreach(sub ${ARG_SUBDIRS})
        list(APPEND globs ${sub}/*.cpp ${sub}/*.h)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${globs})
    add_library(${name} STATIC ${sources})
    quorvel_public_headers(${name} ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    quorvel_no_checkout_paths(${name})
    set(qtlibs Qt6::Core)
    foreach(c ${ARG_QT})
        list(APPEND qtlibs Qt6::${c})
    endforeach()
    target_link_libraries(${name} PUBLIC ${qtlibs} ${ARG_PUBLIC})
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE})
    if("Widgets" IN_LIST ARG_QT)
        quorvel_precompiled(${name} widgets-lib)
    else()
        quorvel_precompiled(${name} lib)
    endif()
    if(QUORVEL_UNITS AND NOT QUORVEL_FUZZ)
        quorvel_units_later(${name})
    endif()
endfunction()

# quorvel_tests(<name> DEPS <targets>...): one test program from every *_test.cpp in the folder.
function(quorvel_tests name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} quorvel_test_data GTest::gtest
                                          GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    quorvel_test_program(${name})
    quorvel_discover_tests(${name})
endfunction()

# quorvel_discover_tests(<test program>): CTest runs each test of the program in a process of its
# own, so that a failure names its test and no test leans on what another left behind (the zone
# and region runs run each program whole). Under the sanitizers the program runs whole instead:
# starting a process under them took most of that stage's time, some five times what the tests
# took run whole, and what the sanitizers look for does not depend on it.
function(quorvel_discover_tests name)
    if(QUORVEL_SANITIZE)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    else()
        gtest_discover_tests(${name}
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
            DISCOVERY_TIMEOUT 60)
    endif()
endfunction()

# quorvel_zone_runs(<test program>...): runs each whole program once more under each of four
# time zones (UTC, one each side of it with daylight saving, and one south of the equator), so
# that a test which reads local time without pinning its zone fails here.
#
# The sanitizer build runs neither these nor the region's runs below: what they find, a test or
# a reading that leans on the machine's zone or region, shows alike however the code is
# compiled, and the normal build runs them; the tests of the zones' and the region's own ways
# pin them and run under the sanitizers as every test does.
function(quorvel_zone_runs)
    if(QUORVEL_SANITIZE)
        return()
    endif()
    foreach(name ${ARGN})
        foreach(zone UTC Europe/Berlin America/New_York Pacific/Auckland)
            add_test(NAME ${name}@${zone} COMMAND ${name}
                WORKING_DIRECTORY $<TARGET_FILE_DIR:${name}>)
            set_tests_properties(${name}@${zone} PROPERTIES
                ENVIRONMENT "TZ=${zone};QT_QPA_PLATFORM=offscreen"
                LABELS zones)
        endforeach()
    endforeach()
endfunction()

# quorvel_region_runs(<test program>...): runs each whole program once more in a German region,
# where "," parts the decimals and "." the thousands, so that a test which reads or shows numbers
# without pinning its region fails here, and so does code that reads a figure by the region's
# conventions where its writer meant another. scripts/deps generates the locale.
function(quorvel_region_runs)
    if(QUORVEL_SANITIZE)
        return()
    endif()
    foreach(name ${ARGN})
        add_test(NAME ${name}@de_DE COMMAND ${name}
            WORKING_DIRECTORY $<TARGET_FILE_DIR:${name}>)
        set_tests_properties(${name}@de_DE PROPERTIES
            ENVIRONMENT "LANG=de_DE.UTF-8;LC_ALL=de_DE.UTF-8;QT_QPA_PLATFORM=offscreen"
            LABELS regions)
    endforeach()
endfunction()

# quorvel_fuzzer(<name> <source> LIBS <libraries>... LINK <targets>... [SEEDS <suffix>...])
# A libFuzzer target, and its replay program <name>_replay, which every build makes and CTest
# runs as the test <name>: it calls the target once for each seed (the files of tests/data and
# data/ whose names end in one of SEEDS) and for each saved crash input, kept in
# tests/data/fuzz/<name>/. So a target that stops compiling, or an input that once made it fail,
# fails the ordinary test run, also under the sanitizers.
#
# The libFuzzer target itself is built only with clang and -DQUORVEL_FUZZ=ON (scripts/fuzz
# builds and runs it). The sources of LIBS are compiled into it so that they carry the
# sanitizers without changing how the libraries are built for everything else; LINK names what
# it links as it is built (a library of LIBS may stand there for its own dependencies: the
# compiled-in sources leave nothing for it to add). The replay program links LIBS and LINK.
option(QUORVEL_FUZZ "Build the libFuzzer targets (clang only)" OFF)
function(quorvel_fuzzer name source)
    cmake_parse_arguments(ARG "" "" "LIBS;LINK;SEEDS" ${ARGN})
    add_executable(${name}_replay ${source})
    target_include_directories(${name}_replay PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS} ${ARG_LINK} quorvel_fuzz_replay_main)
    if("Qt6::Widgets" IN_LIST ARG_LINK)
        quorvel_precompiled(${name}_replay widgets-lib)
    else()
        quorvel_precompiled(${name}_replay lib)
    endif()
    set(inputs)
    foreach(suffix ${ARG_SEEDS})
        list(APPEND inputs --suffix=${suffix} ${PROJECT_SOURCE_DIR}/tests/data
            ${PROJECT_SOURCE_DIR}/data)
    endforeach()
    add_test(NAME ${name} COMMAND ${name}_replay ${inputs}
        --any ${PROJECT_SOURCE_DIR}/tests/data/fuzz/${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS fuzz)

    if(NOT QUORVEL_FUZZ OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        return()
    endif()
    set(sources ${source})
    set(includes ${PROJECT_SOURCE_DIR}/tests/support)
    set(definitions)
    foreach(lib ${ARG_LIBS})
        get_target_property(dir ${lib} SOURCE_DIR)
        get_target_property(lib_sources ${lib} SOURCES)
        list(TRANSFORM lib_sources PREPEND ${dir}/)
        list(APPEND sources ${lib_sources})
        list(APPEND includes ${dir})
        get_target_property(lib_definitions ${lib} COMPILE_DEFINITIONS)
        if(lib_definitions)
            list(APPEND definitions ${lib_definitions})
        endif()
    endforeach()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${includes})
    target_compile_definitions(${name} PRIVATE ${definitions})
    target_link_libraries(${name} PRIVATE ${ARG_LINK})
    set(flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_compile_options(${name} PRIVATE -g -O1 ${flags})
    target_link_options(${name} PRIVATE ${flags})
endfunction()

# quorvel_help_file(): puts the help file into the current build folder, beside the programs
# built there, where their Help commands look for it (the executable's folder).
function(quorvel_help_file)
    configure_file(${PROJECT_SOURCE_DIR}/app/help/qv_help.html
                   ${CMAKE_CURRENT_BINARY_DIR}/qv_help.html COPYONLY)
endfunction()

# quorvel_check_layers(<folder>...): the folders in build order; fails the configuration when a
# target of one links a library of a folder later in that order, as report/ and export/ once
# linked app/ for interfaces that belonged below them.
function(quorvel_check_layers)
    set(order ${ARGN})
    set(dirs)
    foreach(dir ${order})
        if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            list(APPEND dirs ${PROJECT_SOURCE_DIR}/${dir})
        endif()
    endforeach()
    while(dirs)
        list(POP_FRONT dirs dir)
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        list(APPEND dirs ${subdirs})
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target ${targets})
            quorvel_layer_of(${target} own)
            get_target_property(links ${target} LINK_LIBRARIES)
            foreach(link ${links})
                if(TARGET ${link})
                    quorvel_layer_of(${link} layer)
                    if(layer GREATER own)
                        message(FATAL_ERROR "${target} links ${link}, of a later folder")
                    endif()
                endif()
            endforeach()
        endforeach()
    endwhile()
endfunction()

# The place of the target's top folder in the build order given to quorvel_check_layers; -1
# for a target from outside the project.
macro(quorvel_layer_of target var)
    get_target_property(_dir ${target} SOURCE_DIR)
    set(${var} -1)
    if(_dir)
        file(RELATIVE_PATH _dir ${PROJECT_SOURCE_DIR} ${_dir})
        string(REGEX REPLACE "/.*" "" _dir "${_dir}")
        list(FIND order "${_dir}" ${var})
    endif()
endmacro()
