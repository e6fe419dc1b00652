# The base windows, the filter-panel controls and the grid model over a query.
add_library(est03_forms_windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/base_forms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filter_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/query_model.cpp)
target_include_directories(est03_forms_windows PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(est03_forms_windows PUBLIC est03_forms_messages est03_db Qt6::Widgets Qt6::PrintSupport)
