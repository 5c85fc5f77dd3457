# docuvio_add_subdirectories(): adds every immediate sub-folder that has a CMakeLists.txt,
# so a new component is picked up without editing its parent's list. Folders named in the
# cache list DOCUVIO_SKIP_DIRS (paths relative to the project) are left out.
set(DOCUVIO_SKIP_DIRS "" CACHE STRING "Project folders to leave out of the build")

function(docuvio_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  file(RELATIVE_PATH here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(child IN LISTS children)
    if(here)
      set(relative ${here}/${child})
    else()
      set(relative ${child})
    endif()
    if(relative IN_LIST DOCUVIO_SKIP_DIRS)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
