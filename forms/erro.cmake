# The application-wide error dialog.
add_library(est03_forms_erro STATIC ${CMAKE_CURRENT_LIST_DIR}/erro.cpp)
target_include_directories(est03_forms_erro PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(est03_forms_erro PUBLIC est03_forms_messages est03_db)
