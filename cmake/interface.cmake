# lark_interface(TARGET HEADER...): the headers of a layer that other layers may include, named as
# they are included (relative to the layer's folder). Each is reached through a forwarding header
# in a folder of the build that holds nothing else, so the layer's other headers stay private to
# its own sources (its tests add the source folder).
function(lark_interface target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-interface)
  set(wanted "")
  foreach(header ${ARGN})
    list(APPEND wanted ${dir}/${header})
    file(CONFIGURE OUTPUT ${dir}/${header}
         CONTENT "#include \"${CMAKE_CURRENT_SOURCE_DIR}/${header}\"\n" @ONLY)
  endforeach()
  # A header taken out of the interface must not stay reachable from an earlier configure.
  file(GLOB_RECURSE present ${dir}/*)
  foreach(file ${present})
    if(NOT file IN_LIST wanted)
      file(REMOVE ${file})
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${dir})
  else()
    target_include_directories(${target} PUBLIC ${dir} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
endfunction()
