# venra_add_templates(<target> <file.ui> ...)
#   Embeds dialog templates into <target> as Qt resources under :/templates/<file name>, where
#   the dialog kit (platform/dialog.h) loads them by template name in lower case. Use:
#     include(VenraTemplates)
#     venra_add_templates(app adressendb.ui info.ui)
function(venra_add_templates target)
  set(files ${ARGN})
  if(NOT files)
    return()
  endif()
  foreach(f IN LISTS files)
    get_filename_component(base ${f} NAME)
    set_source_files_properties(${f} PROPERTIES QT_RESOURCE_ALIAS ${base} SKIP_AUTOUIC ON
                                                SKIP_AUTOGEN ON)
  endforeach()
  qt_add_resources(${target} "${target}_templates" PREFIX "/templates" FILES ${files})
endfunction()
