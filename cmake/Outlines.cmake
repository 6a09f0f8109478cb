# wingbeat_trace_outlines(OUT ART folders... SCENES sources...): the collision key points of
# every pattern among SCENES (scene sources whose root is a "BlockLayer"), traced by
# outline-trace from the drawings of their sprites' frames found in the ART folders, written to
# OUT (an xml/nodeinfo.xml). Runs again when a scene source or a drawing changes.
function(wingbeat_trace_outlines out)
  cmake_parse_arguments(O "" "" "ART;SCENES" ${ARGN})
  set(drawings)
  set(art_args)
  foreach(folder ${O_ART})
    file(GLOB folder_drawings CONFIGURE_DEPENDS ${folder}/*.svg ${folder}/*.png)
    list(APPEND drawings ${folder_drawings})
    list(APPEND art_args --art ${folder})
  endforeach()
  get_filename_component(out_dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND outline-trace -o ${out} --spacing 16 ${art_args} ${O_SCENES}
    DEPENDS outline-trace ${O_SCENES} ${drawings}
    COMMENT "Tracing pillar outlines into ${out}" VERBATIM)
endfunction()
