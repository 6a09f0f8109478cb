# Writes the course, xml/block_test.xml: one Row per pillar pattern, in the order the run meets
# them. Run as `cmake -DOUT=block_test.xml -P make_course.cmake`; the build does this.
#
# The course is made of stages, each with its own patterns, spacing and height budget. Heights
# come from a fixed pseudo-random sequence, so every build writes the same course.
#
# What a player can fly: one flap lifts the bird 135 points in 20 ticks, then it falls ever
# faster; the course scrolls 7 points a tick. A spacing of 420-500 points is 60-71 ticks between
# two patterns, time for the bird to climb about 400 points or drop further, so the change of
# gap height from one pattern to the next stays within each stage's `rise` budget (at most 240).
#
# Row children by position: 1 a label for people reading the file, 2 the pattern's scene file,
# 3 the timeline to start ("AutoPlay": the file's own), 4 the gap centre y, 5 the spacing,
# 6 backNum: n mod 10, so a lost run restarts from the last multiple of 10.

if(NOT OUT)
  message(FATAL_ERROR "make_course.cmake: pass -DOUT=<file>")
endif()

# Stage table: first id, patterns (cycled; an entry is FILE or FILE/TIMELINE), spacing, lowest and
# highest gap centre, largest change of gap centre between neighbours.
set(stages
  "0|pillar_gap360|500|480|700|90"
  "8|pillar_gap330|490|440|740|130"
  "25|pillar_gap330,pillar_gap330,pillar_gap300|480|420|780|160"
  "40|pillar_gap330,pillar_wave_slow,pillar_gap300,pillar_gap300|470|410|790|180"
  "60|pillar_gap300,pillar_breathe/Breathe,pillar_gap280,pillar_wave_slow,pillar_gap300|460|400|800|200"
  "85|pillar_gap280,pillar_wave_fast/Wave,pillar_gap280,pillar_slide/Slide,pillar_breathe/Breathe|445|390|810|220"
  "115|pillar_gap260,pillar_wave_fast/Wave,pillar_gap280,pillar_slide/Slide,pillar_gap260,pillar_breathe/Breathe|430|380|820|240"
)
set(course_length 160)

# Moving patterns travel up to 120 points either side of their centre; keep their centre inside.
set(moving_margin 90)

set(seed 20261222)
set(previous_y 600)
set(previous_moving FALSE)
set(rows "")
list(LENGTH stages stage_count)
math(EXPR last_stage "${stage_count} - 1")

foreach(id RANGE 0 ${course_length})
  if(id EQUAL course_length)
    break()
  endif()
  # the stage this id belongs to: the last one whose first id is at most id
  set(stage "")
  set(stage_first 0)
  foreach(candidate ${stages})
    string(REPLACE "|" ";" fields "${candidate}")
    list(GET fields 0 first)
    if(id GREATER_EQUAL first)
      set(stage "${fields}")
      set(stage_first ${first})
    endif()
  endforeach()
  list(GET stage 1 patterns)
  list(GET stage 2 spacing)
  list(GET stage 3 low)
  list(GET stage 4 high)
  list(GET stage 5 rise)
  string(REPLACE "," ";" patterns "${patterns}")
  list(LENGTH patterns pattern_count)
  math(EXPR pick "(${id} - ${stage_first}) % ${pattern_count}")
  list(GET patterns ${pick} pattern)
  set(timeline "AutoPlay")
  if(pattern MATCHES "^([^/]+)/(.+)$")
    set(pattern ${CMAKE_MATCH_1})
    set(timeline ${CMAKE_MATCH_2})
  endif()
  # Moving gaps keep their centre inside the range, and the bird has to follow them while it
  # crosses, so the heights next to a moving pattern change by three quarters of the budget.
  set(moving FALSE)
  if(pattern MATCHES "wave|breathe|slide")
    set(moving TRUE)
    math(EXPR low "${low} + ${moving_margin}")
    math(EXPR high "${high} - ${moving_margin}")
  endif()
  if(moving OR previous_moving)
    math(EXPR rise "${rise} * 3 / 4")
  endif()
  set(previous_moving ${moving})

  # next height: a step of at most `rise` from the previous one, kept inside [low, high]
  math(EXPR seed "(${seed} * 1103515245 + 12345) % 2147483648")
  math(EXPR span "2 * ${rise} + 1")
  math(EXPR step "(${seed} / 65536) % ${span} - ${rise}")
  math(EXPR y "${previous_y} + ${step}")
  if(y LESS low)
    math(EXPR y "${low} + (${low} - ${y}) % (${rise} + 1)")
  endif()
  if(y GREATER high)
    math(EXPR y "${high} - (${y} - ${high}) % (${rise} + 1)")
  endif()
  # a moving pattern's narrower range may pull the height further than `rise`: hold it back
  math(EXPR lowest "${previous_y} - ${rise}")
  math(EXPR highest "${previous_y} + ${rise}")
  if(y LESS lowest)
    set(y ${lowest})
  endif()
  if(y GREATER highest)
    set(y ${highest})
  endif()
  if(y LESS low)
    set(y ${low})
  endif()
  if(y GREATER high)
    set(y ${high})
  endif()
  # round to 10 points (easier to read and to tune by hand), towards the previous height
  if(y GREATER previous_y)
    math(EXPR y "${y} / 10 * 10")
  else()
    math(EXPR y "(${y} + 9) / 10 * 10")
  endif()
  set(previous_y ${y})

  math(EXPR back "${id} % 10")
  string(APPEND rows "  <Row><id>${id}</id><ccb>${pattern}</ccb><action>${timeline}</action>"
                     "<posY>${y}</posY><distance>${spacing}</distance><backNum>${back}</backNum></Row>\n")
endforeach()

file(WRITE ${OUT} "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
  "<!-- Written by Resources/course/make_course.cmake: edit the stage table there. -->\n"
  "<course>\n${rows}</course>\n")
