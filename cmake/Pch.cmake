# Precompiled headers: each big target compiles the headers nearly all of its files include (the
# standard library, nlohmann/json, gtkmm for the screens, GoogleTest for the tests; cmake/pch/)
# once, and every file of the target starts from them. A fresh build (CI's clone, with an empty
# compiler cache) spends about a third less.
#
# With -DVELTARO_PRECOMPILED_HEADERS=OFF the same header is included as text in front of each
# file, so a file sees the same declarations either way. (A precompiled header differs byte for
# byte each time it is built, so a compiler cache shared by several build folders serves the
# files that use it only in the folder that compiled them; turn it off for that.)
option(VELTARO_PRECOMPILED_HEADERS "Precompile the big targets' common headers" ON)

# veltaro_precompiled_headers(target header): `header` is a file of cmake/pch/.
function(veltaro_precompiled_headers target header)
  set(_header ${PROJECT_SOURCE_DIR}/cmake/pch/${header})
  if(VELTARO_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${_header})
  else()
    target_compile_options(${target} PRIVATE "SHELL:-include ${_header}")
  endif()
endfunction()
