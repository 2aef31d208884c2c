# The Windows build: included from CMakeLists.txt when the target is Windows.
# Sources named *_win.cpp are the Windows side of the file beside them
# (rv_glob picks them); everything else is shared.

# Windows headers without min/max macros or the rarely used parts; the wide
# (W) functions are called by name, so UNICODE is not needed.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00)
add_link_options(-static)

# Google Benchmark is not built for Windows.
set(RV_BENCH OFF CACHE BOOL "Build the benchmarks")

# The program's resources (src/rorevivi.rc.in): the manifest and the version
# information from the project's version, and the icon, which the icon_file
# tool draws at build time (run through the emulator, Wine).
enable_language(RC)
function(rv_windows_resources target)
  set(dir ${CMAKE_BINARY_DIR}/generated/resources)
  configure_file(${CMAKE_SOURCE_DIR}/src/rorevivi.rc.in ${dir}/rorevivi.rc @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/src/rorevivi.manifest.in ${dir}/rorevivi.exe.manifest @ONLY)
  add_custom_command(OUTPUT ${dir}/rorevivi.ico
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:icon_file> rorevivi.ico
    WORKING_DIRECTORY ${dir}
    DEPENDS icon_file
    COMMENT "Drawing the program's icon"
    VERBATIM)
  add_custom_target(${target}_icon DEPENDS ${dir}/rorevivi.ico)
  target_sources(${target} PRIVATE ${dir}/rorevivi.rc)
  set_source_files_properties(${dir}/rorevivi.rc PROPERTIES
    OBJECT_DEPENDS "${dir}/rorevivi.ico;${dir}/rorevivi.exe.manifest")
  add_dependencies(${target} ${target}_icon)
endfunction()
