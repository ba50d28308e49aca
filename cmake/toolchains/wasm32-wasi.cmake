# Cross-compiling to WebAssembly (wasm32-wasi) with Debian's clang and its
# WASI C and C++ libraries: clang-19 lld-19 wasi-libc libc++-19-dev-wasm32
# libc++abi-19-dev-wasm32 libclang-rt-19-dev-wasm32. The sysroot is where
# Debian puts them, so nothing is downloaded.
set(CMAKE_SYSTEM_NAME WASI)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(QZ_WASI_TRIPLE wasm32-wasi)

find_program(QZ_WASI_CLANG NAMES clang-19 clang REQUIRED)
find_program(QZ_WASI_CLANGXX NAMES clang++-19 clang++ REQUIRED)
set(CMAKE_C_COMPILER ${QZ_WASI_CLANG})
set(CMAKE_CXX_COMPILER ${QZ_WASI_CLANGXX})
set(CMAKE_C_COMPILER_TARGET ${QZ_WASI_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${QZ_WASI_TRIPLE})
set(CMAKE_EXECUTABLE_SUFFIX ".wasm")

# A try-compile links a program, and a program needs no more than libc.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
