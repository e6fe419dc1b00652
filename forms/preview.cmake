# The preview window and the numeric edit it uses for its page box.
add_library(est03_forms_preview STATIC
  ${CMAKE_CURRENT_LIST_DIR}/numedit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preview.cpp)
target_include_directories(est03_forms_preview PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(est03_forms_preview PUBLIC est03_report est03_forms_windows est03_forms_messages Qt6::Widgets)
