# Runs the font and icon generators again into a scratch folder and checks that they write exactly the files
# the build made: a clean build regenerates identical data.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${FONTGEN} ${SANS} ${SANS_BOLD} ${CONDENSED} ${CONDENSED_BOLD}
                        ${SCRATCH}/font_data.cpp ${SCRATCH}/truetype_face.cpp COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${FONTGEN} --chart ${SANS_MONO} ${SCRATCH}/chart_font_data.cpp COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${IMAGEGEN} ${ASSETS}/icons.txt ${ASSETS} ${SCRATCH}/icon_data.cpp ${SCRATCH}/icon_data.h
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${IMAGEGEN} --chart ${CHART_ASSETS}/chart_symbols.txt ${CHART_ASSETS}
                        ${SCRATCH}/chart_symbols.cpp ${SCRATCH}/chart_symbols.h COMMAND_ERROR_IS_FATAL ANY)
foreach(f font_data.cpp truetype_face.cpp icon_data.cpp icon_data.h)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${f} ${GENERATED}/${f} RESULT_VARIABLE diff)
  if(diff)
    message(FATAL_ERROR "${f} differs from the build's copy")
  endif()
endforeach()
foreach(f chart_font_data.cpp chart_symbols.cpp chart_symbols.h)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${f} ${CHART_GENERATED}/${f} RESULT_VARIABLE diff)
  if(diff)
    message(FATAL_ERROR "${f} differs from the build's copy")
  endif()
endforeach()
message(STATUS "generated font, icon and chart symbol data are identical")
