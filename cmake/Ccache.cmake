find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Precompiled headers need these sloppiness settings to hit the cache; the base folder makes
  # paths relative so that several checkouts of the project share one cache, and leaving the
  # build folder out of the hash lets checkouts at other places hit too (debug information then
  # names the folder of whichever checkout compiled first).
  get_filename_component(_basedir "${PROJECT_SOURCE_DIR}/.." ABSOLUTE)
  set(_launcher ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${_basedir}
      CCACHE_NOHASHDIR=1
      ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()
