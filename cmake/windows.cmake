# The Windows build: included from CMakeLists.txt when the target is Windows.
# Sources named *_win.cpp are the Windows side of the file beside them
# (rv_glob picks them); everything else is shared.

# Windows headers without min/max macros or the rarely used parts; the wide
# (W) functions are called by name, so UNICODE is not needed.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00)
add_link_options(-static)

# The application and its platform side come later; core, its tests and
# trace_probe build for Windows today.
set(RV_APP OFF CACHE BOOL "Build the application (GUI)")
set(RV_BENCH OFF CACHE BOOL "Build the benchmarks")

# Until then the platform layer's Windows side is compiled on its own, so that
# it keeps building.
if(NOT RV_APP)
  file(GLOB RV_PLATFORM_WIN CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*_win.cpp)
  add_library(rv_platform_win OBJECT ${RV_PLATFORM_WIN})
  target_include_directories(rv_platform_win PRIVATE ${CMAKE_SOURCE_DIR})
endif()
