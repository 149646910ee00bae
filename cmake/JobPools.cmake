# Job pools: a unity batch of the screens or of the tests takes up to 2.8 GB while it compiles,
# a batch of the logic up to 2 GB (cmake/Unity.cmake caps a batch's lines). Ninja starts as many
# jobs as the machine has cores (plus two), so on a machine with many cores and no swap, twenty
# screen batches at once would ask for more memory than there is: the kernel then evicts the
# compiler's own pages over and over and the build crawls for an hour instead of failing. The
# heavy batches therefore run in a pool sized by the memory free when CMake configures (every
# `scripts/test` configures again), and links of the sanitized test programs (about 1 GB each)
# in a pool of their own.
#   -DVELTARO_HEAVY_JOBS=N  fixes the heavy pool's size (0, the default: from free memory)
#   -DVELTARO_LINK_JOBS=N   the same for links
set(VELTARO_HEAVY_JOBS 0 CACHE STRING "Heavy compile jobs at once (0: from free memory)")
set(VELTARO_LINK_JOBS 0 CACHE STRING "Link jobs at once (0: from free memory)")
# What one heavy batch may take at its peak, and what the rest of the build and the machine keep.
set(_heavy_mib 2800)
set(_link_mib 2500)
set(_reserve_mib 3000)

cmake_host_system_information(RESULT _free_mib QUERY AVAILABLE_PHYSICAL_MEMORY)
# The cores this build may use: nproc counts those the process is bound to (taskset), which the
# machine's count does not.
execute_process(COMMAND nproc OUTPUT_VARIABLE _cores OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE _nproc_result ERROR_QUIET)
if(NOT _nproc_result EQUAL 0 OR NOT _cores MATCHES "^[0-9]+$")
  cmake_host_system_information(RESULT _cores QUERY NUMBER_OF_LOGICAL_CORES)
endif()
math(EXPR _usable_mib "${_free_mib} - ${_reserve_mib}")

# GCC collects its garbage whenever its heap has grown by a third, yet most of what a compile
# holds stays live to its end: a compile that collects only past 8 GB ran 10-11 % faster (the
# heaviest screen batch of the time 134.9 -> 119.5 s, a screen 17.3 -> 15.5 s) and peaked a third
# higher (4.1 -> 5.5 GB; the heaviest batch with the line cap 58.1 -> 53.0 s, 2.8 -> 3.4 GB).
# Where the memory gives each core such a peak and room beside it (a small machine, as CI's may
# be), the compiles collect late; on many cores the memory is worth more as jobs at once. Decided
# at the first configure and kept, so that a later configure never changes every compile's flags.
if(NOT DEFINED VELTARO_LATE_GC)
  set(_late_gc OFF)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    math(EXPR _per_core_mib "${_usable_mib} / ${_cores}")
    if(_per_core_mib GREATER_EQUAL 5500)
      set(_late_gc ON)
    endif()
  endif()
  set(VELTARO_LATE_GC ${_late_gc} CACHE BOOL "GCC collects its garbage only past 8 GB of heap")
endif()
if(VELTARO_LATE_GC)
  add_compile_options(--param=ggc-min-expand=10000 --param=ggc-min-heapsize=8388608)
  set(_heavy_mib 3500)
endif()

if(VELTARO_HEAVY_JOBS GREATER 0)
  set(_heavy_jobs ${VELTARO_HEAVY_JOBS})
else()
  math(EXPR _heavy_jobs "${_usable_mib} / ${_heavy_mib}")
  if(_heavy_jobs LESS 1)
    set(_heavy_jobs 1)
  endif()
  if(_heavy_jobs GREATER _cores)
    set(_heavy_jobs ${_cores})
  endif()
endif()
if(VELTARO_LINK_JOBS GREATER 0)
  set(_link_jobs ${VELTARO_LINK_JOBS})
else()
  math(EXPR _link_jobs "${_usable_mib} / ${_link_mib}")
  if(_link_jobs LESS 1)
    set(_link_jobs 1)
  endif()
  if(_link_jobs GREATER 4)
    set(_link_jobs 4)
  endif()
endif()
# The logic's batches (up to 2 GB, a quarter of the build) leave the heavy pool its slots: the
# build runs two jobs more than cores (scripts/test), and ninja starts the ready jobs in the order
# the build file lists them, so at the start, while the screens' precompiled header compiles,
# the logic's batches would take every slot and hold the heavy pool back for a minute.
math(EXPR _medium_jobs "${_cores} + 2 - ${_heavy_jobs}")
if(_medium_jobs LESS 1)
  set(_medium_jobs 1)
endif()
set_property(GLOBAL PROPERTY JOB_POOLS veltaro_heavy=${_heavy_jobs} veltaro_medium=${_medium_jobs}
                                       veltaro_link=${_link_jobs})
set(CMAKE_JOB_POOL_LINK veltaro_link)
message(STATUS "Job pools: ${_heavy_jobs} heavy compiles, ${_medium_jobs} medium, "
               "${_link_jobs} links at once (${_free_mib} MiB free)")

# veltaro_heavy_compiles(target...): the target's compiles run in the heavy pool.
function(veltaro_heavy_compiles)
  foreach(_target IN LISTS ARGN)
    set_property(TARGET ${_target} PROPERTY JOB_POOL_COMPILE veltaro_heavy)
  endforeach()
endfunction()

# veltaro_medium_compiles(target...): the target's compiles run in the medium pool.
function(veltaro_medium_compiles)
  foreach(_target IN LISTS ARGN)
    set_property(TARGET ${_target} PROPERTY JOB_POOL_COMPILE veltaro_medium)
  endforeach()
endfunction()
