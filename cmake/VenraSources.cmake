# The one rule for a folder's files: every source, test and dialog template is named in its
# folder's CMakeLists.txt, and the configure step fails on a file that is named but missing, or
# present but named nowhere.
#
# venra_library(NAME name SOURCES ... [PUBLIC libs ...] [PRIVATE libs ...] [TEMPLATES file.ui ...])
#   A static library whose headers are included from the source root ("engine/bt.h"), linking the
#   libraries it uses; TEMPLATES embeds dialog templates (see VenraTemplates.cmake).
# venra_folder_files(file ...)
#   Called once at the end of a folder's CMakeLists.txt with every file the folder's targets use,
#   whether or not this configuration builds them (the Qt parts in the sanitizer build).

include(VenraTemplates)

function(venra_library)
  cmake_parse_arguments(L "" "NAME" "SOURCES;PUBLIC;PRIVATE;TEMPLATES" ${ARGN})
  add_library(${L_NAME} STATIC ${L_SOURCES})
  target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${L_NAME} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  if(L_TEMPLATES)
    venra_add_templates(${L_NAME} ${L_TEMPLATES})
  endif()
endfunction()

function(venra_folder_files)
  set(named ${ARGN})
  foreach(f IN LISTS named)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${f})
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt names ${f}, which does not exist")
    endif()
  endforeach()
  file(GLOB present RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
       ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.ui
       ${CMAKE_CURRENT_SOURCE_DIR}/icons/* ${CMAKE_CURRENT_SOURCE_DIR}/help/*)
  foreach(f IN LISTS present)
    if(NOT f IN_LIST named)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${f} is not named in its CMakeLists.txt")
    endif()
  endforeach()
endfunction()
