# The layer rule, enforced by the include path: a library sees only its own folder and the folders
# of the libraries it links. Each library gets an include root of its own in the build tree that
# holds nothing but a symbolic link named after its folder, so "kit/console.h" still reads as it
# does in the source tree, and the root reaches only the targets that link the library. An upward
# include (kit/ including "ansi/ansi_device.h") then finds no such file and fails to compile.
function(pack_layer_root target folder)
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
