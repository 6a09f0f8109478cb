# wingbeat_compile_scenes(TARGET OUTPUT_DIR [BASE_DIR DIR] SOURCES file.json...)
#
# Compiles every JSON scene source with scenec into OUTPUT_DIR as NAME.ccbi (NAME: the source's
# file name without its last extension). With BASE_DIR, a source's folder below BASE_DIR is kept
# below OUTPUT_DIR (BASE_DIR/ui/Buy.json → OUTPUT_DIR/ui/Buy.ccbi). TARGET (built by default)
# depends on every output, so depending on it brings the compiled files up to date; the list of
# outputs is in its property SCENE_FILES.
function(wingbeat_compile_scenes target output_dir)
  cmake_parse_arguments(S "" "BASE_DIR" "SOURCES" ${ARGN})
  set(outputs)
  foreach(source IN LISTS S_SOURCES)
    get_filename_component(source_path ${source} ABSOLUTE)
    get_filename_component(name ${source} NAME_WLE)
    set(sub_dir "")
    if(S_BASE_DIR)
      get_filename_component(base_path ${S_BASE_DIR} ABSOLUTE)
      get_filename_component(source_dir ${source_path} DIRECTORY)
      file(RELATIVE_PATH sub_dir ${base_path} ${source_dir})
    endif()
    set(out_dir ${output_dir})
    if(sub_dir)
      set(out_dir ${output_dir}/${sub_dir})
    endif()
    set(output ${out_dir}/${name}.ccbi)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND scenec ${source_path} -o ${output}
      DEPENDS scenec ${source_path}
      COMMENT "Compiling scene file ${name}.ccbi"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
  set_property(TARGET ${target} PROPERTY SCENE_FILES ${outputs})
endfunction()
