# add_plug_in(NAME SOURCE) makes plug-ins/NAME.bundle in the build folder. It sees the public header and nothing
# else of the installer.
function(add_plug_in name source)
  set(contents ${PROJECT_BINARY_DIR}/plug-ins/${name}.bundle/Contents)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Info.plist ${contents}/Info.plist COPYONLY)
  add_library(${name} MODULE ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/include)
  set_target_properties(${name} PROPERTIES
    C_STANDARD 99 C_VISIBILITY_PRESET hidden PREFIX "" OUTPUT_NAME PlugIn LIBRARY_OUTPUT_DIRECTORY ${contents}/MacOS)
endfunction()
