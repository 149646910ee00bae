# Unity builds: the big targets compile their sources in batches, one compiler run per batch, so
# the heavy headers (gtkmm, nlohmann/json, GoogleTest) are parsed and their inline code generated
# once per batch instead of once per file. This roughly halves a cold build; a change to one source
# compiles its whole batch again.
#
# A batch holds at most 48 sources and 6,000 of their lines. A compile's time and its memory at the
# peak grow with the lines it holds (about 0.3 GB and 2 s for the headers, then 0.15-0.25 MB and
# 5-9 s a thousand lines of a screen): batches of 48 sources alone ranged from a few hundred
# lines to 14,500, and the longest (135 s, 4 GB) held up a build on many cores, whose heavy pool
# had to count each batch at the heaviest's memory (cmake/JobPools.cmake). With the line cap the
# heaviest batch takes 2.7 GB and 65 s, and the build as a whole compiles no longer: the screens
# 1,017 -> 1,004 s of CPU, the logic 628 -> 621, the screen tests 404 -> 408, the logic tests
# 447 -> 386 (their files clashing with a full batch find room in a part-full one instead of
# opening small batches of their own). A cap of 4,000 lines cost the tests 8-11 % more CPU.
#
# The batch files include each source by its path inside the checkout ("tests/app/x_test.cc",
# found through the project's include folder), so they are the same in every checkout and the
# compiler cache serves all of them. CMake's own UNITY_BUILD writes absolute paths, which would
# make every checkout compile everything once more.
#
# Batches are planned when CMake configures (scripts/unity-clashes --plan): each source, in path
# order, goes to the first batch with room whose files define none of its file-local names, so a
# new helper of a name some neighbour has moves its file to another batch rather than clash. The
# test UnityBatches.NoFileLocalNameIsShared checks the batches as they stand; after adding a
# helper, configure again (or run the script) to plan anew.
#
# Turn it off with -DVELTARO_UNITY_BUILD=OFF (every file then compiles alone, as before).
# Files with compile options, definitions or include folders of their own always compile alone,
# and so does a file given SKIP_UNITY_BUILD_INCLUSION.
option(VELTARO_UNITY_BUILD "Compile the big targets' sources in batches (unity build)" ON)
set(VELTARO_UNITY_BATCH_SIZE 48 CACHE STRING "Sources per batch of a unity build")
set(VELTARO_UNITY_BATCH_LINES 6000 CACHE STRING "Most lines of sources in a batch (0: no cap)")
if(VELTARO_UNITY_BUILD)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
endif()

# Call after every set_source_files_properties for the target's sources, in the folder that
# made the target.
function(veltaro_unity_build target)
  if(NOT VELTARO_UNITY_BUILD)
    return()
  endif()
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_source_dir ${target} SOURCE_DIR)
  set(_batched "")
  set(_listing "")
  foreach(_source IN LISTS _sources)
    if(NOT _source MATCHES "\\.cc$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH _source BASE_DIRECTORY ${_source_dir} OUTPUT_VARIABLE _path)
    set(_alone OFF)
    foreach(_property SKIP_UNITY_BUILD_INCLUSION COMPILE_DEFINITIONS COMPILE_OPTIONS
                      INCLUDE_DIRECTORIES)
      get_source_file_property(_value ${_path} ${_property})
      if(_value)
        set(_alone ON)
      endif()
    endforeach()
    if(NOT _alone)
      # Each source by its path inside the checkout (see above).
      cmake_path(RELATIVE_PATH _path BASE_DIRECTORY ${PROJECT_SOURCE_DIR}
                 OUTPUT_VARIABLE _relative)
      string(APPEND _listing "${_relative}\n")
      list(APPEND _batched ${_path})
    endif()
  endforeach()
  if(NOT _batched)
    return()
  endif()
  set(_folder ${CMAKE_CURRENT_BINARY_DIR}/unity/${target})
  file(WRITE ${_folder}.sources "${_listing}")
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/unity-clashes --plan
            ${VELTARO_UNITY_BATCH_SIZE} ${_folder}.sources ${_folder} ${VELTARO_UNITY_BATCH_LINES}
    OUTPUT_VARIABLE _batch_files RESULT_VARIABLE _result ERROR_VARIABLE _errors)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "Planning the unity batches of ${target} failed:\n${_errors}")
  endif()
  string(STRIP "${_batch_files}" _batch_files)
  string(REPLACE "\n" ";" _batch_files "${_batch_files}")
  # The sources stay in the target (editors and the file lists see them) but compile only
  # through their batch; the batch's dependency file rebuilds it when one of them changes.
  set_source_files_properties(${_batched} PROPERTIES HEADER_FILE_ONLY ON)
  # A class of a file's own header may derive from a helper of the file's anonymous namespace:
  # GCC warns of that only where the file is not the one compiled, as in a batch.
  set_source_files_properties(${_batch_files} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  target_sources(${target} PRIVATE ${_batch_files})
endfunction()
