# lark_interface(TARGET HEADER...) or lark_interface(TARGET ALL [BUT HEADER...]): the headers of a
# layer that other layers may include, named as they are included (relative to the layer's
# folder). A layer with a small, settled interface (the engine, the platform) names it; one whose
# headers are mostly its interface takes all of its folder's headers but those it keeps to itself,
# so that a new one needs no line here. Each is reached through a forwarding header in a folder
# of the build that holds nothing else, so the layer's other headers stay private to its own
# sources (its tests add the source folder).
function(lark_interface target)
  cmake_parse_arguments(PARSE_ARGV 1 arg ALL "" BUT)
  set(headers ${arg_UNPARSED_ARGUMENTS})
  if(arg_ALL)
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(arg_BUT)
      list(REMOVE_ITEM headers ${arg_BUT})
    endif()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-interface)
  set(wanted "")
  foreach(header ${headers})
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
