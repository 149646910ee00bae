# Unity builds: the big targets compile their sources in batches, one compiler run per batch, so
# the heavy headers (gtkmm, nlohmann/json, GoogleTest) are parsed and their inline code generated
# once per batch instead of once per file. This roughly halves a cold build.
#
# The batch files include each source by its path inside the checkout ("tests/app/x_test.cc",
# found through the project's include folder), so they are the same in every checkout and the
# compiler cache serves all of them. CMake's own UNITY_BUILD writes absolute paths, which would
# make every checkout compile everything once more.
#
# Turn it off with -DVELTARO_UNITY_BUILD=OFF (every file then compiles alone, as before).
# A file whose file-local names clash with a neighbour's in its batch (two `kNow` in anonymous
# namespaces): rename one of them, or give the file SKIP_UNITY_BUILD_INCLUSION to compile it
# alone. Files with compile options, definitions or include folders of their own always compile
# alone.
option(VELTARO_UNITY_BUILD "Compile the big targets' sources in batches (unity build)" ON)
set(VELTARO_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build")

# Call after every set_source_files_properties for the target's sources, in the folder that
# made the target. PLACES: sources moved to another target that keep their places here, so the
# files after them stay in their batches.
function(veltaro_unity_build target)
  cmake_parse_arguments(ARG "" "" "PLACES" ${ARGN})
  if(NOT VELTARO_UNITY_BUILD)
    return()
  endif()
  get_target_property(_sources ${target} SOURCES)
  list(APPEND _sources ${ARG_PLACES})
  get_target_property(_source_dir ${target} SOURCE_DIR)
  set(_paths "")
  foreach(_source IN LISTS _sources)
    if(_source MATCHES "\\.cc$")
      cmake_path(ABSOLUTE_PATH _source BASE_DIRECTORY ${_source_dir} OUTPUT_VARIABLE _path)
      list(APPEND _paths ${_path})
    endif()
  endforeach()
  list(SORT _paths)

  # A file's batch follows from its place among all the sources, so a file taken out of the
  # batches leaves its neighbours where they were.
  set(_folder ${CMAKE_CURRENT_BINARY_DIR}/unity/${target})
  set(_batched "")
  set(_batch_files "")
  set(_content "")
  set(_position 0)
  list(LENGTH _paths _count)
  foreach(_path IN LISTS _paths)
    set(_alone OFF)
    if(_path IN_LIST ARG_PLACES)
      set(_alone ON)
    endif()
    foreach(_property SKIP_UNITY_BUILD_INCLUSION COMPILE_DEFINITIONS COMPILE_OPTIONS
                      INCLUDE_DIRECTORIES)
      get_source_file_property(_value ${_path} ${_property})
      if(_value)
        set(_alone ON)
      endif()
    endforeach()
    if(NOT _alone)
      cmake_path(RELATIVE_PATH _path BASE_DIRECTORY ${PROJECT_SOURCE_DIR}
                 OUTPUT_VARIABLE _relative)
      string(APPEND _content "#include \"${_relative}\"\n")
      list(APPEND _batched ${_path})
    endif()
    math(EXPR _position "${_position} + 1")
    math(EXPR _end_of_batch "${_position} % ${VELTARO_UNITY_BATCH_SIZE}")
    if((_end_of_batch EQUAL 0 OR _position EQUAL _count) AND NOT _content STREQUAL "")
      math(EXPR _index "(${_position} - 1) / ${VELTARO_UNITY_BATCH_SIZE}")
      file(CONFIGURE OUTPUT ${_folder}/batch_${_index}.cc CONTENT "${_content}")
      list(APPEND _batch_files ${_folder}/batch_${_index}.cc)
      set(_content "")
    endif()
  endforeach()
  if(NOT _batch_files)
    return()
  endif()
  # The sources stay in the target (editors and the file lists see them) but compile only
  # through their batch; the batch's dependency file rebuilds it when one of them changes.
  set_source_files_properties(${_batched} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${_batch_files})
endfunction()
