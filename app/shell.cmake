# The workbench shell: the application object, the main frame, the database window and the
# workbench's own dialogs (library corvath_app), and the executable corvath. Every *.cpp of app/
# but main.cpp goes into the library, so helpers adding windows to app/ need not touch this file.
file(GLOB corvath_app_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
list(REMOVE_ITEM corvath_app_sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
add_library(corvath_app STATIC ${corvath_app_sources})
target_include_directories(corvath_app PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(corvath_app PUBLIC corvath_appcore corvath_gui corvath_platform ${wxWidgets_LIBRARIES})

# The database layer and the windows of the other folders, as they are built.
set(corvath_app_optional vornex corvath_db)
foreach(folder engine reports graphs refdata exchange fires hourly projections runs)
  list(APPEND corvath_app_optional corvath_${folder} corvath_${folder}_ui)
endforeach()
foreach(dep IN LISTS corvath_app_optional)
  if(TARGET ${dep})
    target_link_libraries(corvath_app PUBLIC ${dep})
  endif()
endforeach()

add_executable(corvath ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(corvath PRIVATE corvath_app)
