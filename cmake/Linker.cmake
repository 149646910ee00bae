# VELTARO_FAST_LINKER (the development preset): links with mold, or else lld, when installed
# (scripts/bootstrap installs mold). The sanitized test programs are ~1 GB each and relink after
# every change to a library they use; the default linker spends most of a one-file rebuild there.
option(VELTARO_FAST_LINKER "Link with mold or lld when one is installed" OFF)

# Sets OUT to whether the compiler links a program with -fuse-ld=LINKER (kept in the cache).
function(veltaro_linker_works linker out)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=${linker})
  check_cxx_source_compiles("int main() { return 0; }" VELTARO_LINKS_WITH_${linker})
  set(${out} "${VELTARO_LINKS_WITH_${linker}}" PARENT_SCOPE)
endfunction()

if(VELTARO_FAST_LINKER)
  find_program(VELTARO_MOLD ld.mold)
  find_program(VELTARO_LLD ld.lld)
  if(VELTARO_MOLD)
    set(_linker mold)
  elseif(VELTARO_LLD)
    set(_linker lld)
  else()
    set(_linker "")
  endif()
  if(_linker)
    veltaro_linker_works(${_linker} _works)
    if(_works)
      add_link_options(-fuse-ld=${_linker})
      message(STATUS "Linking with ${_linker}")
    endif()
  endif()
endif()

# Thin static libraries (the development preset): the archive lists its objects instead of
# copying them. The app's two libraries are ~600 MB each, rewritten after every change to one
# of their files.
option(VELTARO_THIN_ARCHIVES "Make static libraries thin archives" OFF)
if(VELTARO_THIN_ARCHIVES)
  foreach(_lang C CXX)
    set(CMAKE_${_lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${_lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
  endforeach()
endif()
