# The Windows build: included from CMakeLists.txt when the target is Windows.
# Sources named *_win.cpp are the Windows side of the file beside them
# (rv_glob picks them); everything else is shared.

# Windows headers without min/max macros or the rarely used parts; the wide
# (W) functions are called by name, so UNICODE is not needed.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00)
add_link_options(-static)

# Google Benchmark is not built for Windows.
set(RV_BENCH OFF CACHE BOOL "Build the benchmarks")
