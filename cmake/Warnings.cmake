# Our own targets build with warnings as errors; third-party headers come in as system headers.
# Optimised builds keep GCC's flow-analysis warnings visible but not fatal: at -O2/-O3 GCC 12
# reports these inside the standard library for code that is sound (optionals, string copies).
function(veltaro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
  if(CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(
      ${target} PRIVATE -Wno-error=maybe-uninitialized -Wno-error=stringop-overflow
                        -Wno-error=stringop-overread -Wno-error=array-bounds -Wno-error=restrict)
  endif()
endfunction()
