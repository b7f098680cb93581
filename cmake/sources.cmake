# The source lists of the system, for the main build and the fuzz build alike. Q64_ROOT is the
# folder of the top-level CMakeLists.txt.

# What both backends share and the core calls directly: formatting, resource lookup, POSIX files,
# mappings and the staged file a conversion writes.
file(GLOB Q64_COMMON_SOURCES CONFIGURE_DEPENDS "${Q64_ROOT}/platform/common/*.cpp")
# The system's own logic: no Qt on its include path.
file(GLOB Q64_CORE_SOURCES CONFIGURE_DEPENDS
  "${Q64_ROOT}/app/*.cpp" "${Q64_ROOT}/image/*.cpp" "${Q64_ROOT}/views/*.cpp" "${Q64_ROOT}/search/*.cpp"
  "${Q64_ROOT}/resources/*.cpp")
# The character grid: the platform for the command line and the tests.
file(GLOB Q64_GRID_SOURCES CONFIGURE_DEPENDS "${Q64_ROOT}/platform/grid/*.cpp")
# quorlan64-dump but its main(): DumpMain runs the whole program.
file(GLOB Q64_CLI_SOURCES CONFIGURE_DEPENDS "${Q64_ROOT}/cli/*.cpp")
list(FILTER Q64_CLI_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
set(Q64_CLI_MAIN "${Q64_ROOT}/cli/main.cpp")
# The window's backend on Qt 6, but its main().
file(GLOB Q64_QT_SOURCES CONFIGURE_DEPENDS "${Q64_ROOT}/platform/qt/*.cpp")
list(FILTER Q64_QT_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
set(Q64_QT_MAIN "${Q64_ROOT}/platform/qt/main.cpp")
# Each backend's library for the tests (and the window's benchmarks), which no program links: the
# planned failures, and what the tests see of the backend and how they drive it.
file(GLOB Q64_GRID_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS "${Q64_ROOT}/platform/grid/testing/*.cpp")
file(GLOB Q64_QT_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS "${Q64_ROOT}/platform/qt/testing/*.cpp")
