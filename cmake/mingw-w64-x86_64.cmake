# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads), GCC 12.
# The libraries for the target live in one prefix, given as RV_WINDOWS_DEPS in
# the environment (scripts/windows builds it); only that prefix and the
# compiler's own sysroot are searched for headers, libraries and packages.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RV_MINGW_TRIPLE}-windres)

set(RV_WINDOWS_DEPS "$ENV{RV_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH /usr/${RV_MINGW_TRIPLE} ${RV_WINDOWS_DEPS})
if(RV_WINDOWS_DEPS)
  list(APPEND CMAKE_PREFIX_PATH ${RV_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must not hand out the build machine's libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${RV_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# No DLL beside the program but the system's: the C++ runtime, winpthreads
# and every library are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
