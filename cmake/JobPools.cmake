# Job pools: a unity batch of the screens or of the tests takes 1.6 to 3.5 GB while it compiles,
# a batch of the logic under 1 GB. Ninja starts as many jobs as the machine has cores (plus two),
# so on a machine with many cores and no swap, twenty screen batches at once would ask for more
# memory than there is: the kernel then evicts the compiler's own pages over and over and the
# build crawls for an hour instead of failing. The heavy batches therefore run in a pool sized
# by the memory free when CMake configures (every `scripts/test` configures again), and links
# of the sanitized test programs (about 1 GB each) in a pool of their own.
#   -DVELTARO_HEAVY_JOBS=N  fixes the heavy pool's size (0, the default: from free memory)
#   -DVELTARO_LINK_JOBS=N   the same for links
set(VELTARO_HEAVY_JOBS 0 CACHE STRING "Heavy compile jobs at once (0: from free memory)")
set(VELTARO_LINK_JOBS 0 CACHE STRING "Link jobs at once (0: from free memory)")
# What one heavy batch may take at its peak, and what the rest of the build and the machine keep.
set(_heavy_mib 3500)
set(_link_mib 2500)
set(_reserve_mib 3000)

cmake_host_system_information(RESULT _free_mib QUERY AVAILABLE_PHYSICAL_MEMORY)
cmake_host_system_information(RESULT _cores QUERY NUMBER_OF_LOGICAL_CORES)
math(EXPR _usable_mib "${_free_mib} - ${_reserve_mib}")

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
set_property(GLOBAL PROPERTY JOB_POOLS veltaro_heavy=${_heavy_jobs} veltaro_link=${_link_jobs})
set(CMAKE_JOB_POOL_LINK veltaro_link)
message(STATUS "Job pools: ${_heavy_jobs} heavy compiles, ${_link_jobs} links at once "
               "(${_free_mib} MiB free)")

# veltaro_heavy_compiles(target...): the target's compiles run in the heavy pool.
function(veltaro_heavy_compiles)
  foreach(_target IN LISTS ARGN)
    set_property(TARGET ${_target} PROPERTY JOB_POOL_COMPILE veltaro_heavy)
  endforeach()
endfunction()
