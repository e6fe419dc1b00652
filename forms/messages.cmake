# The message and dialog service, the error path and the language dispatcher: the window layer every other
# window library builds on.
add_library(est03_forms_messages STATIC
  ${CMAKE_CURRENT_LIST_DIR}/messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/language.cpp)
target_include_directories(est03_forms_messages PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(est03_forms_messages PUBLIC Qt6::Widgets)
