# The printable report form: the base windows with the report tool bar, the run guard, the preview routine and
# the export operations with their dialog.
add_library(est03_forms_print STATIC
  ${CMAKE_CURRENT_LIST_DIR}/print_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_form_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/relatorio_exportar.cpp)
target_include_directories(est03_forms_print PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(est03_forms_print PUBLIC est03_forms_windows est03_forms_preview est03_forms_workbook Qt6::Widgets)

# Workbook files written from the rows of a query.
add_library(est03_forms_workbook STATIC ${CMAKE_CURRENT_LIST_DIR}/workbook.cpp)
target_include_directories(est03_forms_workbook PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(est03_forms_workbook PUBLIC est03_db Qt6::Core PRIVATE PkgConfig::XLSXWRITER)
