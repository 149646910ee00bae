# VELTARO_STARTUP_ORDER (the release and bench presets): the app module's functions that run in
# its first ten seconds (the start, the live home, the first pushes) are placed together in its
# code, so the pages a start reads are few: a page of the module is mapped with its neighbours,
# 64 KiB at a time, and spread over the whole module the start's 2.5 MB of code kept 20 MB of it
# resident. Every function and object gets a section of its own, and the linker places the
# functions named in cmake/startup-functions.txt first (scripts/startup-order writes that list
# from starts under callgrind). A name the code no longer has is passed over. With GNU ld the
# names of the module's types are placed together too (below).
#
# GNU ld places them through a script added to its own (an output section of their sections,
# inserted before .text) and packs the module's relative relocations (`-z pack-relative-relocs`,
# where the C library loads them): the table the loader reads at every start is half the size.
# Without such an ld, or with VELTARO_PACK_RELOCATIONS off, gold places them from a list of
# sections and the relocations stay whole. Valgrind names no function in an output section of
# its own: scripts/startup-order, which reads the functions from callgrind, links with gold.
option(VELTARO_STARTUP_ORDER "Place the app module's start-up functions together" OFF)
option(VELTARO_PACK_RELOCATIONS "Link the ordered module with GNU ld, relocations packed" ON)

# veltaro_startup_order(TARGET LIST [LIBRARY ...]): links TARGET with the functions LIST names
# first; TARGET and each static LIBRARY it takes whole give every function a section of its own.
function(veltaro_startup_order target list)
  if(NOT VELTARO_STARTUP_ORDER OR VELTARO_SANITIZE OR NOT EXISTS "${list}")
    return()
  endif()
  foreach(code IN ITEMS ${target} ${ARGN})
    target_compile_options(${code} PRIVATE -ffunction-sections -fdata-sections)
  endforeach()
  # A function's own section is ".text." and its symbol, or ".text.startup." and its symbol for
  # what the compiler saw run only once at the start (the static initialisers and what only they
  # call).
  file(STRINGS "${list}" names)
  list(TRANSFORM names PREPEND ".text." OUTPUT_VARIABLE plain)
  list(TRANSFORM names PREPEND ".text.startup." OUTPUT_VARIABLE once)
  list(APPEND plain ${once})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list}")
  set(packed FALSE)
  if(VELTARO_PACK_RELOCATIONS)
    veltaro_packed_relocations_work(packed)
  endif()
  if(packed)
    list(TRANSFORM plain PREPEND "    *(" OUTPUT_VARIABLE patterns)
    list(TRANSFORM patterns APPEND ")")
    list(JOIN patterns "\n" body)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}-startup.ld")
    file(WRITE "${script}"
         "SECTIONS\n{\n  .text.startup_first :\n  {\n${body}\n  }\n}\nINSERT BEFORE .text;\n")
    # The names of the module's types (16,000 of them, 2 MB, most of them the long names of
    # templates over lambdas) are read only where a cast or a catch compares two types by name;
    # spread between the constants the start reads, they kept all of .rodata resident. They are
    # placed together, in a read-only segment of their own making.
    set(names "${CMAKE_CURRENT_BINARY_DIR}/${target}-type-names.ld")
    file(WRITE "${names}"
         "SECTIONS\n{\n  . = ALIGN(CONSTANT (MAXPAGESIZE));\n  .rodata.type_names :\n  {\n    *(.rodata._ZTS*)\n  }\n}\nINSERT BEFORE .rodata;\n")
    target_link_options(${target} PRIVATE -fuse-ld=bfd -Wl,-z,pack-relative-relocs
                        "-Wl,-T,${script}" "-Wl,-T,${names}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}" "${names}")
    message(STATUS "${target}: start-up functions placed together, relocations packed (ld)")
    return()
  endif()
  veltaro_linker_works(gold works)
  if(NOT works)
    message(STATUS "No gold linker: the start-up functions are not placed together")
    return()
  endif()
  # gold orders input sections by name.
  list(JOIN plain "\n" sections)
  set(order "${CMAKE_CURRENT_BINARY_DIR}/${target}-section-order.txt")
  file(WRITE "${order}" "${sections}")
  target_link_options(${target} PRIVATE -fuse-ld=gold "-Wl,--section-ordering-file=${order}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${order}")
  message(STATUS "${target}: start-up functions placed together (gold)")
endfunction()

# Sets OUT to whether GNU ld packs relative relocations into a program that this machine's C
# library then runs (kept in the cache).
function(veltaro_packed_relocations_work out)
  include(CheckCXXSourceRuns)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=bfd -Wl,-z,pack-relative-relocs)
  check_cxx_source_runs("int main() { return 0; }" VELTARO_PACKED_RELOCATIONS_RUN)
  set(${out} "${VELTARO_PACKED_RELOCATIONS_RUN}" PARENT_SCOPE)
endfunction()
