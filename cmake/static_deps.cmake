# The libraries the program carries inside it.
#
# Every shared library costs each start of the program its opening, mapping,
# relocation and symbol binding (about 0.15 ms apiece on the machines
# measured), and a batch job pays the whole start-up each time it runs. LAPACK
# with BLAS and the Fortran run-time, FreeType with Brotli, libedit with the
# terminal and BSD libraries, minizip and pugixml are therefore linked from
# their Debian static archives: the same builds of the same code, so every
# result is the same; the program then loads 9 shared libraries instead of
# 22. libharu has no static archive and needs libpng and zlib, which stay
# shared with it. The archives' symbols are not exported by the program
# (--exclude-libs), so that Qt, loaded by the windowed module, keeps its own
# FreeType.
#
# Sets ORVEX_DEP_LAPACK, ORVEX_DEP_FREETYPE, ORVEX_DEP_EDIT, ORVEX_DEP_MINIZIP
# and ORVEX_DEP_PUGIXML to what the floors link: for the program (marked by
# orvex_link_static_deps) the static archives when every one of them is
# installed and ORVEX_STATIC_DEPS is on, the shared libraries otherwise.
option(ORVEX_STATIC_DEPS "Link LAPACK, BLAS, FreeType, libedit, minizip and pugixml from their static archives" ON)

set(ORVEX_DEP_LAPACK LAPACK::LAPACK)
set(ORVEX_DEP_FREETYPE Freetype::Freetype)
set(ORVEX_DEP_EDIT PkgConfig::LIBEDIT)
set(ORVEX_DEP_MINIZIP PkgConfig::MINIZIP)
set(ORVEX_DEP_PUGIXML pugixml::pugixml)

if(ORVEX_STATIC_DEPS)
  set(orvex_archives lapack blas minizip pugixml freetype brotlidec brotlicommon edit tinfo bsd md)
  set(orvex_missing "")
  foreach(lib ${orvex_archives})
    find_library(ORVEX_ARCHIVE_${lib} NAMES lib${lib}.a)
    if(NOT ORVEX_ARCHIVE_${lib})
      list(APPEND orvex_missing lib${lib}.a)
    endif()
  endforeach()
  # The Fortran run-time's archives lie in the compiler's own folder.
  foreach(lib gfortran quadmath)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${lib}.a
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${found}" AND EXISTS "${found}")
      set(ORVEX_ARCHIVE_${lib} "${found}")
    else()
      list(APPEND orvex_missing lib${lib}.a)
    endif()
  endforeach()

  if(orvex_missing)
    message(STATUS "Static archives missing (${orvex_missing}): LAPACK, FreeType, libedit, minizip and pugixml are linked shared")
  else()
    # LAPACK and BLAS are linked from copies whose every routine starts on a
    # 64-byte boundary. The archives' own 16-byte alignment let the routines'
    # inner loops land wherever the program's code before them ended, and
    # the speed of a factorization moved by a fifth from one build to the
    # next with no change to it. The code is the same, byte for byte.
    foreach(lib lapack blas)
      set(aligned "${CMAKE_BINARY_DIR}/static-archives/lib${lib}.a")
      if(NOT EXISTS "${aligned}" OR "${ORVEX_ARCHIVE_${lib}}" IS_NEWER_THAN "${aligned}")
        file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/static-archives")
        execute_process(COMMAND ${CMAKE_OBJCOPY} --set-section-alignment .text=64
                                "${ORVEX_ARCHIVE_${lib}}" "${aligned}"
                        RESULT_VARIABLE copied OUTPUT_QUIET ERROR_QUIET)
        if(NOT copied EQUAL 0)
          file(REMOVE "${aligned}")
        endif()
      endif()
      if(EXISTS "${aligned}")
        set(ORVEX_LINKED_${lib} "${aligned}")
      else()
        set(ORVEX_LINKED_${lib} "${ORVEX_ARCHIVE_${lib}}")
      endif()
    endforeach()
    find_package(PNG REQUIRED)
    # Each dependency's archives when the program is linked, its shared
    # library for every other target: the unit tests put their own
    # definitions of some LAPACK routines before the library's and reach the
    # library's through the loader, which only a shared library allows.
    set(static "$<BOOL:$<TARGET_PROPERTY:ORVEX_LINKS_ARCHIVES>>")
    set(shared "$<NOT:${static}>")
    function(orvex_dep name shared_target)
      add_library(orvex_dep_${name} INTERFACE)
      foreach(item ${ARGN})
        target_link_libraries(orvex_dep_${name} INTERFACE "$<${static}:${item}>")
      endforeach()
      target_link_libraries(orvex_dep_${name} INTERFACE "$<${shared}:${shared_target}>")
    endfunction()
    orvex_dep(lapack LAPACK::LAPACK ${ORVEX_LINKED_lapack} ${ORVEX_LINKED_blas}
              ${ORVEX_ARCHIVE_gfortran} ${ORVEX_ARCHIVE_quadmath} m)
    orvex_dep(freetype Freetype::Freetype ${ORVEX_ARCHIVE_freetype} PNG::PNG ZLIB::ZLIB
              ${ORVEX_ARCHIVE_brotlidec} ${ORVEX_ARCHIVE_brotlicommon} m)
    target_include_directories(orvex_dep_freetype INTERFACE ${FREETYPE_INCLUDE_DIRS})
    orvex_dep(edit PkgConfig::LIBEDIT ${ORVEX_ARCHIVE_edit} ${ORVEX_ARCHIVE_tinfo}
              ${ORVEX_ARCHIVE_bsd} ${ORVEX_ARCHIVE_md})
    target_include_directories(orvex_dep_edit INTERFACE ${LIBEDIT_INCLUDE_DIRS})
    orvex_dep(minizip PkgConfig::MINIZIP ${ORVEX_ARCHIVE_minizip} ZLIB::ZLIB)
    target_include_directories(orvex_dep_minizip INTERFACE ${MINIZIP_INCLUDE_DIRS})
    orvex_dep(pugixml pugixml::pugixml ${ORVEX_ARCHIVE_pugixml})
    target_include_directories(orvex_dep_pugixml INTERFACE
                               $<TARGET_PROPERTY:pugixml::pugixml,INTERFACE_INCLUDE_DIRECTORIES>)

    set(ORVEX_DEP_LAPACK orvex_dep_lapack)
    set(ORVEX_DEP_FREETYPE orvex_dep_freetype)
    set(ORVEX_DEP_EDIT orvex_dep_edit)
    set(ORVEX_DEP_MINIZIP orvex_dep_minizip)
    set(ORVEX_DEP_PUGIXML orvex_dep_pugixml)

    # The program takes the archives, and exports none of their symbols: one
    # option for each archive (a list in one option is not read alike by
    # every linker).
    set(ORVEX_STATIC_LINK_OPTIONS "")
    foreach(lib ${orvex_archives} gfortran quadmath)
      list(APPEND ORVEX_STATIC_LINK_OPTIONS -Wl,--exclude-libs,lib${lib}.a)
    endforeach()
  endif()
endif()

# Links target (the program) with the archives when they are in use.
function(orvex_link_static_deps target)
  if(ORVEX_STATIC_LINK_OPTIONS)
    set_target_properties(${target} PROPERTIES ORVEX_LINKS_ARCHIVES ON)
    target_link_options(${target} PRIVATE ${ORVEX_STATIC_LINK_OPTIONS})
  endif()
endfunction()
