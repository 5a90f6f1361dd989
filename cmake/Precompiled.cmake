# The precompiled headers: the Windows and standard library headers that most files include.
# Nothing may depend on them to compile (each file includes what it uses); they only save the
# compiler from parsing the same system headers for every file.

# The set for the program's own code, the program and the benches.
set(VIVORIN_PCH_HEADERS
  <windows.h> <commctrl.h> <shellapi.h>
  <algorithm> <cwchar> <functional> <memory> <optional> <string> <string_view> <utility> <vector>)
# The tests' set adds GoogleTest and what most test files include besides.
set(VIVORIN_TEST_PCH_HEADERS ${VIVORIN_PCH_HEADERS} <filesystem> <shlobj.h> <gtest/gtest.h>)

# GCC 12's libstdc++ silences a few known false positives of these warnings around its string
# copies with diagnostic pragmas, and GCC before 13 does not keep such pragmas in a precompiled
# header: the same files would then warn about memcpy in <cwchar> in every file that copies a
# wstring. Files compiled with the precompiled header turn them off as those pragmas do.
set(VIVORIN_PCH_OPTIONS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(VIVORIN_PCH_OPTIONS -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()

# Gives `target` a precompiled header of `headers` (default VIVORIN_PCH_HEADERS).
function(vivorin_precompile target)
  if(VIVORIN_PCH)
    set(headers ${ARGN})
    if(NOT headers)
      set(headers ${VIVORIN_PCH_HEADERS})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
    target_compile_options(${target} PRIVATE ${VIVORIN_PCH_OPTIONS})
  endif()
endfunction()

# Lets `target` use the precompiled header of `from`, built once for both; `target` must be
# compiled with the same definitions and options.
function(vivorin_reuse_precompiled target from)
  if(VIVORIN_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
    target_compile_options(${target} PRIVATE ${VIVORIN_PCH_OPTIONS})
  endif()
endfunction()

# Unity builds: CMake compiles a target's files in batches of eight, each batch one translation
# unit, so the templates (GoogleTest's, the standard library's) are instantiated and the
# precompiled header loaded once a batch instead of once a file: the build takes about half the
# time. A file is still one unit of meaning: names in an anonymous namespace must differ between
# the files of a target, as a batch may put any two together. -DVIVORIN_UNITY=OFF compiles each
# file alone (with -DVIVORIN_PCH=OFF too, it shows a file that does not include what it uses).
option(VIVORIN_UNITY "Compile each target's files in batches" ON)

# Compiles `target` in batches when VIVORIN_UNITY is on.
function(vivorin_unity target)
  if(VIVORIN_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()
